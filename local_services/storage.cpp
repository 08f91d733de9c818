#include "storage.h"

#include "firestore/firestore_index.h"
#include "gym_entries.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

Q_LOGGING_CATEGORY(lcStorage, "tavrix.local_services.storage")

const char *const schema[] = {
    "CREATE TABLE IF NOT EXISTS documents ("
    " path TEXT PRIMARY KEY NOT NULL,"
    " parent TEXT NOT NULL,"
    " collection_id TEXT NOT NULL,"
    " fields TEXT NOT NULL,"
    " create_time INTEGER NOT NULL,"
    " update_time INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS documents_by_collection ON documents (parent, collection_id)",
    "CREATE INDEX IF NOT EXISTS documents_by_group ON documents (collection_id)",
    // One row per field path of a document, and one for its name (field "__name__"): queries
    // filter and order on `key` without reading the documents.
    "CREATE TABLE IF NOT EXISTS field_keys ("
    " path TEXT NOT NULL,"
    " field TEXT NOT NULL,"
    " collection_id TEXT NOT NULL,"
    " parent TEXT NOT NULL,"
    " key BLOB NOT NULL,"
    " name_key BLOB NOT NULL,"
    " PRIMARY KEY (path, field)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS field_keys_in_order"
    " ON field_keys (collection_id, parent, field, key, name_key)",
    // One row per distinct element of each array of a document: the documents whose array holds
    // a value are found without reading the others.
    "CREATE TABLE IF NOT EXISTS array_keys ("
    " path TEXT NOT NULL,"
    " field TEXT NOT NULL,"
    " collection_id TEXT NOT NULL,"
    " parent TEXT NOT NULL,"
    " key BLOB NOT NULL,"
    " PRIMARY KEY (path, field, key)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS array_keys_by_element"
    " ON array_keys (collection_id, field, key, parent)",
    // One row per gym named by the entries of a member document (`users/<id>`): one gym's
    // members are found without reading the other gyms' ones.
    "CREATE TABLE IF NOT EXISTS member_gyms ("
    " gym TEXT NOT NULL,"
    " code INTEGER NOT NULL,"
    " path TEXT NOT NULL,"
    " PRIMARY KEY (gym, code, path)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS member_gyms_by_path ON member_gyms (path)",
    "CREATE TABLE IF NOT EXISTS accounts ("
    " uid TEXT PRIMARY KEY NOT NULL,"
    " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " password_hash TEXT NOT NULL,"
    " display_name TEXT NOT NULL DEFAULT '',"
    " photo_url TEXT NOT NULL DEFAULT '',"
    " email_verified INTEGER NOT NULL DEFAULT 0,"
    " disabled INTEGER NOT NULL DEFAULT 0,"
    " created_at INTEGER NOT NULL,"
    " last_login_at INTEGER NOT NULL DEFAULT 0,"
    " password_updated_at INTEGER NOT NULL,"
    " valid_since INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS refresh_tokens ("
    " token_hash TEXT PRIMARY KEY NOT NULL,"
    " uid TEXT NOT NULL,"
    " auth_time INTEGER NOT NULL,"
    " created_at INTEGER NOT NULL)",
    // Reset codes by their SHA-256 digest: the codes themselves are only in the mails. The
    // tables of earlier versions kept them in clear; they are dropped.
    "DROP TABLE IF EXISTS password_reset_outbox",
    "DROP TABLE IF EXISTS used_oob_codes",
    "CREATE TABLE IF NOT EXISTS password_reset_codes ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " code_hash TEXT NOT NULL UNIQUE,"
    " email TEXT NOT NULL COLLATE NOCASE,"
    " created_at INTEGER NOT NULL,"
    " used_at INTEGER)",
    "CREATE INDEX IF NOT EXISTS password_reset_codes_by_email"
    " ON password_reset_codes (email, created_at)",
    "CREATE TABLE IF NOT EXISTS push_outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " sender_uid TEXT NOT NULL,"
    " gym TEXT NOT NULL,"
    " token TEXT NOT NULL,"
    " title TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS email_outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " sender_uid TEXT NOT NULL,"
    " bulk_email_id TEXT NOT NULL,"
    " chunk_index INTEGER NOT NULL,"
    " recipient TEXT NOT NULL,"
    " subject TEXT NOT NULL,"
    " content TEXT NOT NULL,"
    " content_type TEXT NOT NULL,"
    " created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS remote_files ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " content TEXT NOT NULL)",
};

// Owner read and write only; applied to a new database file, and on every open to it and its -wal
// and -shm files.
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

/// PRAGMA user_version: the version of the index tables beside the documents; a database of an
/// earlier one is indexed again on open. 1: field keys; 2: array elements; 3: the gyms of each
/// member.
constexpr int schemaVersion = 3;

// Its columns are in the order readDocument reads them.
const QString selectDocument =
    u"SELECT path, fields, create_time, update_time FROM documents WHERE path = ?"_s;
const QString deleteKeys = u"DELETE FROM field_keys WHERE path = ?"_s;
const QString deleteElementKeys = u"DELETE FROM array_keys WHERE path = ?"_s;
const QString deleteMemberGyms = u"DELETE FROM member_gyms WHERE path = ?"_s;
const QString insertKey = u"INSERT INTO field_keys (path, field, collection_id, parent, key,"
                          " name_key) VALUES (?, ?, ?, ?, ?, ?)"_s;
const QString insertElementKey = u"INSERT INTO array_keys (path, field, collection_id, parent,"
                                 " key) VALUES (?, ?, ?, ?, ?)"_s;

// Reads columns by position, so every SELECT given to it or to scan must list path, fields,
// create_time and update_time in that order. Fields that do not parse give an empty object.
// storedBytes is the length of the stored JSON text.
StoredDocument readDocument(const QSqlQuery &query) {
    StoredDocument document;
    document.path = query.value(0).toString();
    const QByteArray fields = query.value(1).toByteArray();
    document.fields = QJsonDocument::fromJson(fields).object();
    document.storedBytes = fields.size();
    document.createTime = query.value(2).toLongLong();
    document.updateTime = query.value(3).toLongLong();
    return document;
}

} // namespace

// Example: in "gyms/g1/rooms/r1" the last slash is at 13 and the one before at 7, so parent is
// "gyms/g1" and collectionId is mid(8, 5) = "rooms". For "users/u1" there is no earlier slash,
// collectionStart is -1, parent is empty and collectionId is "users".
void splitPath(const QString &path, QString &parent, QString &collectionId) {
    const qsizetype last = path.lastIndexOf(u'/');
    const qsizetype collectionStart = last > 0 ? path.lastIndexOf(u'/', last - 1) : -1;
    // Never a null text: SQLite would store NULL instead of the empty root parent.
    parent = collectionStart < 0 ? u""_s : path.left(collectionStart);
    collectionId = path.mid(collectionStart + 1, last - collectionStart - 1);
}

// The UUID keeps apart the connection names of two Storage objects, since Qt connection names are
// process-wide.
Storage::Storage()
    : m_connection(u"tavrix-local-services-"_s +
                   QUuid::createUuid().toString(QUuid::WithoutBraces)) {
}

// This thread's connection is released normally; any still listed belong to threads that never
// released theirs. Their cached statements are dropped first so that removeDatabase finds no query
// on them.
Storage::~Storage() {
    releaseThreadConnection();
    std::lock_guard lock(m_namesMutex);
    for (auto &connection : m_connections) {
        qCWarning(lcStorage) << "a thread ended without giving back its connection";
        connection.statements.clear();
        QSqlDatabase::removeDatabase(connection.name);
    }
}

// The current thread object's address, in hex, makes each thread get and reuse its own connection.
QString Storage::connectionName() const {
    return m_connection + u'-' +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

// An existing file is never recreated (NewOnly), so its data stays. The schema statements are
// idempotent and can run on every open.
bool Storage::open(const QString &filePath, QString &error) {
    m_filePath = filePath;
    // Created readable by the user alone before SQLite opens it: the -wal and -shm files that
    // SQLite makes take the database file's mode.
    if (!QFile::exists(filePath)) {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
            error = u"cannot create %1: %2"_s.arg(filePath, file.errorString());
            return false;
        }
    }
    QSqlDatabase db = database();
    if (!db.isOpen()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(u"PRAGMA journal_mode=WAL"_s)) {
        error = query.lastError().text();
        return false;
    }
    for (const char *statement : schema) {
        if (!query.exec(QString::fromLatin1(statement))) {
            error = query.lastError().text();
            return false;
        }
    }
    // Files of an earlier run may carry wider modes.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString path = filePath + QLatin1String(suffix);
        if (QFile::exists(path))
            QFile::setPermissions(path, ownerOnly);
    }
    // Reindexing happens only when the version is read and is lower. A new database reads 0 and is
    // indexed at once, which for no documents only stamps the version.
    if (query.exec(u"PRAGMA user_version"_s) && query.next() &&
        query.value(0).toInt() < schemaVersion && !indexExistingDocuments(error))
        return false;
    // MAX over no rows is NULL and reads as 0. Seeding from the newest stored time keeps new
    // timestamps above every stored one.
    if (query.exec(u"SELECT MAX(update_time) FROM documents"_s) && query.next())
        m_lastTimestamp = query.value(0).toLongLong();
    return true;
}

// Clears and recomputes all index rows and stamps user_version in one transaction. If any step
// fails, change rolls all of it back on return, and the next open tries again.
bool Storage::indexExistingDocuments(QString &error) {
    Transaction change(*this);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!change.isOpen() || !query.exec(u"DELETE FROM field_keys"_s) ||
        !query.exec(u"DELETE FROM array_keys"_s) || !query.exec(u"DELETE FROM member_gyms"_s) ||
        !query.exec(u"SELECT path, fields, create_time, update_time FROM documents"_s)) {
        error = u"cannot index the stored documents: %1"_s.arg(query.lastError().text());
        return false;
    }
    while (query.next()) {
        const StoredDocument document = readDocument(query);
        QString parent;
        QString collectionId;
        splitPath(document.path, parent, collectionId);
        if (!writeKeys(document, parent, collectionId)) {
            error = u"cannot index the stored documents: %1"_s.arg(m_lastError);
            return false;
        }
    }
    query.finish();
    if (!query.exec(u"PRAGMA user_version = %1"_s.arg(schemaVersion)) || !change.commit()) {
        error = u"cannot index the stored documents: %1"_s.arg(query.lastError().text());
        return false;
    }
    return true;
}

// The connection is registered before it opens, so releaseThreadConnection removes it even after a
// failed open. That failure is only logged; the closed handle is returned for callers to check.
// The busy timeout makes a statement wait up to 5 s for another connection's lock instead of
// failing at once.
QSqlDatabase Storage::database() const {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    {
        std::lock_guard lock(m_namesMutex);
        m_connections.insert(name, ThreadConnection{name, {}});
    }
    db.setDatabaseName(m_filePath);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open()) {
        qCCritical(lcStorage) << "cannot open the database:" << db.lastError().text();
        return db;
    }
    QSqlQuery query(db);
    for (const char *statement : {"PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        if (!query.exec(QString::fromLatin1(statement)))
            qCCritical(lcStorage) << statement << "failed:" << query.lastError().text();
    }
    return db;
}

// Releasing the result set keeps the cached statement from holding an open read between uses.
Storage::Statement::~Statement() {
    if (m_query)
        m_query->finish();
}

// use_count counts the cache entry and the local query. Above 2, another Statement of this thread
// still uses it, as when a scan visitor runs the same SQL. That caller gets a fresh, uncached
// statement, leaving the outer one's bindings and rows untouched. A failed prepare is returned but
// not cached, so the next call tries again.
Storage::Statement Storage::prepared(const QString &sql) const {
    const QString name = connectionName();
    std::shared_ptr<QSqlQuery> query;
    {
        std::lock_guard lock(m_namesMutex);
        auto connection = m_connections.find(name);
        if (connection != m_connections.end())
            query = connection->statements.value(sql);
    }
    // In use by an outer handle of this thread: a statement of its own for this one.
    if (query && query.use_count() > 2)
        query.reset();
    if (!query) {
        query = std::make_shared<QSqlQuery>(database());
        query->setForwardOnly(true);
        if (!query->prepare(sql)) {
            qCCritical(lcStorage) << "cannot prepare" << sql << ":" << query->lastError().text();
            return Statement(std::move(query));
        }
        std::lock_guard lock(m_namesMutex);
        auto connection = m_connections.find(name);
        // An entry held by an outer handle stays the cached one.
        if (connection != m_connections.end() && !connection->statements.contains(sql))
            connection->statements.insert(sql, query);
    }
    return Statement(std::move(query));
}

// Erasing the entry destroys the cached statements before the connection goes. db lives in its own
// block so no handle remains when removeDatabase runs.
void Storage::releaseThreadConnection() const {
    const QString name = connectionName();
    {
        std::lock_guard lock(m_namesMutex);
        auto connection = m_connections.find(name);
        if (connection == m_connections.end())
            return;
        // Statements end before their connection.
        m_connections.erase(connection);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A failing query counts as not empty.
bool Storage::isEmpty() const {
    QSqlQuery query(database());
    if (!query.exec(
            u"SELECT (SELECT COUNT(*) FROM documents) + (SELECT COUNT(*) FROM accounts)"_s) ||
        !query.next())
        return false;
    return query.value(0).toLongLong() == 0;
}

// Only the outermost Transaction begins a database transaction, with BEGIN IMMEDIATE so the write
// lock is taken at once. Inner ones open savepoints named by depth, e.g. nested1 inside the
// outermost. The depth rises only if the start succeeded, so a failed Transaction leaves it as it
// was, and its commit returns false.
Storage::Transaction::Transaction(Storage &storage)
    : m_storage(storage)
    , m_lock(storage)
    , m_depth(storage.m_transactionDepth) {
    QSqlQuery query(m_storage.database());
    if (m_depth == 0) {
        ++m_storage.m_changesStarted;
        // A change of two documents of 20,000 fields rewrites megabytes of index pages: in
        // SQLite's default cache of 2 MB they spilled and were read back again and again, which
        // held the write lock for seconds. A connection that writes keeps up to 32 MB.
        query.exec(u"PRAGMA cache_size = -32768"_s);
    }
    m_open = query.exec(m_depth == 0 ? u"BEGIN IMMEDIATE"_s : u"SAVEPOINT nested%1"_s.arg(m_depth));
    if (!m_open) {
        m_storage.m_lastError = query.lastError().text();
        qCCritical(lcStorage) << "cannot start a transaction:" << m_storage.m_lastError;
        return;
    }
    ++m_storage.m_transactionDepth;
}

// Whatever was not committed is undone when the Transaction leaves scope, so an early return rolls
// back.
Storage::Transaction::~Transaction() {
    if (m_open)
        end("ROLLBACK", "ROLLBACK TO nested%1");
}

// A failed COMMIT or RELEASE rolls back and closes this Transaction. Only the outermost commit
// turns a noted administrator change into a new version.
bool Storage::Transaction::commit() {
    if (!m_open)
        return false;
    QSqlQuery query(m_storage.database());
    const bool ok = query.exec(m_depth == 0 ? u"COMMIT"_s : u"RELEASE nested%1"_s.arg(m_depth));
    if (!ok) {
        m_storage.m_lastError = query.lastError().text();
        qCCritical(lcStorage) << "commit failed:" << m_storage.m_lastError;
        end("ROLLBACK", "ROLLBACK TO nested%1");
        return false;
    }
    m_open = false;
    --m_storage.m_transactionDepth;
    if (m_depth == 0 && m_storage.m_administratorsChanged) {
        // Readers that derived something from the earlier version now see it is stale.
        m_storage.m_administratorsChanged = false;
        ++m_storage.m_administratorsVersion;
    }
    return true;
}

// ROLLBACK TO undoes a savepoint's changes but keeps it open, so RELEASE then removes it while the
// outer transaction goes on. Failures here go unreported.
void Storage::Transaction::end(const char *outer, const char *inner) {
    QSqlQuery query(m_storage.database());
    if (m_depth == 0) {
        query.exec(QString::fromLatin1(outer));
    } else {
        query.exec(QString::fromLatin1(inner).arg(m_depth));
        query.exec(u"RELEASE nested%1"_s.arg(m_depth));
    }
    m_open = false;
    --m_storage.m_transactionDepth;
}

// A plain BEGIN is deferred: the first read fixes the state that every read until the destructor
// sees.
Storage::ReadSnapshot::ReadSnapshot(const Storage &storage)
    : m_storage(storage) {
    QSqlQuery query(m_storage.database());
    // Refused inside a transaction of this connection, whose view the reads then share.
    m_open = query.exec(u"BEGIN"_s);
}

Storage::ReadSnapshot::~ReadSnapshot() {
    if (!m_open)
        return;
    // Never left open: this thread's later reads would see this moment for ever.
    QSqlQuery query(m_storage.database());
    if (!query.exec(u"COMMIT"_s))
        query.exec(u"ROLLBACK"_s);
}

// The mutex makes these times strictly increasing across threads. Two calls in one millisecond
// with now = 1,000,000,000 give 1,000,000,000 and 1,000,000,001, and a clock set back still yields
// the last value + 1.
qint64 Storage::nextTimestamp() {
    std::lock_guard lock(m_timeMutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    m_lastTimestamp = std::max(now, m_lastTimestamp + 1);
    return m_lastTimestamp;
}

// 0 when the document is absent or the query fails.
qint64 Storage::updateTime(const QString &path) const {
    const Statement query = prepared(u"SELECT update_time FROM documents WHERE path = ?"_s);
    query->bindValue(0, path);
    return query->exec() && query->next() ? query->value(0).toLongLong() : 0;
}

// m_documentsLoaded counts each document read, here and in scan.
std::optional<StoredDocument> Storage::document(const QString &path) const {
    const Statement query = prepared(selectDocument);
    query->bindValue(0, path);
    if (!query->exec() || !query->next())
        return std::nullopt;
    ++m_documentsLoaded;
    return readDocument(*query);
}

// A null parent is bound as empty text to match the empty parent stored for top-level collections.
QList<StoredDocument> Storage::collection(const QString &parent,
                                          const QString &collectionId) const {
    QList<StoredDocument> documents;
    scan(u"SELECT path, fields, create_time, update_time FROM documents"
         " WHERE parent = ? AND collection_id = ?"_s,
         {parent.isNull() ? u""_s : parent, collectionId}, [&](StoredDocument &&document) {
             documents.append(std::move(document));
             return true;
         });
    return documents;
}

// CROSS JOIN makes SQLite use member_gyms as the outer table: rows come from its (gym, code, path)
// key, and each document is fetched by path.
QList<StoredDocument> Storage::membersOf(const QString &gym, qint64 code) const {
    QList<StoredDocument> documents;
    scan(u"SELECT d.path, d.fields, d.create_time, d.update_time FROM member_gyms AS g"
         " CROSS JOIN documents AS d ON d.path = g.path WHERE g.gym = ? AND g.code = ?"
         " ORDER BY g.path"_s,
         {gym, code}, [&](StoredDocument &&document) {
             documents.append(std::move(document));
             return true;
         });
    return documents;
}

bool Storage::isMemberOf(const QString &path, const QString &gym, qint64 code) const {
    const Statement query =
        prepared(u"SELECT 1 FROM member_gyms WHERE gym = ? AND code = ? AND path = ?"_s);
    query->bindValue(0, gym);
    query->bindValue(1, code);
    query->bindValue(2, path);
    return query->exec() && query->next();
}

// Each row goes to visit until visit returns false. The result is false only when the query fails,
// not when visit stops early.
bool Storage::scan(const QString &sql, const QVariantList &binds,
                   const std::function<bool(StoredDocument &&)> &visit) const {
    const Statement query = prepared(sql);
    for (qsizetype i = 0; i < binds.size(); ++i)
        query->bindValue(int(i), binds[i]);
    if (!query->exec()) {
        qCCritical(lcStorage) << "query failed:" << query->lastError().text();
        return false;
    }
    while (query->next()) {
        ++m_documentsLoaded;
        if (!visit(readDocument(*query)))
            break;
    }
    return true;
}

// Below the root, paths under parent are found by the range parent + "/" to parent + "0", since
// '0' follows '/'. substr, counting from 1, starts past "parent/", and the first segment of the
// rest is the id. Example: "gyms/g1" (7 characters) with path "gyms/g1/rooms/r1/a/b" gives
// "rooms/r1/a/b" from character 9, hence "rooms".
QStringList Storage::collectionIds(const QString &parent) const {
    QSqlQuery query(database());
    QStringList ids;
    if (parent.isEmpty()) {
        query.prepare(u"SELECT DISTINCT collection_id FROM documents WHERE parent = ''"_s);
    } else {
        query.prepare(u"SELECT DISTINCT substr(path, ?) FROM documents"
                      " WHERE path > ? AND path < ?"_s);
        query.addBindValue(parent.size() + 2);
        query.addBindValue(QString(parent + u'/'));
        query.addBindValue(QString(parent + u'0'));
    }
    if (query.exec()) {
        while (query.next()) {
            const QString rest = query.value(0).toString();
            const QString id = rest.section(u'/', 0, 0);
            if (!id.isEmpty() && !ids.contains(id))
                ids.append(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Only paths in the top-level admins collection count. Transaction::commit raises the version
// again at the outermost commit.
void Storage::noteChange(const QString &path) {
    if (path.startsWith("admins/"_L1)) {
        m_administratorsChanged = true;
        ++m_administratorsVersion;
    }
}

// For each index table, a document's old rows are deleted before its new ones go in, so a field or
// element it lost leaves no stale row. Each field row carries nameKey, and the name itself is
// indexed under firestore_index::nameField. ok skips the remaining statements after the first
// failure, and the last statement holding an error gives m_lastError.
bool Storage::writeKeys(const StoredDocument &document, const QString &parent,
                        const QString &collectionId) {
    const QByteArray nameKey = firestore_index::nameKey(document.path);
    const Statement remove = prepared(deleteKeys);
    remove->bindValue(0, document.path);
    bool ok = remove->exec();
    const Statement insert = prepared(insertKey);
    auto add = [&](const QString &field, const QByteArray &key) {
        insert->bindValue(0, document.path);
        insert->bindValue(1, field);
        insert->bindValue(2, collectionId);
        insert->bindValue(3, parent);
        insert->bindValue(4, key);
        insert->bindValue(5, nameKey);
        return insert->exec();
    };
    ok = ok && add(QString::fromLatin1(firestore_index::nameField), nameKey);
    for (const auto &[field, key] : firestore_index::fieldKeys(document.fields)) {
        if (!ok)
            break;
        ok = add(field, key);
    }
    const Statement removeElements = prepared(deleteElementKeys);
    removeElements->bindValue(0, document.path);
    ok = ok && removeElements->exec();
    const Statement insertElement = prepared(insertElementKey);
    for (const auto &[field, key] : firestore_index::arrayElementKeys(document.fields)) {
        if (!ok)
            break;
        insertElement->bindValue(0, document.path);
        insertElement->bindValue(1, field);
        insertElement->bindValue(2, collectionId);
        insertElement->bindValue(3, parent);
        insertElement->bindValue(4, key);
        ok = insertElement->exec();
    }
    const Statement removeGyms = prepared(deleteMemberGyms);
    removeGyms->bindValue(0, document.path);
    ok = ok && removeGyms->exec();
    const Statement insertGym =
        prepared(u"INSERT INTO member_gyms (gym, code, path) VALUES (?, ?, ?)"_s);
    if (parent.isEmpty() && collectionId == "users"_L1) {
        for (const gym_entries::GymKey &gym : gym_entries::gymsOf(document.fields)) {
            if (!ok)
                break;
            insertGym->bindValue(0, gym.name);
            insertGym->bindValue(1, gym.code);
            insertGym->bindValue(2, document.path);
            ok = insertGym->exec();
        }
    }
    if (!ok) {
        for (const Statement *statement :
             {&remove, &insert, &removeElements, &insertElement, &removeGyms, &insertGym}) {
            if ((*statement)->lastError().isValid())
                m_lastError = (*statement)->lastError().text();
        }
    }
    return ok;
}

// The fields are serialized once and parsed back before the database is touched. The document row
// and its index rows are written by separate statements, so only an enclosing Transaction makes
// them one change.
bool Storage::write(const StoredDocument &document) {
    QString parent;
    QString collectionId;
    splitPath(document.path, parent, collectionId);
    const QByteArray json = QJsonDocument(document.fields).toJson(QJsonDocument::Compact);
    // What cannot be read back is never stored: the document would read as empty.
    QJsonParseError parseError;
    QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        m_lastError = u"the document would not read back: %1"_s.arg(parseError.errorString());
        qCCritical(lcStorage) << "refused to write" << document.path << ":" << m_lastError;
        return false;
    }
    noteChange(document.path);
    const Statement query =
        prepared(u"INSERT INTO documents (path, parent, collection_id, fields, create_time,"
                 " update_time) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET"
                 " fields = excluded.fields, create_time = excluded.create_time,"
                 " update_time = excluded.update_time"_s);
    query->bindValue(0, document.path);
    query->bindValue(1, parent);
    query->bindValue(2, collectionId);
    query->bindValue(3, json);
    query->bindValue(4, document.createTime);
    query->bindValue(5, document.updateTime);
    if (!query->exec()) {
        m_lastError = query->lastError().text();
        qCCritical(lcStorage) << "writing" << document.path << "failed:" << m_lastError;
        return false;
    }
    if (!writeKeys(document, parent, collectionId)) {
        qCCritical(lcStorage) << "indexing" << document.path << "failed:" << m_lastError;
        return false;
    }
    return true;
}

// A path that does not exist succeeds, since the deletes match nothing. The first failing delete
// stops the rest.
bool Storage::remove(const QString &path) {
    noteChange(path);
    for (const QString &sql : {u"DELETE FROM documents WHERE path = ?"_s, deleteKeys,
                               deleteElementKeys, deleteMemberGyms}) {
        const Statement query = prepared(sql);
        query->bindValue(0, path);
        if (!query->exec()) {
            m_lastError = query->lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace tavrix::local_services
