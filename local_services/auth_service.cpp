/*
 * Implements email-and-password accounts over HTTP, answering in the request and reply shapes of a
 * hosted identity service: password sign-in, account lookup, token refresh, password-reset codes
 * mailed into an outbox directory, and an HTML page that completes a reset. handle routes each
 * request after checking the method, the API key and the types of the JSON fields. loadSigningKey
 * must succeed before tokens are issued or checked, since every id token and form token is an
 * HMAC-SHA256 under its key. Accounts, refresh tokens and reset codes are SQLite rows reached
 * through Storage; writes take its write lock or a transaction, and slow password hashing runs
 * before either is taken. An account's valid_since, which a reset raises, revokes every token
 * whose sign-in time lies before it, while failed sign-ins and verified token claims are kept only
 * in memory, each behind its own mutex.
 */
#include "auth_service.h"

#include "password_reset.h"
#include "storage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

Q_LOGGING_CATEGORY(lcAuth, "tavrix.local_services.auth_service")

constexpr auto keyFileName = "id-token-signing.key";
// Salt length in bytes for each stored password hash; 16 bytes encode as 24 base64 characters in
// the stored string.
constexpr int saltBytes = 16;
// PBKDF2 output length in bytes, matching SHA-256; 32 bytes encode as 44 base64 characters.
constexpr int hashBytes = 32;
// Allowance for clocks that disagree: a token may claim an issue or sign-in time up to this many
// seconds in the future, and a new account's valid_since is set this far in the past.
constexpr qint64 clockSkewSeconds = 300;
/// A reset code works once, for an hour; an address gets this many codes an hour at most.
constexpr qint64 resetCodeLifetimeMs = 3600 * 1000;
// Compared against the number of codes created for one address within the last
// resetCodeLifetimeMs, so the same hour bounds both a code's life and the rate window.
constexpr int mostResetsPerHour = 10;

// Fills whole 32-bit words from the system generator, so count must be a multiple of four; the
// callers here pass 16, 32 and 48.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data()) + count / 4);
    return bytes;
}

// Base64url without padding, the form JWT parts, refresh tokens and reset codes use; 48 random
// bytes become exactly 64 characters.
QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Strict decoding: any character outside the base64url alphabet yields nullopt instead of a partly
// decoded value, so a malformed token part fails before any JSON parsing.
std::optional<QByteArray> fromBase64Url(const QByteArray &text) {
    auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// PBKDF2-HMAC-SHA256 over the UTF-8 password, always producing hashBytes bytes; the iteration
// count sets how slow each guess is.
QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations) {
    QByteArray out(hashBytes, Qt::Uninitialized);
    PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()),
                      static_cast<int>(salt.size()), iterations, EVP_sha256(), hashBytes,
                      reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

// Compares the contents without stopping at the first differing byte; only the lengths are
// compared directly, and unequal lengths return false at once.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), a.size()) == 0;
}

// Refresh tokens and reset codes are stored only as this 64-character hex SHA-256, so a copy of
// the database cannot be replayed; lookups hash the presented value the same way.
QString tokenHash(const QString &refreshToken) {
    return QString::fromLatin1(
        QCryptographicHash::hash(refreshToken.toUtf8(), QCryptographicHash::Sha256).toHex());
}

/// SQLite stores a null QString as NULL; the text columns are NOT NULL.
QString notNull(const QString &text) {
    return text.isNull() ? u""_s : text;
}

// The column indexes follow the order of accountColumns, so the two must change together.
Account readAccount(const QSqlQuery &query) {
    Account account;
    account.uid = query.value(0).toString();
    account.email = query.value(1).toString();
    account.displayName = query.value(2).toString();
    account.photoUrl = query.value(3).toString();
    account.emailVerified = query.value(4).toBool();
    account.disabled = query.value(5).toBool();
    account.createdAtMs = query.value(6).toLongLong();
    account.lastLoginAtMs = query.value(7).toLongLong();
    account.passwordUpdatedAtMs = query.value(8).toLongLong();
    account.validSinceSeconds = query.value(9).toLongLong();
    return account;
}

constexpr auto accountColumns = "uid, email, display_name, photo_url, email_verified, disabled,"
                                " created_at, last_login_at, password_updated_at, valid_since";

/// The project number the hosted service reports in refresh answers, derived from the id so it
/// stays the same across runs.
QString projectNumber(const QString &projectId) {
    // One decimal digit per digest byte, taken as the byte value mod 10: a byte of 0xFF (255)
    // gives '5'. Twelve digits use the first 12 of the 32 bytes, and a leading '0' becomes '1' so
    // the number keeps all twelve digits.
    const QByteArray digest =
        QCryptographicHash::hash(projectId.toUtf8(), QCryptographicHash::Sha256);
    QString digits;
    for (int i = 0; digits.size() < 12; ++i)
        digits.append(QChar(u'0' + static_cast<uchar>(digest[i % digest.size()]) % 10));
    if (digits[0] == u'0')
        digits[0] = u'1';
    return digits;
}

/// The most characters of a password: the hosted service's own bound (its password policies
/// go up to 4,096), so that no password costs the hashing more than a person's would.
constexpr qsizetype mostPasswordCharacters = 4096;

// The quick size check counts UTF-16 units, which are never fewer than characters, so only strings
// longer than 4,096 units pay for the count. Example: 4,097 units holding one surrogate pair are
// 4,096 characters and pass.
bool isTooLong(QStringView password) {
    if (password.size() <= mostPasswordCharacters)
        return false;
    // Characters, not UTF-16 units: a pair of surrogates is one.
    const auto pairs =
        std::count_if(password.begin(), password.end(), [](QChar c) { return c.isLowSurrogate(); });
    return password.size() - pairs > mostPasswordCharacters;
}

QString tooLongPassword() {
    return u"PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password requirements: [Password may "
           "contain at most %1 characters]"_s.arg(mostPasswordCharacters);
}

/// Why `password` cannot be set, in the hosted service's form; empty when it can.
QString unsettablePassword(const QString &password) {
    // The checks run in this order, so a five-character password gets the weak-password message
    // even if it contains NUL; size() counts UTF-16 units here.
    if (password.size() < 6)
        return u"WEAK_PASSWORD : Password should be at least 6 characters"_s;
    if (isTooLong(password))
        return tooLongPassword();
    if (password.contains(QChar(0)))
        return u"PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password requirements: [Password "
               "may not contain a NUL character]"_s;
    return {};
}

} // namespace

// Builds the error body of the hosted identity API: the code string appears both as the top-level
// message and inside the single errors entry, next to the numeric HTTP status.
HttpReply identityError(const QString &code, int status) {
    return HttpReply::json(
        QJsonObject{
            {u"error"_s,
             QJsonObject{{u"code"_s, status},
                         {u"message"_s, code},
                         {u"errors"_s, QJsonArray{QJsonObject{{u"message"_s, code},
                                                              {u"domain"_s, u"global"_s},
                                                              {u"reason"_s, u"invalid"_s}}}}}}},
        status);
}

// The tracker for unknown addresses gets a bound of at least 1, so a zero or negative setting
// still leaves it room for one entry.
AuthService::AuthService(Storage &storage, AuthSettings settings)
    : m_storage(storage)
    , m_settings(std::move(settings))
    , m_unknownFailures(std::max(1, m_settings.maxTrackedUnknownAddresses)) {
}

// Callers must hold m_failuresMutex. Known accounts are tracked by uid in a map with no bound;
// addresses with no account are tracked by a hash of the lower-cased address in a bounded
// container, so "A@x" and "a@x" share one counter. With create false the lookup never adds an
// entry and may return nullptr.
AuthService::Failures *AuthService::failuresOf(const std::optional<Account> &account,
                                               const QString &email, bool create) {
    if (account) {
        if (create)
            return &m_failures[account->uid];
        const auto it = m_failures.find(account->uid);
        return it == m_failures.end() ? nullptr : &*it;
    }
    // A fixed-size key: a long address costs no more than a short one.
    const QByteArray key =
        QCryptographicHash::hash(email.toLower().toUtf8(), QCryptographicHash::Sha256);
    // For a lookup that only reads, a missing entry is simply returned as nullptr.
    if (Failures *known = m_unknownFailures.object(key); known || !create)
        return known;
    // Past the bound, the address tried longest ago goes.
    m_unknownFailures.insert(key, new Failures);
    return m_unknownFailures.object(key);
}

// When the settings provide a clock it replaces the system clock for every token time, reset-code
// time and lock-out check that goes through here.
qint64 AuthService::nowSeconds() const {
    return m_settings.clock ? m_settings.clock() : QDateTime::currentSecsSinceEpoch();
}

// Loads the base64 key from the data directory or creates one; on success m_key holds at least 32
// bytes and m_keyId names it. A key that fails to decode or is shorter than 32 bytes is renamed
// aside and replaced, which changes the key id and so voids every token issued before.
bool AuthService::loadSigningKey(const QString &dataDir, QString &error) {
    QFile file(QDir(dataDir).filePath(QString::fromLatin1(keyFileName)));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    m_key.clear();
    // An existing key file is reopened only to read; the owner-only permissions are applied again
    // afterwards.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            error = u"cannot read the signing key: %1"_s.arg(file.errorString());
            return false;
        }
        const auto key = QByteArray::fromBase64Encoding(file.readAll().trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        file.close();
        if (key && key.decoded.size() >= 32) {
            m_key = key.decoded;
            file.setPermissions(ownerOnly);
        } else {
            // An empty or damaged key (a crash while it was written, a full disk) signs nothing
            // that was issued with it: it is kept aside for a look, and a new key is made.
            const QString aside = u"%1.damaged-%2"_s.arg(
                file.fileName(), QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s));
            if (!file.rename(aside)) {
                error = u"the signing key file %1 is damaged and cannot be set aside: %2"_s.arg(
                    file.fileName(), file.errorString());
                return false;
            }
            qCWarning(lcAuth).noquote()
                << u"The signing key file was empty or damaged; it was set aside as %1 and a new "
                   "key was made. Every session must sign in again."_s.arg(aside);
            // A successful rename points the QFile at the new name, so the path of the key file is
            // set back before the new key is created.
            file.setFileName(QDir(dataDir).filePath(QString::fromLatin1(keyFileName)));
        }
    }
    if (m_key.isEmpty()) {
        // NewOnly fails if a file already exists at the path, so a key that appeared meanwhile is
        // never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error = u"cannot create the signing key: %1"_s.arg(file.errorString());
            return false;
        }
        // Restrict the file before the key is in it.
        file.setPermissions(ownerOnly);
        // 32 random bytes, written base64-encoded; the read above demands at least that many
        // decoded bytes.
        m_key = randomBytes(32);
        if (file.write(m_key.toBase64()) < 0 || !file.flush()) {
            error = u"cannot write the signing key: %1"_s.arg(file.errorString());
            return false;
        }
    }
    // The first 16 hex characters of the key's SHA-256 go into each token's kid;
    // verifySignedClaims refuses a token whose kid differs, so tokens from an earlier key fail
    // before any HMAC is computed.
    m_keyId = QString::fromLatin1(
        QCryptographicHash::hash(m_key, QCryptographicHash::Sha256).toHex().left(16));
    return true;
}

// A loose shape check: one '@' with at least one character on each side and no whitespace
// anywhere; "a@b" passes, "a@b@c" and "a b@c" fail.
bool AuthService::isValidEmail(const QString &email) {
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+$"_s);
    return pattern.match(email).hasMatch();
}

// Stores "pbkdf2-sha256$<iterations>$<salt>$<hash>" with standard base64 fields, a fresh salt each
// call and the iteration count from the settings, at least 1. Because the count is stored, older
// hashes still check after the setting changes.
QString AuthService::hashPassword(const QString &password) const {
    const QByteArray salt = randomBytes(saltBytes);
    const int iterations = std::max(1, m_settings.passwordHashIterations);
    return u"pbkdf2-sha256$%1$%2$%3"_s.arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(pbkdf2(password.toUtf8(), salt, iterations).toBase64()));
}

// Base64 never contains '$', so a well-formed stored string splits into exactly four parts.
// Anything else, or an iteration count that does not parse or is below 1, is a mismatch rather
// than an error.
bool AuthService::checkPassword(const QString &password, const QString &stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256"_L1)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // The password is hashed again with the stored salt and count; a stored hash of the wrong
    // length fails the size check of constantTimeEquals.
    return constantTimeEquals(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

// Returns the new uid, or nullopt with error set to INVALID_EMAIL, a password problem,
// EMAIL_EXISTS or the database's message. An empty uid asks for a generated one.
std::optional<QString> AuthService::createAccount(const QString &email, const QString &password,
                                                  const QString &displayName, const QString &uid,
                                                  bool disabled, QString &error) {
    if (!isValidEmail(email)) {
        error = u"INVALID_EMAIL"_s;
        return std::nullopt;
    }
    if (const QString problem = unsettablePassword(password); !problem.isEmpty()) {
        error = problem;
        return std::nullopt;
    }
    // The existence check is case-insensitive through accountByEmail, so "A@x" is refused when
    // "a@x" exists.
    if (accountByEmail(email)) {
        error = u"EMAIL_EXISTS"_s;
        return std::nullopt;
    }
    // A 128-bit UUID as 32 hex digits, cut to the first 28.
    const QString id = uid.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128).left(28) : uid;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    const QString passwordHash = hashPassword(password); // slow: before the write lock
    const Storage::WriteLock lock(m_storage);
    QSqlQuery query(m_storage.database());
    query.prepare(
        u"INSERT INTO accounts (uid, email, password_hash, display_name, disabled,"
        " created_at, password_updated_at, valid_since) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    query.addBindValue(id);
    query.addBindValue(email);
    query.addBindValue(passwordHash);
    query.addBindValue(notNull(displayName));
    query.addBindValue(disabled ? 1 : 0);
    query.addBindValue(nowMs);
    query.addBindValue(nowMs);
    // Tokens issued before an account exists can never be valid for it.
    query.addBindValue(nowSeconds() - clockSkewSeconds);
    if (!query.exec()) {
        error = query.lastError().text();
        return std::nullopt;
    }
    return id;
}

// Returns true only when exactly one row changed, so an unknown uid gives false.
bool AuthService::setDisabled(const QString &uid, bool disabled) {
    const Storage::WriteLock lock(m_storage);
    QSqlQuery query(m_storage.database());
    query.prepare(u"UPDATE accounts SET disabled = ? WHERE uid = ?"_s);
    query.addBindValue(disabled ? 1 : 0);
    query.addBindValue(uid);
    return query.exec() && query.numRowsAffected() == 1;
}

// Reads the account fields but not the password hash; signInWithPassword fetches that separately.
std::optional<Account> AuthService::accountByUid(const QString &uid) const {
    // Every request with a token asks: a kept statement.
    static const QString sql =
        u"SELECT %1 FROM accounts WHERE uid = ?"_s.arg(QLatin1String(accountColumns));
    const Storage::Statement query = m_storage.prepared(sql);
    query->bindValue(0, uid);
    if (!query->exec() || !query->next())
        return std::nullopt;
    return readAccount(*query);
}

// COLLATE NOCASE matches ASCII letters regardless of case, so the stored spelling of the address
// is what the Account returns.
std::optional<Account> AuthService::accountByEmail(const QString &email) const {
    static const QString sql = u"SELECT %1 FROM accounts WHERE email = ? COLLATE NOCASE"_s.arg(
        QLatin1String(accountColumns));
    const Storage::Statement query = m_storage.prepared(sql);
    query->bindValue(0, email);
    if (!query->exec() || !query->next())
        return std::nullopt;
    return readAccount(*query);
}

// Builds a compact HS256 JWT: base64url header and payload joined by '.', then the HMAC-SHA256 of
// that text under m_key. iat is now, but auth_time is the caller's value, so a refreshed token
// keeps the original sign-in time that revocation is checked against.
QString AuthService::issueIdToken(const Account &account, qint64 authTime) const {
    const qint64 now = nowSeconds();
    const QJsonObject header{{u"alg"_s, u"HS256"_s}, {u"kid"_s, m_keyId}, {u"typ"_s, u"JWT"_s}};
    QJsonObject payload{
        {u"iss"_s, QString(u"https://securetoken.google.com/"_s + m_settings.projectId)},
        {u"aud"_s, m_settings.projectId},
        {u"auth_time"_s, authTime},
        {u"user_id"_s, account.uid},
        {u"sub"_s, account.uid},
        {u"iat"_s, now},
        {u"exp"_s, now + m_settings.idTokenLifetimeSeconds},
        {u"email"_s, account.email},
        {u"email_verified"_s, account.emailVerified},
        {u"firebase"_s,
         QJsonObject{{u"identities"_s, QJsonObject{{u"email"_s, QJsonArray{account.email}}}},
                     {u"sign_in_provider"_s, u"password"_s}}},
    };
    // The name claim is present only when the account has a display name.
    if (!account.displayName.isEmpty())
        payload.insert(u"name"_s, account.displayName);
    const QByteArray signingInput =
        base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
        base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_key, QCryptographicHash::Sha256);
    return QString::fromLatin1(signingInput + '.' + base64Url(signature));
}

namespace {
// Bound on cached verified tokens; when it is reached the whole cache is emptied instead of
// evicting single entries.
constexpr qsizetype maxVerifiedTokens = 4096;
} // namespace

// Caches only the outcome of the signature and claim checks, keyed by the exact token bytes.
// Expiry, the account's state and revocation are not part of the cache and are checked again by
// callers on every use; failed tokens are never cached.
std::optional<AuthService::VerifiedToken>
AuthService::verifiedClaims(const QByteArray &token) const {
    {
        std::lock_guard lock(m_verifiedMutex);
        if (const auto it = m_verified.constFind(token); it != m_verified.constEnd())
            return *it;
    }
    // Verification runs outside the mutex, so two threads may verify the same token at once and
    // both insert the same result.
    auto verified = verifySignedClaims(token);
    if (!verified)
        return std::nullopt;
    std::lock_guard lock(m_verifiedMutex);
    if (m_verified.size() >= maxVerifiedTokens)
        m_verified.clear();
    m_verified.insert(token, *verified);
    return verified;
}

// The order decides the answer: a bad token gives INVALID_ID_TOKEN with no uid, and every later
// failure carries the uid. Example: validSinceSeconds 5,001 and auth_time 5,000 give TOKEN_EXPIRED
// even before exp.
TokenCheck AuthService::verifyIdToken(const QByteArray &token) const {
    const auto verified = verifiedClaims(token);
    if (!verified)
        return {u"INVALID_ID_TOKEN"_s, {}, {}};
    const QString &uid = verified->uid;
    if (verified->expires <= nowSeconds())
        return {u"TOKEN_EXPIRED"_s, uid, {}};
    const auto account = accountByUid(uid);
    if (!account)
        return {u"USER_NOT_FOUND"_s, uid, {}};
    if (account->disabled)
        return {u"USER_DISABLED"_s, uid, {}};
    if (verified->authTime < account->validSinceSeconds)
        return {u"TOKEN_EXPIRED"_s, uid, {}};
    // An empty problem string marks the check as passed.
    return {QString(), uid, account->email};
}

std::optional<AuthService::VerifiedToken>
AuthService::verifySignedClaims(const QByteArray &token) const {
    // With no key loaded nothing verifies, whatever the token holds.
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || m_key.isEmpty())
        return std::nullopt;
    const auto headerBytes = fromBase64Url(parts[0]);
    const auto payloadBytes = fromBase64Url(parts[1]);
    const auto signature = fromBase64Url(parts[2]);
    if (!headerBytes || !payloadBytes || !signature)
        return std::nullopt;
    const QJsonObject header = QJsonDocument::fromJson(*headerBytes).object();
    // Only our own algorithm: "none" and every other one are refused outright.
    if (header.value("alg"_L1).toString() != "HS256"_L1 ||
        header.value("kid"_L1).toString() != m_keyId)
        return std::nullopt;
    // The HMAC covers the two base64url parts exactly as received, not re-encoded JSON, so any
    // change to either part changes the expected signature.
    const QByteArray expected = QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], m_key,
                                                                 QCryptographicHash::Sha256);
    if (!constantTimeEquals(expected, *signature))
        return std::nullopt;
    const QJsonObject payload = QJsonDocument::fromJson(*payloadBytes).object();
    const QString uid = payload.value("sub"_L1).toString();
    // The audience and issuer must name this project, and sub and user_id must agree on a uid of 1
    // to 128 characters.
    if (payload.value("aud"_L1).toString() != m_settings.projectId ||
        payload.value("iss"_L1).toString() !=
            u"https://securetoken.google.com/"_s + m_settings.projectId ||
        uid.isEmpty() || uid.size() > 128 || payload.value("user_id"_L1).toString() != uid)
        return std::nullopt;
    const qint64 now = nowSeconds();
    // JSON numbers arrive as doubles; a missing claim reads as 0, which passes the future check,
    // and a missing exp then reads as already expired in verifyIdToken.
    const auto iat = static_cast<qint64>(payload.value("iat"_L1).toDouble());
    const auto authTime = static_cast<qint64>(payload.value("auth_time"_L1).toDouble());
    // Issued in the future: never valid, whatever the clock says later.
    if (iat > now + clockSkewSeconds || authTime > now + clockSkewSeconds)
        return std::nullopt;
    return VerifiedToken{uid, static_cast<qint64>(payload.value("exp"_L1).toDouble()), authTime};
}

// Only the exact prefixes "Bearer " and "bearer " are accepted; the token is what follows those
// seven characters, with whitespace trimmed.
TokenCheck AuthService::verifyBearer(const HttpRequest &request) const {
    const QByteArray authorization = request.header("authorization").trimmed();
    if (!authorization.startsWith("Bearer ") && !authorization.startsWith("bearer "))
        return {u"MISSING_ID_TOKEN"_s, {}, {}};
    return verifyIdToken(authorization.mid(7).trimmed());
}

// Returns the uid of any token whose signature and claims check out, without looking at expiry,
// revocation or the account, and an empty string otherwise.
QString AuthService::bearerAccount(const QByteArray &authorization) const {
    const QByteArray header = authorization.trimmed();
    if (!header.startsWith("Bearer ") && !header.startsWith("bearer "))
        return {};
    const auto verified = verifiedClaims(header.mid(7).trimmed());
    return verified ? verified->uid : QString();
}

// 48 random bytes give a 64-character token; only its hash is stored with the sign-in time, which
// refresh later compares with the account's valid_since. A failed insert is logged and the token
// is still returned.
QString AuthService::issueRefreshToken(const QString &uid, qint64 authTime) {
    const QString token = QString::fromLatin1(base64Url(randomBytes(48)));
    const Storage::WriteLock lock(m_storage);
    QSqlQuery query(m_storage.database());
    query.prepare(u"INSERT INTO refresh_tokens (token_hash, uid, auth_time, created_at)"
                  " VALUES (?, ?, ?, ?)"_s);
    query.addBindValue(tokenHash(token));
    query.addBindValue(uid);
    query.addBindValue(authTime);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    if (!query.exec())
        qCCritical(lcAuth) << "storing a refresh token failed:" << query.lastError().text();
    return token;
}

// The outcome of the update is not checked.
void AuthService::touchLastLogin(const QString &uid, qint64 nowMs) {
    const Storage::WriteLock lock(m_storage);
    QSqlQuery query(m_storage.database());
    query.prepare(u"UPDATE accounts SET last_login_at = ? WHERE uid = ?"_s);
    query.addBindValue(nowMs);
    query.addBindValue(uid);
    query.exec();
}

// Paths are split into host, version and method name; only POST with a non-empty key query
// parameter reaches a method, and the key's value is not checked further. Token refreshes skip the
// JSON checks because their body may be form-encoded.
HttpReply AuthService::handle(const HttpRequest &request) {
    const QStringList &s = request.segments;
    const bool identity =
        s.size() == 3 && s[0] == "identitytoolkit.googleapis.com"_L1 && s[1] == "v1"_L1;
    const bool secureToken = s.size() == 3 && s[0] == "securetoken.googleapis.com"_L1 &&
                             s[1] == "v1"_L1 && s[2] == "token"_L1;
    if (!identity && !secureToken)
        return googleError(404, u"NOT_FOUND"_s, u"Not found."_s);
    if (request.method != "POST")
        return googleError(404, u"NOT_FOUND"_s, u"Method not found."_s);
    if (request.queryValue(u"key"_s).isEmpty())
        return googleError(403, u"PERMISSION_DENIED"_s,
                           u"The request is missing a valid API key."_s);
    if (secureToken)
        return refresh(request);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return googleError(
            400, u"INVALID_ARGUMENT"_s,
            u"Invalid JSON payload received. %1"_s.arg(parseError.error != QJsonParseError::NoError
                                                           ? parseError.errorString()
                                                           : u"Expected an object."_s));
    const QJsonObject body = document.object();
    // A field sent as a number, object or array is refused here, so the handlers can read these
    // fields with toString without telling a missing value from a mistyped one.
    for (const auto *name :
         {"email", "password", "requestType", "idToken", "oobCode", "newPassword"}) {
        const QJsonValue value = body.value(QLatin1String(name));
        if (!value.isUndefined() && !value.isNull() && !value.isString())
            return googleError(400, u"INVALID_ARGUMENT"_s,
                               u"Invalid value at '%1' (TYPE_STRING)"_s.arg(QLatin1String(name)));
    }
    if (s[2] == "accounts:signInWithPassword"_L1)
        return signInWithPassword(request, body);
    if (s[2] == "accounts:sendOobCode"_L1)
        return sendOobCode(request, body);
    if (s[2] == "accounts:lookup"_L1)
        return lookup(body);
    if (s[2] == "accounts:resetPassword"_L1)
        return resetPassword(body);
    return googleError(404, u"NOT_FOUND"_s, u"Method not found."_s);
}

// Checks the input, then the lock-out, then the password, then whether the account is disabled. A
// locked address is refused even with the right password, and a disabled account's password is
// still checked, so only the right password learns that it is disabled.
HttpReply AuthService::signInWithPassword(const HttpRequest &, const QJsonObject &body) {
    const QString email = body.value("email"_L1).toString();
    const QString password = body.value("password"_L1).toString();
    if (email.isEmpty())
        return identityError(u"MISSING_EMAIL"_s);
    if (!isValidEmail(email))
        return identityError(u"INVALID_EMAIL"_s);
    if (password.isEmpty())
        return identityError(u"MISSING_PASSWORD"_s);
    // No password that long can be set: it is refused before any hashing.
    if (isTooLong(password))
        return identityError(tooLongPassword());

    // One reading of the clock serves the lock-out check, the lock's end and the token's sign-in
    // time.
    const qint64 now = nowSeconds();
    const auto account = accountByEmail(email);
    bool isLocked = false;
    {
        std::lock_guard lock(m_failuresMutex);
        const Failures *failures = failuresOf(account, email, false);
        isLocked = failures && failures->lockedUntil > now;
    }
    if (isLocked)
        return identityError(u"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been "
                             "temporarily disabled due to many failed login attempts. You can "
                             "immediately restore it by resetting your password or you can try "
                             "again later."_s);
    // Counts one failure and locks when the count reaches maxFailedSignIns, starting again from
    // zero. Example: a limit of 5 and lockSeconds 300 mean the fifth wrong password locks the
    // address for 300 s. With enumeration protection on, an unknown address and a wrong password
    // give the same answer.
    auto fail = [&](const QString &code) {
        std::lock_guard lock(m_failuresMutex);
        Failures &failures = *failuresOf(account, email, true);
        if (++failures.count >= m_settings.maxFailedSignIns) {
            failures.count = 0;
            failures.lockedUntil = now + m_settings.lockSeconds;
        }
        return identityError(m_settings.emailEnumerationProtection ? u"INVALID_LOGIN_CREDENTIALS"_s
                                                                   : code);
    };

    // Unknown addresses are counted too, under the hashed address, so they can be locked as well.
    if (!account)
        return fail(u"EMAIL_NOT_FOUND"_s);
    QSqlQuery query(m_storage.database());
    query.prepare(u"SELECT password_hash FROM accounts WHERE uid = ?"_s);
    query.addBindValue(account->uid);
    if (!query.exec() || !query.next())
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    const QString storedHash = query.value(0).toString();
    // An unfinished read keeps its snapshot, and this connection writes below.
    query.finish();
    if (!checkPassword(password, storedHash))
        return fail(u"INVALID_PASSWORD"_s);
    if (account->disabled)
        return identityError(u"USER_DISABLED"_s);
    {
        std::lock_guard lock(m_failuresMutex);
        // A successful sign-in clears the counter of a known account; entries for unknown
        // addresses are never cleared here.
        m_failures.remove(account->uid);
    }

    touchLastLogin(account->uid, QDateTime::currentMSecsSinceEpoch());
    // A password reset revokes its whole second (see resetPassword): a sign-in with the new
    // password in that second counts from the revocation time, which the next reset passes.
    const qint64 authTime = std::max(now, account->validSinceSeconds);
    // Example of authTime: a reset at clock 5,000 s sets valid_since to 5,001; a sign-in still at
    // 5,000 gets auth_time max(5,000, 5,001) = 5,001 and so passes the check authTime >=
    // valid_since.
    HttpReply reply = HttpReply::json(QJsonObject{
        {u"kind"_s, u"identitytoolkit#VerifyPasswordResponse"_s},
        {u"localId"_s, account->uid},
        {u"email"_s, account->email},
        {u"displayName"_s, account->displayName},
        {u"idToken"_s, issueIdToken(*account, authTime)},
        {u"registered"_s, true},
        {u"refreshToken"_s, issueRefreshToken(account->uid, authTime)},
        {u"expiresIn"_s, QString::number(m_settings.idTokenLifetimeSeconds)},
    });
    reply.account = account->uid;
    return reply;
}

// Only PASSWORD_RESET requests are served. The code is random, the mail holds the link with the
// code and language, and the database keeps the code's hash; the count check, the clean-up, the
// insert and the mail all happen inside one transaction.
HttpReply AuthService::sendOobCode(const HttpRequest &request, const QJsonObject &body) {
    const QString requestType = body.value("requestType"_L1).toString();
    if (requestType.isEmpty())
        return identityError(u"MISSING_REQ_TYPE"_s);
    if (requestType != "PASSWORD_RESET"_L1)
        return identityError(u"INVALID_REQ_TYPE"_s);
    const QString email = body.value("email"_L1).toString();
    if (email.isEmpty())
        return identityError(u"MISSING_EMAIL"_s);
    if (!isValidEmail(email))
        return identityError(u"INVALID_EMAIL"_s);
    const QJsonObject answer{{u"kind"_s, u"identitytoolkit#GetOobConfirmationCodeResponse"_s},
                             {u"email"_s, email}};
    const auto account = accountByEmail(email);
    // With enumeration protection on, an unknown address gets the same reply as a mailed one, and
    // no code or mail is made.
    if (!account) {
        if (m_settings.emailEnumerationProtection)
            return HttpReply::json(answer);
        return identityError(u"EMAIL_NOT_FOUND"_s);
    }

    // Whole seconds from nowSeconds, so code times follow the configured clock, the same one
    // checkResetCode compares against.
    const qint64 nowMs = nowSeconds() * 1000;
    const QString language =
        password_reset::languageOf(QString::fromUtf8(request.header("x-firebase-locale").left(64)));
    const QString code = QString::fromLatin1(base64Url(randomBytes(32)));
    QUrlQuery linkQuery;
    linkQuery.addQueryItem(u"mode"_s, u"resetPassword"_s);
    linkQuery.addQueryItem(u"oobCode"_s, code);
    linkQuery.addQueryItem(u"lang"_s, language);
    const QString link = m_baseUrl + QLatin1String(password_reset::actionPath) + u'?' +
                         linkQuery.toString(QUrl::FullyEncoded);

    Storage::Transaction change(m_storage);
    if (!change.isOpen())
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    QSqlQuery query(m_storage.database());
    query.prepare(
        u"SELECT COUNT(*) FROM password_reset_codes WHERE email = ? AND created_at > ?"_s);
    query.addBindValue(account->email);
    query.addBindValue(nowMs - resetCodeLifetimeMs);
    // Example: ten codes for this address created within the last hour refuse the eleventh until
    // the oldest is an hour old. A failed count query does not refuse.
    if (query.exec() && query.next() && query.value(0).toInt() >= mostResetsPerHour)
        return identityError(u"RESET_PASSWORD_EXCEED_LIMIT"_s);
    query.finish();
    // Codes a day old tell nothing any more (not even that they expired).
    query.prepare(u"DELETE FROM password_reset_codes WHERE created_at < ?"_s);
    // Removes codes of every address older than 24 hours; any failure of this clean-up is ignored.
    query.addBindValue(nowMs - 24 * 3600 * 1000);
    query.exec();
    query.prepare(u"INSERT INTO password_reset_codes (code_hash, email, created_at)"
                  " VALUES (?, ?, ?)"_s);
    query.addBindValue(tokenHash(code));
    query.addBindValue(account->email);
    query.addBindValue(nowMs);
    if (!query.exec())
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    // The mail is written before the code counts: a code is never valid without its mail.
    const QDateTime sent = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
    // The row id keeps names apart when two mails are sent in the same second.
    const QString fileName = u"password-reset-%1-%2.eml"_s.arg(sent.toString(u"yyyyMMdd-HHmmss"_s),
                                                               query.lastInsertId().toString());
    QString error;
    if (!password_reset::writeMail(m_outboxDir, fileName,
                                   password_reset::mail(account->email, link, language, sent),
                                   error)) {
        qCCritical(lcAuth).noquote() << u"cannot write the reset mail into %1: %2"_s.arg(
            QDir::toNativeSeparators(m_outboxDir), error);
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    }
    // If the commit fails, the mail already written is removed, so no mail holds a code the
    // database does not know.
    if (!change.commit()) {
        QFile::remove(QDir(m_outboxDir).filePath(fileName));
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    }
    qCInfo(lcAuth).noquote() << u"A password reset mail is in %1"_s.arg(
        QDir::toNativeSeparators(QDir(m_outboxDir).filePath(fileName)));
    return HttpReply::json(answer);
}

// Verifies the token fully, including expiry and revocation, then reads the account again for the
// reply; times are strings of milliseconds, validSince a string of seconds, and passwordUpdatedAt
// a number.
HttpReply AuthService::lookup(const QJsonObject &body) {
    const QString idToken = body.value("idToken"_L1).toString();
    if (idToken.isEmpty())
        return identityError(u"MISSING_ID_TOKEN"_s);
    const TokenCheck check = verifyIdToken(idToken.toUtf8());
    if (!check.isValid())
        return identityError(check.problem);
    const auto account = accountByUid(check.uid);
    if (!account)
        return identityError(u"USER_NOT_FOUND"_s);
    QJsonObject user{
        {u"localId"_s, account->uid},
        {u"email"_s, account->email},
        {u"emailVerified"_s, account->emailVerified},
        {u"passwordUpdatedAt"_s, static_cast<double>(account->passwordUpdatedAtMs)},
        {u"validSince"_s, QString::number(account->validSinceSeconds)},
        {u"disabled"_s, account->disabled},
        {u"lastLoginAt"_s, QString::number(account->lastLoginAtMs)},
        {u"createdAt"_s, QString::number(account->createdAtMs)},
        {u"providerUserInfo"_s, QJsonArray{QJsonObject{{u"providerId"_s, u"password"_s},
                                                       {u"email"_s, account->email},
                                                       {u"federatedId"_s, account->email},
                                                       {u"rawId"_s, account->email}}}},
    };
    if (!account->displayName.isEmpty())
        user.insert(u"displayName"_s, account->displayName);
    if (!account->photoUrl.isEmpty())
        user.insert(u"photoUrl"_s, account->photoUrl);
    return HttpReply::json(QJsonObject{{u"kind"_s, u"identitytoolkit#GetAccountInfoResponse"_s},
                                       {u"users"_s, QJsonArray{user}}});
}

// Looks the code up by its hash. Unknown and already used codes give the same INVALID_OOB_CODE;
// later problems also return the stored address.
AuthService::ResetCode AuthService::checkResetCode(const QString &code) const {
    if (code.isEmpty())
        return {u"MISSING_OOB_CODE"_s, {}};
    QSqlQuery query(m_storage.database());
    query.prepare(u"SELECT email, created_at, used_at FROM password_reset_codes"
                  " WHERE code_hash = ?"_s);
    query.addBindValue(tokenHash(code));
    if (!query.exec() || !query.next() || !query.value(2).isNull())
        return {u"INVALID_OOB_CODE"_s, {}};
    const QString email = query.value(0).toString();
    const qint64 createdAt = query.value(1).toLongLong();
    query.finish();
    // Example: a code created at 1,000,000 ms is valid through 4,600,000 ms and expired at
    // 4,600,001 ms.
    if (createdAt + resetCodeLifetimeMs < nowSeconds() * 1000)
        return {u"EXPIRED_OOB_CODE"_s, email};
    const auto account = accountByEmail(email);
    if (!account)
        return {u"EMAIL_NOT_FOUND"_s, email};
    if (account->disabled)
        return {u"USER_DISABLED"_s, email};
    // The address returned is the account's stored spelling.
    return {{}, account->email};
}

HttpReply AuthService::resetPassword(const QJsonObject &body) {
    const QString code = body.value("oobCode"_L1).toString();
    const QString newPassword = body.value("newPassword"_L1).toString();
    if (newPassword.isEmpty()) { // Checking the code alone, as the reset page does first.
        const ResetCode checked = checkResetCode(code);
        if (!checked.problem.isEmpty())
            return identityError(checked.problem);
        return HttpReply::json(
            QJsonObject{{u"email"_s, checked.email}, {u"requestType"_s, u"PASSWORD_RESET"_s}});
    }
    // INTERNAL is the one problem answered as a server error; every other one goes out in the
    // identity error form.
    const ResetCode done = setPasswordWithCode(code, newPassword);
    if (done.problem == "INTERNAL"_L1)
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    if (!done.problem.isEmpty())
        return identityError(done.problem);
    return HttpReply::json(
        QJsonObject{{u"email"_s, done.email}, {u"requestType"_s, u"PASSWORD_RESET"_s}});
}

// Returns the account's address with an empty problem on success, or the problem code; "INTERNAL"
// stands for any database failure.
AuthService::ResetCode AuthService::setPasswordWithCode(const QString &code,
                                                        const QString &newPassword) {
    const ResetCode checked = checkResetCode(code);
    if (!checked.problem.isEmpty())
        return checked;
    if (const QString problem = unsettablePassword(newPassword); !problem.isEmpty())
        return {problem, checked.email};
    const auto account = accountByEmail(checked.email);
    if (!account)
        return {u"EMAIL_NOT_FOUND"_s, checked.email};

    // A new password revokes every token issued before it, refresh tokens included.
    const QString passwordHash = hashPassword(newPassword); // slow: before the write lock
    // The code is marked used at a time from the configured clock, while password_updated_at below
    // takes the system clock in milliseconds.
    const qint64 nowMs = nowSeconds() * 1000;
    Storage::Transaction change(m_storage);
    if (!change.isOpen())
        return {u"INTERNAL"_s, {}};
    QSqlQuery update(m_storage.database());
    update.prepare(u"UPDATE accounts SET password_hash = ?, password_updated_at = ?,"
                   " valid_since = MAX(?, valid_since + 1) WHERE uid = ?"_s);
    update.addBindValue(passwordHash);
    update.addBindValue(QDateTime::currentMSecsSinceEpoch());
    // Tokens carry their sign-in time in whole seconds: every one of this second is revoked
    // too, so that a sign-in with the old password just before the reset stops with the rest.
    // A sign-in after an earlier reset of this same second counts from that reset's revocation
    // time (see signInWithPassword), which lies past this second: so each reset moves the
    // revocation time on by a second at least, and no token issued before it stays valid.
    update.addBindValue(nowSeconds() + 1);
    update.addBindValue(account->uid);
    // The code was checked before the lock: a reset that raced with this one used it first.
    // Every other code of the address ends with it: a new password was set.
    QSqlQuery used(m_storage.database());
    used.prepare(u"UPDATE password_reset_codes SET used_at = ? WHERE code_hash = ?"
                 " AND used_at IS NULL"_s);
    used.addBindValue(nowMs);
    used.addBindValue(tokenHash(code));
    QSqlQuery others(m_storage.database());
    others.prepare(u"UPDATE password_reset_codes SET used_at = ? WHERE email = ?"
                   " AND used_at IS NULL"_s);
    others.addBindValue(nowMs);
    others.addBindValue(account->email);
    QSqlQuery revoke(m_storage.database());
    revoke.prepare(u"DELETE FROM refresh_tokens WHERE uid = ?"_s);
    revoke.addBindValue(account->uid);
    // Claiming the code runs first: the UPDATE only matches while used_at is still NULL, so of two
    // racing resets only the one that changes a row goes on to set the password.
    if (!used.exec())
        return {u"INTERNAL"_s, {}};
    if (used.numRowsAffected() != 1)
        return {u"INVALID_OOB_CODE"_s, {}};
    // A failure of any later step returns before the commit.
    if (!update.exec() || !others.exec() || !revoke.exec() || !change.commit())
        return {u"INTERNAL"_s, {}};
    {
        // The lock-out after wrong passwords ends with the new password.
        std::lock_guard lock(m_failuresMutex);
        m_failures.remove(account->uid);
    }
    return {{}, account->email};
}

// GET shows the reset form for a valid code; POST takes the filled form and sets the password. The
// code, language and mode come from the query string on GET and from the form body on POST, and
// errors become HTML pages in the requested language.
HttpReply AuthService::actionPage(const HttpRequest &request) {
    using namespace password_reset;
    const bool isPost = request.method == "POST";
    if (request.method != "GET" && !isPost)
        return refusalPage(u"en"_s, Refusal::UnknownAction, 405);
    // A body that cannot be read as form fields refuses the POST outright.
    std::optional<QHash<QString, QString>> fields;
    if (isPost) {
        fields = formFields(request.body);
        if (!fields)
            return refusalPage(u"en"_s, Refusal::FormNotChecked, 400);
    } else {
        fields.emplace();
        for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded))
            fields->insert(name, value);
    }
    const QString language = languageOf(fields->value(u"lang"_s));
    if (fields->value(u"mode"_s) != "resetPassword"_L1)
        return refusalPage(language, Refusal::UnknownAction, 400);
    // The form is the page's own: a post another site's page makes a browser send is refused
    // (the server refuses a foreign Origin before this; browsers that tell where the request
    // comes from are believed, and the form carries a token only this page knows).
    const QByteArray site = request.header("sec-fetch-site");
    // A missing Sec-Fetch-Site header passes; only a value other than "same-origin" refuses the
    // post.
    if (isPost && !site.isEmpty() && site != "same-origin")
        return refusalPage(language, Refusal::FormNotChecked, 403);

    const QString code = fields->value(u"oobCode"_s);
    const ResetCode checked = checkResetCode(code);
    if (!checked.problem.isEmpty())
        return refusalPage(language, refusalOf(checked.problem), 400);
    // The form token is derived from the code and the signing key, so the page can check it
    // without storing anything.
    const Form form{language, checked.email, code, formToken(code)};
    if (!isPost)
        return formPage(form);
    // Compared without stopping at the first differing byte; a missing field reads as empty and
    // fails.
    if (!constantTimeEquals(fields->value(u"formToken"_s).toLatin1(), form.formToken.toLatin1()))
        return refusalPage(language, Refusal::FormNotChecked, 403);
    const QString newPassword = fields->value(u"newPassword"_s);
    // Differing entries show the form again with a message, and the code stays unused.
    if (newPassword != fields->value(u"confirmPassword"_s))
        return formPage(form, Refusal::PasswordsDiffer);
    const ResetCode done = setPasswordWithCode(code, newPassword);
    if (done.problem.isEmpty())
        return donePage(language);
    const Refusal refusal = refusalOf(done.problem);
    // Password rule problems show the form again so another password can be tried; other problems
    // end on a refusal page.
    switch (refusal) {
    case Refusal::PasswordTooShort:
    case Refusal::PasswordTooLong:
    case Refusal::PasswordHasNul:
        return formPage(form, refusal);
    case Refusal::Internal:
        return refusalPage(language, refusal, 500);
    default:
        return refusalPage(language, refusal, 400);
    }
}

// The same code always yields the same token under one key. The fixed prefix keeps the MAC input
// apart from id-token signing inputs, which begin with a base64url header.
QString AuthService::formToken(const QString &code) const {
    return QString::fromLatin1(base64Url(QMessageAuthenticationCode::hash(
        "password reset form\n" + code.toUtf8(), m_key, QCryptographicHash::Sha256)));
}

// Takes a JSON body with camelCase or snake_case names, or else a form-encoded body. The refresh
// token is not renewed: the same one is sent back, and each new id token carries the stored
// sign-in time, so a reset that raises valid_since past it makes the refresh token unusable.
HttpReply AuthService::refresh(const HttpRequest &request) {
    QString grantType;
    QString refreshToken;
    const QJsonDocument json = QJsonDocument::fromJson(request.body);
    if (json.isObject()) {
        const QJsonObject body = json.object();
        // The camelCase name wins; the snake_case one is only the fallback when the first is
        // missing.
        grantType = body.value("grantType"_L1).toString(body.value("grant_type"_L1).toString());
        refreshToken =
            body.value("refreshToken"_L1).toString(body.value("refresh_token"_L1).toString());
    } else {
        const QUrlQuery form(QString::fromUtf8(request.body));
        grantType = form.queryItemValue(u"grant_type"_s, QUrl::FullyDecoded);
        refreshToken = form.queryItemValue(u"refresh_token"_s, QUrl::FullyDecoded);
    }
    if (grantType.isEmpty())
        return identityError(u"MISSING_GRANT_TYPE"_s);
    if (grantType != "refresh_token"_L1)
        return identityError(u"INVALID_GRANT_TYPE"_s);
    if (refreshToken.isEmpty())
        return identityError(u"MISSING_REFRESH_TOKEN"_s);

    QSqlQuery query(m_storage.database());
    query.prepare(u"SELECT uid, auth_time FROM refresh_tokens WHERE token_hash = ?"_s);
    query.addBindValue(tokenHash(refreshToken));
    // A token that is unknown, or that a reset deleted, gives INVALID_REFRESH_TOKEN.
    if (!query.exec() || !query.next())
        return identityError(u"INVALID_REFRESH_TOKEN"_s);
    const QString uid = query.value(0).toString();
    const qint64 authTime = query.value(1).toLongLong();
    const auto account = accountByUid(uid);
    if (!account)
        return identityError(u"USER_NOT_FOUND"_s);
    if (account->disabled)
        return identityError(u"USER_DISABLED"_s);
    if (authTime < account->validSinceSeconds)
        return identityError(u"TOKEN_EXPIRED"_s);
    // Issued under the stored sign-in time, not now, so revocation keeps applying to every id
    // token this refresh token produces.
    const QString idToken = issueIdToken(*account, authTime);
    HttpReply reply = HttpReply::json(QJsonObject{
        {u"access_token"_s, idToken},
        {u"expires_in"_s, QString::number(m_settings.idTokenLifetimeSeconds)},
        {u"token_type"_s, u"Bearer"_s},
        {u"refresh_token"_s, refreshToken},
        {u"id_token"_s, idToken},
        {u"user_id"_s, uid},
        {u"project_id"_s, projectNumber(m_settings.projectId)},
    });
    reply.account = uid;
    return reply;
}

} // namespace tavrix::local_services
