/*
 * Starts the local services in a temporary folder and gives tests their URLs, accounts, documents
 * and HTTP exchanges. The constructor and restart both go through start, which copies the
 * fixture's options into the services' options, writes an empty seed unless the demo seed is
 * wanted, and waits until the services are ready; a failure leaves a text in m_error. createUser
 * and createAdmin also set m_isValid false when they fail. Document and outbox calls pass straight
 * to the running services, and request sends through a Qt network manager and waits for the reply.
 */
#include "local_services_fixture.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>

#include "raw_http.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

// Encodes each segment on its own so that the slashes between them stay; "gyms/Gym A" becomes
// "gyms/Gym%20A".
QString encodePath(const QString &path) {
    QStringList segments;
    for (const auto &segment : path.split(u'/'))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return segments.join(u'/');
}

} // namespace

QString LocalServicesFixture::Response::errorStatus() const {
    // The status of a JSON error body; empty when the body has none or is not JSON.
    return json.object().value("error"_L1).toObject().value("status"_L1).toString();
}

QStringList LocalServicesFixture::Response::queryIds() const {
    // The last path segment of each result's document name; results without a document name are
    // skipped.
    QStringList ids;
    for (const auto &result : array()) {
        const QString name =
            result.toObject().value("document"_L1).toObject().value("name"_L1).toString();
        if (!name.isEmpty())
            ids.append(name.section(u'/', -1));
    }
    return ids;
}

QString LocalServicesFixture::Response::errorMessage() const {
    return json.object().value("error"_L1).toObject().value("message"_L1).toString();
}

LocalServicesFixture::LocalServicesFixture()
    : LocalServicesFixture(Options{}) {
}

LocalServicesFixture::LocalServicesFixture(Options options)
    : m_options(std::move(options)) {
    // Without a folder nothing is started and m_error says why.
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder"_s;
        return;
    }
    m_isValid = start();
}

LocalServicesFixture::~LocalServicesFixture() = default;

bool LocalServicesFixture::start(quint16 port) {
    LocalServicesOptions options;
    options.port = port;
    options.dataDir = m_dir.filePath(u"data"_s);
    options.idTokenLifetimeSeconds = m_options.idTokenLifetimeSeconds;
    options.tokenClock = m_options.tokenClock;
    options.remoteConfigToken = m_options.remoteConfigToken;
    options.projectId = m_options.projectId;
    options.passwordHashIterations = m_options.passwordHashIterations;
    options.maxConnections = m_options.maxConnections;
    options.idleTimeoutMs = m_options.idleTimeoutMs;
    options.headTimeoutMs = m_options.headTimeoutMs;
    options.minBodyBytesPerSecond = m_options.minBodyBytesPerSecond;
    options.maxBodyBytesInFlight = m_options.maxBodyBytesInFlight;
    options.maxUnsentReplyBytesInAll = m_options.maxUnsentReplyBytesInAll;
    options.emailEnumerationProtection = m_options.emailEnumerationProtection;
    options.maxTrackedUnknownAddresses = m_options.maxTrackedUnknownAddresses;
    options.seedFragments = m_options.seedFragments;
    // The text "{}" is written as the seed so that the services start without the demo data; write
    // returns the bytes written, 2 when all went in.
    if (!m_options.useDemoSeed) {
        options.seedFile = m_dir.filePath(u"empty_seed.json"_s);
        QFile seed(options.seedFile);
        if (!seed.open(QIODevice::WriteOnly) || seed.write("{}") != 2) {
            m_error = u"cannot write the empty seed"_s;
            return false;
        }
    }
    // Replaces any services made before.
    m_services = std::make_unique<LocalServices>(options);
    if (!m_services->start(&m_error))
        return false;
    // Returns as soon as the seed is in (a few seconds); the bound, scaled for a sanitizer build,
    // covers a busy machine, where applying the demo seed was seen to take over two minutes.
    if (!m_services->waitUntilReady(tavrix::test::scaledMs(120000))) {
        m_error = u"the local services did not get ready"_s;
        return false;
    }
    return true;
}

bool LocalServicesFixture::restart(quint16 port) {
    // The old services are destroyed before the new ones are made on the same data folder.
    m_services.reset();
    m_isValid = start(port);
    return m_isValid;
}

QString LocalServicesFixture::projectId() const {
    return m_services->options().projectId;
}

QString LocalServicesFixture::documentsRoot() const {
    return m_services->documentsRoot();
}

QString LocalServicesFixture::documentName(const QString &path) const {
    return documentsRoot() + u'/' + path;
}

QUrl LocalServicesFixture::documentUrl(const QString &path, const QString &method) const {
    // For example, path "gyms/Gym A" with method "commit" gives base + "/v1/" + root +
    // "/gyms/Gym%20A:commit"; an empty path gives the root itself, as for ":runQuery" or ":commit"
    // on it.
    QString url = baseUrl().toString() + u"/v1/"_s + documentsRoot();
    if (!path.isEmpty())
        url += u'/' + encodePath(path);
    if (!method.isEmpty())
        url += u':' + method;
    // StrictMode makes a badly formed URL invalid instead of corrected.
    return QUrl(url, QUrl::StrictMode);
}

QUrl LocalServicesFixture::identityToolkitUrl(const QString &method) const {
    return QUrl(m_services->identityToolkitUrl().toString() + u"/v1/accounts:"_s + method +
                u"?key="_s + apiKey());
}

QUrl LocalServicesFixture::secureTokenUrl() const {
    return QUrl(m_services->secureTokenUrl().toString() + u"/v1/token?key="_s + apiKey());
}

QUrl LocalServicesFixture::backendUrl(const QString &path) const {
    return QUrl(m_services->backendUrl().toString() + path);
}

QUrl LocalServicesFixture::remoteConfigUrl() const {
    return QUrl(baseUrl().toString() + u"/api/v4/projects/"_s +
                m_services->options().remoteConfigProjectId +
                u"/repository/files/desktop-app-config-prod.json/raw"_s);
}

LocalServicesFixture::User LocalServicesFixture::createUser(const QString &email,
                                                            const QString &password,
                                                            const QString &displayName) {
    QString error;
    // An empty uid means failure: the error is kept in m_error and the fixture turned invalid, and
    // an empty User is returned.
    const QString uid = m_services->createAccount(email, password, displayName, &error);
    if (uid.isEmpty()) {
        m_isValid = false;
        m_error = u"creating %1 failed: %2"_s.arg(email, error);
        return {};
    }
    return {uid, email, password, m_services->issueIdToken(uid)};
}

LocalServicesFixture::User LocalServicesFixture::createAdmin(const QString &email,
                                                             const QStringList &gyms, bool approved,
                                                             const QString &password) {
    User user = createUser(email, password, email.section(u'@', 0, 0));
    if (user.uid.isEmpty())
        return user;
    QJsonArray entries;
    // Each gym gets code 9000 plus its index (9000, 9001, ...) and every block flag false.
    for (qsizetype i = 0; i < gyms.size(); ++i) {
        entries.append(QJsonObject{{u"blockAccessMembersList"_s, false},
                                   {u"blockAddMember"_s, false},
                                   {u"blockCheckInView"_s, false},
                                   {u"blockPostDetailsAndSubscriptions"_s, false},
                                   {u"blockPostNews"_s, false},
                                   {u"blockSales"_s, false},
                                   {u"blockSendEmail"_s, false},
                                   {u"blockSessionAdjustment"_s, false},
                                   {u"blockStatistics"_s, false},
                                   {u"code"_s, 9000 + int(i)},
                                   {u"gymImagePath"_s, u""_s},
                                   {u"name"_s, gyms[i]}});
    }
    const QJsonObject admin{{u"email"_s, email},
                            {u"name"_s, email.section(u'@', 0, 0)},
                            {u"user_ID"_s, user.uid},
                            {u"is_admin"_s, true},
                            {u"is_approved"_s, approved},
                            {u"current_gym"_s, gyms.value(0)},
                            {u"gym_subscriptions"_s, entries}};
    // On failure the user is still returned, with its token, but the fixture is marked invalid.
    if (!writeDocument(u"admins/"_s + user.uid, admin)) {
        m_isValid = false;
        m_error = u"writing the administrator document of %1 failed"_s.arg(email);
    }
    return user;
}

QString LocalServicesFixture::idTokenFor(const QString &uid) {
    return m_services->issueIdToken(uid);
}

bool LocalServicesFixture::writeDocument(const QString &path, const QJsonObject &plainFields) {
    return m_services->writeDocument(path, plainFields);
}

bool LocalServicesFixture::deleteDocument(const QString &path) {
    return m_services->deleteDocument(path);
}

std::optional<QJsonObject> LocalServicesFixture::plainDocument(const QString &path) {
    return m_services->plainDocument(path);
}

QList<QJsonObject> LocalServicesFixture::passwordResetOutbox() {
    return m_services->passwordResetOutbox();
}

QList<QJsonObject> LocalServicesFixture::pushOutbox() {
    return m_services->pushOutbox();
}

QByteArray LocalServicesFixture::rawExchange(const QByteArray &bytes) {
    QTcpSocket socket;
    // A plain socket, so the test sends exactly the given bytes, malformed or not.
    socket.connectToHost(baseUrl().host(), quint16(baseUrl().port()));
    if (!socket.waitForConnected(tavrix::test::scaledMs(5000)))
        return {};
    socket.write(bytes);
    // Read until the whole answer is in: the server may keep the connection open.
    QByteArray answer;
    // Each wait is 5 s, scaled; on timeout the answer so far, perhaps empty, is returned.
    while (wholeAnswerLength(answer) == 0 && socket.waitForReadyRead(tavrix::test::scaledMs(5000)))
        answer += socket.readAll();
    return answer;
}

QList<QJsonObject> LocalServicesFixture::emailOutbox() {
    return m_services->emailOutbox();
}

LocalServicesFixture::Response
LocalServicesFixture::request(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                              const QString &idToken,
                              const QList<std::pair<QByteArray, QByteArray>> &headers) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
    if (!idToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + idToken.toUtf8());
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Owning the reply deletes it on every return.
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The spy is made after sending, so a reply already finished would never signal; hence the
    // check. On timeout a default Response is returned.
    if (!reply->isFinished() && !finished.wait(tavrix::test::scaledMs(10000)))
        return {};
    Response response;
    // 0 when there was no HTTP status, such as when the connection failed.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // A body that is not JSON gives a null document; body keeps the raw bytes.
    response.json = QJsonDocument::fromJson(response.body);
    return response;
}

LocalServicesFixture::Response LocalServicesFixture::request(const QByteArray &verb,
                                                             const QUrl &url,
                                                             const QJsonObject &body,
                                                             const QString &idToken) {
    // Sent compact, with no extra headers.
    return request(verb, url, QJsonDocument(body).toJson(QJsonDocument::Compact), idToken);
}
