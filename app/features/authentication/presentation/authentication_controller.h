#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>

#include "core/dependency_injection/controller.h"
#include "features/authentication/presentation/authentication_state.h"

class AuthenticationRepository;
class Toasts;

/// Signs the administrator in from the sign-in screen.
class AuthenticationController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(AuthenticationState *state READ state CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        AuthenticationRepository &repository;
        const Toasts &toasts;
    };

    AuthenticationController(Parts parts, std::unique_ptr<AuthenticationState> state,
                             QObject *parent = nullptr);

    [[nodiscard]] AuthenticationState *state() const { return m_state.get(); }

    /// A failure shows "Something went wrong" / "Wrong password" and keeps the fields.
    QCoro::Task<> authenticateAdmin(QString email, QString password);
    /// Ignored while an attempt runs.
    Q_INVOKABLE void onSignInEvent(const QString &email, const QString &password);

private:
    AuthenticationRepository &m_authenticationRepository;
    const Toasts &m_toasts;
    std::unique_ptr<AuthenticationState> m_state;
};

/// Asks for the password-reset e-mail from the reset dialog.
class ResetPasswordController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(ResetPasswordState *state READ state CONSTANT)

public:
    /// The parts the controller works with.
    struct Parts {
        /// Outlives the controller.
        AuthenticationRepository &repository;
        /// Outlives the controller.
        const Toasts &toasts;
        /// Ends this controller once its view is closed, so the next opening starts afresh;
        /// none keeps it.
        std::function<void()> close;
    };

    ResetPasswordController(Parts parts, std::unique_ptr<ResetPasswordState> state,
                            QObject *parent = nullptr);

    [[nodiscard]] ResetPasswordState *state() const { return m_state.get(); }

    QCoro::Task<> onResetPassword(QString email);
    /// Ignored while a request runs.
    Q_INVOKABLE void onResetPasswordEvent(const QString &email);
    /// The reset view closed: this controller goes, and the next opening starts afresh.
    Q_INVOKABLE void onViewClosedEvent();

private:
    AuthenticationRepository &m_authenticationRepository;
    const Toasts &m_toasts;
    std::function<void()> m_close;
    std::unique_ptr<ResetPasswordState> m_state;
};
