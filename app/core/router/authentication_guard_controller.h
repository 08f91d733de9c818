#pragma once

#include <memory>
#include <optional>

#include <QPointer>

#include "core/dependency_injection/controller.h"
#include "tavrix/platform/authentication.h"

/// Tells the route guard whether somebody is signed in: it follows the ID-token changes of the
/// authentication plug-in (a user on sign-in and on every token refresh, nothing after sign-out).
class AuthenticationGuardController : public Controller {
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)

public:
    /// `authentication` may be null (no plug-in registered): nobody is ever signed in then.
    explicit AuthenticationGuardController(tavrix::platform::Authentication *authentication,
                                           QObject *parent = nullptr);
    ~AuthenticationGuardController() override;

    /// The controller in the controller registry, or null before the registration made it.
    [[nodiscard]] static AuthenticationGuardController *instance();

    void onInit() override;
    void onClose() override;

    [[nodiscard]] bool isLoggedIn() const { return m_user.has_value(); }
    [[nodiscard]] std::optional<tavrix::platform::AuthUser> user() const { return m_user; }

Q_SIGNALS:
    void isLoggedInChanged();
    /// Every ID-token event, a refresh of the same user included.
    void userChanged();

private:
    tavrix::platform::Authentication *m_authentication;
    std::unique_ptr<tavrix::platform::Subscription> m_subscription;
    std::optional<tavrix::platform::AuthUser> m_user;
};
