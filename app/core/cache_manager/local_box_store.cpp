#include "core/cache_manager/local_box_store.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include "core/cache_manager/box_store_files.h"
#include "core/logger/logger_mixin.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcLocalBoxStore, "tavrix.cache_manager.LocalBoxStore")

namespace {

const QString fileName = u"tavrix_admin_boxes.sqlite"_s;
const QString folderName = u"Tavrix Admin"_s;
const QStringList journalSuffixes{u"-wal"_s, u"-shm"_s, u"-journal"_s};

AppError storageError(const QString &what, const QSqlError &error) {
    return AppError::storage(what + u": "_s + error.text());
}

// SQLite's primary result codes for a file that is damaged or is no database at all.
constexpr int sqliteCorrupt = 11;
constexpr int sqliteNotADatabase = 26;

/// Whether SQLite found the file itself damaged or foreign. Anything else (a full disk, a folder
/// without room or rights, a file held by another program) says nothing about the file, and a
/// later try may succeed.
bool isDamagedFile(const QSqlError &error) {
    bool isNumber = false;
    // The primary code is the low byte, whether the driver reports extended codes or not.
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    return isNumber && (code == sqliteCorrupt || code == sqliteNotADatabase);
}

Result<void> execute(QSqlQuery &query, const QString &what) {
    if (!query.exec())
        return storageError(what, query.lastError());
    return {};
}

} // namespace

Result<QList<BoxEntry>> BoxTransaction::entries(const QString &box) const {
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    query.prepare(u"SELECT key, value FROM boxes WHERE box = ? ORDER BY key"_s);
    query.addBindValue(box);
    if (auto done = execute(query, u"reading a box"_s); !done)
        return done.error();
    QList<BoxEntry> entries;
    while (query.next())
        entries.append({query.value(0).toString(), query.value(1).toByteArray()});
    // SQLite orders text by its UTF-8 bytes, keys are ordered by UTF-16 code units: the two
    // differ only where characters beyond U+FFFF meet those from U+E000 to U+FFFF.
    const auto byKey = [](const BoxEntry &a, const BoxEntry &b) { return a.key < b.key; };
    if (!std::is_sorted(entries.cbegin(), entries.cend(), byKey))
        std::stable_sort(entries.begin(), entries.end(), byKey);
    return entries;
}

Result<void> BoxTransaction::forEachValue(const QString &box,
                                          const std::function<void(QByteArrayView)> &visit) const {
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    query.prepare(u"SELECT value FROM boxes WHERE box = ? ORDER BY key"_s);
    query.addBindValue(box);
    if (auto done = execute(query, u"reading a box"_s); !done)
        return done;
    while (query.next()) {
        // Shares the bytes the query holds.
        const QByteArray value = query.value(0).toByteArray();
        visit(value);
    }
    return {};
}

Result<qsizetype> BoxTransaction::count(const QString &box) const {
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    query.prepare(u"SELECT count(*) FROM boxes WHERE box = ?"_s);
    query.addBindValue(box);
    if (auto done = execute(query, u"counting a box"_s); !done)
        return done.error();
    if (!query.next())
        return AppError::storage(u"counting a box: no result"_s);
    return qsizetype(query.value(0).toLongLong());
}

Result<std::optional<QByteArray>> BoxTransaction::value(const QString &box,
                                                        const QString &key) const {
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    query.prepare(u"SELECT value FROM boxes WHERE box = ? AND key = ?"_s);
    query.addBindValue(box);
    query.addBindValue(key);
    if (auto done = execute(query, u"reading a value"_s); !done)
        return done.error();
    if (!query.next())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(query.value(0).toByteArray());
}

Result<void> BoxTransaction::put(const QString &box, const QList<BoxEntry> &entries) const {
    QSqlQuery query(m_database);
    query.prepare(u"INSERT OR REPLACE INTO boxes (box, key, value) VALUES (?, ?, ?)"_s);
    for (const BoxEntry &entry : entries) {
        query.bindValue(0, box);
        query.bindValue(1, entry.key);
        query.bindValue(2, entry.value);
        if (auto done = execute(query, u"writing a value"_s); !done)
            return done;
    }
    return {};
}

Result<void> BoxTransaction::remove(const QString &box, const QString &key) const {
    QSqlQuery query(m_database);
    query.prepare(u"DELETE FROM boxes WHERE box = ? AND key = ?"_s);
    query.addBindValue(box);
    query.addBindValue(key);
    return execute(query, u"deleting a value"_s);
}

Result<void> BoxTransaction::clear(const QString &box) const {
    QSqlQuery query(m_database);
    query.prepare(u"DELETE FROM boxes WHERE box = ?"_s);
    query.addBindValue(box);
    return execute(query, u"clearing a box"_s);
}

LocalBoxStore::LocalBoxStore(QString filePath)
    : m_filePath(std::move(filePath))
    , m_connectionName(u"tavrix-boxes-"_s + QString::number(quintptr(this), 16)) {
    // One thread that never expires: a SQLite connection belongs to the thread that opened it,
    // and one thread also keeps the operations in the order they were asked for.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

LocalBoxStore::~LocalBoxStore() {
    // The operations asked for finish first. Then the connection closes on the thread that
    // opened it: waiting on a future of the pool instead would run a task that has not started
    // yet on this thread, closing the connection under an operation still running (Qt 6.4).
    m_worker.waitForDone();
    QSemaphore closed;
    m_worker.start([this, &closed] {
        if (m_database) {
            m_database->close();
            m_database.reset();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        closed.release();
    });
    closed.acquire();
}

QString LocalBoxStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(folderName + u'/' + fileName);
}

QString earlierBoxStorePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(fileName);
}

bool moveBoxStore(const QString &from, const QString &to) {
    QStringList moved;
    bool isComplete = true;
    for (const QString &suffix : journalSuffixes) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        isComplete = QFile::rename(from + suffix, to + suffix);
        if (!isComplete)
            break;
        moved.append(suffix);
    }
    if (isComplete && QFile::rename(from, to))
        return true;
    for (const QString &suffix : std::as_const(moved))
        QFile::rename(to + suffix, from + suffix);
    return false;
}

void narrowBoxStorePermissions(const QString &path) {
    for (const QString &suffix : QStringList{QString()} + journalSuffixes) {
        if (QFileInfo::exists(path + suffix))
            QFile::setPermissions(path + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
}

QCoro::Task<Result<void>> LocalBoxStore::open() {
    co_return co_await run([](const BoxTransaction &) { return Result<void>(); });
}

Result<QSqlDatabase> LocalBoxStore::connection() {
    if (m_database)
        return *m_database;
    bool isDamaged = false;
    auto opened = openConnection(isDamaged);
    if (!opened && isDamaged && QFileInfo::exists(m_filePath)) {
        // A damaged or foreign file: keep it for whoever wants to look, and start anew. The
        // cache only saves a reload from the backend. A file that merely cannot be opened now
        // (a full disk) stays as it is, and the next operation tries again.
        const QString aside = m_filePath + u".damaged-"_s +
                              QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmss"_s);
        qCWarning(lcLocalBoxStore).noquote()
            << "the box store cannot be read (" << opened.error().message << "), moved to" << aside;
        // Its journal belongs to it, and must not be replayed into the new file.
        moveBoxStore(m_filePath, aside);
        opened = openConnection(isDamaged);
    }
    if (!opened) {
        qCWarning(lcLocalBoxStore).noquote()
            << "the box store cannot be opened:" << opened.error().message;
        return opened.error();
    }
    m_database = opened.value();
    return opened;
}

Result<QSqlDatabase> LocalBoxStore::openConnection(bool &isDamaged) {
    isDamaged = false;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // Members' personal data: readable by this user alone. The file is made 0600 before SQLite
    // opens it, and SQLite gives its -wal and -shm files the database file's mode.
    if (QFile file(m_filePath); !file.exists())
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                        QFile::ReadOwner | QFile::WriteOwner);
    // Journals an earlier version left open to others are narrowed too.
    narrowBoxStorePermissions(m_filePath);
    Result<QSqlDatabase> result = AppError::storage(u"not opened"_s);
    {
        QSqlDatabase database = QSqlDatabase::contains(m_connectionName)
                                    ? QSqlDatabase::database(m_connectionName, false)
                                    : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
        database.setDatabaseName(m_filePath);
        if (!database.open()) {
            isDamaged = isDamagedFile(database.lastError());
            result = storageError(u"opening "_s + m_filePath, database.lastError());
        } else {
            QSqlQuery query(database);
            // A cache: losing the last write to a power cut is acceptable, waiting for the disk
            // at every commit is not.
            query.exec(u"PRAGMA journal_mode = WAL"_s);
            query.exec(u"PRAGMA synchronous = NORMAL"_s);
            if (!query.exec(u"CREATE TABLE IF NOT EXISTS boxes (box TEXT NOT NULL, "
                            "key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (box, key)) "
                            "WITHOUT ROWID"_s)) {
                isDamaged = isDamagedFile(query.lastError());
                result = storageError(u"preparing "_s + m_filePath, query.lastError());
            } else {
                result = database;
            }
        }
        if (!result)
            database.close();
    }
    if (!result)
        QSqlDatabase::removeDatabase(m_connectionName);
    return result;
}

bool LocalBoxStore::finish(QSqlDatabase database, bool commit) {
    if (commit && database.commit())
        return true;
    database.rollback();
    return !commit;
}
