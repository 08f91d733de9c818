/*
 * Serves the Firestore REST methods over the local storage. route checks the URL shape and the
 * bearer token, then hands each request to a method that reads, queries, or prepares a write. A
 * staged write is applied twice through applyWrites: first as a trial on a read snapshot, which
 * records the documents it would store and the versions it read; then for real by store under the
 * storage's write transaction, reusing the trial only when those versions and the caller are
 * unchanged. Transactions live in m_transactions under m_transactionsMutex, each holding the
 * update times of the documents it read, and a commit aborts when any has moved. Queries go
 * through runAllowedQuery, which bounds a reply by m_maxReplyBytes and adds to the work counters.
 */
#include "firestore/firestore_service.h"

#include "auth_service.h"
#include "firestore/firestore_query.h"
#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;
namespace rest = tavrix::platform::firestore_rest;

namespace tavrix::local_services {

using namespace firestore;

namespace {

// Used by readCheck to log a match that its access judgement did not expect.
Q_LOGGING_CATEGORY(lcFirestoreService, "tavrix.local_services.firestore_service")

constexpr int maxOpenTransactions = 1000;
/// The hosted service's bound on the writes of one commit: a larger one would hold the write
/// lock, and every other writer, for as long as it takes.
constexpr qsizetype maxWritesPerCommit = 500;
/// The hosted service's bound on the field transforms of one document in a commit: each copies
/// the maps along its field's path, so that without it the work of a commit grew with the
/// square of its transforms.
constexpr qsizetype maxTransformsPerDocument = 500;
/// The most documents one page of a listing holds (also when none is asked for).
constexpr qint64 maxPageSize = 300;

/// The room a reply's bound keeps for what surrounds its matches: the brackets, a transaction's
/// id, a next page token (the bound counts a byte beside each match for the commas).
constexpr qint64 replyFrameBytes = 256;

// Milliseconds are scaled to microseconds, so the last three digits are always zero: 5 ms gives
// 5000.
qint64 nowMicros() {
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

/// `parts` (each a JSON value) joined by commas between `open` and `close`: the reply as
/// QJsonDocument would write it, without encoding the matches a second time.
QByteArray joined(QByteArrayView open, const QList<QByteArray> &parts, QByteArrayView close) {
    // Reserves exactly enough: the brackets, one byte per part for the commas (one spare, since n
    // parts need n-1 commas), and the parts. For example, "[" and "]" around two 10-byte parts
    // reserve 24 bytes and write 23.
    qsizetype size = open.size() + close.size() + parts.size();
    for (const QByteArray &part : parts)
        size += part.size();
    QByteArray json;
    json.reserve(size);
    json.append(open);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            json.append(',');
        json.append(parts[i]);
    }
    json.append(close);
    return json;
}

// Compact, so the size a ReplyBound weighs is the size the reply carries.
QByteArray compactJson(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Each runQuery or batchGet takes this once, so every entry of one reply shows the same readTime.
QString readTime() {
    return fv::formatTimestamp(nowMicros());
}

} // namespace

FirestoreService::FirestoreService(Storage &storage, const AuthService &auth,
                                   const AccessRules &rules, QString projectId,
                                   qint64 maxReplyBytes)
    : m_storage(storage)
    , m_auth(auth)
    , m_rules(rules)
    , m_projectId(std::move(projectId))
    , m_rootName(u"projects/%1/databases/(default)/documents"_s.arg(m_projectId))
    , m_maxReplyBytes(maxReplyBytes) {
}

QJsonObject FirestoreService::documentJson(const StoredDocument &document,
                                           const std::optional<QList<QStringList>> &mask) const {
    // The name is the full resource name under m_rootName. "fields" is left out when empty,
    // whether the document has none or a mask keeps none.
    QJsonObject json{{u"name"_s, QString(m_rootName + u'/' + document.path)}};
    const QJsonObject fields = mask ? fv::project(document.fields, *mask) : document.fields;
    if (!fields.isEmpty())
        json.insert(u"fields"_s, fields);
    json.insert(u"createTime"_s, fv::formatTimestamp(document.createTime));
    json.insert(u"updateTime"_s, fv::formatTimestamp(document.updateTime));
    return json;
}

std::function<HttpReply(const FirestoreService::CommitResult &)>
FirestoreService::documentReply(const QString &path,
                                const std::optional<QList<QStringList>> &mask) const {
    // Runs after the commit, so the reply shows the document as stored, with transforms applied,
    // not the fields of the request. It captures `this`, so it must not outlive the service.
    return [this, path, mask](const CommitResult &) {
        return HttpReply::json(documentJson(*m_storage.document(path), mask));
    };
}

std::optional<QString> FirestoreService::pathFromName(const QString &name, bool mustBeDocument,
                                                      QString &error) const {
    const QString prefix = m_rootName + u'/';
    // The wording tells a name in another project apart from one that is not a resource name at
    // all.
    if (!name.startsWith(prefix)) {
        error = name.startsWith("projects/"_L1)
                    ? u"Document name \"%1\" lies outside the project's database."_s.arg(name)
                    : u"Invalid resource name: \"%1\"."_s.arg(name);
        return std::nullopt;
    }
    const QString path = name.mid(prefix.size());
    // Every segment must be a valid id, which also refuses empty ones ("users//a"). A document
    // name needs an even count: "users/a" passes, while "users" is refused when `mustBeDocument`.
    const QStringList segments = path.split(u'/');
    if (std::any_of(segments.begin(), segments.end(),
                    [](const QString &id) { return !isValidDocumentId(id); }) ||
        (mustBeDocument && segments.size() % 2 != 0)) {
        error = u"Document name \"%1\" is invalid."_s.arg(name);
        return std::nullopt;
    }
    return path;
}

QString FirestoreService::newTransaction(bool readOnly) {
    std::lock_guard lock(m_transactionsMutex);
    // Inserting adds one transaction, so at the bound each new one evicts the transaction with the
    // earliest startedAt. The search is linear over all open transactions.
    while (m_transactions.size() >= maxOpenTransactions) {
        // Forget the oldest; a commit with it then fails as an expired transaction would.
        auto oldest = std::min_element(
            m_transactions.begin(), m_transactions.end(),
            [](const Transaction &a, const Transaction &b) { return a.startedAt < b.startedAt; });
        m_transactions.erase(oldest);
    }
    // Sixteen random bytes, filled as four 32-bit words from the system generator. In base64 they
    // become a 24-character id.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data()) + 4);
    const QString id = QString::fromLatin1(bytes.toBase64());
    m_transactions.insert(id, Transaction{readOnly, {}, nowMicros()});
    return id;
}

// An empty id means no transaction. The empty QString it returns makes recordRead do nothing.
std::variant<QString, HttpReply> FirestoreService::transactionFrom(const QString &encoded) {
    if (encoded.isEmpty())
        return QString();
    std::lock_guard lock(m_transactionsMutex);
    if (!m_transactions.contains(encoded))
        return invalidArgument(u"Transaction is invalid or has expired."_s);
    return encoded;
}

std::variant<QString, HttpReply> FirestoreService::readTransaction(const QJsonObject &body) {
    // Any `newTransaction` key starts a transaction. It is read-only when its object has a
    // `readOnly` key, whatever that key holds.
    if (body.contains("newTransaction"_L1))
        return newTransaction(body.value("newTransaction"_L1).toObject().contains("readOnly"_L1));
    return transactionFrom(body.value("transaction"_L1).toString());
}

void FirestoreService::recordRead(const QString &transactionId, const QString &path,
                                  const std::optional<StoredDocument> &document) {
    if (transactionId.isEmpty())
        return;
    std::lock_guard lock(m_transactionsMutex);
    auto it = m_transactions.find(transactionId);
    // Only the first read of a path is kept, so a change between two reads of it still aborts the
    // commit. A missing document is recorded as 0, so if it is created later, its time differs and
    // the commit aborts.
    if (it != m_transactions.end() && !it->reads.contains(path))
        it->reads.insert(path, document ? document->updateTime : 0);
}

HttpReply FirestoreService::handle(const HttpRequest &request, const QString &customMethod) {
    // Trial::None makes no trial: a prepared change is stored at once, and all its checks run
    // under the write lock.
    auto staged = route(request, customMethod, Trial::None);
    if (const auto *change = std::get_if<PreparedChange>(&staged))
        return store(*change);
    return std::get<HttpReply>(std::move(staged));
}

FirestoreService::Staged FirestoreService::stage(const HttpRequest &request,
                                                 const QString &customMethod) {
    // The trial's refusals come back as replies. A PreparedChange that passes is handed to store
    // later.
    return route(request, customMethod, Trial::First);
}

HttpReply FirestoreService::store(const PreparedChange &change) {
    // Who asks is read again: an administrator document changed since the trial (an approval
    // taken back, a gym's entry) judges the change as it is now.
    const Caller caller = m_rules.caller(change.caller.uid);
    // Callers who are not administrators count as version 0. An administrator document read at 7
    // during the trial and at 9 now gives false, and applyWrites then decides everything again
    // without the trial.
    const auto version = [](const Caller &c) { return c.admin ? c.admin->updateTime : 0; };
    const bool isAsTried = version(caller) == version(change.caller);
    auto result = applyWrites(change.writes, &caller, change.transactionId, Outcome::Store,
                              isAsTried ? change.tried.get() : nullptr);
    if (auto *reply = std::get_if<HttpReply>(&result))
        return std::move(*reply);
    return change.reply(std::get<CommitResult>(result));
}

FirestoreService::Staged
FirestoreService::prepared(QList<DocumentWrite> writes, const Caller &caller, QString transactionId,
                           std::function<HttpReply(const CommitResult &)> reply, Trial trial) {
    std::shared_ptr<TriedChange> found;
    // Only a first trial records a TriedChange. Otherwise `found` stays null, and store works
    // everything out under the lock.
    if (trial == Trial::First) {
        found = std::make_shared<TriedChange>();
        auto tried =
            applyWrites(writes, &caller, transactionId, Outcome::TryOnly, nullptr, found.get());
        if (auto *refused = std::get_if<HttpReply>(&tried)) {
            // A refused commit ends its transaction, as one refused under the lock does.
            if (!transactionId.isEmpty()) {
                std::lock_guard lock(m_transactionsMutex);
                m_transactions.remove(transactionId);
            }
            return std::move(*refused);
        }
    }
    return PreparedChange{std::move(writes), caller, std::move(transactionId), std::move(found),
                          std::move(reply)};
}

FirestoreService::Staged FirestoreService::route(const HttpRequest &request,
                                                 const QString &customMethod, Trial trial) {
    const QStringList &s = request.segments;
    // The URL must read v1/projects/{project}/databases/(default)/documents, followed by the
    // document path, which becomes `rest`.
    if (s.size() < 6 || s[0] != "v1"_L1 || s[1] != "projects"_L1 || s[3] != "databases"_L1 ||
        s[5] != "documents"_L1)
        return notFound(u"Not found."_s);
    if (s[2] != m_projectId || s[4] != "(default)"_L1)
        return notFound(u"The project %1 does not exist or it does not contain an active Cloud "
                        "Firestore database."_s.arg(s[2]));
    const QStringList rest = s.mid(6);
    for (const auto &id : rest) {
        if (!isValidDocumentId(id))
            return invalidArgument(u"Resource id \"%1\" is invalid."_s.arg(id));
    }

    enum class Route {
        None,
        Get,
        Patch,
        Delete,
        List,
        Create,
        RunQuery,
        BatchGet,
        Commit,
        Begin,
        Rollback
    };
    Route route = Route::None;
    const QByteArray &m = request.method;
    // An even, non-empty count of segments names a document and an odd count names a collection.
    // An empty path is the root, where only the custom methods apply.
    const bool isDocument = !rest.isEmpty() && rest.size() % 2 == 0;
    const bool isCollection = rest.size() % 2 == 1;
    if (customMethod.isEmpty()) {
        if (isDocument)
            route = m == "GET"      ? Route::Get
                    : m == "PATCH"  ? Route::Patch
                    : m == "DELETE" ? Route::Delete
                                    : Route::None;
        else if (isCollection)
            route = m == "GET" ? Route::List : m == "POST" ? Route::Create : Route::None;
    } else if (m == "POST") {
        // runQuery works at the root or under a document, which is the parent of the collection it
        // queries.
        if (customMethod == "runQuery"_L1 && (rest.isEmpty() || isDocument))
            route = Route::RunQuery;
        else if (rest.isEmpty() && customMethod == "batchGet"_L1)
            route = Route::BatchGet;
        else if (rest.isEmpty() && customMethod == "commit"_L1)
            route = Route::Commit;
        else if (rest.isEmpty() && customMethod == "beginTransaction"_L1)
            route = Route::Begin;
        else if (rest.isEmpty() && customMethod == "rollback"_L1)
            route = Route::Rollback;
    }
    if (route == Route::None)
        return notFound(u"Method not found."_s);

    // The token is checked only once a method is found, so a request for no method gets 404
    // whatever its token holds.
    const TokenCheck token = m_auth.verifyBearer(request);
    if (!token.isValid())
        return googleError(401, u"UNAUTHENTICATED"_s,
                           u"Request had invalid authentication credentials. Expected OAuth 2 "
                           "access token, login cookie or other valid authentication "
                           "credential."_s);
    const Caller caller = m_rules.caller(token.uid);
    const QString path = rest.join(u'/');

    // These methods read only the URL and the query string. The rest need a JSON object body,
    // which may be empty only for beginTransaction.
    switch (route) {
    case Route::Get:
        return getDocument(request, caller, path);
    case Route::Patch:
        return patchDocument(request, caller, path, trial);
    case Route::Delete:
        return deleteDocument(request, caller, path, trial);
    case Route::List:
        return listDocuments(request, caller, path);
    case Route::Create:
        return createDocument(request, caller, path, trial);
    default:
        break;
    }
    QString error;
    const auto body = parseBody(request.body, error, route == Route::Begin);
    if (!body)
        return invalidArgument(error);
    switch (route) {
    case Route::RunQuery:
        return runQuery(*body, caller, path);
    case Route::BatchGet:
        return batchGet(*body, caller);
    case Route::Commit:
        return commit(*body, caller, trial);
    case Route::Begin:
        return beginTransaction(*body);
    case Route::Rollback:
        return rollback(*body);
    default:
        return notFound(u"Method not found."_s);
    }
}

HttpReply FirestoreService::getDocument(const HttpRequest &request, const Caller &caller,
                                        const QString &path) {
    QString error;
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    // `error` is tested instead of `mask`, since an absent mask is nothing yet no error.
    if (!error.isEmpty())
        return invalidArgument(error);
    const auto transaction = transactionFrom(request.queryValue(u"transaction"_s));
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;
    // Decided before the document is read, so that a refusal tells nothing of what is stored.
    if (!m_rules.mayRead(caller, path))
        return permissionDenied();
    const auto document = m_storage.document(path);
    if (!m_rules.allows(caller, AccessRules::Operation::Read, path, document))
        return permissionDenied();
    // Recorded before the not-found reply, so a transaction also remembers that the document was
    // missing, with time 0.
    recordRead(std::get<QString>(transaction), path, document);
    if (!document)
        return notFound(u"Document \"%1/%2\" not found."_s.arg(m_rootName, path));
    return HttpReply::json(documentJson(*document, mask));
}

FirestoreService::Staged FirestoreService::createDocument(const HttpRequest &request,
                                                          const Caller &caller,
                                                          const QString &collectionPath,
                                                          Trial trial) {
    QString error;
    const auto body = parseBody(request.body, error, false);
    if (!body)
        return invalidArgument(error);
    // The name of a new document comes only from `documentId` or a generated id, never from the
    // body.
    if (!body->value("name"_L1).toString().isEmpty())
        return invalidArgument(u"A document to create must not have a name."_s);
    QString id = request.queryValue(u"documentId"_s);
    if (id.isEmpty())
        id = rest::newDocumentId();
    if (!isValidDocumentId(id))
        return invalidArgument(u"Document id \"%1\" is invalid."_s.arg(id));
    auto fields = fv::normalizeFields(body->value("fields"_L1), error);
    if (!fields)
        return invalidArgument(error);
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    if (!error.isEmpty())
        return invalidArgument(error);
    DocumentWrite write;
    write.path = collectionPath + u'/' + id;
    write.fields = *fields;
    // exists = false makes applyWrites answer ALREADY_EXISTS when the path holds a document.
    write.exists = false;
    return prepared({write}, caller, QString(), documentReply(write.path, mask), trial);
}

FirestoreService::Staged FirestoreService::patchDocument(const HttpRequest &request,
                                                         const Caller &caller, const QString &path,
                                                         Trial trial) {
    QString error;
    const auto body = parseBody(request.body, error, false);
    if (!body)
        return invalidArgument(error);
    const QString name = body->value("name"_L1).toString();
    // A body name is optional, but when it is given it must be the full resource name of the URL's
    // path.
    if (!name.isEmpty() && name != m_rootName + u'/' + path)
        return invalidArgument(u"The document name in the body does not match the URL."_s);
    auto fields = fv::normalizeFields(body->value("fields"_L1), error);
    if (!fields)
        return invalidArgument(error);
    DocumentWrite write;
    write.path = path;
    write.fields = *fields;
    // Without an update mask, `write.mask` stays empty and applyWrites replaces the stored fields.
    // With one, only the masked paths change.
    if (request.query.hasQueryItem(u"updateMask.fieldPaths"_s)) {
        write.mask = parseQueryPaths(request.queryValues(u"updateMask.fieldPaths"_s), error);
        if (!write.mask)
            return invalidArgument(error);
    }
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    if (!error.isEmpty())
        return invalidArgument(error);
    if (!parseQueryPrecondition(request, write, error))
        return invalidArgument(error);
    return prepared({write}, caller, QString(), documentReply(path, mask), trial);
}

FirestoreService::Staged FirestoreService::deleteDocument(const HttpRequest &request,
                                                          const Caller &caller, const QString &path,
                                                          Trial trial) {
    QString error;
    DocumentWrite write;
    // A delete carries only its precondition: no fields, no masks.
    write.kind = DocumentWrite::Kind::Delete;
    write.path = path;
    if (!parseQueryPrecondition(request, write, error))
        return invalidArgument(error);
    return prepared(
        {write}, caller, QString(),
        [](const CommitResult &) { return HttpReply::json(QJsonObject()); }, trial);
}

HttpReply FirestoreService::listDocuments(const HttpRequest &request, const Caller &caller,
                                          const QString &collectionPath) {
    QString error;
    QString parent;
    QString collectionId;
    splitPath(collectionPath + u"/x"_s, parent, collectionId);
    // A listing has no filters: it may run only where the path alone grants reading.
    const auto access =
        m_rules.collectionAccess(caller, QueryScope{parent, collectionId, false, {}, {}, {}});
    if (access == AccessRules::CollectionAccess::Denied)
        return permissionDenied();
    // completeOrders with no inequality fields appends `__name__`, so the listing always has a
    // total order.
    auto orders = parseOrderText(request.queryValue(u"orderBy"_s), error);
    if (!orders)
        return invalidArgument(error);
    completeOrders(*orders, {});
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    if (!error.isEmpty())
        return invalidArgument(error);
    // An absent or zero pageSize means 300, and larger sizes are cut to 300: pageSize=1000 returns
    // 300 documents and a next page token.
    qint64 pageSize = maxPageSize;
    if (request.query.hasQueryItem(u"pageSize"_s)) {
        const auto size = parseInt(request.queryValue(u"pageSize"_s));
        if (!size || *size < 0)
            return invalidArgument(u"Invalid value at 'page_size' (TYPE_INT32)"_s);
        // The service may answer a page smaller than asked for; a next page token follows.
        if (*size > 0)
            pageSize = std::min(*size, maxPageSize);
    }
    qint64 offset = 0;
    if (const QString token = request.queryValue(u"pageToken"_s); !token.isEmpty()) {
        // A token is the base64 of the decimal offset: offset 300 is "300", which encodes as
        // "MzAw".
        const auto decoded =
            parseInt(QString::fromLatin1(QByteArray::fromBase64(token.toLatin1())));
        if (!decoded || *decoded < 0)
            return invalidArgument(u"Invalid page token."_s);
        offset = *decoded;
    }
    // The transaction only records what the page reads. A listing cannot start one.
    const auto transaction = transactionFrom(request.queryValue(u"transaction"_s));
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;

    StructuredQuery query;
    query.collectionId = collectionId;
    query.orders = *orders;
    if (!isWithinFieldLimit(query, error))
        return invalidArgument(error);
    query.offset = offset;
    // One more than the page tells whether another page follows.
    query.limit = pageSize + 1;
    auto found =
        runAllowedQuery(parent, query, caller, access, {}, [&](const StoredDocument &document) {
            return compactJson(documentJson(document, mask));
        });
    if (const auto *reply = std::get_if<HttpReply>(&found))
        return *reply;
    const auto &result = std::get<QueryResult>(found);
    const QList<StoredDocument> &matches = result.documents;
    // A page that would not fit in a reply ends where it still fits; the next page follows.
    if (result.isOverReplyBound && matches.isEmpty())
        return replyTooLarge();
    // Normally the page is pageSize long and the extra match only signals another page. At the
    // bound it is every match that fit: with pageSize 300 and 120 fitting, the page holds 120 and
    // the token points at offset + 120.
    const qsizetype pageLength = result.isOverReplyBound ? matches.size() : pageSize;
    // Only documents in the page are recorded. The look-ahead match is not returned, so it is not
    // recorded either.
    for (const auto &document : matches.first(std::min(pageLength, matches.size())))
        recordRead(std::get<QString>(transaction), document.path, document);
    const QList<QByteArray> page = result.encoded.mid(0, pageLength);
    QJsonObject rest;
    // A token follows when a match lies beyond the page, or when the bound stopped reading early.
    if (matches.size() > page.size() || result.isOverReplyBound)
        rest.insert(u"nextPageToken"_s,
                    QString::fromLatin1(QByteArray::number(offset + page.size()).toBase64()));
    HttpReply reply = HttpReply::json(rest);
    // "documents" sorts before "nextPageToken", as QJsonDocument writes the keys.
    if (!page.isEmpty())
        reply.body = joined("{\"documents\":[", page,
                            rest.isEmpty() ? QByteArray("]}") : "]," + reply.body.sliced(1));
    return reply;
}

std::function<bool(const StoredDocument &)>
FirestoreService::readCheck(const Caller &caller, AccessRules::CollectionAccess access) const {
    // Where the path alone grants reading, no document needs a look.
    if (access == AccessRules::CollectionAccess::All)
        return {};
    // A query whose constraints confine it to readable documents finds no other: the look at
    // each match only guards against a fault in that judgement.
    return [this, caller](const StoredDocument &document) {
        // The caller is captured by value, since the function may be called after the caller's
        // reference is gone.
        if (m_rules.allows(caller, AccessRules::Operation::Read, document.path, document))
            return true;
        qCWarning(lcFirestoreService) << "A query judged confined to readable documents matched"
                                      << document.path << "; refused";
        return false;
    };
}

std::variant<QueryResult, HttpReply>
FirestoreService::runAllowedQuery(const QString &parent, const StructuredQuery &query,
                                  const Caller &caller, AccessRules::CollectionAccess access,
                                  const Confinement &confinement,
                                  std::function<QByteArray(const StoredDocument &)> encode) {
    // A confined query reads only what confines it: neither its answer nor the time it takes
    // depends on documents the caller cannot read.
    const bool isConfined = access == AccessRules::CollectionAccess::Confined;
    // The bound keeps replyFrameBytes for what surrounds the matches, clamped at zero, so a tiny
    // m_maxReplyBytes stops at the first match.
    auto result = executeQuery(
        m_storage, parent, query, m_rootName, isConfined ? &confinement : nullptr,
        readCheck(caller, access),
        ReplyBound{std::max<qint64>(0, m_maxReplyBytes - replyFrameBytes), std::move(encode)});
    // The work is counted whatever the outcome, including refused, failed and over-budget queries.
    m_documentsRead += result.documentsRead;
    m_valuesCompared += result.valuesCompared;
    // A refusal is reported first, then a storage failure, then the budget, so a refused query is
    // never told apart by its cost.
    if (result.isRefused)
        return permissionDenied();
    if (result.hasFailed)
        return googleError(500, u"INTERNAL"_s, u"Reading the documents failed."_s);
    if (result.isOverBudget)
        return invalidArgument(
            u"The query takes more work than one query may: it reads more than %1 documents "
            "that it does not return, or compares more than %2 values. Narrow it with "
            "equality, IN or range filters, or with a limit."_s.arg(maxQueryDocumentsLeftOut)
                .arg(maxQueryValuesCompared));
    return result;
}

HttpReply FirestoreService::replyTooLarge() const {
    return invalidArgument(u"The query's answer is larger than one reply may be (%1 bytes). "
                           "Narrow it with filters, or read it in pages with a limit and a "
                           "cursor."_s.arg(m_maxReplyBytes));
}

HttpReply FirestoreService::runQuery(const QJsonObject &body, const Caller &caller,
                                     const QString &parent) {
    QString error;
    if (!body.value("structuredQuery"_L1).isObject())
        return invalidArgument(u"A structuredQuery is required."_s);
    const auto query = parseStructuredQuery(body.value("structuredQuery"_L1).toObject(), error);
    if (!query || !isWithinFieldLimit(*query, error))
        return invalidArgument(error);

    const auto transaction = readTransaction(body);
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;
    const QString transactionId = std::get<QString>(transaction);

    Confinement confinement;
    // The scope holds only what the query's own filters confine it to. When the rules allow the
    // query by those constraints, they fill `confinement`, which runAllowedQuery uses only when
    // the access is Confined.
    const auto access =
        m_rules.collectionAccess(caller, queryScope(parent, *query, m_rootName), &confinement);
    if (access == AccessRules::CollectionAccess::Denied)
        return permissionDenied();
    const QString time = readTime();
    auto found = runAllowedQuery(
        parent, *query, caller, access, confinement, [&](const StoredDocument &document) {
            return compactJson(QJsonObject{{u"document"_s, documentJson(document, query->select)},
                                           {u"readTime"_s, time}});
        });
    if (const auto *reply = std::get_if<HttpReply>(&found))
        return *reply;
    const auto &result = std::get<QueryResult>(found);
    // runQuery has no pages, so an answer past the bound fails as a whole instead of being cut.
    if (result.isOverReplyBound)
        return replyTooLarge();
    for (const auto &document : result.documents)
        recordRead(transactionId, document.path, document);
    // The reply is a JSON array: the new transaction first, when one was asked for, then one entry
    // per match. With no match, a lone readTime entry follows, so no matches with a new
    // transaction gives [{"transaction":…},{"readTime":…}].
    QList<QByteArray> parts;
    if (body.contains("newTransaction"_L1))
        parts.append(compactJson(QJsonObject{{u"transaction"_s, transactionId}}));
    parts += result.encoded;
    if (result.documents.isEmpty())
        parts.append(compactJson(QJsonObject{{u"readTime"_s, time}}));
    HttpReply reply;
    reply.body = joined("[", parts, "]");
    return reply;
}

HttpReply FirestoreService::batchGet(const QJsonObject &body, const Caller &caller) {
    QString error;
    if (!body.value("documents"_L1).isArray())
        return invalidArgument(u"Invalid value at 'documents': expected a list of names."_s);
    std::optional<QList<QStringList>> mask;
    if (body.contains("mask"_L1)) {
        // A `mask` key without `fieldPaths` reads as an empty list of paths, not as no mask.
        mask = parsePaths(body.value("mask"_L1).toObject().value("fieldPaths"_L1), error);
        if (!mask)
            return invalidArgument(error);
    }
    const auto transaction = readTransaction(body);
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;
    const QString transactionId = std::get<QString>(transaction);
    QList<std::pair<QString, std::optional<StoredDocument>>> found;
    // Every name is checked and read before anything is answered, so a single refused or malformed
    // name refuses the whole batch, and no read is recorded.
    for (const auto &entry : body.value("documents"_L1).toArray()) {
        const auto path =
            entry.isString() ? pathFromName(entry.toString(), true, error) : std::nullopt;
        if (!path)
            return invalidArgument(error.isEmpty() ? u"Invalid document name."_s : error);
        if (!m_rules.mayRead(caller, *path))
            return permissionDenied();
        const auto document = m_storage.document(*path);
        if (!m_rules.allows(caller, AccessRules::Operation::Read, *path, document))
            return permissionDenied();
        found.append({*path, document});
    }
    const QString time = readTime();
    QJsonArray answer;
    if (body.contains("newTransaction"_L1))
        answer.append(QJsonObject{{u"transaction"_s, transactionId}});
    // Reads are recorded in the order of the request, and missing documents are recorded as 0, so
    // their creation aborts the transaction.
    for (const auto &[path, document] : found) {
        recordRead(transactionId, path, document);
        if (document)
            answer.append(
                QJsonObject{{u"found"_s, documentJson(*document, mask)}, {u"readTime"_s, time}});
        else
            answer.append(QJsonObject{{u"missing"_s, QString(m_rootName + u'/' + path)},
                                      {u"readTime"_s, time}});
    }
    return HttpReply::json(answer);
}

FirestoreService::Staged FirestoreService::commit(const QJsonObject &body, const Caller &caller,
                                                  Trial trial) {
    const QJsonValue writesJson = body.value("writes"_L1);
    // Absent writes give an empty list, which commits nothing yet still ends a given transaction.
    if (!writesJson.isUndefined() && !writesJson.isArray())
        return invalidArgument(u"Invalid value at 'writes': expected a list of writes."_s);
    // The count is checked before any write is parsed.
    if (writesJson.toArray().size() > maxWritesPerCommit)
        return invalidArgument(u"maximum %1 writes allowed per request"_s.arg(maxWritesPerCommit));
    QList<DocumentWrite> writes;
    const auto names = [this](const QString &name, QString &error) {
        return pathFromName(name, true, error);
    };
    QHash<QString, qsizetype> transforms; // of each document
    for (const auto &entry : writesJson.toArray()) {
        if (!entry.isObject())
            return invalidArgument(u"Invalid value at 'writes': expected objects."_s);
        auto parsed = parseWrite(entry.toObject(), names);
        if (const auto *error = std::get_if<QString>(&parsed))
            return invalidArgument(*error);
        const auto &write = writes.emplace_back(std::get<DocumentWrite>(std::move(parsed)));
        // Transforms are summed per path across writes: two writes of one document with 300
        // transforms each reach 600 and are refused.
        if ((transforms[write.path] += write.transforms.size()) > maxTransformsPerDocument)
            return invalidArgument(u"maximum %1 field transforms allowed per document"_s.arg(
                maxTransformsPerDocument));
    }
    // A commit uses only an existing transaction; `newTransaction` is not read here.
    const auto transaction = transactionFrom(body.value("transaction"_L1).toString());
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;
    return prepared(
        std::move(writes), caller, std::get<QString>(transaction),
        [](const CommitResult &committed) {
            return HttpReply::json(
                QJsonObject{{u"writeResults"_s, committed.writeResults},
                            {u"commitTime"_s, fv::formatTimestamp(committed.commitTime)}});
        },
        trial);
}

HttpReply FirestoreService::beginTransaction(const QJsonObject &body) {
    const QJsonObject options = body.value("options"_L1).toObject();
    return HttpReply::json(
        QJsonObject{{u"transaction"_s, newTransaction(options.contains("readOnly"_L1))}});
}

HttpReply FirestoreService::rollback(const QJsonObject &body) {
    const QString id = body.value("transaction"_L1).toString();
    std::lock_guard lock(m_transactionsMutex);
    // An unknown or already taken id gets the same reply as an expired one.
    if (id.isEmpty() || !m_transactions.remove(id))
        return invalidArgument(u"Transaction is invalid or has expired."_s);
    return HttpReply::json(QJsonObject());
}

std::optional<HttpReply> FirestoreService::applyTrusted(const QList<DocumentWrite> &writes) {
    // With no caller, every rules check and the value check in applyWrites are skipped. Only a
    // refusal or failure is passed on; the commit result is dropped.
    auto result = applyWrites(writes, nullptr, QString());
    if (auto *reply = std::get_if<HttpReply>(&result))
        return *reply;
    return std::nullopt;
}

std::variant<FirestoreService::CommitResult, HttpReply>
FirestoreService::applyWrites(const QList<DocumentWrite> &writes, const Caller *caller,
                              const QString &transactionId, Outcome outcome,
                              const TriedChange *tried, TriedChange *found) {
    // Checks, reads and writes under the write lock: no other change comes in between. A trial
    // reads one moment's view instead, and what it decides is decided again under the lock.
    const bool isStored = outcome == Outcome::Store;
    std::optional<Storage::Transaction> change;
    std::optional<Storage::ReadSnapshot> snapshot;
    if (isStored) {
        change.emplace(m_storage);
        if (!change->isOpen())
            return googleError(503, u"UNAVAILABLE"_s, u"The database is not available."_s);
    } else {
        snapshot.emplace(m_storage);
    }
    if (!transactionId.isEmpty()) {
        // Taken by the commit that stores it: another commit of it finds it gone.
        const auto transaction = [&]() -> std::optional<Transaction> {
            std::lock_guard lock(m_transactionsMutex);
            if (!m_transactions.contains(transactionId))
                return std::nullopt;
            // A stored commit takes the transaction out before it checks anything, so it ends even
            // when the commit fails. A trial only copies it.
            return isStored ? m_transactions.take(transactionId)
                            : m_transactions.value(transactionId);
        }();
        if (!transaction)
            return invalidArgument(u"Transaction is invalid or has expired."_s);
        // A read-only transaction may still commit with no writes.
        if (transaction->readOnly && !writes.isEmpty())
            return invalidArgument(u"Cannot modify entities in a read-only transaction."_s);
        // A document read at version 5 that is now at 8 aborts the whole commit.
        for (auto it = transaction->reads.constBegin(); it != transaction->reads.constEnd(); ++it) {
            if (m_storage.updateTime(it.key()) != it.value())
                return aborted();
        }
    }

    CommitResult result;
    const auto committed = [&]() -> std::variant<CommitResult, HttpReply> {
        // Needs the write transaction opened above, so it is called only when the change is
        // stored.
        if (!change->commit())
            return googleError(500, u"INTERNAL"_s, u"Committing the writes failed."_s);
        return result;
    };
    // A trial is reused only when every version it read is unchanged and no transform set a server
    // time: that time sits inside field values, which restamping cannot reach.
    if (tried && !tried->holdsCommitTime && isAsRead(tried->versionsRead)) {
        auto documents = tried->documents;
        result = restamped(*tried, documents);
        if (auto failure = writeDocuments(documents))
            return *std::move(failure);
        return committed();
    }
    // A trial's time too is one that no other change takes, so that a store of what it found
    // tells the times it gave from those the documents had.
    result.commitTime = m_storage.nextTimestamp();
    CommitWeight weight;
    // Later writes of one commit see the effect of earlier ones.
    QMap<QString, std::optional<StoredDocument>> pending;
    QHash<QString, qint64> versionsRead;
    // Paths already written in this commit come from `pending` and are not read again.
    // versionsRead keeps the stored version of each path the first time it is read, which isAsRead
    // compares later.
    auto current = [&](const QString &path) -> std::optional<StoredDocument> {
        if (const auto it = pending.constFind(path); it != pending.constEnd())
            return *it;
        auto document = m_storage.document(path);
        versionsRead.insert(path, document ? document->updateTime : 0);
        return document;
    };

    for (const auto &write : writes) {
        const QString name = m_rootName + u'/' + write.path;
        const auto existing = current(write.path);
        // A verify only tests access and preconditions. It writes nothing and answers an empty
        // result.
        if (write.kind == DocumentWrite::Kind::Verify) {
            if (caller &&
                !m_rules.allows(*caller, AccessRules::Operation::Read, write.path, existing))
                return permissionDenied();
            if (write.exists && *write.exists != existing.has_value())
                return failedPrecondition(*write.exists
                                              ? u"No document to verify: %1"_s.arg(name)
                                              : u"Document already exists: %1"_s.arg(name));
            if (write.updateTime && (!existing || existing->updateTime != *write.updateTime))
                return failedPrecondition(
                    u"The document %1 changed after it was read."_s.arg(name));
            result.writeResults.append(QJsonObject());
            continue;
        }
        // Update or Create depends on whether the document exists at this point of the commit,
        // counting earlier writes in the same commit.
        const auto operation = write.kind == DocumentWrite::Kind::Delete
                                   ? AccessRules::Operation::Delete
                               : existing ? AccessRules::Operation::Update
                                          : AccessRules::Operation::Create;
        // Refused before any work, and before a precondition could tell what exists.
        if (caller && !m_rules.allowsPath(*caller, operation, write.path, existing))
            return permissionDenied();
        if (write.exists && *write.exists && !existing)
            return notFound(u"No document to update: %1"_s.arg(name));
        if (write.exists && !*write.exists && existing)
            return googleError(409, u"ALREADY_EXISTS"_s,
                               u"Document already exists: %1"_s.arg(name));
        if (write.updateTime && (!existing || existing->updateTime != *write.updateTime))
            return failedPrecondition(u"the stored version (%1) does not match the required base "
                                      "version (%2)"_s.arg(existing ? existing->updateTime : 0)
                                          .arg(*write.updateTime));

        if (write.kind == DocumentWrite::Kind::Delete) {
            // Removing a document's index entries is work as writing them is.
            if (existing) {
                if (auto refused = weight.add(write.path, existing->fields))
                    return *std::move(refused);
            }
            pending.insert(write.path, std::nullopt);
            result.writeResults.append(QJsonObject());
            continue;
        }

        QJsonObject fields;
        // An update without a mask replaces all fields. Otherwise the stored fields, or none, are
        // the base, and applyMask brings in the masked paths from the request.
        if (write.kind == DocumentWrite::Kind::Update && !write.mask) {
            fields = write.fields;
        } else {
            fields = existing ? existing->fields : QJsonObject();
            if (write.mask)
                fv::applyMask(fields, write.fields, *write.mask);
        }
        // Transforms run after the mask and use this commit's time. `weight` counts their work
        // along with the writes.
        auto transformed =
            applyTransforms(fields, write.transforms, name, write.path, result.commitTime, weight);
        if (auto *refused = std::get_if<HttpReply>(&transformed))
            return std::move(*refused);
        const QJsonArray &transformResults = std::get<QJsonArray>(transformed);
        // Depth is checked after the transforms, which can nest values deeper than the request
        // did.
        if (!fv::withinDepth(fields))
            return invalidArgument(u"Document '%1' would nest maps and arrays more than %2 "
                                   "levels deep."_s.arg(name)
                                       .arg(fv::maxDepth));

        // allowsPath refused early on the path alone. This check sees the fields the document
        // would hold.
        if (caller && !m_rules.allows(*caller, operation, write.path, existing, fields))
            return permissionDenied();
        if (caller) {
            if (const auto refused = AccessRules::refusedValues(write.path, existing, fields))
                return invalidArgument(*refused);
        }
        // The size counts the fields, the path's UTF-8 bytes and 16 more: a 7-byte path such as
        // "users/a" adds 23 bytes to the fields.
        const qint64 size = fv::storedSize(fields) + write.path.toUtf8().size() + 16;
        if (size > maxDocumentBytes)
            return documentTooLarge(name, size);
        if (auto refused = weight.add(write.path, fields))
            return *std::move(refused);

        StoredDocument stored;
        stored.path = write.path;
        stored.fields = fields;
        stored.createTime = existing ? existing->createTime : result.commitTime;
        // A write that changes nothing keeps the document's version.
        stored.updateTime =
            existing && existing->fields == fields ? existing->updateTime : result.commitTime;
        pending.insert(write.path, stored);
        QJsonObject writeResult{{u"updateTime"_s, fv::formatTimestamp(stored.updateTime)}};
        if (!transformResults.isEmpty())
            writeResult.insert(u"transformResults"_s, transformResults);
        result.writeResults.append(writeResult);
    }

    // A trial writes nothing. When asked, it hands over the documents it would store, the versions
    // it read and its result, for store to reuse.
    if (!isStored) {
        if (found) {
            found->documents = std::move(pending);
            found->versionsRead = std::move(versionsRead);
            found->result = result;
            found->holdsCommitTime =
                std::any_of(writes.cbegin(), writes.cend(), [](const DocumentWrite &write) {
                    return std::any_of(write.transforms.cbegin(), write.transforms.cend(),
                                       [](const DocumentWrite::FieldTransform &transform) {
                                           return transform.op ==
                                                  DocumentWrite::FieldTransform::Op::ServerTime;
                                       });
                });
        }
        return result;
    }
    // Writes in path order (QMap sorts its keys), then commits. A failed write returns before the
    // commit.
    if (auto failure = writeDocuments(pending))
        return *std::move(failure);
    return committed();
}

std::optional<HttpReply>
FirestoreService::writeDocuments(const QMap<QString, std::optional<StoredDocument>> &documents) {
    for (auto it = documents.constBegin(); it != documents.constEnd(); ++it) {
        // An empty entry stands for a removal of its path.
        const bool ok = it.value() ? m_storage.write(*it.value()) : m_storage.remove(it.key());
        if (!ok)
            return googleError(500, u"INTERNAL"_s, u"Writing the document failed."_s);
    }
    return std::nullopt;
}

bool FirestoreService::isAsRead(const QHash<QString, qint64> &versionsRead) const {
    for (auto it = versionsRead.constBegin(); it != versionsRead.constEnd(); ++it) {
        // A missing document was recorded as 0, so it must still be missing for the versions to
        // hold.
        if (m_storage.updateTime(it.key()) != it.value())
            return false;
    }
    return true;
}

FirestoreService::CommitResult
FirestoreService::restamped(const TriedChange &tried,
                            QMap<QString, std::optional<StoredDocument>> &documents) {
    const qint64 triedTime = tried.result.commitTime;
    // The trial's time is replaced by a new one from nextTimestamp, which no other change takes.
    CommitResult result{tried.result.writeResults, m_storage.nextTimestamp()};
    const QString triedText = fv::formatTimestamp(triedTime);
    for (auto &&entry : result.writeResults) {
        QJsonObject writeResult = entry.toObject();
        // Only results that carry the trial's time are changed. A write that kept an older version
        // keeps it.
        if (writeResult.value("updateTime"_L1).toString() == triedText) {
            writeResult.insert(u"updateTime"_s, fv::formatTimestamp(result.commitTime));
            entry = writeResult;
        }
    }
    for (auto &document : documents) {
        if (!document)
            continue;
        // Since no other change holds the trial's time, equality picks out exactly the times the
        // trial set. With trial time 100 and new time 105, a document created in the trial gets
        // 105 for both, while an updateTime of 40 stays 40.
        for (qint64 *time : {&document->createTime, &document->updateTime}) {
            if (*time == triedTime)
                *time = result.commitTime;
        }
    }
    return result;
}

} // namespace tavrix::local_services
