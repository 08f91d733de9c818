#pragma once

#include "service_exchange.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace tavrix::local_services {

class Storage;

struct AuthSettings {
    QString projectId;
    qint64 idTokenLifetimeSeconds = 3600;
    int passwordHashIterations = 600000;
    /// With protection on, an unknown e-mail and a wrong password both answer
    /// INVALID_LOGIN_CREDENTIALS and a reset for an unknown address answers 200.
    bool emailEnumerationProtection = false;
    /// Consecutive failed sign-ins of one address before it is locked for `lockSeconds`.
    int maxFailedSignIns = 5;
    qint64 lockSeconds = 300;
    /// Addresses without an account whose failed sign-ins are counted at most (those tried
    /// longest ago are forgotten first); accounts' own counts are never forgotten.
    int maxTrackedUnknownAddresses = 10000;
    /// Seconds since the epoch as the ID tokens, the accounts' revocation times and the sign-in
    /// locks see them: the machine's clock when empty. Called from the serving threads.
    std::function<qint64()> clock = {};
};

struct Account {
    QString uid;
    QString email;
    QString displayName;
    QString photoUrl;
    bool emailVerified = false;
    bool disabled = false;
    qint64 createdAtMs = 0;
    qint64 lastLoginAtMs = 0;
    qint64 passwordUpdatedAtMs = 0;
    qint64 validSinceSeconds = 0;
};

/// The outcome of checking an ID token. `problem` names the error code the hosted service
/// uses (INVALID_ID_TOKEN, TOKEN_EXPIRED, USER_NOT_FOUND, USER_DISABLED); empty when valid.
struct TokenCheck {
    QString problem;
    QString uid;
    QString email;
    [[nodiscard]] bool isValid() const { return problem.isEmpty(); }
};

/// The authentication REST subset (sign-in, reset e-mail, lookup, token refresh) over the
/// accounts table, and the ID tokens every other service checks. ID tokens are HS256 JWTs with
/// the hosted service's claims, signed with a random key kept in the data folder.
class AuthService {
public:
    AuthService(Storage &storage, AuthSettings settings);

    /// Reads the signing key from `dataDir`, creating it (readable by the user alone) the first
    /// time.
    bool loadSigningKey(const QString &dataDir, QString &error);
    void setPublicBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    /// The folder the password-reset mails are written to.
    void setOutboxDir(const QString &folder) { m_outboxDir = folder; }

    /// Requests under /identitytoolkit.googleapis.com/... and /securetoken.googleapis.com/...
    HttpReply handle(const HttpRequest &request);
    /// The page a reset mail's link opens (GET) and its form (POST), which sets the password.
    HttpReply actionPage(const HttpRequest &request);

    /// Creates an account; an empty uid gets a random one. Returns the uid, or nothing with
    /// `error` set (EMAIL_EXISTS, INVALID_EMAIL, WEAK_PASSWORD,
    /// PASSWORD_DOES_NOT_MEET_REQUIREMENTS).
    std::optional<QString> createAccount(const QString &email, const QString &password,
                                         const QString &displayName, const QString &uid,
                                         bool disabled, QString &error);
    bool setDisabled(const QString &uid, bool disabled);
    [[nodiscard]] std::optional<Account> accountByUid(const QString &uid) const;
    [[nodiscard]] std::optional<Account> accountByEmail(const QString &email) const;

    /// Checks signature, algorithm, issuer, audience, times and the account behind the token.
    [[nodiscard]] TokenCheck verifyIdToken(const QByteArray &token) const;
    /// Checks the "Authorization: Bearer ..." header of a request.
    [[nodiscard]] TokenCheck verifyBearer(const HttpRequest &request) const;
    /// The account an "Authorization: Bearer ..." header speaks for, when its token carries our
    /// signature (expired or not); empty otherwise. Checks nothing in the database, so that it is
    /// cheap enough to sort requests by before any work.
    [[nodiscard]] QString bearerAccount(const QByteArray &authorization) const;
    /// Issues an ID token for the account (tests use it to skip the sign-in round trip).
    [[nodiscard]] QString issueIdToken(const Account &account, qint64 authTime) const;

    [[nodiscard]] static bool isValidEmail(const QString &email);

private:
    [[nodiscard]] qint64 nowSeconds() const;
    HttpReply signInWithPassword(const HttpRequest &request, const QJsonObject &body);
    HttpReply sendOobCode(const HttpRequest &request, const QJsonObject &body);
    HttpReply lookup(const QJsonObject &body);
    HttpReply resetPassword(const QJsonObject &body);

    /// A reset code's address, or why the code sets no password (the REST error code).
    struct ResetCode {
        QString problem;
        QString email;
    };
    [[nodiscard]] ResetCode checkResetCode(const QString &code) const;
    /// Sets the password with the code, which is used up; `problem` "INTERNAL" when the
    /// database failed.
    ResetCode setPasswordWithCode(const QString &code, const QString &newPassword);
    /// The token the reset form of `code` carries, which no other page can know.
    [[nodiscard]] QString formToken(const QString &code) const;
    HttpReply refresh(const HttpRequest &request);

    struct VerifiedToken;
    /// The claims of a token whose signature and claims check out; nothing otherwise.
    std::optional<VerifiedToken> verifySignedClaims(const QByteArray &token) const;
    /// The same, remembered per token.
    std::optional<VerifiedToken> verifiedClaims(const QByteArray &token) const;
    QString hashPassword(const QString &password) const;
    static bool checkPassword(const QString &password, const QString &stored);
    QString issueRefreshToken(const QString &uid, qint64 authTime);
    void touchLastLogin(const QString &uid, qint64 nowMs);

    Storage &m_storage;
    AuthSettings m_settings;
    QByteArray m_key;
    QString m_keyId;
    QString m_baseUrl;
    QString m_outboxDir;
    struct Failures {
        int count = 0;
        qint64 lockedUntil = 0;
    };
    /// The failures of the address `email` (of `account`, when there is one): counted per
    /// account, and per address for the addresses of no account (so that these answer alike),
    /// the latter in a table of bounded size. Null when nothing is counted and not `create`.
    /// Called with m_failuresMutex held.
    Failures *failuresOf(const std::optional<Account> &account, const QString &email, bool create);
    std::mutex m_failuresMutex;
    QHash<QString, Failures> m_failures;            // of accounts, by uid
    QCache<QByteArray, Failures> m_unknownFailures; // by a digest of the lower-cased address
    /// Claims of tokens whose signature checked out, so that a token's next request skips
    /// decoding and signing; expiry and the account are checked on every request.
    struct VerifiedToken {
        QString uid;
        qint64 expires = 0;
        qint64 authTime = 0;
    };
    mutable std::mutex m_verifiedMutex;
    mutable QHash<QByteArray, VerifiedToken> m_verified;
};

/// The Identity Toolkit error body: 400 with the code in `message` and in `errors[0]`.
HttpReply identityError(const QString &code, int status = 400);

} // namespace tavrix::local_services
