#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class AuthenticationRepository {
public:
    virtual ~AuthenticationRepository() = default;
    /// True when the sign-in FAILED; false when the administrator is signed in and the dashboard
    /// was opened.
    virtual QCoro::Task<bool> authenticateUser(QString email, QString password) = 0;
    /// Asks for the password-reset e-mail and shows the outcome.
    virtual QCoro::Task<> resetPassword(QString email) = 0;
};
