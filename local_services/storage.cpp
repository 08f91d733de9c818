#include "storage.h"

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
    "CREATE TABLE IF NOT EXISTS password_reset_outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " email TEXT NOT NULL,"
    " oob_code TEXT NOT NULL,"
    " link TEXT NOT NULL,"
    " locale TEXT NOT NULL DEFAULT '',"
    " created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS used_oob_codes ("
    " oob_code TEXT PRIMARY KEY NOT NULL,"
    " used_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS push_outbox ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " sender_uid TEXT NOT NULL,"
    " gym TEXT NOT NULL,"
    " token TEXT NOT NULL,"
    " title TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS remote_files ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " content TEXT NOT NULL)",
};

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

StoredDocument readDocument(const QSqlQuery &query) {
    StoredDocument document;
    document.path = query.value(0).toString();
    document.fields = QJsonDocument::fromJson(query.value(1).toByteArray()).object();
    document.createTime = query.value(2).toLongLong();
    document.updateTime = query.value(3).toLongLong();
    return document;
}

} // namespace

void splitPath(const QString &path, QString &parent, QString &collectionId) {
    const qsizetype last = path.lastIndexOf(u'/');
    const qsizetype collectionStart = last > 0 ? path.lastIndexOf(u'/', last - 1) : -1;
    // Never a null text: SQLite would store NULL instead of the empty root parent.
    parent = collectionStart < 0 ? u""_s : path.left(collectionStart);
    collectionId = path.mid(collectionStart + 1, last - collectionStart - 1);
}

Storage::Storage()
    : m_connection(u"tavrix-local-services-"_s +
                   QUuid::createUuid().toString(QUuid::WithoutBraces)) {
}

Storage::~Storage() {
    releaseThreadConnection();
    std::lock_guard lock(m_namesMutex);
    for (const auto &name : std::as_const(m_connectionNames)) {
        qCWarning(lcStorage) << "a thread ended without giving back its connection";
        QSqlDatabase::removeDatabase(name);
    }
}

QString Storage::connectionName() const {
    return m_connection + u'-' +
           QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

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
    if (query.exec(u"SELECT MAX(update_time) FROM documents"_s) && query.next())
        m_lastTimestamp = query.value(0).toLongLong();
    return true;
}

QSqlDatabase Storage::database() const {
    const QString name = connectionName();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    {
        std::lock_guard lock(m_namesMutex);
        m_connectionNames.insert(name);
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

void Storage::releaseThreadConnection() const {
    const QString name = connectionName();
    {
        std::lock_guard lock(m_namesMutex);
        if (!m_connectionNames.remove(name))
            return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool Storage::isEmpty() const {
    QSqlQuery query(database());
    if (!query.exec(
            u"SELECT (SELECT COUNT(*) FROM documents) + (SELECT COUNT(*) FROM accounts)"_s) ||
        !query.next())
        return false;
    return query.value(0).toLongLong() == 0;
}

Storage::Transaction::Transaction(Storage &storage)
    : m_storage(storage)
    , m_lock(storage)
    , m_depth(storage.m_transactionDepth) {
    QSqlQuery query(m_storage.database());
    m_open = query.exec(m_depth == 0 ? u"BEGIN IMMEDIATE"_s : u"SAVEPOINT nested%1"_s.arg(m_depth));
    if (!m_open) {
        m_storage.m_lastError = query.lastError().text();
        qCCritical(lcStorage) << "cannot start a transaction:" << m_storage.m_lastError;
        return;
    }
    ++m_storage.m_transactionDepth;
}

Storage::Transaction::~Transaction() {
    if (m_open)
        end("ROLLBACK", "ROLLBACK TO nested%1");
}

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
    return true;
}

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

qint64 Storage::nextTimestamp() {
    std::lock_guard lock(m_timeMutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    m_lastTimestamp = std::max(now, m_lastTimestamp + 1);
    return m_lastTimestamp;
}

std::optional<StoredDocument> Storage::document(const QString &path) const {
    QSqlQuery query(database());
    query.prepare(u"SELECT path, fields, create_time, update_time FROM documents WHERE path = ?"_s);
    query.addBindValue(path);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return readDocument(query);
}

QList<StoredDocument> Storage::collection(const QString &parent,
                                          const QString &collectionId) const {
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(u"SELECT path, fields, create_time, update_time FROM documents"
                  " WHERE parent = ? AND collection_id = ?"_s);
    query.addBindValue(parent.isNull() ? u""_s : parent);
    query.addBindValue(collectionId);
    QList<StoredDocument> documents;
    if (query.exec()) {
        while (query.next())
            documents.append(readDocument(query));
    }
    return documents;
}

QList<StoredDocument> Storage::descendants(const QString &parent,
                                           const QString &collectionId) const {
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (parent.isEmpty()) {
        query.prepare(u"SELECT path, fields, create_time, update_time FROM documents"
                      " WHERE collection_id = ?"_s);
        query.addBindValue(collectionId);
    } else {
        // '0' follows '/' in byte order, so the range holds exactly the paths below parent.
        query.prepare(u"SELECT path, fields, create_time, update_time FROM documents"
                      " WHERE collection_id = ? AND path > ? AND path < ?"_s);
        query.addBindValue(collectionId);
        query.addBindValue(QString(parent + u'/'));
        query.addBindValue(QString(parent + u'0'));
    }
    QList<StoredDocument> documents;
    if (query.exec()) {
        while (query.next())
            documents.append(readDocument(query));
    }
    return documents;
}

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
    QSqlQuery query(database());
    query.prepare(u"INSERT INTO documents (path, parent, collection_id, fields, create_time,"
                  " update_time) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET"
                  " fields = excluded.fields, create_time = excluded.create_time,"
                  " update_time = excluded.update_time"_s);
    query.addBindValue(document.path);
    query.addBindValue(parent);
    query.addBindValue(collectionId);
    query.addBindValue(json);
    query.addBindValue(document.createTime);
    query.addBindValue(document.updateTime);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        qCCritical(lcStorage) << "writing" << document.path << "failed:" << m_lastError;
        return false;
    }
    return true;
}

bool Storage::remove(const QString &path) {
    QSqlQuery query(database());
    query.prepare(u"DELETE FROM documents WHERE path = ?"_s);
    query.addBindValue(path);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace tavrix::local_services
