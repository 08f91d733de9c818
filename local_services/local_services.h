#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;

namespace tavrix::local_services {

class LocalServer;

/// The folder beside the database that holds the password-reset mails.
inline constexpr auto outboxFolderName = "outbox";
struct DocumentWrite;

/// The work the document queries have done since the services started: the stored documents
/// they read and the values their filters and cursors compared.
struct QueryWork {
    qint64 documentsRead = 0;
    qint64 valuesCompared = 0;
};

struct LocalServicesOptions {
    /// 0 picks a free port.
    quint16 port = 0;
    /// Holds the database and the token signing key; created when missing.
    QString dataDir;
    /// Seed applied to an empty database; empty means the built-in demo seed (its base file and
    /// every built-in fragment). seed_reader.h describes the files.
    QString seedFile;
    /// Further fragments applied with the seed, after its own.
    QStringList seedFragments;
    QString projectId = QStringLiteral("tavrix-local");
    qint64 idTokenLifetimeSeconds = 3600;
    /// Seconds since the epoch for issuing and checking ID tokens; the machine's clock when
    /// empty. Tests set one to expire tokens at a moment of their choosing.
    std::function<qint64()> tokenClock = {};
    /// The "private-token" value the remote configuration route accepts; empty accepts none.
    QString remoteConfigToken;
    /// The numeric project id of the remote configuration's repository.
    QString remoteConfigProjectId = QStringLiteral("1");
    /// The OAuth client id that the stand-in for ANAF's authorisation page accepts (the
    /// application's local default).
    QString anafClientId = QStringLiteral("local-anaf-client");
    /// PBKDF2-HMAC-SHA256 rounds for new password hashes (tests lower it to stay fast).
    int passwordHashIterations = 600000;
    bool emailEnumerationProtection = false;
    /// Addresses without an account whose failed sign-ins are remembered at most.
    int maxTrackedUnknownAddresses = 10000;
    /// Open connections at most (fewer when the limit of open files is lower); past it one is
    /// closed for a new one (a request part-way before a silent or kept-alive connection, none
    /// newly accepted or just answered unless its caller holds more than its share:
    /// `HttpServerLimits::maxConnections`), or the new one waits until one may be.
    int maxConnections = 256;
    /// A connection that sends or takes nothing for this long is closed (408 in the middle of
    /// a request).
    int idleTimeoutMs = 30000;
    /// A request's head must be whole this long after its first byte, however slowly it comes
    /// (408).
    int headTimeoutMs = 10000;
    /// A request's body must come in at this rate at least, after `headTimeoutMs` of grace
    /// (408).
    qint64 minBodyBytesPerSecond = 256 * 1024;
    /// Request bodies held at once, as they arrive and until their reply (503 past it).
    qint64 maxBodyBytesInFlight = 64 * 1024 * 1024;
    /// Reply bytes that wait for their clients, over all connections: past it large replies
    /// are refused (503) and connections that leave replies untaken are not read.
    qint64 maxUnsentReplyBytesInAll = 64 * 1024 * 1024;
};

/// What the HTTP server holds for its clients at one moment.
struct HttpHeldBytes {
    /// Request bodies between their first byte and their reply.
    qint64 bodies = 0;
    /// Of those, bodies larger than the small ones the application sends.
    qint64 largeBodies = 0;
    /// The room large bodies may take together.
    qint64 largeBodyRoom = 0;
    /// Reply bytes their clients have not taken yet.
    qint64 unsentReplies = 0;
};

/// The embedded stand-in for the hosted services: one loopback HTTP server answering the
/// Firestore REST, authentication REST, backend and remote configuration URL shapes over one
/// SQLite database. It reads requests and writes replies on a thread of its own and answers them
/// on worker threads (reads side by side, changes one at a time); this object may live on any
/// thread.
///
/// Typical use (host program, tests):
///     LocalServices services({.dataDir = dir});
///     const auto url = services.start(&error);   // returns once the port is bound
/// Requests made right after `start` are answered once the seed (first run only) is in.
class LocalServices : public QObject {
    Q_OBJECT
public:
    explicit LocalServices(LocalServicesOptions options, QObject *parent = nullptr);
    ~LocalServices() override;

    /// Starts the server thread, opens the database and binds 127.0.0.1. Returns the base URL
    /// ("http://127.0.0.1:PORT"), or nothing with `error` set. Does not wait for the seed.
    std::optional<QUrl> start(QString *error = nullptr);
    /// Stops serving and ends the thread; also done on destruction.
    void stop();

    /// Waits (without an event loop) until the seed is applied or failed; true when ready.
    bool waitUntilReady(int timeoutMs = 30000);
    [[nodiscard]] bool isReady() const;

    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }
    [[nodiscard]] quint16 port() const { return quint16(m_baseUrl.port()); }
    [[nodiscard]] const LocalServicesOptions &options() const { return m_options; }
    /// "projects/{p}/databases/(default)/documents"
    [[nodiscard]] QString documentsRoot() const;
    /// Base of the authentication REST calls: baseUrl + "/identitytoolkit.googleapis.com".
    [[nodiscard]] QUrl identityToolkitUrl() const;
    /// Base of the token refresh: baseUrl + "/securetoken.googleapis.com".
    [[nodiscard]] QUrl secureTokenUrl() const;
    /// Base address of the backend: baseUrl + "/backend".
    [[nodiscard]] QUrl backendUrl() const;
    [[nodiscard]] QString databasePath() const;

    // Helpers for tests and tools. They run on the server's thread and block the caller until
    // done; never call them from a handler of the server itself.

    /// Creates an account; returns its uid, or an empty text with `error` set.
    QString createAccount(const QString &email, const QString &password,
                          const QString &displayName = {}, QString *error = nullptr,
                          const QString &uid = {});
    bool setAccountDisabled(const QString &uid, bool disabled);
    /// A valid ID token for the account, as a sign-in would issue it.
    QString issueIdToken(const QString &uid);
    /// Writes a whole document from plain JSON (see plain_json.h); false on bad input.
    bool writeDocument(const QString &path, const QJsonObject &plainFields,
                       QString *error = nullptr);
    bool deleteDocument(const QString &path);
    /// The stored document as the REST API shows it, or nothing when absent.
    std::optional<QJsonObject> document(const QString &path);
    /// The stored fields as plain JSON, or nothing when absent.
    std::optional<QJsonObject> plainDocument(const QString &path);
    /// The folder of the password-reset mails, beside the database.
    [[nodiscard]] QString passwordResetOutboxDir() const;
    /// The password-reset mails, oldest first: email, oobCode, link, locale, createdAt, file.
    QList<QJsonObject> passwordResetOutbox();
    /// Rows of the push outbox: senderUid, gym, token, title, body, createdAt.
    QList<QJsonObject> pushOutbox();
    /// Rows of the e-mail outbox, one per recipient: senderUid, bulkEmailId, chunkIndex,
    /// recipient, subject, content, contentType, createdAt.
    QList<QJsonObject> emailOutbox();
    /// What the HTTP server holds for its clients now.
    HttpHeldBytes httpHeldBytes();
    /// How many requests the backend endpoint at `path` has been asked ("/gym/v1/tavrix/members").
    int backendCallCount(const QString &path);
    /// What the document queries (runQuery, listings) have read and compared so far.
    QueryWork queryWork();
    /// How many stored documents anything (requests, routes, rules) has read so far.
    qint64 documentsLoaded();
    /// How many changes have taken the database's write lock so far.
    qint64 changesStarted();
    /// The body of the last request to the backend endpoint at `path` (empty when none).
    QByteArray lastBackendBody(const QString &path);
    /// Applies writes as the backend does (no access rules); false with `error` set on failure.
    bool applyWrites(const QList<DocumentWrite> &writes, QString *error = nullptr);

    // Test settings: replies of backend requests to `endpoint` ("/gym/v1/tavrix/...") whose query
    // holds the given values are held until released, or fail with `status`; see reply_rules.h.
    void holdBackendReplies(const QString &endpoint,
                            const QList<std::pair<QString, QString>> &query = {});
    void failBackendReplies(const QString &endpoint,
                            const QList<std::pair<QString, QString>> &query, int status);
    /// Sends the held replies; returns how many there were.
    int releaseHeldReplies();
    /// Drops every rule and sends what is held.
    void clearReplyRules();

Q_SIGNALS:
    /// The seed is in and every request is served.
    void ready();
    void failed(const QString &error);

private:
    template <typename F>
    auto onServer(F function);

    /// How an outbox column reads into its JSON row.
    enum OutboxValue { Text, Integer, Number };
    /// The rows of one outbox query, each column under its key.
    QList<QJsonObject> outboxRows(const QString &sql,
                                  const QList<std::pair<QString, OutboxValue>> &columns);

    LocalServicesOptions m_options;
    QUrl m_baseUrl;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;
    LocalServer *m_server = nullptr;
    struct ReadyState;
    std::shared_ptr<ReadyState> m_readyState;
};

} // namespace tavrix::local_services
