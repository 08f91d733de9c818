#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"

namespace tavrix::platform {
class Authentication;
}
class GetUserDataSource;
class TavrixNavigator;

/// Signs administrators in against the authentication service and asks for reset e-mails.
class AuthenticationDatasource : public LoggerMixin {
public:
    /// `authentication` may be null (no plug-in): every attempt then fails. `navigator` opens
    /// the dashboard after a sign-in.
    AuthenticationDatasource(tavrix::platform::Authentication *authentication,
                             GetUserDataSource &users, TavrixNavigator &navigator);

    /// Signs in, loads the administrator and opens "/dashboard". An account without a valid
    /// administrator document is signed out again and refused (`Denied`).
    QCoro::Task<Result<>> adminSignIn(QString email, QString password);
    /// Asks for the password-reset e-mail; the service's error keeps its code. `Cancelled` when
    /// there is no authentication to ask.
    QCoro::Task<Result<>> resetPassword(QString email);

private:
    tavrix::platform::Authentication *m_authentication;
    GetUserDataSource &m_users;
    TavrixNavigator &m_navigator;
};
