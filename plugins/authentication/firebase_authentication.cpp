/*
 * Implements e-mail-and-password authentication against the Identity Toolkit and Secure Token REST
 * services, for the core plug-in's default application found in the registry. Sign-in, sign-out,
 * token requests and new listeners first await ensureRestored, which loads a kept session from
 * SessionStore once. Every reply passes through postRequest, which turns each failure into a
 * client code, using errorFromServerMessage for service messages. takeTokens records a new ID
 * token and arms the single-shot timer whose backgroundRefresh renews it before expiry, retrying
 * network failures with growing delays. A generation counter, raised by each sign-in and sign-out,
 * lets late replies for an ended session be dropped, and QPointer checks after each co_await stop
 * work once the plug-in is gone.
 */
#include "firebase_authentication.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QUrlQuery>

#include "common/http_transport.h"
#include "common/plugin_helpers.h"
#include "firebase_auth_plugin.h"
#include "tavrix/platform/hosted_core.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrix::plugins {

using platform::AuthUser;
using platform::Outcome;
using platform::PlatformError;

namespace {
// Logs codes, user ids and service messages; no token or password is ever passed to it.
Q_LOGGING_CATEGORY(lcAuth, "tavrix.plugins.FirebaseAuthentication")

constexpr auto maxRetryDelay = std::chrono::minutes(16);

// Status 0 here and in noUserError means no HTTP reply stands behind the error.
PlatformError closedAuthenticationError() {
    return {u"cancelled"_s, u"The authentication plug-in was shut down"_s, 0};
}

PlatformError noUserError() {
    return {u"no-current-user"_s, u"Nobody is signed in"_s, 0};
}

// Used with the reply's status for malformed replies and with 0 for problems found locally.
PlatformError internalError(const QString &message, int status) {
    return {u"internal-error"_s, message, status};
}

// Refresh answers after which the session can never be refreshed again.
bool endsSession(const PlatformError &error) {
    // USER_NOT_FOUND is mapped to user-token-expired by errorFromServerMessage, so a deleted
    // account also ends the session; network-request-failed or too-many-requests keep it.
    return error.code == u"user-token-expired"_s || error.code == u"user-disabled"_s ||
           error.code == u"invalid-user-token"_s || error.code == u"user-not-found"_s;
}

// The e-mail verification flag, read (not trusted) from the token's payload.
bool emailVerifiedClaim(const QString &idToken) {
    // The payload is the second dot-separated part. A token with fewer than two parts, an
    // undecodable payload or no boolean email_verified claim yields false.
    const QStringList parts = idToken.split(u'.');
    if (parts.size() < 2)
        return false;
    // The result converts to false when decoding fails, which the check below relies on.
    const auto payload = QByteArray::fromBase64Encoding(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return payload &&
           QJsonDocument::fromJson(payload.decoded).object().value(u"email_verified"_s).toBool();
}

// Sends one request and reads its JSON object; every failure becomes a client code. Touches no
// plug-in state after the request was sent, so it is safe when the plug-in goes away meanwhile.
QCoro::Task<Outcome<QJsonObject>> postRequest(const HttpTransport &transport, HttpRequest request) {
    const HttpResponse response = co_await transport.send(std::move(request));
    // Any transport failure, whatever its kind, becomes network-request-failed, the one code
    // backgroundRefresh retries on.
    if (response.failure != HttpResponse::Failure::None) {
        co_return PlatformError{
            u"network-request-failed"_s,
            u"The authentication service cannot be reached: "_s + response.errorText, 0};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    // A body is usable only when looksLikeJson holds, it parses without error and it is an object;
    // an array or bare value is not.
    const bool isJsonObject = response.looksLikeJson() &&
                              parseError.error == QJsonParseError::NoError && document.isObject();
    // A success status with an unusable body is an internal-error carrying that status, never an
    // empty success.
    if (response.isSuccess()) {
        if (!isJsonObject)
            co_return internalError(u"The authentication service sent a malformed reply (%1)"_s.arg(
                                        parseError.errorString()),
                                    response.status);
        co_return document.object();
    }
    // Error replies are read as {error: {message, errors: [{reason}]}}; only the first entry's
    // reason is looked at.
    if (isJsonObject) {
        const QJsonObject error = document.object().value(u"error"_s).toObject();
        const QString message = error.value(u"message"_s).toString();
        const QString reason =
            error.value(u"errors"_s).toArray().first().toObject().value(u"reason"_s).toString();
        if (reason == u"keyInvalid"_s)
            co_return PlatformError{u"invalid-api-key"_s, message, response.status};
        if (!message.isEmpty())
            co_return FirebaseAuthentication::errorFromServerMessage(message, response.status);
    }
    // Also reached for error JSON with an empty message. Example: a 502 without Content-Type gives
    // "answered HTTP 502 with an unexpected untyped reply", status 502.
    co_return internalError(
        u"The authentication service answered HTTP %1 with an unexpected %2 reply"_s.arg(
            QString::number(response.status), response.contentType.isEmpty()
                                                  ? u"untyped"_s
                                                  : QString::fromLatin1(response.contentType)),
        response.status);
}

} // namespace

// The time-out is read from QSettings once, 15000 ms when unset. The session directory is used
// only when makeStore builds a store, so setSessionDirectory must come before the first restore or
// sign-in to take effect.
FirebaseAuthentication::FirebaseAuthentication(const platform::PluginRegistry &registry,
                                               QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_transport(std::make_unique<HttpTransport>(std::chrono::milliseconds(
          QSettings().value(u"firebase_auth/requestTimeoutMs"_s, 15000).toInt())))
    , m_sessionDirectory(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                         u"/firebase_auth"_s) {
    // Single-shot: takeTokens and each retry restart it with a new delay, and endSession stops it.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &FirebaseAuthentication::backgroundRefresh);
}

// Defined here, where HttpTransport is complete, so the unique_ptr can delete it.
FirebaseAuthentication::~FirebaseAuthentication() = default;

void FirebaseAuthentication::setRequestTimeout(std::chrono::milliseconds timeout) {
    m_transport->setTimeout(timeout);
}

// Example: "QUOTA_EXCEEDED : Daily limit" has its separator at 14, so the code is QUOTA_EXCEEDED
// and the detail "Daily limit"; absent from the table and without a space, it becomes
// quota-exceeded. Without a separator the detail is the code itself.
PlatformError FirebaseAuthentication::errorFromServerMessage(const QString &message,
                                                             int httpStatus) {
    // "CODE : detail": the code decides, the detail is for people.
    const qsizetype separator = message.indexOf(u" : "_s);
    const QString serverCode = (separator < 0 ? message : message.left(separator)).trimmed();
    const QString detail = separator < 0 ? serverCode : message.mid(separator + 3).trimmed();
    static const QHash<QString, QString> codes{
        {u"EMAIL_NOT_FOUND"_s, u"user-not-found"_s},
        {u"INVALID_PASSWORD"_s, u"wrong-password"_s},
        {u"INVALID_LOGIN_CREDENTIALS"_s, u"invalid-credential"_s},
        {u"USER_DISABLED"_s, u"user-disabled"_s},
        {u"TOO_MANY_ATTEMPTS_TRY_LATER"_s, u"too-many-requests"_s},
        {u"RESET_PASSWORD_EXCEED_LIMIT"_s, u"too-many-requests"_s},
        {u"INVALID_EMAIL"_s, u"invalid-email"_s},
        {u"MISSING_EMAIL"_s, u"missing-email"_s},
        {u"MISSING_PASSWORD"_s, u"missing-password"_s},
        {u"WEAK_PASSWORD"_s, u"weak-password"_s},
        {u"EMAIL_EXISTS"_s, u"email-already-in-use"_s},
        {u"OPERATION_NOT_ALLOWED"_s, u"operation-not-allowed"_s},
        {u"PASSWORD_LOGIN_DISABLED"_s, u"operation-not-allowed"_s},
        {u"INVALID_ID_TOKEN"_s, u"invalid-user-token"_s},
        {u"INVALID_REFRESH_TOKEN"_s, u"invalid-user-token"_s},
        {u"TOKEN_EXPIRED"_s, u"user-token-expired"_s},
        {u"USER_NOT_FOUND"_s, u"user-token-expired"_s},
        {u"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"_s, u"requires-recent-login"_s},
    };
    QString code = codes.value(serverCode);
    if (code.isEmpty()) {
        // A prefix test, so a message that starts with this code and goes on without the " : "
        // separator still maps to too-many-requests before the space test makes it internal-error.
        if (serverCode.startsWith(u"TOO_MANY_ATTEMPTS_TRY_LATER"_s))
            code = u"too-many-requests"_s;
        else if (serverCode.contains(u' ') || serverCode.isEmpty())
            code = u"internal-error"_s;
        else
            code = serverCode.toLower().replace(u'_', u'-');
    }
    return {code, detail, httpStatus};
}

std::optional<AuthUser> FirebaseAuthentication::currentUser() const {
    return m_user;
}

// Null until the core plug-in is registered and initialised; callers treat that as no store and
// try again later. The name carries the project id, so each project keeps its own session.
std::unique_ptr<SessionStore> FirebaseAuthentication::makeStore() const {
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        return nullptr;
    return std::make_unique<SessionStore>(u"firebase_auth."_s + core->options().projectId,
                                          m_sessionDirectory, SessionStore::configuredBackend());
}

// Callers must have checked that the core exists, as it is used unchecked. Example: a path
// "/api//" becomes "/api/v1/token"; the query is replaced outright and holds only the encoded API
// key.
QUrl FirebaseAuthentication::serviceUrl(bool secureToken, const QString &method) const {
    const auto *core = m_registry.get<platform::HostedCore>();
    QUrl url = secureToken ? core->endpoints().secureToken : core->endpoints().identityToolkit;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/v1/"_s + method);
    QUrlQuery query;
    query.addQueryItem(u"key"_s,
                       QString::fromLatin1(QUrl::toPercentEncoding(core->options().apiKey)));
    url.setQuery(query);
    return url;
}

// Done returns at once, Running waits for the first caller's promise, and NotStarted without a
// store stays NotStarted so a later call tries again.
QCoro::Task<> FirebaseAuthentication::ensureRestored() {
    QPointer<FirebaseAuthentication> self(this);
    if (m_restore == RestoreState::Done)
        co_return;
    if (m_restore == RestoreState::Running) {
        // Bounded by the restore itself: the store's read has a time-out of its own.
        const QFuture<void> restored = m_restoreDone->future();
        co_await restored;
        co_return;
    }
    m_store = makeStore();
    if (!m_store) {
        // Without the default application there is no session to look for; the next use after
        // the core was initialised looks again.
        co_return;
    }
    m_restore = RestoreState::Running;
    m_restoreDone = std::make_unique<QPromise<void>>();
    m_restoreDone->start();
    // Taken before the load, so a sign-in or sign-out finished meanwhile, which raises
    // m_generation, is not overwritten by the older stored session.
    const quint64 generation = m_generation;
    const auto stored = co_await m_store->load();
    if (!self)
        co_return;
    m_restore = RestoreState::Done;
    if (stored && generation == m_generation && !m_user) {
        // Only the user and refresh token are kept; there is no ID token until the refresh
        // scheduled below succeeds.
        m_user = AuthUser{stored->uid, stored->email, stored->emailVerified};
        m_refreshToken = stored->refreshToken;
        m_idToken.clear();
        qCInfo(lcAuth) << "Session of" << stored->uid << "restored";
        // Check the session at once, so a revoked one ends now rather than at the first request.
        scheduleRefresh(0ms);
    }
    // Wakes every caller waiting in the Running branch.
    m_restoreDone->finish();
}

// Passes the current user to each listener id its hub reports as unprimed, auth-state hub first.
void FirebaseAuthentication::primeListeners() {
    if (m_restore == RestoreState::Running)
        return; // primed when the restore finishes
    // A listener may destroy the plug-in from inside its event; nothing of it is used after that.
    const QPointer<FirebaseAuthentication> self(this);
    // One copy for the whole round, so every listener primed here sees the same user.
    const auto user = m_user;
    for (const auto &hub : {m_authHub, m_tokenHub}) {
        for (quint64 id : hub->unprimed()) {
            hub->prime(id, user);
            if (!self)
                return;
        }
    }
}

std::unique_ptr<platform::Subscription>
FirebaseAuthentication::authStateChanges(UserListener listener) {
    // The listener is registered at once but gets its first value on a later event-loop turn,
    // after the caller holds the subscription and after the restore.
    auto [id, subscription] = m_authHub->add(std::move(listener));
    // The timer is tied to this object, so nothing runs when the plug-in is destroyed first.
    QTimer::singleShot(0, this, [this]() -> void {
        // The QPointer is a coroutine parameter and so copied into the coroutine frame; a lambda
        // capture would live in the temporary lambda, gone after the first suspension.
        [](QPointer<FirebaseAuthentication> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            co_await self->ensureRestored();
            if (self)
                self->primeListeners();
        }(this);
    });
    return std::move(subscription);
}

std::unique_ptr<platform::Subscription>
FirebaseAuthentication::idTokenChanges(UserListener listener) {
    // primeListeners serves both hubs, so either subscription call also primes waiting listeners
    // of the other.
    auto [id, subscription] = m_tokenHub->add(std::move(listener));
    QTimer::singleShot(0, this, [this]() -> void {
        [](QPointer<FirebaseAuthentication> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            co_await self->ensureRestored();
            if (self)
                self->primeListeners();
        }(this);
    });
    return std::move(subscription);
}

// The hub is held for the whole round: a listener may destroy the plug-in, and with it the hub.
void FirebaseAuthentication::notifyUserChanged() {
    // Copied first, so the value handed to the hub outlives a listener that destroys the plug-in
    // and its m_user.
    const auto user = m_user;
    const auto hub = m_authHub;
    hub->notify(user);
}

void FirebaseAuthentication::notifyTokenChanged() {
    const auto user = m_user;
    const auto hub = m_tokenHub;
    hub->notify(user);
}

// False with no ID token or after endSession reset the expiry. Example: a 3600 s life gives a
// margin of min(30, 900) = 30 s; a 60 s life gives 15 s, so 15 s left already counts as stale.
bool FirebaseAuthentication::hasFreshToken() const {
    if (m_idToken.isEmpty() || !m_expiresAt.isValid())
        return false;
    // Count the token as expired a little early, so it does not lapse on its way to the server.
    const qint64 margin = std::min<qint64>(30, m_lifetimeSeconds / 4);
    return QDateTime::currentDateTimeUtc().secsTo(m_expiresAt) > margin;
}

// Keeps the previous refresh token when the reply carries none. A life of 0 or less, as from an
// unparsable value, becomes 1 s. Clears the refresh error that refreshIdToken's waiters read and
// resets the back-off.
void FirebaseAuthentication::takeTokens(const QString &idToken, const QString &refreshToken,
                                        qint64 lifetimeSeconds) {
    m_idToken = idToken;
    if (!refreshToken.isEmpty())
        m_refreshToken = refreshToken;
    m_lifetimeSeconds = std::max<qint64>(1, lifetimeSeconds);
    m_expiresAt = QDateTime::currentDateTimeUtc().addSecs(m_lifetimeSeconds);
    m_lastRefreshError.reset();
    m_retryDelay = 0ms;
    // Refresh ahead of expiry: five minutes before for the usual hour, half-way for short lives.
    const qint64 ahead = std::min<qint64>(300, m_lifetimeSeconds / 2);
    scheduleRefresh(std::chrono::seconds(m_lifetimeSeconds - ahead));
}

void FirebaseAuthentication::scheduleRefresh(std::chrono::milliseconds delay) {
    m_refreshTimer.start(delay);
}

// Run by the refresh timer. On success takeTokens has already armed the next refresh;
// session-ending errors sign out inside refreshIdToken; only network-request-failed schedules a
// retry.
void FirebaseAuthentication::backgroundRefresh() {
    [](QPointer<FirebaseAuthentication> self) -> QCoro::Task<> {
        if (!self || !self->m_user)
            co_return;
        const QString before = self->m_idToken;
        auto result = co_await self->refreshIdToken();
        if (!self || result || !self->m_user)
            co_return;
        if (result.error().code == u"network-request-failed"_s) {
            // Keep the session and try again later, backing off while the network is away.
            const auto first =
                std::chrono::milliseconds(std::min<qint64>(30000, self->m_lifetimeSeconds * 500));
            self->m_retryDelay =
                self->m_retryDelay == 0ms
                    ? first
                    : std::min<std::chrono::milliseconds>(self->m_retryDelay * 2, maxRetryDelay);
            self->scheduleRefresh(self->m_retryDelay);
        }
    }(this);
}

// While one refresh runs, later callers wait on m_refreshDone and read its outcome from the shared
// state instead of sending a second request.
QCoro::Task<Outcome<QString>> FirebaseAuthentication::refreshIdToken() {
    QPointer<FirebaseAuthentication> self(this);
    if (m_refreshing) {
        // Bounded by the refresh itself: its request has the transport's time-out.
        const QFuture<void> refreshed = m_refreshDone->future();
        co_await refreshed;
        if (!self)
            co_return closedAuthenticationError();
        // A waiter gets the token only when a user and token remain and no refresh error is
        // recorded; otherwise the recorded error, or no-current-user.
        if (m_user && !m_idToken.isEmpty() && !m_lastRefreshError)
            co_return QString(m_idToken);
        co_return m_lastRefreshError.value_or(noUserError());
    }
    if (!m_user || m_refreshToken.isEmpty())
        co_return noUserError();
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        co_return noAppError();

    // Set before the first suspension, so a caller arriving during the request takes the waiting
    // branch.
    m_refreshing = true;
    m_refreshDone = std::make_unique<QPromise<void>>();
    m_refreshDone->start();
    const quint64 generation = m_generation;
    HttpRequest request;
    request.method = "POST";
    request.url = serviceUrl(true, u"token"_s);
    request.contentType = "application/x-www-form-urlencoded";
    // Percent-encoded so characters such as '+', '=' or '&' in the token cannot break the form
    // body.
    request.body =
        "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(m_refreshToken);
    auto reply = co_await postRequest(*m_transport, std::move(request));
    if (!self)
        co_return closedAuthenticationError();
    m_refreshing = false;

    Outcome<QString> result = noUserError();
    // A sign-in or sign-out during the request raised the generation; even a good reply is dropped
    // so it cannot revive an ended session or replace a newer one.
    if (generation != m_generation) {
        result = PlatformError{u"cancelled"_s, u"The session ended during the refresh"_s, 0};
    } else if (!reply) {
        m_lastRefreshError = reply.error();
        result = reply.error();
        qCWarning(lcAuth) << "Refreshing the ID token failed:" << reply.error().code
                          << reply.error().message;
    } else {
        const QJsonObject body = reply.value();
        const QString idToken = body.value(u"id_token"_s).toString();
        const QString userId = body.value(u"user_id"_s).toString();
        // A reply naming another user than the signed-in one is refused; a reply without user_id
        // is accepted.
        if (idToken.isEmpty() || (!userId.isEmpty() && userId != m_user->uid)) {
            m_lastRefreshError =
                internalError(u"The token service sent a reply without a usable token"_s, 0);
            result = *m_lastRefreshError;
        } else {
            const QString newRefreshToken = body.value(u"refresh_token"_s).toString();
            const bool refreshTokenChanged =
                !newRefreshToken.isEmpty() && newRefreshToken != m_refreshToken;
            // Only a string expires_in is read; a missing or non-string value counts as 3600 s.
            takeTokens(idToken, newRefreshToken,
                       body.value(u"expires_in"_s).toString(u"3600"_s).toLongLong());
            result = m_idToken;
            // The store is rewritten only when a new refresh token arrives, so the kept session
            // holds the current one.
            if (refreshTokenChanged && m_store) {
                const StoredSession session{m_user->uid, m_user->email, m_user->emailVerified,
                                            m_refreshToken};
                co_await m_store->save(session);
                if (!self)
                    co_return result;
            }
            // Token listeners hear of each successful refresh; auth-state listeners do not, as the
            // user is unchanged.
            notifyTokenChanged();
            if (!self)
                co_return result;
        }
    }
    m_refreshDone->finish();
    // Only errors of the current session end it; signOut then clears the store and tells the
    // listeners.
    if (!result && generation == m_generation && endsSession(result.error())) {
        qCInfo(lcAuth) << "The session can no longer be refreshed; signing out";
        co_await signOut();
    }
    co_return result;
}

// Returns the held token while hasFreshToken allows and forceRefresh is false; otherwise joins or
// starts a refresh.
QCoro::Task<Outcome<QString>> FirebaseAuthentication::idToken(bool forceRefresh) {
    QPointer<FirebaseAuthentication> self(this);
    co_await ensureRestored();
    if (!self)
        co_return closedAuthenticationError();
    if (!m_user)
        co_return noUserError();
    if (!forceRefresh && hasFreshToken())
        co_return QString(m_idToken);
    co_return co_await refreshIdToken();
}

QCoro::Task<Outcome<AuthUser>>
FirebaseAuthentication::signInWithEmailAndPassword(QString email, QString password) {
    QPointer<FirebaseAuthentication> self(this);
    co_await ensureRestored();
    if (!self)
        co_return closedAuthenticationError();
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        co_return noAppError();

    HttpRequest request;
    request.method = "POST";
    request.url = serviceUrl(false, u"accounts:signInWithPassword"_s);
    request.contentType = "application/json";
    request.body = QJsonDocument(QJsonObject{{u"email"_s, email},
                                             {u"password"_s, password},
                                             {u"returnSecureToken"_s, true}})
                       .toJson(QJsonDocument::Compact);
    auto reply = co_await postRequest(*m_transport, std::move(request));
    if (!self)
        co_return closedAuthenticationError();
    if (!reply) {
        qCInfo(lcAuth) << "Sign-in refused:" << reply.error().code;
        co_return reply.error();
    }
    const QJsonObject body = reply.value();
    // A reply carrying mfaPendingCredential is not a finished sign-in; it is refused before any
    // state changes.
    if (body.contains(u"mfaPendingCredential"_s))
        co_return PlatformError{u"multi-factor-auth-required"_s,
                                u"The account needs a second factor"_s, 0};
    const QString uid = body.value(u"localId"_s).toString();
    const QString idToken = body.value(u"idToken"_s).toString();
    const QString refreshToken = body.value(u"refreshToken"_s).toString();
    // All three are required; a partial reply leaves the current session untouched.
    if (uid.isEmpty() || idToken.isEmpty() || refreshToken.isEmpty())
        co_return internalError(u"The sign-in reply lacks the user or its tokens"_s, 0);

    // Raised before the new state is set, so a refresh or restore still in flight for the previous
    // session drops its result.
    ++m_generation;
    // Signing in again as the same uid notifies only token listeners.
    const bool userChanged = !m_user || m_user->uid != uid;
    // The e-mail falls back to the one typed when the reply has none; the verified flag comes from
    // the new ID token.
    m_user = AuthUser{uid, body.value(u"email"_s).toString(email), emailVerifiedClaim(idToken)};
    // Cleared so no refresh token of the previous user survives into this session.
    m_refreshToken.clear();
    takeTokens(idToken, refreshToken, body.value(u"expiresIn"_s).toString(u"3600"_s).toLongLong());
    const AuthUser user = *m_user;
    // Built here when the restore found no core yet; if none can be built the session lives only
    // in memory.
    if (m_store || (m_store = makeStore())) {
        // Arguments and results of co_await are kept in named variables throughout: GCC 12
        // destroys temporaries inside a co_await expression twice.
        const StoredSession session{user.uid, user.email, user.emailVerified, m_refreshToken};
        const bool saved = co_await m_store->save(session);
        if (!saved)
            qCWarning(lcAuth) << "The session could not be kept; it ends with the program";
        // If the plug-in went away during the save, the caller still gets the user, but no
        // listener is told.
        if (!self)
            co_return Outcome<AuthUser>(user);
    }
    if (userChanged)
        notifyUserChanged();
    // Skipped when an auth-state listener destroyed the plug-in.
    if (self)
        notifyTokenChanged();
    qCInfo(lcAuth) << "Signed in as" << uid;
    co_return Outcome<AuthUser>(user);
}

// Clears only the in-memory session; signOut removes the kept copy. The generation bump makes any
// refresh or restore in flight discard its reply.
void FirebaseAuthentication::endSession() {
    ++m_generation;
    m_user.reset();
    m_idToken.clear();
    m_refreshToken.clear();
    m_expiresAt = {};
    m_lastRefreshError.reset();
    m_retryDelay = 0ms;
    m_refreshTimer.stop();
}

QCoro::Task<Outcome<void>> FirebaseAuthentication::signOut() {
    QPointer<FirebaseAuthentication> self(this);
    co_await ensureRestored();
    if (!self)
        co_return closedAuthenticationError();
    // With nobody signed in, sign-out still clears the store and succeeds, but notifies no
    // listener.
    const bool wasSignedIn = m_user.has_value();
    endSession();
    if (!m_store)
        m_store = makeStore();
    // A copy, so the stored session is removed even when a listener destroys the plug-in.
    const std::optional<SessionStore> store =
        m_store ? std::optional<SessionStore>(*m_store) : std::nullopt;
    if (wasSignedIn) {
        notifyUserChanged();
        if (self)
            notifyTokenChanged();
    }
    // No result of the removal is read, so sign-out reports success either way.
    if (store)
        co_await store->clear();
    if (wasSignedIn)
        qCInfo(lcAuth) << "Signed out";
    co_return Outcome<void>{};
}

// Needs no session and skips the restore; only an initialised core is required for the endpoint
// and key.
QCoro::Task<Outcome<void>> FirebaseAuthentication::sendPasswordResetEmail(QString email) {
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        co_return noAppError();
    HttpRequest request;
    request.method = "POST";
    request.url = serviceUrl(false, u"accounts:sendOobCode"_s);
    request.contentType = "application/json";
    // The mail comes in the language of the interface, which the application makes the default
    // locale.
    request.headers.append({"X-Firebase-Locale", QLocale().bcp47Name().toLatin1()});
    request.body =
        QJsonDocument(QJsonObject{{u"requestType"_s, u"PASSWORD_RESET"_s}, {u"email"_s, email}})
            .toJson(QJsonDocument::Compact);
    auto reply = co_await postRequest(*m_transport, std::move(request));
    // Errors go through postRequest's mapping, e.g. EMAIL_NOT_FOUND becomes user-not-found; a
    // success reply's content is not read.
    if (!reply)
        co_return reply.error();
    co_return Outcome<void>{};
}

} // namespace tavrix::plugins

// The plug-in keeps the registrar's registry, in which it looks up the core at each use, and its
// ownership moves to the registrar.
void FirebaseAuthPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(
        std::make_unique<tavrix::plugins::FirebaseAuthentication>(registrar.registry()));
}
