/*
 * Drives the sign-in screen and the password-reset dialog. Each Q_INVOKABLE event trims the
 * e-mail, returns early while the state reports loading, and starts a coroutine with startTask
 * under the controller's logging category. The coroutine hands the state's setIsLoading to a
 * LoadToken, awaits the repository, and turns the result into a toast. A successful sign-in
 * instead asks the view to clear its fields.
 */
#include "features/authentication/presentation/authentication_controller.h"

#include <QPointer>

#include "core/async/load_token.h"
#include "core/async/start_task.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/logger/logger_mixin.h"
#include "features/authentication/domain/authentication_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcAuthenticationController,
                        "tavrix.authentication.AuthenticationController")

AuthenticationController::AuthenticationController(Parts parts,
                                                   std::unique_ptr<AuthenticationState> state,
                                                   QObject *parent)
    : Controller(parent)
    , m_authenticationRepository(parts.repository)
    , m_toasts(parts.toasts)
    , m_state(std::move(state)) {
}

QCoro::Task<> AuthenticationController::authenticateAdmin(QString email, QString password) {
    // Held as a QPointer because a successful sign-in may delete this controller and its state
    // while the coroutine waits; the final emit checks the pointer for null.
    QPointer<AuthenticationState> state(m_state.get());
    // The token is given the state and its setIsLoading setter; onSignInEvent relies on that flag
    // to ignore repeated taps.
    LoadToken loading(state.data(), &AuthenticationState::setIsLoading);
    // The toast service outlives this controller, which a sign-in may remove.
    const Toasts &toasts = m_toasts;
    const Result<> signedIn =
        co_await m_authenticationRepository.authenticateUser(std::move(email), std::move(password));
    // Example: the code "too-many-requests" shows GenericErrorMessage; every other failure,
    // including a missing authentication object, shows WrongPasswordMessage.
    if (!signedIn) {
        // A throttled sign-in says nothing of the password: it is to be tried again later.
        toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong,
                    signedIn.error().code == u"too-many-requests"_s
                        ? ToastText::GenericErrorMessage
                        : ToastText::WrongPasswordMessage);
    } else if (state != nullptr) {
        Q_EMIT state->clearFieldsRequested();
    }
}

void AuthenticationController::onSignInEvent(const QString &email, const QString &password) {
    if (m_state->isLoading())
        return;
    // Only the e-mail is trimmed; the password goes on as typed, so any spaces in it count.
    startTask(authenticateAdmin(email.trimmed(), password), lcAuthenticationController(),
              u"authenticateAdmin"_s);
}

ResetPasswordController::ResetPasswordController(Parts parts,
                                                 std::unique_ptr<ResetPasswordState> state,
                                                 QObject *parent)
    : Controller(parent)
    , m_authenticationRepository(parts.repository)
    , m_toasts(parts.toasts)
    , m_close(std::move(parts.close))
    , m_state(std::move(state)) {
}

QCoro::Task<> ResetPasswordController::onResetPassword(QString email) {
    // Same loading flag that onResetPasswordEvent checks to drop a second request while this one
    // runs.
    LoadToken loading(m_state.get(), &ResetPasswordState::setIsLoading);
    // The toast service outlives this controller, which closing the view removes.
    const Toasts &toasts = m_toasts;
    const Result<> sent = co_await m_authenticationRepository.resetPassword(std::move(email));
    if (sent) {
        toasts.show(SnackbarType::Success, ToastText::SuccessText, ToastText::CheckYourEmail);
    } else if (sent.error().kind != AppError::Kind::Cancelled) {
        // The authentication service's own code says what went wrong.
        toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong, sent.error().code);
    }
}

void ResetPasswordController::onResetPasswordEvent(const QString &email) {
    if (m_state->isLoading())
        return;
    startTask(onResetPassword(email.trimmed()), lcAuthenticationController(),
              u"onResetPasswordEvent"_s);
}

void ResetPasswordController::onViewClosedEvent() {
    // Without a close callback, closing the view leaves this controller in place, state included.
    if (m_close)
        m_close();
}
