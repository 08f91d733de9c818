#pragma once

#include "local_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

/// The local services in-process for one test: a temporary data folder, a server on a free
/// loopback port, the demo seed (or none), and helpers to create users and administrators, write
/// and read documents, read the outboxes and send HTTP requests.
///
///     LocalServicesFixture services;
///     QVERIFY2(services.isValid(), qPrintable(services.errorString()));
///     const auto admin = services.createAdmin(u"a@example.com"_s, {u"Gym A"_s});
///     const auto reply = services.request("GET", services.documentUrl(u"gyms/Gym A"_s),
///                                         {}, admin.idToken);
class LocalServicesFixture {
public:
    struct Options {
        /// The demo gym of the built-in seed; false starts with an empty database.
        bool useDemoSeed = true;
        qint64 idTokenLifetimeSeconds = 3600;
        /// The services' clock for ID tokens (seconds since the epoch); the machine's when empty.
        std::function<qint64()> tokenClock = {};
        QString remoteConfigToken = QStringLiteral("test-remote-config-token");
        /// The hosted project the services answer for (the application's own local default is
        /// "demo-tavrix").
        QString projectId = QStringLiteral("tavrix-local");
        bool emailEnumerationProtection = false;
        /// Addresses without an account whose failed sign-ins are remembered at most.
        int maxTrackedUnknownAddresses = 10000;
        /// Hashing rounds of new passwords (production uses 600,000; tests keep it cheap).
        int passwordHashIterations = 1000;
        int maxConnections = 256;
        int idleTimeoutMs = 30000;
        int headTimeoutMs = 10000;
        qint64 minBodyBytesPerSecond = 256 * 1024;
        qint64 maxBodyBytesInFlight = 64 * 1024 * 1024;
        qint64 maxUnsentReplyBytesInAll = 64 * 1024 * 1024;
        /// Seed files applied after the demo seed (the fragment format of the built-in seed).
        QStringList seedFragments = {};
    };

    struct User {
        QString uid;
        QString email;
        QString password;
        /// A fresh ID token (as a sign-in would give), valid for the fixture's lifetime setting.
        QString idToken;
    };

    struct Response {
        int status = 0;
        QByteArray body;
        QJsonDocument json;
        [[nodiscard]] QJsonObject object() const { return json.object(); }
        [[nodiscard]] QJsonArray array() const { return json.array(); }
        /// `error.status` of a Google error body ("NOT_FOUND", ...).
        [[nodiscard]] QString errorStatus() const;
        /// `error.message` (the code of an authentication error: "EMAIL_NOT_FOUND", ...).
        [[nodiscard]] QString errorMessage() const;
        /// The ids of the documents of a runQuery answer, in order.
        [[nodiscard]] QStringList queryIds() const;
    };

    explicit LocalServicesFixture(Options options);
    LocalServicesFixture();
    ~LocalServicesFixture();
    LocalServicesFixture(const LocalServicesFixture &) = delete;
    LocalServicesFixture &operator=(const LocalServicesFixture &) = delete;

    /// Started, seeded and serving.
    [[nodiscard]] bool isValid() const { return m_isValid; }
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] tavrix::local_services::LocalServices &services() { return *m_services; }

    [[nodiscard]] QUrl baseUrl() const { return m_services->baseUrl(); }
    [[nodiscard]] QString projectId() const;
    /// "projects/{p}/databases/(default)/documents"
    [[nodiscard]] QString documentsRoot() const;
    /// Full name of a document ("projects/.../documents/" + path).
    [[nodiscard]] QString documentName(const QString &path) const;
    /// The REST address of a document or collection path (segments percent-encoded), with an
    /// optional ":method" suffix.
    [[nodiscard]] QUrl documentUrl(const QString &path, const QString &method = {}) const;
    /// ".../identitytoolkit.googleapis.com/v1/accounts:<method>?key=..."
    [[nodiscard]] QUrl identityToolkitUrl(const QString &method) const;
    /// ".../securetoken.googleapis.com/v1/token?key=..."
    [[nodiscard]] QUrl secureTokenUrl() const;
    /// The backend base address joined with an endpoint path ("/gym/v1/tavrix/members").
    [[nodiscard]] QUrl backendUrl(const QString &path) const;
    [[nodiscard]] QUrl remoteConfigUrl() const;
    [[nodiscard]] QString remoteConfigToken() const { return m_options.remoteConfigToken; }
    [[nodiscard]] QString dataDir() const { return m_dir.path(); }
    static QString apiKey() { return QStringLiteral("test-api-key"); }

    /// The demo seed's approved administrator and gym.
    static QString demoEmail() { return QStringLiteral("demo@tavrix.local"); }
    static QString demoPassword() { return QStringLiteral("TavrixDemo2025!"); }
    static QString demoAdminUid() { return QStringLiteral("demo-owner"); }
    static QString demoPendingAdminUid() { return QStringLiteral("demo-pending"); }
    static QString demoGym() { return QStringLiteral("Tavrix Demo Gym"); }

    /// An account without any document. Fails the fixture's validity when it cannot be made.
    User createUser(const QString &email, const QString &password = QStringLiteral("secret-pw"),
                    const QString &displayName = {});
    /// An account with its administrator document: entries for `gyms` (no restrictions),
    /// `current_gym` the first of them, approved or not.
    User createAdmin(const QString &email, const QStringList &gyms, bool approved = true,
                     const QString &password = QStringLiteral("secret-pw"));
    /// A fresh ID token for an existing account.
    QString idTokenFor(const QString &uid);

    bool writeDocument(const QString &path, const QJsonObject &plainFields);
    bool deleteDocument(const QString &path);
    std::optional<QJsonObject> plainDocument(const QString &path);
    QList<QJsonObject> passwordResetOutbox();
    QList<QJsonObject> pushOutbox();
    QList<QJsonObject> emailOutbox();
    int backendCallCount(const QString &path) { return m_services->backendCallCount(path); }
    /// The JSON object of the last request to a backend endpoint (empty when none or not JSON).
    QJsonObject lastBackendBody(const QString &path) {
        return QJsonDocument::fromJson(m_services->lastBackendBody(path)).object();
    }

    /// Stops the server and starts it again on the same data folder, on `port` (0: a free one).
    /// With the port it had, the application's clients reach it again where they left it.
    bool restart(quint16 port = 0);

    /// Sends raw bytes on a connection of their own (so that nothing tidies the request on the
    /// way) and returns what comes back until the reply is whole or the server closes.
    QByteArray rawExchange(const QByteArray &bytes);

    /// Sends a request over real HTTP and waits for the answer (10 s at most, at the test time
    /// scale).
    Response request(const QByteArray &verb, const QUrl &url, const QByteArray &body = {},
                     const QString &idToken = {},
                     const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    Response request(const QByteArray &verb, const QUrl &url, const QJsonObject &body,
                     const QString &idToken = {});

private:
    bool start(quint16 port = 0);

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<tavrix::local_services::LocalServices> m_services;
    QNetworkAccessManager m_network;
    bool m_isValid = false;
    QString m_error;
};
