/*
 * Implements the document database over the service's REST interface. Reads, queries and writes
 * become HTTP requests under the hosted core's endpoint, signed with the current user's ID token
 * and sent once more with a fresh token after a 401. errorFromResponse and the decode helpers turn
 * replies into platform outcomes, and large replies decode on a small thread pool. Live views are
 * SnapshotPoller objects that re-run a read on a backing-off timer through the background HTTP
 * client, deliver only changed outcomes, and look again at once when commit emits
 * documentsWritten. Coroutines hold a QPointer to the database and report "cancelled" once it is
 * destroyed during an await.
 */
#include "firestore_document_database.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "cloud_firestore_plugin.h"
#include "common/http_transport.h"
#include "common/listener_hub.h"
#include "common/plugin_helpers.h"
#include "firestore_rest_value.h"
#include "firestore_transaction.h"
#include "tavrix/platform/authentication.h"
#include "tavrix/platform/hosted_core.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrix::plugins {

namespace rest = platform::firestore_rest;
using platform::DocumentSnapshot;
using platform::Outcome;
using platform::PlatformError;
using platform::QuerySnapshot;

namespace {
// Used for the warnings on failed reads and writes and for the info line on each transaction
// conflict.
Q_LOGGING_CATEGORY(lcDatabase, "tavrix.plugins.FirestoreDocumentDatabase")

PlatformError closedDatabaseError() {
    // Returned by every coroutine that finds the database destroyed after an await; status 0 marks
    // that no HTTP reply stands behind it.
    return PlatformError{u"cancelled"_s, u"The document database was shut down"_s, 0};
}

// Reached in poll when the token is refused on both attempts: the first 401 leads to a retry with
// a fresh token, and a second refusal ends here.
PlatformError refusedTokenError() {
    return PlatformError{u"unauthenticated"_s, u"The ID token was refused"_s, 401};
}

// The canonical code a status stands for when the body does not say, as gRPC maps HTTP.
QString codeForHttpStatus(int status) {
    // Used only when the reply carries no status of its own. Example: 502 and 503 both give
    // "unavailable", 500 falls to the default and gives "internal", and 418 gives "unknown".
    switch (status) {
    case 400:
        return u"invalid-argument"_s;
    case 401:
        return u"unauthenticated"_s;
    case 403:
        return u"permission-denied"_s;
    case 404:
        return u"not-found"_s;
    case 409:
        return u"aborted"_s;
    case 429:
        return u"resource-exhausted"_s;
    case 499:
        return u"cancelled"_s;
    case 501:
        return u"unimplemented"_s;
    case 502:
    case 503:
        return u"unavailable"_s;
    case 504:
        return u"deadline-exceeded"_s;
    default:
        return status >= 500 ? u"internal"_s : u"unknown"_s;
    }
}

// "FAILED_PRECONDITION" → "failed-precondition", the client code the SDKs report.
QString clientCode(const QString &status) {
    return status.toLower().replace(u'_', u'-');
}

// Transport failures are checked first, because a timed-out or unreachable request has no
// meaningful HTTP status; the service's JSON error body comes next, and the bare status comes
// last.
PlatformError errorFromResponse(const HttpResponse &response) {
    if (response.failure == HttpResponse::Failure::Timeout)
        return {u"deadline-exceeded"_s,
                u"The document database did not answer in time ("_s + response.errorText + u')', 0};
    if (response.failure == HttpResponse::Failure::Network)
        return {u"unavailable"_s,
                u"The document database cannot be reached: "_s + response.errorText, 0};
    if (response.looksLikeJson()) {
        const QJsonObject error =
            QJsonDocument::fromJson(response.body).object().value(u"error"_s).toObject();
        const QString status = error.value(u"status"_s).toString();
        const QString message = error.value(u"message"_s).toString();
        // A body with a message but no status still takes its code from HTTP. Example: 403 with
        // only a message gives "permission-denied" via codeForHttpStatus, and status
        // "PERMISSION_DENIED" gives the same through clientCode.
        if (!status.isEmpty() || !message.isEmpty())
            return {status.isEmpty() ? codeForHttpStatus(response.status) : clientCode(status),
                    message, response.status};
    }
    // Without the service's error body the status alone speaks; a bare 404 means the address
    // serves no such method (as gRPC reads it), not that a document is missing.
    return {response.status == 404 ? u"unimplemented"_s : codeForHttpStatus(response.status),
            u"The document database answered HTTP %1 with an unexpected %2 reply"_s.arg(
                QString::number(response.status), response.contentType.isEmpty()
                                                      ? u"untyped"_s
                                                      : QString::fromLatin1(response.contentType)),
            response.status};
}

// Status 0 because the request itself succeeded; only the content could not be read.
PlatformError malformedReply(const QString &what) {
    return {u"internal"_s, u"Malformed reply from the document database: "_s + what, 0};
}

// Maps each platform operator to the service's operator name for a fieldFilter.
QString operatorName(platform::FieldFilter::Operator op) {
    using Op = platform::FieldFilter::Operator;
    switch (op) {
    case Op::LessThan:
        return u"LESS_THAN"_s;
    case Op::LessThanOrEqual:
        return u"LESS_THAN_OR_EQUAL"_s;
    case Op::GreaterThan:
        return u"GREATER_THAN"_s;
    case Op::GreaterThanOrEqual:
        return u"GREATER_THAN_OR_EQUAL"_s;
    case Op::Equal:
        return u"EQUAL"_s;
    case Op::NotEqual:
        return u"NOT_EQUAL"_s;
    case Op::ArrayContains:
        return u"ARRAY_CONTAINS"_s;
    case Op::In:
        return u"IN"_s;
    case Op::ArrayContainsAny:
        return u"ARRAY_CONTAINS_ANY"_s;
    case Op::NotIn:
        return u"NOT_IN"_s;
    }
    // Reached only for a value outside the enumerators, and then gives an empty name.
    return {};
}

Outcome<QJsonObject> filterJson(const platform::FieldFilter &filter,
                                const firestore::ResourceNames &names) {
    using Op = platform::FieldFilter::Operator;
    // A path that cannot be split is refused as invalid-argument before any request is built.
    const auto path = rest::splitFieldPath(filter.fieldPath, rest::FieldPathSyntax::Lenient);
    if (!path)
        return PlatformError{u"invalid-argument"_s, u"Not a field path: "_s + filter.fieldPath, 0};
    const QJsonObject field{{u"fieldPath"_s, rest::joinFieldPath(*path)}};
    // Equality with null or NaN is a unary filter for the service, as in the SDKs.
    const bool isEquality = filter.op == Op::Equal || filter.op == Op::NotEqual;
    // NaN is the only double that is unequal to itself, which is how it is detected here.
    const bool isNaN = filter.value.kind() == platform::DocumentValue::Kind::Double &&
                       filter.value.toDouble() != filter.value.toDouble();
    // Example: Equal with null gives "IS_NULL", and NotEqual with NaN gives "IS_NOT_NAN". Other
    // operators with null or NaN go on as ordinary field filters.
    if (isEquality && (filter.value.isNull() || isNaN)) {
        const QString op =
            (filter.op == Op::Equal ? u"IS_"_s : u"IS_NOT_"_s) + (isNaN ? u"NAN"_s : u"NULL"_s);
        return QJsonObject{{u"unaryFilter"_s, QJsonObject{{u"op"_s, op}, {u"field"_s, field}}}};
    }
    auto value = rest::encodeValue(filter.value, names.documentsRoot());
    // An encoding error is passed on unchanged, so the whole query fails with it.
    if (!value)
        return value.error();
    return QJsonObject{{u"fieldFilter"_s, QJsonObject{{u"field"_s, field},
                                                      {u"op"_s, operatorName(filter.op)},
                                                      {u"value"_s, *value}}}};
}

Outcome<QJsonObject> structuredQuery(const platform::Query &query,
                                     const firestore::ResourceNames &names) {
    // The pair's second part is the collection id used in "from", e.g. "messages" for
    // "rooms/a1/messages"; queryRequest uses the first part as the address the query runs under.
    const auto parent = names.collectionParent(query.collectionPath);
    if (!parent)
        return PlatformError{u"invalid-argument"_s,
                             u"Not a collection path: "_s + query.collectionPath, 0};
    QJsonObject structured{
        {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, parent->second}}}}};
    QJsonArray filters;
    for (const auto &filter : query.filters) {
        auto json = filterJson(filter, names);
        if (!json)
            return json.error();
        filters.append(*json);
    }
    // One filter stands alone, several are joined under an AND composite, and none leaves out
    // "where" so that every document of the collection matches.
    if (filters.size() == 1)
        structured.insert(u"where"_s, filters.first());
    else if (filters.size() > 1)
        structured.insert(u"where"_s,
                          QJsonObject{{u"compositeFilter"_s,
                                       QJsonObject{{u"op"_s, u"AND"_s}, {u"filters"_s, filters}}}});
    QJsonArray orders;
    for (const auto &order : query.orderBy) {
        const auto path = rest::splitFieldPath(order.fieldPath, rest::FieldPathSyntax::Lenient);
        if (!path)
            return PlatformError{u"invalid-argument"_s, u"Not a field path: "_s + order.fieldPath,
                                 0};
        orders.append(
            QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, rest::joinFieldPath(*path)}}},
                        {u"direction"_s, order.descending ? u"DESCENDING"_s : u"ASCENDING"_s}});
    }
    if (!orders.isEmpty())
        structured.insert(u"orderBy"_s, orders);
    // A limit of zero is sent as it is; only a negative limit is refused, before any request.
    if (query.limit) {
        if (*query.limit < 0)
            return PlatformError{u"invalid-argument"_s, u"A query limit cannot be negative"_s, 0};
        structured.insert(u"limit"_s, *query.limit);
    }
    return QJsonObject{{u"structuredQuery"_s, structured}};
}

// Replies decode here rather than on the thread that asked. Two threads, so that one large reply
// does not hold back every other view, and no more, as the decoding is short.
class DecodePool : public QThreadPool {
public:
    // The two threads are the cap for every off-thread decode in this file.
    DecodePool() { setMaxThreadCount(2); }
};
// Created on first use and shared by every caller in the process.
Q_GLOBAL_STATIC(DecodePool, decodePool)

// Below this size a reply decodes faster than it travels to a worker and back.
constexpr qsizetype inlineDecodeLimit = 32 * 1024;

// Not a coroutine, so that the caller awaits a named future: GCC 12 destroys temporaries inside a
// co_await expression twice.
template <typename F>
QFuture<std::invoke_result_t<F>> decodeOffThread(F decode) {
    QThreadPool *pool = decodePool();
    // The returned future completes with decode's result once a pool thread has run it.
    return QtConcurrent::run(pool, std::move(decode));
}

// The JSON of a successful reply. Runs on any thread.
Outcome<QJsonValue> replyJson(const HttpResponse &response) {
    // An empty or whitespace-only body counts as an empty object, so commit accepts a successful
    // reply that has no body.
    if (response.body.trimmed().isEmpty())
        return QJsonValue(QJsonObject());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    // Both must hold: text that parses but was not sent as JSON is refused, and so is a JSON
    // content type whose text does not parse.
    if (parseError.error != QJsonParseError::NoError || !response.looksLikeJson())
        return malformedReply(u"not JSON (%1)"_s.arg(parseError.errorString()));
    // An array is kept as an array because queryFromReply needs the list of elements; any other
    // document is read as an object.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The snapshot a document read gives; a missing document is a snapshot, not an error. Runs on
// any thread.
Outcome<DocumentSnapshot> documentFromReply(const QString &path,
                                            const Outcome<HttpResponse> &reply) {
    if (!reply) {
        // Only the service's own not-found with HTTP 404 means a missing document. A bare 404 has
        // already become "unimplemented" in errorFromResponse and stays an error. Example:
        // "rooms/a1" gives a missing snapshot with id "a1".
        if (reply.error().code == u"not-found"_s && reply.error().httpStatus == 404) {
            DocumentSnapshot missing;
            missing.path = path;
            missing.id = path.section(u'/', -1);
            return missing;
        }
        return reply.error();
    }
    const auto json = replyJson(reply.value());
    if (!json)
        return json.error();
    auto snapshot = firestore::decodeDocument(json.value());
    // A decoded document with another path than the one asked for is refused instead of being
    // shown under the wrong path.
    if (snapshot && snapshot->path != path)
        return malformedReply(u"asked for "_s + path + u", got "_s + snapshot->path);
    return snapshot;
}

// The documents of a query's reply, in the reply's order. Runs on any thread.
Outcome<QuerySnapshot> queryFromReply(const Outcome<HttpResponse> &reply) {
    if (!reply)
        return reply.error();
    const auto json = replyJson(reply.value());
    if (!json)
        return json.error();
    // A query reply must be a list of elements; an empty body has become an object in replyJson
    // and is refused here.
    if (!json.value().isArray())
        return malformedReply(u"a query answer that is not a list"_s);
    QuerySnapshot snapshot;
    const QJsonArray elements = json.value().toArray();
    snapshot.documents.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        const QJsonValue document = element.toObject().value(u"document"_s);
        if (document.isUndefined())
            continue; // progress elements carry no document
        auto decoded = firestore::decodeDocument(document);
        // One undecodable document fails the whole snapshot, so a view never shows part of a
        // result.
        if (!decoded)
            return decoded.error();
        snapshot.documents.append(std::move(decoded.value()));
    }
    return snapshot;
}

bool isLarge(const Outcome<HttpResponse> &reply) {
    // Errors never count as large, so they are always decoded inline. Example: a 40 KB body is
    // above 32768 bytes and is decoded on the pool.
    return reply && reply.value().body.size() > inlineDecodeLimit;
}

bool sameOutcome(const Outcome<DocumentSnapshot> &a, const Outcome<DocumentSnapshot> &b) {
    // Two errors count as equal when their error values compare equal, so an error that keeps
    // happening is delivered only once.
    if (a.hasValue() != b.hasValue())
        return false;
    return a.hasValue() ? a.value() == b.value() : a.error() == b.error();
}

bool sameOutcome(const Outcome<QuerySnapshot> &a, const Outcome<QuerySnapshot> &b) {
    if (a.hasValue() != b.hasValue())
        return false;
    return a.hasValue() ? a.value() == b.value() : a.error() == b.error();
}

/// Keeps one live view: polls, and calls the listener only when the outcome differs from the
/// last one it was given (the poll itself tells, off this thread). Owned by its subscription;
/// once destroyed, nothing more is called. Stops polling once the database is gone.
template <typename Snapshot>
class SnapshotPoller final : public QObject {
public:
    using Last = std::shared_ptr<const Outcome<Snapshot>>;
    using Poll = std::function<QCoro::Task<std::optional<Outcome<Snapshot>>>(Last)>;
    using Listener = std::function<void(const Outcome<Snapshot> &)>;

    // The idle interval is never shorter than the active one, and the first wait is the active
    // interval.
    SnapshotPoller(FirestoreDocumentDatabase *database, Poll pollOnce, Listener listener,
                   std::chrono::milliseconds interval, std::chrono::milliseconds idleInterval)
        : m_database(database)
        , m_poll(std::move(pollOnce))
        , m_listener(std::move(listener))
        , m_interval(interval)
        , m_idleInterval(std::max(interval, idleInterval))
        , m_wait(interval) {
        // Single-shot: each poll restarts the timer only when it finishes, so two polls of one
        // view never overlap.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        // With this poller as context, the connection ends when the poller is destroyed.
        QObject::connect(database, &FirestoreDocumentDatabase::documentsWritten, this,
                         [this] { lookAgainNow(); });
        // The first poll runs on a later turn of the event loop, after the subscription has
        // reached its owner. With no last outcome it always delivers.
        m_timer.start(0);
    }

private:
    QCoro::Task<> poll() {
        // The subscription may be dropped while the poll is awaited, which destroys this object;
        // the guard is checked after each await and after the listener.
        QPointer<SnapshotPoller> self(this);
        m_isPolling = true;
        m_isWrittenMeanwhile = false;
        // The previous outcome goes to the poll as a shared pointer, so the comparison on the
        // background thread keeps its own reference even if m_last is replaced or freed.
        const Last previous = m_last;
        auto polled = m_poll(previous);
        std::optional<Outcome<Snapshot>> changed = co_await std::move(polled);
        if (!self)
            co_return;
        m_isPolling = false;
        // Nothing changes for most of a quiet day: each unchanged look waits twice as long, up
        // to the idle interval, and the views stay quick where something happens.
        m_wait = changed ? m_interval : std::min(m_wait * 2, m_idleInterval);
        // Example: with 250 ms active and 2000 ms idle, unchanged looks wait 500, 1000, 2000 and
        // then 2000 ms; a change puts the wait back to 250 ms before the listener is called.
        if (changed) {
            m_last = std::make_shared<const Outcome<Snapshot>>(std::move(*changed));
            // Held here: the listener may destroy this poller, and with it m_last.
            const Last current = m_last;
            Listener listener = m_listener;
            listener(*current);
            if (!self)
                co_return;
        }
        // Once the database is gone the timer is not restarted and the view stops polling. A write
        // seen during the poll brings the next look forward to now.
        if (m_database)
            m_timer.start(m_isWrittenMeanwhile ? std::chrono::milliseconds(0) : m_wait);
    }

    /// A write through the database may have changed what this view shows.
    void lookAgainNow() {
        // After a write the view goes back to the short interval, even if it had backed off.
        m_wait = m_interval;
        // When the view is neither polling nor waiting on the timer it has stopped, and a write
        // does not restart it.
        if (m_isPolling)
            m_isWrittenMeanwhile = true; // the poll under way may have read before the write
        else if (m_timer.isActive())
            m_timer.start(0);
    }

    // A guarded pointer, so the poller notices when the database is destroyed without owning it.
    QPointer<QObject> m_database;
    Poll m_poll;
    Listener m_listener;
    std::chrono::milliseconds m_interval;
    std::chrono::milliseconds m_idleInterval;
    std::chrono::milliseconds m_wait;
    QTimer m_timer;
    // Null until the first outcome is delivered, which makes the first poll report a change.
    Last m_last;
    bool m_isPolling = false;
    bool m_isWrittenMeanwhile = false;
};

// Owns the poller as a plain QObject. Dropping the subscription destroys the poller, its timer and
// its connection, so the listener is never called again.
class PollerSubscription final : public platform::Subscription {
public:
    explicit PollerSubscription(std::unique_ptr<QObject> poller)
        : m_poller(std::move(poller)) {}

private:
    std::unique_ptr<QObject> m_poller;
};

} // namespace

// The request timeout comes from the setting cloud_firestore/requestTimeoutMs, defaulting to 15000
// ms, and is shared by the foreground transport and the background client used by polls.
FirestoreDocumentDatabase::FirestoreDocumentDatabase(const platform::PluginRegistry &registry,
                                                     QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_transport(std::make_unique<HttpTransport>(std::chrono::milliseconds(
          QSettings().value(u"cloud_firestore/requestTimeoutMs"_s, 15000).toInt())))
    , m_background(std::make_unique<BackgroundHttp>(m_transport->timeout())) {
}

FirestoreDocumentDatabase::~FirestoreDocumentDatabase() = default;

void FirestoreDocumentDatabase::setRequestTimeout(std::chrono::milliseconds timeout) {
    // Both clients are updated, so foreground requests and polls keep the same timeout.
    m_transport->setTimeout(timeout);
    m_background->setTimeout(timeout);
}

std::optional<std::chrono::milliseconds> FirestoreDocumentDatabase::chosenPollInterval() const {
    // An interval set on the object wins over the setting cloud_firestore/pollIntervalMs. A
    // setting that is not a number, or is zero or negative, is ignored.
    if (m_pollInterval)
        return *m_pollInterval;
    bool ok = false;
    const int configured = QSettings().value(u"cloud_firestore/pollIntervalMs"_s).toInt(&ok);
    if (ok && configured > 0)
        return std::chrono::milliseconds(configured);
    return std::nullopt;
}

std::chrono::milliseconds FirestoreDocumentDatabase::pollInterval() const {
    if (const auto chosen = chosenPollInterval())
        return *chosen;
    const auto *core = m_registry.get<platform::HostedCore>();
    // QHostAddress accepts only literal addresses, so the name "localhost" is checked on its own.
    // Without the core the address is empty, not loopback, and the remote interval of 3000 ms
    // applies.
    const QHostAddress host(core ? core->endpoints().firestore.host() : QString());
    const bool loopback =
        host.isLoopback() || (core && core->endpoints().firestore.host() == u"localhost"_s);
    return loopback ? 250ms : 3000ms;
}

std::chrono::milliseconds FirestoreDocumentDatabase::idlePollInterval() const {
    // A chosen interval is also the idle interval, so such views never back off.
    if (const auto chosen = chosenPollInterval())
        return *chosen;
    // Otherwise the idle interval is at least 2000 ms. Example: 250 ms gives 2000 ms, and 3000 ms
    // gives 3000 ms.
    return std::max(pollInterval(), std::chrono::milliseconds(2000));
}

std::optional<firestore::ResourceNames> FirestoreDocumentDatabase::resourceNames() const {
    const auto *core = m_registry.get<platform::HostedCore>();
    // Gives no names until the core is initialized; callers turn that into noAppError.
    if (!core || !core->isInitialized())
        return std::nullopt;
    return firestore::ResourceNames(core->options().projectId);
}

Outcome<HttpRequest> FirestoreDocumentDatabase::buildRequest(const QByteArray &method,
                                                             const QByteArray &encodedPath,
                                                             const QJsonValue &body) const {
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        return noAppError();
    QByteArray base = core->endpoints().firestore.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    HttpRequest request;
    request.method = method;
    request.url = QUrl::fromEncoded(base + "/v1/" + encodedPath);
    // An undefined body means a request with neither body nor content type, as for the GET of a
    // document read.
    if (!body.isUndefined()) {
        request.contentType = "application/json";
        request.body = body.isArray()
                           ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    return request;
}

Outcome<HttpRequest> FirestoreDocumentDatabase::documentReadRequest(const QString &path) const {
    const auto names = resourceNames();
    if (!names)
        return noAppError();
    const QByteArray encoded = names->encodedDocumentName(path);
    // An empty encoded name means the path does not name a document.
    if (encoded.isEmpty())
        return PlatformError{u"invalid-argument"_s, u"Not a document path: "_s + path, 0};
    return buildRequest("GET", encoded, QJsonValue(QJsonValue::Undefined));
}

Outcome<HttpRequest> FirestoreDocumentDatabase::queryRequest(const platform::Query &query) const {
    const auto names = resourceNames();
    if (!names)
        return noAppError();
    auto body = structuredQuery(query, *names);
    if (!body)
        return body.error();
    // structuredQuery has already refused any path whose collectionParent is empty, so the parent
    // is used here without a second check.
    const auto parent = names->collectionParent(query.collectionPath);
    return buildRequest("POST", names->encodedName(parent->first) + ":runQuery", *body);
}

QCoro::Task<Outcome<FirestoreDocumentDatabase::SignedRequest>>
FirestoreDocumentDatabase::sign(HttpRequest request, bool freshToken) {
    QPointer<FirestoreDocumentDatabase> self(this);
    auto *auth = m_registry.get<platform::Authentication>();
    // With no authentication plug-in or no signed-in user the request goes out unsigned. hasToken
    // then stays false, so a 401 on it is not retried.
    if (!auth || !auth->currentUser())
        co_return SignedRequest{std::move(request), false};
    auto token = co_await auth->idToken(freshToken);
    if (!self)
        co_return closedDatabaseError();
    if (!token) {
        // A token that could not be fetched for lack of network becomes "unavailable" and is
        // reported as a connection problem instead of as "unauthenticated".
        const bool offline = token.error().code == u"network-request-failed"_s;
        co_return PlatformError{offline ? u"unavailable"_s : u"unauthenticated"_s,
                                u"No ID token for the request: "_s + token.error().message, 0};
    }
    request.headers.append({"Authorization", "Bearer " + token.value().toUtf8()});
    co_return SignedRequest{std::move(request), true};
}

bool FirestoreDocumentDatabase::isRefusedToken(const SignedRequest &request,
                                               const HttpResponse &response) {
    // The token may have been revoked or expired early: worth one try with a fresh one.
    return request.hasToken && response.failure == HttpResponse::Failure::None &&
           response.status == 401;
}

QCoro::Task<Outcome<HttpResponse>> FirestoreDocumentDatabase::send(Outcome<HttpRequest> request) {
    QPointer<FirestoreDocumentDatabase> self(this);
    if (!request)
        co_return request.error();
    // The first attempt uses the cached token and the second forces a fresh one; there is never a
    // third.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Arguments are named first: GCC 12 mishandles temporaries inside a co_await expression.
        const bool freshToken = attempt > 0;
        // The unsigned request is copied on each pass, so the second attempt carries one
        // Authorization header, not two.
        const HttpRequest unsignedRequest = request.value();
        auto signedRequest = co_await sign(unsignedRequest, freshToken);
        if (!self)
            co_return closedDatabaseError();
        if (!signedRequest)
            co_return signedRequest.error();
        const HttpRequest toSend = signedRequest->request;
        const HttpResponse response = co_await m_transport->send(toSend);
        if (!self)
            co_return closedDatabaseError();
        // On the second attempt a 401 is handled like any failed reply and mapped by
        // errorFromResponse.
        if (isRefusedToken(signedRequest.value(), response) && attempt == 0)
            continue;
        if (!response.isSuccess())
            co_return errorFromResponse(response);
        co_return response;
    }
    co_return refusedTokenError();
}

// Works like send, but the reply goes through the background client and is decoded and compared
// there. It gives nullopt when the outcome equals the last one delivered, and otherwise the new
// outcome.
template <typename Snapshot>
QCoro::Task<std::optional<Outcome<Snapshot>>> FirestoreDocumentDatabase::poll(
    QPointer<FirestoreDocumentDatabase> database, Outcome<HttpRequest> request,
    std::function<Outcome<Snapshot>(const Outcome<HttpResponse> &)> decode,
    LastOutcome<Snapshot> last) {
    using Changed = std::optional<Outcome<Snapshot>>;
    // The lambda holds its own copy of last. With no last outcome, as on a view's first poll,
    // every outcome counts as changed.
    const auto compare = [last](const Outcome<Snapshot> &outcome) -> Changed {
        if (last && sameOutcome(*last, outcome))
            return std::nullopt;
        return outcome;
    };
    // Errors pass through the comparison too, so an error that persists reaches the listener once.
    if (!database)
        co_return compare(closedDatabaseError());
    if (!request)
        co_return compare(request.error());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool freshToken = attempt > 0;
        const HttpRequest unsignedRequest = request.value();
        auto signedRequest = co_await database->sign(unsignedRequest, freshToken);
        if (!database)
            co_return compare(closedDatabaseError());
        if (!signedRequest)
            co_return compare(signedRequest.error());
        // The reply is read, decoded and compared on the background thread: an unchanged view
        // sends nothing back but that fact.
        const SignedRequest sent = signedRequest.value();
        const std::function<PollAnswer<Snapshot>(const HttpResponse &)> answerOf =
            [sent, decode, compare](const HttpResponse &response) -> PollAnswer<Snapshot> {
            // A refused token is reported back without decoding, so the loop can sign again with a
            // fresh token.
            if (isRefusedToken(sent, response))
                return {true, std::nullopt};
            const Outcome<HttpResponse> reply =
                response.isSuccess() ? Outcome<HttpResponse>(response)
                                     : Outcome<HttpResponse>(errorFromResponse(response));
            return {false, compare(decode(reply))};
        };
        QFuture<PollAnswer<Snapshot>> answer = database->m_background->send(sent.request, answerOf);
        // Awaited without its result: a future whose background step never ran has none.
        const QFuture<void> answered(answer);
        co_await answered;
        // With no result the background step never ran, and the poll reports a closed database.
        if (!database || answer.resultCount() == 0)
            co_return compare(closedDatabaseError());
        const PollAnswer<Snapshot> result = answer.result();
        // After a second refusal the loop ends and refusedTokenError is compared and returned.
        if (!result.refusedToken)
            co_return result.changed;
    }
    co_return compare(refusedTokenError());
}

QCoro::Task<Outcome<DocumentSnapshot>> FirestoreDocumentDatabase::fetchDocument(QString path) {
    QPointer<FirestoreDocumentDatabase> self(this);
    const auto request = documentReadRequest(path);
    auto reply = co_await send(request);
    if (!self)
        co_return closedDatabaseError();
    // Errors and small bodies are decoded on this thread; larger bodies go to the decode pool.
    if (!isLarge(reply))
        co_return documentFromReply(path, reply);
    auto decoded = decodeOffThread([path, reply] { return documentFromReply(path, reply); });
    co_return co_await decoded;
}

QCoro::Task<Outcome<DocumentSnapshot>> FirestoreDocumentDatabase::get(QString path) {
    auto result = co_await fetchDocument(path);
    // A missing document is a snapshot and not an error, so it is not logged here.
    if (!result)
        qCWarning(lcDatabase) << "Reading" << path << "failed:" << result.error().code
                              << result.error().message;
    co_return result;
}

QCoro::Task<Outcome<QuerySnapshot>> FirestoreDocumentDatabase::query(platform::Query query) {
    QPointer<FirestoreDocumentDatabase> self(this);
    const auto request = queryRequest(query);
    auto reply = co_await send(request);
    if (!self)
        co_return closedDatabaseError();
    if (!isLarge(reply))
        co_return queryFromReply(reply);
    auto decoded = decodeOffThread([reply] { return queryFromReply(reply); });
    co_return co_await decoded;
}

// Sends one commit request to the documents root followed by ":commit". All writes in the array
// apply together or fail together.
QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::commit(QJsonArray writes) {
    QPointer<FirestoreDocumentDatabase> self(this);
    const auto names = resourceNames();
    if (!names)
        co_return noAppError();
    QJsonObject body;
    body.insert(u"writes"_s, writes);
    const auto request =
        buildRequest("POST", names->encodedName(names->documentsRoot()) + ":commit", body);
    auto reply = co_await send(request);
    // There is no guard check before this point because send already turns a destroyed database
    // into an error.
    if (!reply)
        co_return reply.error();
    // The reply lists the write results, which nothing here needs; it must still be JSON.
    const auto json = replyJson(reply.value());
    if (!json)
        co_return json.error();
    // Emitted only after a successful, readable reply from a database that still exists. It makes
    // every live view of this database look again.
    if (self)
        Q_EMIT self->documentsWritten();
    co_return Outcome<void>{};
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::write(firestore::WriteSpec spec) {
    const auto names = resourceNames();
    if (!names)
        co_return noAppError();
    // Each write method sends exactly one write per commit.
    auto write = firestore::buildWrite(spec, *names);
    if (!write)
        co_return write.error();
    QJsonArray writes;
    writes.append(*write);
    auto result = co_await commit(writes);
    if (!result)
        qCWarning(lcDatabase) << "Writing" << spec.path << "failed:" << result.error().code
                              << result.error().message;
    co_return result;
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::set(QString path, platform::DocumentData data,
                                                          platform::SetOptions options) {
    using Kind = firestore::WriteSpec::Kind;
    // The merge option selects a merging write; otherwise the document is replaced.
    firestore::WriteSpec spec{options.merge ? Kind::Merge : Kind::Set, path, data, {}};
    co_return co_await write(spec);
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::update(QString path,
                                                             platform::DocumentData fields) {
    firestore::WriteSpec spec{firestore::WriteSpec::Kind::Update, path, fields, {}};
    co_return co_await write(spec);
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::remove(QString path) {
    firestore::WriteSpec spec{firestore::WriteSpec::Kind::Delete, path, {}, {}};
    co_return co_await write(spec);
}

QCoro::Task<Outcome<QString>> FirestoreDocumentDatabase::add(QString collectionPath,
                                                             platform::DocumentData data) {
    const auto names = resourceNames();
    // The path is checked only when resource names are known; otherwise the write fails later with
    // noAppError.
    if (names && !names->collectionParent(collectionPath))
        co_return PlatformError{u"invalid-argument"_s,
                                u"Not a collection path: "_s + collectionPath, 0};
    // The new id is appended to the collection path, e.g. "rooms" becomes "rooms/" followed by the
    // new id, and that path is returned on success.
    const QString path = collectionPath + u'/' + rest::newDocumentId();
    firestore::WriteSpec spec{firestore::WriteSpec::Kind::Set, path, data, {}};
    // The precondition makes the commit fail on an id that already exists instead of overwriting
    // that document.
    spec.precondition.exists = false;
    auto result = co_await write(spec);
    if (!result)
        co_return result.error();
    co_return path;
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::runTransaction(TransactionBody body) {
    QPointer<FirestoreDocumentDatabase> self(this);
    // At least one attempt runs, even if the configured count is zero or negative.
    const int attempts = std::max(1, m_maxTransactionAttempts);
    PlatformError lastConflict{u"aborted"_s, u"The transaction kept conflicting"_s, 0};
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1) {
            // Back off a little, with jitter, so two writers stop meeting in lock-step.
            const int base = 20 << std::min(attempt - 2, 5);
            // Example: attempt 2 waits 20 to 39 ms, attempt 3 waits 40 to 79 ms, and from attempt
            // 7 on the base stays at 640 ms, so the wait is 640 to 1279 ms.
            const std::chrono::milliseconds pause(base + QRandomGenerator::global()->bounded(base));
            co_await QCoro::sleepFor(pause);
            if (!self)
                co_return closedDatabaseError();
        }
        // A new transaction object for each attempt, so reads and writes from a failed attempt do
        // not carry over.
        firestore::OptimisticTransaction transaction(self);
        Outcome<void> bodyResult;
        try {
            // An exception from the body ends the transaction with "internal" and is not retried.
            bodyResult = co_await body(transaction);
        } catch (const std::exception &exception) {
            co_return PlatformError{
                u"internal"_s,
                u"The transaction failed: "_s + QString::fromLocal8Bit(exception.what()), 0};
        }
        if (!self)
            co_return closedDatabaseError();
        // The conflict check comes before the body's result, so a body that failed because its
        // reads conflicted is run again instead of returning its error.
        if (transaction.hasConflict()) {
            lastConflict = transaction.conflict();
            continue;
        }
        if (!bodyResult)
            co_return bodyResult.error();
        if (transaction.error())
            co_return *transaction.error();
        const auto names = resourceNames();
        if (!names)
            co_return noAppError();
        auto writes = transaction.buildWrites(*names);
        if (!writes)
            co_return writes.error();
        // A transaction that writes nothing succeeds without a commit, so no documentsWritten is
        // emitted.
        if (writes->isEmpty())
            co_return Outcome<void>{};
        auto committed = co_await commit(*writes);
        if (!self)
            co_return closedDatabaseError();
        if (committed)
            co_return committed;
        // Only errors the transaction judges retryable lead to another attempt; any other commit
        // error is returned at once.
        if (!transaction.isRetryable(committed.error()))
            co_return committed.error();
        qCInfo(lcDatabase) << "Transaction attempt" << attempt
                           << "conflicted:" << committed.error().code;
        lastConflict = committed.error();
    }
    // After the last attempt the most recent conflict's message and HTTP status are passed on with
    // the code "aborted".
    co_return PlatformError{u"aborted"_s,
                            u"The transaction conflicted %1 times; last: %2"_s.arg(
                                QString::number(attempts), lastConflict.message),
                            lastConflict.httpStatus};
}

std::unique_ptr<platform::Subscription>
FirestoreDocumentDatabase::watchDocument(QString path, DocumentListener listener) {
    QPointer<FirestoreDocumentDatabase> database(this);
    const std::function<Outcome<DocumentSnapshot>(const Outcome<HttpResponse> &)> decode =
        [path](const Outcome<HttpResponse> &reply) { return documentFromReply(path, reply); };
    // The request is rebuilt on each poll, so a view picks up the project once the core is ready.
    // After the database is gone the view gets one "cancelled" outcome and then stops.
    auto poller = std::make_unique<SnapshotPoller<DocumentSnapshot>>(
        this,
        [database, path, decode](LastOutcome<DocumentSnapshot> last) {
            const auto request = database ? database->documentReadRequest(path)
                                          : Outcome<HttpRequest>(closedDatabaseError());
            return poll<DocumentSnapshot>(database, request, decode, std::move(last));
        },
        std::move(listener), pollInterval(), idlePollInterval());
    return std::make_unique<PollerSubscription>(std::move(poller));
}

std::unique_ptr<platform::Subscription>
FirestoreDocumentDatabase::watchQuery(platform::Query query, QueryListener listener) {
    QPointer<FirestoreDocumentDatabase> database(this);
    const std::function<Outcome<QuerySnapshot>(const Outcome<HttpResponse> &)> decode =
        [](const Outcome<HttpResponse> &reply) { return queryFromReply(reply); };
    // The query is copied into the poll lambda, so the view does not depend on the caller's query
    // after it returns.
    auto poller = std::make_unique<SnapshotPoller<QuerySnapshot>>(
        this,
        [database, query, decode](LastOutcome<QuerySnapshot> last) {
            const auto request = database ? database->queryRequest(query)
                                          : Outcome<HttpRequest>(closedDatabaseError());
            return poll<QuerySnapshot>(database, request, decode, std::move(last));
        },
        std::move(listener), pollInterval(), idlePollInterval());
    return std::make_unique<PollerSubscription>(std::move(poller));
}

} // namespace tavrix::plugins

void CloudFirestorePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    // The registry goes to the database, which looks up the core and the authentication plug-in
    // each time it builds or signs a request.
    registrar.addPlugin(
        std::make_unique<tavrix::plugins::FirestoreDocumentDatabase>(registrar.registry()));
}
