#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"

class AuthenticationRepository {
public:
    virtual ~AuthenticationRepository() = default;
    /// Success when the administrator is signed in and the dashboard was opened.
    virtual QCoro::Task<Result<>> authenticateUser(QString email, QString password) = 0;
    /// Asks for the password-reset e-mail; a refusal keeps the service's code. `Cancelled` when
    /// there is nobody to ask.
    virtual QCoro::Task<Result<>> resetPassword(QString email) = 0;
};
