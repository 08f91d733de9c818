#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "tavrix/platform/platform_error.h"
#include "tavrix/platform/plugin.h"
#include "tavrix/platform/subscription.h"

namespace tavrix::platform {

struct AuthUser {
    QString uid;
    QString email;
    bool emailVerified = false;
    bool operator==(const AuthUser &) const = default;
};

/// The authentication plug-in (Firebase Authentication). Errors carry the client codes
/// ("user-not-found", "wrong-password", "invalid-credential", "invalid-email", "user-disabled",
/// "too-many-requests", "network-request-failed").
class Authentication : public Plugin {
public:
    static constexpr const char *kPluginName = "firebase_auth";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }

    [[nodiscard]] virtual std::optional<AuthUser> currentUser() const = 0;
    virtual QCoro::Task<Outcome<AuthUser>> signInWithEmailAndPassword(QString email,
                                                                      QString password) = 0;
    virtual QCoro::Task<Outcome<void>> signOut() = 0;
    virtual QCoro::Task<Outcome<void>> sendPasswordResetEmail(QString email) = 0;
    /// The current user's ID token, refreshed when it is about to expire or when forced.
    virtual QCoro::Task<Outcome<QString>> idToken(bool forceRefresh = false) = 0;

    /// Both streams hand the current state to each new subscriber at once (from the event loop),
    /// then every change; the ID-token stream also fires on each token refresh. On a sign-in or
    /// sign-out the authentication-state event is delivered first.
    using UserListener = std::function<void(const std::optional<AuthUser> &)>;
    [[nodiscard]] virtual std::unique_ptr<Subscription> authStateChanges(UserListener listener) = 0;
    [[nodiscard]] virtual std::unique_ptr<Subscription> idTokenChanges(UserListener listener) = 0;
};

} // namespace tavrix::platform
