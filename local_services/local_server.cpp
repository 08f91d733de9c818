#include "local_server.h"

#include "backend/backend_routes.h"
#include "invoices_stand_in.h"
#include "password_reset.h"
#include "seed_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

#include <openssl/crypto.h>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

Q_LOGGING_CATEGORY(lcServer, "tavrix.local_services.local_server")

constexpr auto databaseFileName = "local_services.sqlite";

enum class Area {
    Firestore,
    Identity,
    Backend,
    RemoteConfig,
    Files,
    AnafStandIn,
    ResetPage,
    Root,
    Other
};

Area areaOf(const QString &firstSegment) {
    if (firstSegment == "v1"_L1)
        return Area::Firestore;
    if (firstSegment == "identitytoolkit.googleapis.com"_L1 ||
        firstSegment == "securetoken.googleapis.com"_L1)
        return Area::Identity;
    if (firstSegment == QLatin1String(BackendService::basePath))
        return Area::Backend;
    if (firstSegment == "api"_L1)
        return Area::RemoteConfig;
    if (firstSegment == "files"_L1)
        return Area::Files;
    if (firstSegment == "anaf-oauth2"_L1)
        return Area::AnafStandIn;
    if (firstSegment == "__"_L1)
        return Area::ResetPage;
    if (firstSegment.isEmpty())
        return Area::Root;
    return Area::Other;
}

/// The area a request target ("/v1/...?...") addresses.
Area areaOfTarget(const QByteArray &target) {
    return areaOf(QString::fromLatin1(target).mid(1).section(u'/', 0, 0).section(u'?', 0, 0));
}

/// A refusal of the request itself, in the form the addressed service uses.
HttpReply badRequest(Area area, int status, const QString &message) {
    switch (area) {
    case Area::Backend:
        return backend::refuse(status, message);
    case Area::RemoteConfig:
        return HttpReply::json(QJsonObject{{u"message"_s, u"%1 %2"_s.arg(status).arg(message)}},
                               status);
    default:
        return googleError(status,
                           status == 404   ? u"NOT_FOUND"_s
                           : status == 403 ? u"PERMISSION_DENIED"_s
                                           : u"INVALID_ARGUMENT"_s,
                           message);
    }
}

/// The path of a request target, without its query.
QByteArray pathOf(const QByteArray &target) {
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.first(query);
}

/// Whether a browser is meant to open `target`: ANAF's authorisation page (its stand-in) and the
/// address ANAF sends the administrator back to. The program itself sends no Origin.
bool isBrowserPage(const QByteArray &target) {
    const QByteArray path = pathOf(target);
    return path == invoices_stand_in::anafAuthorizePath || path == invoices_stand_in::anafOAuthPath;
}

/// Sign-ins of one e-mail that the password-hash lane holds at most, waiting or under way; beyond,
/// the hosted service's throttling answer. Room for a few desks of one account signing in at
/// once, or one client over its six connections.
constexpr qsizetype mostSignInsPerEmail = 8;

/// The bodies of the password-hash lane read before their turn: up to this size (a sign-in of
/// the longest password fits many times over); larger ones name no one.
constexpr qsizetype mostBytesReadForTurns = 64 * 1024;

/// `text` with the ASCII capitals in small letters, as the accounts table compares e-mails.
QString asciiLowered(QString text) {
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

/// Whose turn a request of the password-hash lane takes: a sign-in's by the e-mail signing in,
/// matched as accounts are, and a password reset's by its code, so that the requests of one
/// cannot delay the others'. Those that name neither share one turn.
QString hashingCaller(const WireRequest &request) {
    if (request.body.size() > mostBytesReadForTurns)
        return {};
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QByteArray path = pathOf(request.target);
    if (path.endsWith(":signInWithPassword")) {
        const QString email = body.value("email"_L1).toString();
        return email.isEmpty() ? QString() : u"e-mail "_s + asciiLowered(email);
    }
    // The reset page's form, or the REST call.
    const QString code = path == password_reset::actionPath
                             ? password_reset::formFields(request.body)
                                   .value_or(QHash<QString, QString>())
                                   .value(u"oobCode"_s)
                             : body.value("oobCode"_L1).toString();
    return code.isEmpty() ? QString() : u"reset code "_s + code;
}

AuthSettings authSettings(const LocalServicesOptions &options) {
    AuthSettings settings;
    settings.projectId = options.projectId;
    settings.idTokenLifetimeSeconds = options.idTokenLifetimeSeconds;
    settings.passwordHashIterations = options.passwordHashIterations;
    settings.emailEnumerationProtection = options.emailEnumerationProtection;
    settings.maxTrackedUnknownAddresses = options.maxTrackedUnknownAddresses;
    settings.clock = options.tokenClock;
    return settings;
}

} // namespace

LocalServer::LocalServer(LocalServicesOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_auth(m_storage, authSettings(m_options))
    , m_rules(m_storage)
    , m_firestore(m_storage, m_auth, m_rules, m_options.projectId,
                  m_options.maxUnsentReplyBytesInAll)
    , m_backend(m_storage, m_auth, m_rules, m_firestore) {
    registerBackendRoutes(m_backend);
}

LocalServer::~LocalServer() {
    // No new requests, then the workers end (running ones finish), then this thread's connection.
    if (m_http)
        m_http->close();
    if (m_lanes)
        m_lanes->stop();
    m_storage.releaseThreadConnection();
}

std::optional<quint16> LocalServer::open(QString &error) {
    QDir dir(m_options.dataDir);
    if (m_options.dataDir.isEmpty()) {
        error = u"no data folder given"_s;
        return std::nullopt;
    }
    if (!dir.exists() && !QDir().mkpath(m_options.dataDir)) {
        error = u"cannot create the data folder %1"_s.arg(m_options.dataDir);
        return std::nullopt;
    }
    // Accounts, password hashes and members: for the user alone.
    QFile::setPermissions(m_options.dataDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString databasePath = dir.filePath(QString::fromLatin1(databaseFileName));
    if (!m_storage.open(databasePath, error))
        return std::nullopt;
    if (!m_auth.loadSigningKey(m_options.dataDir, error))
        return std::nullopt;
    // The password-reset mails, which hold the codes: for the user alone too (the folder is
    // made with the first mail).
    const QString outbox = dir.filePath(QString::fromLatin1(outboxFolderName));
    if (QFileInfo::exists(outbox))
        QFile::setPermissions(outbox, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    m_auth.setOutboxDir(outbox);

    const int readers = std::clamp(QThread::idealThreadCount() / 2, 2, 4);
    m_lanes = std::make_unique<WorkerLanes>(m_storage, readers, 2);
    HttpServerLimits limits;
    limits.maxConnections = m_options.maxConnections;
    limits.idleTimeoutMs = m_options.idleTimeoutMs;
    limits.transferTimeoutMs = m_options.idleTimeoutMs;
    limits.headTimeoutMs = m_options.headTimeoutMs;
    limits.minBodyBytesPerSecond = m_options.minBodyBytesPerSecond;
    limits.maxBodyBytesInFlight =
        std::max<qint64>(m_options.maxBodyBytesInFlight, limits.maxBodyBytes);
    limits.maxUnsentReplyBytesInAll = m_options.maxUnsentReplyBytesInAll;
    m_http = std::make_unique<LoopbackHttpServer>(
        limits,
        [this](WireRequest request, LoopbackHttpServer::Respond respond) {
            serve(std::move(request), std::move(respond));
        },
        [](const QByteArray &target, int status, const QString &message) {
            return badRequest(areaOfTarget(target), status, message);
        });
    // Bodies under way, and the connections each caller holds at the cap, are counted per
    // caller as the lanes count their jobs: an account by its token, every request without one
    // as one caller.
    m_http->setCallerOf([this](const WireRequest &head) {
        return m_auth.bearerAccount(head.headers.value("authorization"));
    });
    const quint16 port = m_http->listen(m_options.port);
    if (port == 0) {
        error = u"cannot listen on 127.0.0.1:%1"_s.arg(m_options.port);
        return std::nullopt;
    }
    m_port = port;
    m_origin = u"http://127.0.0.1:%1"_s.arg(port);
    m_auth.setPublicBaseUrl(m_origin);
    return port;
}

bool LocalServer::applySeed(QString &error) {
    if (!m_storage.isEmpty())
        return invoices_stand_in::rebaseFileAddresses(m_storage, m_origin, error);
    QStringList files =
        m_options.seedFile.isEmpty() ? seed::builtInFiles() : QStringList{m_options.seedFile};
    files += m_options.seedFragments;
    const auto content = seed::read(files, QDateTime::currentDateTime(), error);
    if (!content)
        return false;

    Storage::Transaction change(m_storage);
    if (!change.isOpen()) {
        error = u"cannot start a transaction"_s;
        return false;
    }
    auto fail = [&](const QString &message) {
        error = u"seed: %1"_s.arg(message);
        return false;
    };
    for (const auto &account : content->accounts) {
        QString accountError;
        if (!m_auth.createAccount(account.email, account.password, account.displayName, account.uid,
                                  account.disabled, accountError))
            return fail(u"account %1: %2"_s.arg(account.email, accountError));
    }
    for (const auto &document : content->documents) {
        const qint64 time = m_storage.nextTimestamp();
        if (!m_storage.write(StoredDocument{document.path, document.fields, time, time}))
            return fail(m_storage.lastError());
    }
    for (const auto &[name, text] : content->remoteFiles) {
        QSqlQuery query(m_storage.database());
        query.prepare(u"INSERT OR REPLACE INTO remote_files (name, content) VALUES (?, ?)"_s);
        query.addBindValue(name);
        query.addBindValue(text);
        if (!query.exec())
            return fail(u"remote file %1"_s.arg(name));
    }
    if (!change.commit()) {
        error = m_storage.lastError();
        return false;
    }
    qCDebug(lcServer) << "applied the seed" << files;
    return invoices_stand_in::rebaseFileAddresses(m_storage, m_origin, error);
}

HttpReply LocalServer::remoteConfiguration(const HttpRequest &request) {
    const QStringList &s = request.segments;
    if (s.size() != 8 || s[1] != "v4"_L1 || s[2] != "projects"_L1 || s[4] != "repository"_L1 ||
        s[5] != "files"_L1 || s[7] != "raw"_L1 || request.method != "GET")
        return badRequest(Area::RemoteConfig, 404, u"Not Found"_s);
    const QByteArray expected = m_options.remoteConfigToken.toUtf8();
    const QByteArray given = request.header("private-token");
    if (expected.isEmpty() || given.size() != expected.size() ||
        CRYPTO_memcmp(given.constData(), expected.constData(), expected.size()) != 0)
        return badRequest(Area::RemoteConfig, 401, u"Unauthorized"_s);
    if (s[3] != m_options.remoteConfigProjectId)
        return badRequest(Area::RemoteConfig, 404, u"Project Not Found"_s);
    QSqlQuery query(m_storage.database());
    query.prepare(u"SELECT content FROM remote_files WHERE name = ?"_s);
    query.addBindValue(s[6]);
    if (!query.exec() || !query.next())
        return badRequest(Area::RemoteConfig, 404, u"File Not Found"_s);
    return HttpReply{200, query.value(0).toString().toUtf8(), "text/plain; charset=utf-8", {}, {}};
}

HttpReply LocalServer::dispatch(const QByteArray &method, const QUrl &url,
                                const QHash<QByteArray, QByteArray> &headers,
                                const QByteArray &body) {
    return std::get<HttpReply>(route(method, url, headers, body, false));
}

LocalServer::Answer LocalServer::route(const QByteArray &method, const QUrl &url,
                                       const QHash<QByteArray, QByteArray> &headers,
                                       const QByteArray &body, bool staged) {
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    QStringList raw = encodedPath.mid(1).split(u'/');
    const Area area = areaOf(raw.value(0));
    if (!encodedPath.startsWith(u'/'))
        return badRequest(area, 400, u"Invalid request path."_s);
    if (body.size() > maxRequestBytes)
        return badRequest(
            area, area == Area::Backend ? 413 : 400,
            u"Request payload size exceeds the limit: %1 bytes."_s.arg(maxRequestBytes));

    QString customMethod;
    if (area == Area::Firestore) {
        static const QRegularExpression suffix(u"^(.+):([A-Za-z]+)$"_s);
        if (const auto match = suffix.match(raw.last()); match.hasMatch()) {
            raw.last() = match.captured(1);
            customMethod = match.captured(2);
        }
    }
    QStringList segments;
    for (const auto &segment : raw) {
        // An encoded separator or a dot segment would let a name reach outside its place.
        if (segment.contains("%2f"_L1, Qt::CaseInsensitive) ||
            segment.contains("%5c"_L1, Qt::CaseInsensitive) || segment.contains(u'\\'))
            return badRequest(area, 400,
                              u"Invalid resource name: encoded path separators are "
                              "not allowed."_s);
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == "."_L1 || decoded == ".."_L1)
            return badRequest(area, 400, u"Invalid resource name: dot segments are not allowed."_s);
        if (decoded.isEmpty() && area != Area::Root)
            return badRequest(area, 400, u"Invalid resource name: empty path segment."_s);
        segments.append(decoded);
    }

    HttpRequest request{method, segments, QUrlQuery(url), headers, body};
    switch (area) {
    case Area::Firestore:
        return staged ? m_firestore.stage(request, customMethod)
                      : m_firestore.handle(request, customMethod);
    case Area::Identity:
        return m_auth.handle(request);
    case Area::Backend:
        return m_backend.handle(request);
    case Area::RemoteConfig:
        return remoteConfiguration(request);
    case Area::Files:
        return invoices_stand_in::invoicePdf(request, m_storage);
    case Area::AnafStandIn:
        return invoices_stand_in::authorize(request, m_storage, m_options.anafClientId, m_origin);
    case Area::ResetPage:
        if (url.path() != QLatin1String(password_reset::actionPath))
            break;
        return m_auth.actionPage(request);
    case Area::Root:
        return HttpReply::json(
            QJsonObject{{u"localServices"_s,
                         QJsonObject{{u"ready"_s, true}, {u"projectId"_s, m_options.projectId}}}});
    case Area::Other:
        break;
    }
    return googleError(404, u"NOT_FOUND"_s, u"Not found."_s);
}

HttpHeldBytes LocalServer::httpHeldBytes() const {
    if (!m_http)
        return {};
    return {m_http->bodyBytesInFlight(), m_http->largeBodyBytesInFlight(), m_http->largeBodyRoom(),
            m_http->unsentReplyBytes()};
}

WorkerLanes::Lane LocalServer::laneOf(const WireRequest &request) {
    const QByteArray path = pathOf(request.target);
    const QByteArray &method = request.method;
    if (path.startsWith("/v1/")) {
        if (method == "PATCH" || method == "DELETE" || path.endsWith(":commit"))
            return WorkerLanes::Lane::Write;
        // A POST to a collection creates a document; the other POSTs read.
        if (method == "POST" && !path.contains(':'))
            return WorkerLanes::Lane::Write;
        return WorkerLanes::Lane::Read;
    }
    // Setting a password hashes it.
    if (path == password_reset::actionPath && method == "POST")
        return WorkerLanes::Lane::Slow;
    if (path.startsWith("/identitytoolkit.googleapis.com/")) {
        if (path.endsWith(":signInWithPassword") || path.endsWith(":resetPassword"))
            return WorkerLanes::Lane::Slow;
        return path.endsWith(":lookup") ? WorkerLanes::Lane::Read : WorkerLanes::Lane::Write;
    }
    if (path.startsWith(QByteArray('/' + QByteArray(BackendService::basePath) + '/')) &&
        method != "GET")
        return WorkerLanes::Lane::Write;
    return WorkerLanes::Lane::Read;
}

bool LocalServer::isOwnOrigin(const QByteArray &origin) const {
    // The services' own pages, by any loopback name they answer to.
    const QUrl url(QString::fromLatin1(origin), QUrl::StrictMode);
    static const QStringList loopbackNames{u"127.0.0.1"_s, u"localhost"_s, u"::1"_s};
    return url.isValid() && url.scheme() == "http"_L1 && loopbackNames.contains(url.host()) &&
           url.port() == m_port && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
           url.userInfo().isEmpty();
}

void LocalServer::serve(WireRequest request, LoopbackHttpServer::Respond respond) {
    // A page of another site can make a browser send requests here (a text/plain POST needs no
    // preflight): every request that names another origin is refused, except on the pages a
    // browser is meant to open.
    if (const auto origin = request.headers.constFind("origin");
        origin != request.headers.constEnd() && !isOwnOrigin(*origin) &&
        !isBrowserPage(request.target)) {
        qCDebug(lcServer) << "refused a request from the origin" << *origin;
        respond(badRequest(areaOfTarget(request.target), 403,
                           u"Requests from web pages are not served here."_s));
        return;
    }
    const auto lane = laneOf(request);
    // Callers take turns on each lane: an account by its token, every other request as one
    // caller (on loopback a peer's address tells nothing apart); the password-hash lane by
    // whom the password is for.
    const bool isHashing = lane == WorkerLanes::Lane::Slow;
    const QString caller = isHashing ? hashingCaller(request)
                                     : m_auth.bearerAccount(request.headers.value("authorization"));
    const qsizetype mostJobs = isHashing && pathOf(request.target).endsWith(":signInWithPassword")
                                   ? mostSignInsPerEmail
                                   : WorkerLanes::unbounded;
    if (lane == WorkerLanes::Lane::Write && areaOfTarget(request.target) == Area::Firestore) {
        serveChange(std::move(request), std::move(respond), caller);
        return;
    }
    const bool queued = m_lanes->run(
        lane, caller,
        [this, request = std::move(request), respond]() mutable {
            deliver(request.target, std::get<HttpReply>(answer(request, false)), respond);
        },
        mostJobs);
    if (!queued)
        respond(identityError(u"TOO_MANY_ATTEMPTS_TRY_LATER"_s));
}

void LocalServer::serveChange(WireRequest request, LoopbackHttpServer::Respond respond,
                              const QString &caller) {
    // Parsed, decided and weighed beside the reads, so that a change refused never waits for the
    // write lane, nor holds it: the write lane runs only what it stores, one change at a time.
    const quint64 place = m_changeOrder.take(caller);
    m_lanes->run(
        WorkerLanes::Lane::Read, caller,
        [this, request = std::move(request), respond, caller, place]() mutable {
            Answer staged = answer(request, true);
            auto *change = std::get_if<FirestoreService::PreparedChange>(&staged);
            if (!change) {
                deliver(request.target, std::get<HttpReply>(std::move(staged)), respond);
                m_changeOrder.pass(caller, place, {});
                return;
            }
            m_changeOrder.pass(
                caller, place,
                [this, caller, target = request.target, change = std::move(*change), respond] {
                    m_lanes->run(WorkerLanes::Lane::Write, caller, [this, target, change, respond] {
                        HttpReply reply;
                        try {
                            reply = m_firestore.store(change);
                        } catch (const std::exception &e) {
                            qCCritical(lcServer) << "request failed:" << e.what();
                            reply = googleError(500, u"INTERNAL"_s, u"Internal error."_s);
                        }
                        deliver(target, std::move(reply), respond);
                    });
                });
        });
}

void LocalServer::deliver(const QByteArray &target, HttpReply reply,
                          LoopbackHttpServer::Respond respond) {
    if (!m_replyRules.apply(target, reply, respond))
        respond(std::move(reply));
}

LocalServer::Answer LocalServer::answer(const WireRequest &request, bool staged) {
    try {
        const QUrl url = QUrl::fromEncoded(request.target, QUrl::StrictMode);
        if (!url.isValid())
            return badRequest(areaOfTarget(request.target), 400, u"Invalid request path."_s);
        return route(request.method, url, request.headers, request.body, staged);
    } catch (const std::exception &e) {
        qCCritical(lcServer) << "request failed:" << e.what();
        return googleError(500, u"INTERNAL"_s, u"Internal error."_s);
    }
}

} // namespace tavrix::local_services
