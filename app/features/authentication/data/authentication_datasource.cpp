#include "features/authentication/data/authentication_datasource.h"

#include "core/common_datasources/get_user_data_source.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/router/tavrix_navigator.h"
#include "core/router/tavrix_routes.h"
#include "tavrix/platform/authentication.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcAuthenticationDatasource,
                        "tavrix.authentication.AuthenticationDatasource")

AuthenticationDatasource::AuthenticationDatasource(tavrix::platform::Authentication *authentication,
                                                   GetUserDataSource &users, const Toasts &toasts,
                                                   TavrixNavigator &navigator)
    : LoggerMixin(lcAuthenticationDatasource())
    , m_authentication(authentication)
    , m_users(users)
    , m_toasts(toasts)
    , m_navigator(navigator) {
}

QCoro::Task<bool> AuthenticationDatasource::adminSignIn(QString email, QString password) {
    if (m_authentication == nullptr) {
        showLogsError(u"Error while login\nError code: no-app\nError: no authentication"_s);
        co_return true;
    }
    const auto signedIn = co_await m_authentication->signInWithEmailAndPassword(email, password);
    if (!signedIn) {
        showLogsError(u"Error while login\nError code: "_s + signedIn.error().code +
                      u"\nError: "_s + signedIn.error().message);
        co_return true;
    }
    const QString uid = signedIn.value().uid;
    const AdminModel admin = co_await m_users.getAdmin(uid);
    if (admin.user_ID.value_or(QString()).isEmpty()) {
        // Not an administrator: nobody stays signed in behind the sign-in screen.
        showLogsError(u"Error while login\nError code: no-admin\nError: no administrator "
                      u"document for "_s +
                      uid);
        (void)co_await m_authentication->signOut();
        co_return true;
    }
    showLogsInfo(u"User authenticated with \n email: "_s + signedIn.value().email + u"\n Id: "_s +
                 uid);
    m_navigator.toNamed(TavrixRoutes::dashboard);
    co_return false;
}

QCoro::Task<> AuthenticationDatasource::resetPassword(QString email) {
    if (m_authentication == nullptr)
        co_return;
    const auto sent = co_await m_authentication->sendPasswordResetEmail(email);
    if (sent) {
        m_toasts.show(SnackbarType::Success, ToastText::SuccessText, ToastText::CheckYourEmail);
        showLogsInfo(u"Password reset e-mail requested"_s);
    } else {
        // The authentication service's own code says what went wrong.
        m_toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong, sent.error().code);
        showLogsInfo(u"Error while send reset password email\nError -> "_s + sent.error().code);
    }
}
