#pragma once

#include <chrono>
#include <memory>

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include "common/listener_hub.h"
#include "session_store.h"
#include "tavrix/platform/authentication.h"
#include "tavrix/platform/plugin_registry.h"

namespace tavrix::plugins {

class HttpTransport;
struct HttpRequest;

/// Authentication over the Identity Toolkit and Secure Token REST APIs. The session (user and
/// refresh token) is kept by `SessionStore` and restored when the plug-in is first used; the ID
/// token is refreshed ahead of its expiry.
class FirebaseAuthentication final : public QObject, public platform::Authentication {
    Q_OBJECT

public:
    explicit FirebaseAuthentication(const platform::PluginRegistry &registry,
                                    QObject *parent = nullptr);
    ~FirebaseAuthentication() override;

    [[nodiscard]] std::optional<platform::AuthUser> currentUser() const override;
    QCoro::Task<platform::Outcome<platform::AuthUser>>
    signInWithEmailAndPassword(QString email, QString password) override;
    QCoro::Task<platform::Outcome<void>> signOut() override;
    QCoro::Task<platform::Outcome<void>> sendPasswordResetEmail(QString email) override;
    QCoro::Task<platform::Outcome<QString>> idToken(bool forceRefresh = false) override;
    [[nodiscard]] std::unique_ptr<platform::Subscription>
    authStateChanges(UserListener listener) override;
    [[nodiscard]] std::unique_ptr<platform::Subscription>
    idTokenChanges(UserListener listener) override;

    /// Bound of each request (setting "firebase_auth/requestTimeoutMs", 15 s by default).
    void setRequestTimeout(std::chrono::milliseconds timeout);
    /// Where the session file lives when no keychain runs (by default the application's local
    /// data folder).
    void setSessionDirectory(const QString &directory) { m_sessionDirectory = directory; }

    /// The client code and message of a service error message ("INVALID_PASSWORD",
    /// "WEAK_PASSWORD : Password should be at least 6 characters").
    [[nodiscard]] static platform::PlatformError errorFromServerMessage(const QString &message,
                                                                        int httpStatus);

private:
    enum class RestoreState { NotStarted, Running, Done };

    QCoro::Task<> ensureRestored();
    QCoro::Task<platform::Outcome<QString>> refreshIdToken();
    void backgroundRefresh();
    [[nodiscard]] std::unique_ptr<SessionStore> makeStore() const;
    [[nodiscard]] QUrl serviceUrl(bool secureToken, const QString &method) const;
    [[nodiscard]] bool hasFreshToken() const;
    void takeTokens(const QString &idToken, const QString &refreshToken, qint64 lifetimeSeconds);
    void scheduleRefresh(std::chrono::milliseconds delay);
    void endSession();
    void primeListeners();
    void notifyUserChanged();
    void notifyTokenChanged();

    const platform::PluginRegistry &m_registry;
    std::unique_ptr<HttpTransport> m_transport;
    QString m_sessionDirectory;
    std::unique_ptr<SessionStore> m_store;

    RestoreState m_restore = RestoreState::NotStarted;
    /// Finished when the restore, or the refresh, under way ends: callers that come meanwhile
    /// wait for it instead of starting another. A promise rather than a signal, so that they
    /// still go on (and find this object gone) when it is destroyed first.
    std::unique_ptr<QPromise<void>> m_restoreDone;
    std::unique_ptr<QPromise<void>> m_refreshDone;
    std::optional<platform::AuthUser> m_user;
    QString m_idToken;
    QString m_refreshToken;
    QDateTime m_expiresAt;
    qint64 m_lifetimeSeconds = 3600;
    /// Raised by every sign-in and sign-out, so an answer for an older session is dropped.
    quint64 m_generation = 0;
    bool m_refreshing = false;
    std::optional<platform::PlatformError> m_lastRefreshError;
    std::chrono::milliseconds m_retryDelay{0};
    QTimer m_refreshTimer;

    using Hub = ListenerHub<std::optional<platform::AuthUser>>;
    std::shared_ptr<Hub> m_authHub = std::make_shared<Hub>();
    std::shared_ptr<Hub> m_tokenHub = std::make_shared<Hub>();
};

} // namespace tavrix::plugins
