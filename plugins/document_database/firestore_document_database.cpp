#include "firestore_document_database.h"

#include <QCoroTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>

#include "cloud_firestore_plugin.h"
#include "common/http_transport.h"
#include "common/listener_hub.h"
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
Q_LOGGING_CATEGORY(lcDatabase, "tavrix.plugins.FirestoreDocumentDatabase")

PlatformError cancelledError() {
    return PlatformError{u"cancelled"_s, u"The document database was shut down"_s, 0};
}

// The canonical code a status stands for when the body does not say, as gRPC maps HTTP.
QString codeForHttpStatus(int status) {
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

PlatformError malformedReply(const QString &what) {
    return {u"internal"_s, u"Malformed reply from the document database: "_s + what, 0};
}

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
    return {};
}

Outcome<QJsonObject> filterJson(const platform::FieldFilter &filter,
                                const firestore::ResourceNames &names) {
    using Op = platform::FieldFilter::Operator;
    const auto path = rest::splitFieldPath(filter.fieldPath, rest::FieldPathSyntax::Lenient);
    if (!path)
        return PlatformError{u"invalid-argument"_s, u"Not a field path: "_s + filter.fieldPath, 0};
    const QJsonObject field{{u"fieldPath"_s, rest::joinFieldPath(*path)}};
    // Equality with null or NaN is a unary filter for the service, as in the SDKs.
    const bool isEquality = filter.op == Op::Equal || filter.op == Op::NotEqual;
    const bool isNaN = filter.value.kind() == platform::DocumentValue::Kind::Double &&
                       filter.value.toDouble() != filter.value.toDouble();
    if (isEquality && (filter.value.isNull() || isNaN)) {
        const QString op =
            (filter.op == Op::Equal ? u"IS_"_s : u"IS_NOT_"_s) + (isNaN ? u"NAN"_s : u"NULL"_s);
        return QJsonObject{{u"unaryFilter"_s, QJsonObject{{u"op"_s, op}, {u"field"_s, field}}}};
    }
    auto value = rest::encodeValue(filter.value, names.documentsRoot());
    if (!value)
        return value.error();
    return QJsonObject{{u"fieldFilter"_s, QJsonObject{{u"field"_s, field},
                                                      {u"op"_s, operatorName(filter.op)},
                                                      {u"value"_s, *value}}}};
}

Outcome<QJsonObject> structuredQuery(const platform::Query &query,
                                     const firestore::ResourceNames &names) {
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
    if (query.limit) {
        if (*query.limit < 0)
            return PlatformError{u"invalid-argument"_s, u"A query limit cannot be negative"_s, 0};
        structured.insert(u"limit"_s, *query.limit);
    }
    return QJsonObject{{u"structuredQuery"_s, structured}};
}

bool sameOutcome(const Outcome<DocumentSnapshot> &a, const Outcome<DocumentSnapshot> &b) {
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
/// last one it was given. Owned by its subscription; once destroyed, nothing more is called.
template <typename Snapshot>
class SnapshotPoller final : public QObject {
public:
    using Fetch = std::function<QCoro::Task<Outcome<Snapshot>>()>;
    using Listener = std::function<void(const Outcome<Snapshot> &)>;

    SnapshotPoller(Fetch fetch, Listener listener, std::chrono::milliseconds interval)
        : m_fetch(std::move(fetch))
        , m_listener(std::move(listener))
        , m_interval(interval) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(0);
    }

private:
    QCoro::Task<> poll() {
        QPointer<SnapshotPoller> self(this);
        Outcome<Snapshot> result = co_await m_fetch();
        if (!self)
            co_return;
        if (!m_last || !sameOutcome(*m_last, result)) {
            m_last = result;
            Listener listener = m_listener;
            listener(result);
            if (!self)
                co_return;
        }
        m_timer.start(m_interval);
    }

    Fetch m_fetch;
    Listener m_listener;
    std::chrono::milliseconds m_interval;
    QTimer m_timer;
    std::optional<Outcome<Snapshot>> m_last;
};

class PollerSubscription final : public platform::Subscription {
public:
    explicit PollerSubscription(std::unique_ptr<QObject> poller)
        : m_poller(std::move(poller)) {}

private:
    std::unique_ptr<QObject> m_poller;
};

// Free coroutines: the pollers keep only these calls, so nothing of a destroyed poller is touched
// when a request comes back.
QCoro::Task<Outcome<DocumentSnapshot>> fetchForPoll(QPointer<FirestoreDocumentDatabase> database,
                                                    QString path) {
    if (!database)
        co_return cancelledError();
    co_return co_await database->fetchDocument(std::move(path));
}

QCoro::Task<Outcome<QuerySnapshot>> queryForPoll(QPointer<FirestoreDocumentDatabase> database,
                                                 platform::Query query) {
    if (!database)
        co_return cancelledError();
    co_return co_await database->query(std::move(query));
}

} // namespace

FirestoreDocumentDatabase::FirestoreDocumentDatabase(const platform::PluginRegistry &registry,
                                                     QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_transport(std::make_unique<HttpTransport>(std::chrono::milliseconds(
          QSettings().value(u"cloud_firestore/requestTimeoutMs"_s, 15000).toInt()))) {
}

FirestoreDocumentDatabase::~FirestoreDocumentDatabase() = default;

void FirestoreDocumentDatabase::setRequestTimeout(std::chrono::milliseconds timeout) {
    m_transport->setTimeout(timeout);
}

std::chrono::milliseconds FirestoreDocumentDatabase::pollInterval() const {
    if (m_pollInterval)
        return *m_pollInterval;
    bool ok = false;
    const int configured = QSettings().value(u"cloud_firestore/pollIntervalMs"_s).toInt(&ok);
    if (ok && configured > 0)
        return std::chrono::milliseconds(configured);
    const auto *core = m_registry.get<platform::HostedCore>();
    const QHostAddress host(core ? core->endpoints().firestore.host() : QString());
    const bool loopback =
        host.isLoopback() || (core && core->endpoints().firestore.host() == u"localhost"_s);
    return loopback ? 250ms : 3000ms;
}

std::optional<firestore::ResourceNames> FirestoreDocumentDatabase::resourceNames() const {
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        return std::nullopt;
    return firestore::ResourceNames(core->options().projectId);
}

QCoro::Task<Outcome<QJsonValue>> FirestoreDocumentDatabase::call(QByteArray method,
                                                                 QByteArray encodedPath,
                                                                 QByteArray query,
                                                                 QJsonValue body) {
    QPointer<FirestoreDocumentDatabase> self(this);
    const auto *core = m_registry.get<platform::HostedCore>();
    if (!core || !core->isInitialized())
        co_return PlatformError{u"no-app"_s, u"The default application is not initialised"_s, 0};
    QByteArray base = core->endpoints().firestore.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    HttpRequest request;
    request.method = method;
    request.url =
        QUrl::fromEncoded(base + "/v1/" + encodedPath + (query.isEmpty() ? "" : "?") + query);
    if (!body.isUndefined()) {
        request.contentType = "application/json";
        request.body = body.isArray()
                           ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        auto *auth = m_registry.get<platform::Authentication>();
        HttpRequest signedRequest = request;
        bool hasToken = false;
        if (auth && auth->currentUser()) {
            auto token = co_await auth->idToken(attempt > 0);
            if (!self)
                co_return cancelledError();
            if (!token) {
                const bool offline = token.error().code == u"network-request-failed"_s;
                co_return PlatformError{offline ? u"unavailable"_s : u"unauthenticated"_s,
                                        u"No ID token for the request: "_s + token.error().message,
                                        0};
            }
            signedRequest.headers.append({"Authorization", "Bearer " + token.value().toUtf8()});
            hasToken = true;
        }
        const HttpResponse response = co_await m_transport->send(signedRequest);
        if (!self)
            co_return cancelledError();
        if (response.failure == HttpResponse::Failure::None && response.status == 401 && hasToken &&
            attempt == 0) {
            continue; // the token may have been revoked or expired early: one fresh try
        }
        if (!response.isSuccess())
            co_return errorFromResponse(response);
        if (response.body.trimmed().isEmpty())
            co_return QJsonValue(QJsonObject());
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !response.looksLikeJson())
            co_return malformedReply(u"not JSON (%1)"_s.arg(parseError.errorString()));
        co_return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    co_return PlatformError{u"unauthenticated"_s, u"The ID token was refused"_s, 401};
}

QCoro::Task<Outcome<DocumentSnapshot>> FirestoreDocumentDatabase::fetchDocument(QString path) {
    const auto names = resourceNames();
    if (!names)
        co_return PlatformError{u"no-app"_s, u"The default application is not initialised"_s, 0};
    const QByteArray encoded = names->encodedDocumentName(path);
    if (encoded.isEmpty())
        co_return PlatformError{u"invalid-argument"_s, u"Not a document path: "_s + path, 0};
    const QByteArray method("GET");
    const QByteArray noQuery;
    const QJsonValue noBody(QJsonValue::Undefined);
    auto reply = co_await call(method, encoded, noQuery, noBody);
    if (!reply) {
        if (reply.error().code == u"not-found"_s && reply.error().httpStatus == 404) {
            DocumentSnapshot missing;
            missing.path = path;
            missing.id = path.section(u'/', -1);
            co_return missing;
        }
        co_return reply.error();
    }
    auto snapshot = firestore::decodeDocument(reply.value());
    if (snapshot && snapshot->path != path)
        co_return malformedReply(u"asked for "_s + path + u", got "_s + snapshot->path);
    co_return snapshot;
}

QCoro::Task<Outcome<DocumentSnapshot>> FirestoreDocumentDatabase::get(QString path) {
    auto result = co_await fetchDocument(path);
    if (!result)
        qCWarning(lcDatabase) << "Reading" << path << "failed:" << result.error().code
                              << result.error().message;
    co_return result;
}

QCoro::Task<Outcome<QuerySnapshot>> FirestoreDocumentDatabase::query(platform::Query query) {
    const auto names = resourceNames();
    if (!names)
        co_return PlatformError{u"no-app"_s, u"The default application is not initialised"_s, 0};
    auto body = structuredQuery(query, *names);
    if (!body)
        co_return body.error();
    const auto parent = names->collectionParent(query.collectionPath);
    const QByteArray method("POST");
    const QByteArray path = names->encodedName(parent->first) + QByteArray(":runQuery");
    const QByteArray noQuery;
    const QJsonValue request = *body;
    auto reply = co_await call(method, path, noQuery, request);
    if (!reply)
        co_return reply.error();
    if (!reply.value().isArray())
        co_return malformedReply(u"a query answer that is not a list"_s);
    QuerySnapshot snapshot;
    for (const QJsonValue &element : reply.value().toArray()) {
        const QJsonValue document = element.toObject().value(u"document"_s);
        if (document.isUndefined())
            continue; // progress elements carry no document
        auto decoded = firestore::decodeDocument(document);
        if (!decoded)
            co_return decoded.error();
        snapshot.documents.append(std::move(decoded.value()));
    }
    co_return snapshot;
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::commit(QJsonArray writes) {
    const auto names = resourceNames();
    if (!names)
        co_return PlatformError{u"no-app"_s, u"The default application is not initialised"_s, 0};
    // Arguments are named first: GCC 12 mishandles temporaries inside a co_await expression.
    const QByteArray method("POST");
    const QByteArray path = names->encodedName(names->documentsRoot()) + QByteArray(":commit");
    QJsonObject body;
    body.insert(u"writes"_s, writes);
    const QByteArray noQuery;
    auto reply = co_await call(method, path, noQuery, body);
    if (!reply)
        co_return reply.error();
    co_return Outcome<void>{};
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::write(firestore::WriteSpec spec) {
    const auto names = resourceNames();
    if (!names)
        co_return PlatformError{u"no-app"_s, u"The default application is not initialised"_s, 0};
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
    if (names && !names->collectionParent(collectionPath))
        co_return PlatformError{u"invalid-argument"_s,
                                u"Not a collection path: "_s + collectionPath, 0};
    const QString path = collectionPath + u'/' + rest::newDocumentId();
    firestore::WriteSpec spec{firestore::WriteSpec::Kind::Set, path, data, {}};
    spec.precondition.exists = false;
    auto result = co_await write(spec);
    if (!result)
        co_return result.error();
    co_return path;
}

QCoro::Task<Outcome<void>> FirestoreDocumentDatabase::runTransaction(TransactionBody body) {
    QPointer<FirestoreDocumentDatabase> self(this);
    const int attempts = std::max(1, m_maxTransactionAttempts);
    PlatformError lastConflict{u"aborted"_s, u"The transaction kept conflicting"_s, 0};
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1) {
            // Back off a little, with jitter, so two writers stop meeting in lock-step.
            const int base = 20 << std::min(attempt - 2, 5);
            const std::chrono::milliseconds pause(base + QRandomGenerator::global()->bounded(base));
            co_await QCoro::sleepFor(pause);
            if (!self)
                co_return cancelledError();
        }
        firestore::OptimisticTransaction transaction(self);
        Outcome<void> bodyResult;
        try {
            bodyResult = co_await body(transaction);
        } catch (const std::exception &exception) {
            co_return PlatformError{
                u"internal"_s,
                u"The transaction failed: "_s + QString::fromLocal8Bit(exception.what()), 0};
        }
        if (!self)
            co_return cancelledError();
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
            co_return PlatformError{u"no-app"_s, u"The default application is not initialised"_s,
                                    0};
        auto writes = transaction.buildWrites(*names);
        if (!writes)
            co_return writes.error();
        if (writes->isEmpty())
            co_return Outcome<void>{};
        auto committed = co_await commit(*writes);
        if (!self)
            co_return cancelledError();
        if (committed)
            co_return committed;
        if (!transaction.isRetryable(committed.error()))
            co_return committed.error();
        qCInfo(lcDatabase) << "Transaction attempt" << attempt
                           << "conflicted:" << committed.error().code;
        lastConflict = committed.error();
    }
    co_return PlatformError{u"aborted"_s,
                            u"The transaction conflicted %1 times; last: %2"_s.arg(
                                QString::number(attempts), lastConflict.message),
                            lastConflict.httpStatus};
}

std::unique_ptr<platform::Subscription>
FirestoreDocumentDatabase::watchDocument(QString path, DocumentListener listener) {
    QPointer<FirestoreDocumentDatabase> database(this);
    auto poller = std::make_unique<SnapshotPoller<DocumentSnapshot>>(
        [database, path] { return fetchForPoll(database, path); }, std::move(listener),
        pollInterval());
    return std::make_unique<PollerSubscription>(std::move(poller));
}

std::unique_ptr<platform::Subscription>
FirestoreDocumentDatabase::watchQuery(platform::Query query, QueryListener listener) {
    QPointer<FirestoreDocumentDatabase> database(this);
    auto poller = std::make_unique<SnapshotPoller<QuerySnapshot>>(
        [database, query] { return queryForPoll(database, query); }, std::move(listener),
        pollInterval());
    return std::make_unique<PollerSubscription>(std::move(poller));
}

} // namespace tavrix::plugins

void CloudFirestorePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(
        std::make_unique<tavrix::plugins::FirestoreDocumentDatabase>(registrar.registry()));
}
