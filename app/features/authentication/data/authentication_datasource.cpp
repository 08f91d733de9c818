/*
 * Signs an administrator in with e-mail and password, and sends password-reset e-mails, through
 * the platform authentication object. A sign-in first asks the authentication service and then
 * looks up the administrator record by the uid it returns. Only after both succeed does it open
 * the dashboard through the navigator. Each failure is logged with its code and returned as an
 * AppError. The dashboard is opened inside adminSignIn, before the coroutine returns success.
 */
#include "features/authentication/data/authentication_datasource.h"

#include "core/common_datasources/get_user_data_source.h"
#include "core/router/tavrix_navigator.h"
#include "core/router/tavrix_routes.h"
#include "tavrix/platform/authentication.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcAuthenticationDatasource,
                        "tavrix.authentication.AuthenticationDatasource")

AuthenticationDatasource::AuthenticationDatasource(tavrix::platform::Authentication *authentication,
                                                   GetUserDataSource &users,
                                                   TavrixNavigator &navigator)
    : LoggerMixin(lcAuthenticationDatasource())
    , m_authentication(authentication)
    , m_users(users)
    , m_navigator(navigator) {
}

QCoro::Task<Result<>> AuthenticationDatasource::adminSignIn(QString email, QString password) {
    if (m_authentication == nullptr) {
        showLogsError(u"Error while login\nError code: no-app\nError: no authentication"_s);
        co_return AppError::notSignedIn(u"no authentication"_s, u"no-app"_s);
    }
    const auto signedIn = co_await m_authentication->signInWithEmailAndPassword(email, password);
    if (!signedIn) {
        showLogsError(u"Error while login\nError code: "_s + signedIn.error().code +
                      u"\nError: "_s + signedIn.error().message);
        co_return AppError::fromPlatform(signedIn.error());
    }
    const QString uid = signedIn.value().uid;
    const AdminModel admin = co_await m_users.getAdmin(uid);
    // An absent user_ID and an empty one both count as no administrator record, because value_or
    // turns absence into an empty string.
    if (admin.user_ID.value_or(QString()).isEmpty()) {
        // Not an administrator: nobody stays signed in behind the sign-in screen.
        showLogsError(u"Error while login\nError code: no-admin\nError: no administrator "
                      u"document for "_s +
                      uid);
        (void)co_await m_authentication->signOut();
        co_return AppError::denied(u"no administrator document for "_s + uid);
    }
    showLogsInfo(u"User authenticated with \n email: "_s + signedIn.value().email + u"\n Id: "_s +
                 uid);
    // The navigation runs here, so a caller that receives success finds the dashboard already
    // open.
    m_navigator.toNamed(TavrixRoutes::dashboard);
    co_return {};
}

QCoro::Task<Result<>> AuthenticationDatasource::resetPassword(QString email) {
    if (m_authentication == nullptr)
        co_return AppError::cancelled(u"no authentication"_s);
    const auto sent = co_await m_authentication->sendPasswordResetEmail(email);
    if (!sent) {
        showLogsInfo(u"Error while send reset password email\nError -> "_s + sent.error().code);
        co_return AppError::fromPlatform(sent.error());
    }
    showLogsInfo(u"Password reset e-mail requested"_s);
    co_return {};
}
