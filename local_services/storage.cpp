#include "storage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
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
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool Storage::open(const QString &filePath, QString &error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(filePath);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const char *statement :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        if (!query.exec(QString::fromLatin1(statement))) {
            error = query.lastError().text();
            return false;
        }
    }
    for (const char *statement : schema) {
        if (!query.exec(QString::fromLatin1(statement))) {
            error = query.lastError().text();
            return false;
        }
    }
    if (query.exec(u"SELECT MAX(update_time) FROM documents"_s) && query.next())
        m_lastTimestamp = query.value(0).toLongLong();
    return true;
}

QSqlDatabase Storage::database() const {
    return QSqlDatabase::database(m_connection, false);
}

bool Storage::isEmpty() const {
    QSqlQuery query(database());
    if (!query.exec(
            u"SELECT (SELECT COUNT(*) FROM documents) + (SELECT COUNT(*) FROM accounts)"_s) ||
        !query.next())
        return false;
    return query.value(0).toLongLong() == 0;
}

bool Storage::begin() {
    return database().transaction();
}

bool Storage::commit() {
    QSqlDatabase db = database();
    if (db.commit())
        return true;
    m_lastError = db.lastError().text();
    qCCritical(lcStorage) << "commit failed:" << m_lastError;
    db.rollback();
    return false;
}

void Storage::rollback() {
    database().rollback();
}

qint64 Storage::nextTimestamp() {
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
    QSqlQuery query(database());
    query.prepare(u"INSERT INTO documents (path, parent, collection_id, fields, create_time,"
                  " update_time) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET"
                  " fields = excluded.fields, create_time = excluded.create_time,"
                  " update_time = excluded.update_time"_s);
    query.addBindValue(document.path);
    query.addBindValue(parent);
    query.addBindValue(collectionId);
    query.addBindValue(QJsonDocument(document.fields).toJson(QJsonDocument::Compact));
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
