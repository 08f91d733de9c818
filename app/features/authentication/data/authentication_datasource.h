#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/logger/logger_mixin.h"

namespace tavrix::platform {
class Authentication;
}
class GetUserDataSource;
class TavrixNavigator;
class Toasts;

/// Signs administrators in against the authentication service and asks for reset e-mails.
class AuthenticationDatasource : public LoggerMixin {
public:
    /// `authentication` may be null (no plug-in): every attempt then fails. `navigator` opens
    /// the dashboard after a sign-in.
    AuthenticationDatasource(tavrix::platform::Authentication *authentication,
                             GetUserDataSource &users, const Toasts &toasts,
                             TavrixNavigator &navigator);

    /// Signs in, loads the administrator and opens "/dashboard"; true when that FAILED. An
    /// account without a valid administrator document is signed out again.
    QCoro::Task<bool> adminSignIn(QString email, QString password);
    QCoro::Task<> resetPassword(QString email);

private:
    tavrix::platform::Authentication *m_authentication;
    GetUserDataSource &m_users;
    const Toasts &m_toasts;
    TavrixNavigator &m_navigator;
};
