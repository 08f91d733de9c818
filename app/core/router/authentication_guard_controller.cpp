/*
 * Keeps the signed-in user in step with the authentication plug-in's ID-token events from onInit
 * until onClose, and emits isLoggedInChanged only when the signed-in state flips.
 */
#include "core/router/authentication_guard_controller.h"

#include "core/dependency_injection/controller_registry.h"

AuthenticationGuardController::AuthenticationGuardController(
    tavrix::platform::Authentication *authentication, QObject *parent)
    : Controller(parent)
    , m_authentication(authentication) {
}

AuthenticationGuardController::~AuthenticationGuardController() = default;

AuthenticationGuardController *AuthenticationGuardController::instance() {
    return controllerRegistry().findIfCreated<AuthenticationGuardController>();
}

void AuthenticationGuardController::onInit() {
    if (m_authentication == nullptr)
        return;
    // The callback may outlive the controller, so it checks a guarded pointer and does nothing
    // once the controller is gone.
    QPointer<AuthenticationGuardController> self(this);
    m_subscription = m_authentication->idTokenChanges(
        [self](const std::optional<tavrix::platform::AuthUser> &user) {
            if (!self)
                return;
            // Read before storing the event, because a token refresh of the same user keeps
            // isLoggedIn true and fires only userChanged.
            const bool wasLoggedIn = self->isLoggedIn();
            self->m_user = user;
            Q_EMIT self->userChanged();
            if (wasLoggedIn != self->isLoggedIn())
                Q_EMIT self->isLoggedInChanged();
        });
}

void AuthenticationGuardController::onClose() {
    m_subscription.reset();
}
