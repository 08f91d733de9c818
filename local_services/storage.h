#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tavrix::local_services {

/// One stored document: its path below the documents root ("gyms/Demo/inventory/p1"), its
/// fields in Firestore value form, and its create / update times in microseconds.
struct StoredDocument {
    QString path;
    QJsonObject fields;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    /// The bytes of its fields as stored, when it was read from the store (0 otherwise).
    qint64 storedBytes = 0;
};

/// The one SQLite file of the local services: documents, accounts, refresh tokens, the outboxes
/// and the remote files. WAL mode, so that readers on several threads and tools read while one
/// writer writes. Every thread has a connection of its own, opened on first use, and keeps its
/// prepared statements; a thread that used the storage gives it back (`releaseThreadConnection`)
/// before it ends. Writers take the write lock (a `Transaction` does), so that changes happen one
/// at a time and a change that reads before it writes sees no other change in between.
///
/// Beside each document, `field_keys` holds the sort key (firestore_index.h) of every field path
/// and of the document's name, so that queries filter and order in SQL; `array_keys` holds the
/// key of each distinct element of every array, so that a query finds the documents whose array
/// holds a value without reading the others; `member_gyms` holds the gyms each member document's
/// entries name, so that one gym's members are read without the others.
class Storage {
public:
    Storage();
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    /// Opens (creating it readable by the user alone) the file and its schema.
    bool open(const QString &filePath, QString &error);
    /// This thread's connection.
    [[nodiscard]] QSqlDatabase database() const;
    void releaseThreadConnection() const;

    /// A statement of this thread's connection, prepared on first use and kept; reset when the
    /// handle ends. Bind values by position.
    class Statement {
    public:
        ~Statement();
        Statement(Statement &&) = default;
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;
        Statement &operator=(Statement &&) = delete;
        QSqlQuery &operator*() const { return *m_query; }
        QSqlQuery *operator->() const { return m_query.get(); }

    private:
        friend class Storage;
        explicit Statement(std::shared_ptr<QSqlQuery> query)
            : m_query(std::move(query)) {}
        std::shared_ptr<QSqlQuery> m_query;
    };
    [[nodiscard]] Statement prepared(const QString &sql) const;

    /// True when neither documents nor accounts exist: the seed goes only into such a database.
    [[nodiscard]] bool isEmpty() const;

    /// Held by a change for its whole run; a thread may take it again while it holds it.
    class WriteLock {
    public:
        explicit WriteLock(const Storage &storage)
            : m_lock(storage.m_writeMutex) {}

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    /// A write transaction under the write lock: BEGIN IMMEDIATE, or a savepoint inside a
    /// transaction this thread has open already. Rolled back unless committed.
    class Transaction {
    public:
        explicit Transaction(Storage &storage);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        [[nodiscard]] bool isOpen() const { return m_open; }
        bool commit();

    private:
        void end(const char *outer, const char *inner);

        Storage &m_storage;
        WriteLock m_lock;
        int m_depth = 0;
        bool m_open = false;
    };

    /// Reads of this thread that see the store as of one moment, however many statements they
    /// take: a read transaction, unless this thread has one open already (its reads then see
    /// what that one sees). Takes no lock; writers go on meanwhile.
    class ReadSnapshot {
    public:
        explicit ReadSnapshot(const Storage &storage);
        ~ReadSnapshot();
        ReadSnapshot(const ReadSnapshot &) = delete;
        ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    private:
        const Storage &m_storage;
        bool m_open = false;
    };

    /// A strictly increasing time in microseconds, so that every change gets a distinct
    /// update time even within one microsecond.
    qint64 nextTimestamp();

    [[nodiscard]] std::optional<StoredDocument> document(const QString &path) const;
    /// The update time of the document at `path`, 0 when there is none; reads no document.
    [[nodiscard]] qint64 updateTime(const QString &path) const;
    /// The documents of one collection: direct children of `parent` ("" for the root).
    [[nodiscard]] QList<StoredDocument> collection(const QString &parent,
                                                   const QString &collectionId) const;
    /// The member documents (`users/<id>`) with an entry of the gym named `gym` whose code is
    /// `code`, by path; the other gyms' members are not read.
    [[nodiscard]] QList<StoredDocument> membersOf(const QString &gym, qint64 code) const;
    /// Whether the member document at `path` has such an entry; reads no document.
    [[nodiscard]] bool isMemberOf(const QString &path, const QString &gym, qint64 code) const;
    /// Runs a SELECT of `path, fields, create_time, update_time` and hands each row to `visit`
    /// until it returns false; false when the statement failed.
    bool scan(const QString &sql, const QVariantList &binds,
              const std::function<bool(StoredDocument &&)> &visit) const;
    /// Ids of the collections directly below `parent`.
    [[nodiscard]] QStringList collectionIds(const QString &parent) const;
    /// Writes or deletes inside a `Transaction`. A document whose stored form would not read
    /// back as written is refused.
    bool write(const StoredDocument &document);
    bool remove(const QString &path);

    /// Grows with every change to an administrator document (`admins/...`), so that what was
    /// derived from one can be cached and known to be stale.
    [[nodiscard]] quint64 administratorsVersion() const { return m_administratorsVersion; }

    /// How many stored documents `document`, `collection`, `membersOf` and `scan` have read.
    [[nodiscard]] qint64 documentsLoaded() const { return m_documentsLoaded; }
    /// How many changes have taken the write lock (savepoints inside one not counted).
    [[nodiscard]] qint64 changesStarted() const { return m_changesStarted; }

    /// The last write failure of this thread's transaction.
    [[nodiscard]] QString lastError() const { return m_lastError; }

private:
    struct ThreadConnection {
        QString name;
        QHash<QString, std::shared_ptr<QSqlQuery>> statements;
    };
    [[nodiscard]] QString connectionName() const;
    bool writeKeys(const StoredDocument &document, const QString &parent,
                   const QString &collectionId);
    bool indexExistingDocuments(QString &error);
    void noteChange(const QString &path);

    QString m_connection;
    QString m_filePath;
    QString m_lastError; // under the write lock
    mutable std::mutex m_namesMutex;
    mutable QHash<QString, ThreadConnection> m_connections; // by connection name
    std::atomic<quint64> m_administratorsVersion = 0;
    mutable std::atomic<qint64> m_documentsLoaded = 0;
    std::atomic<qint64> m_changesStarted = 0;
    bool m_administratorsChanged = false; // in the open transaction; under the write lock
    mutable std::recursive_mutex m_writeMutex;
    int m_transactionDepth = 0; // under the write lock
    std::mutex m_timeMutex;
    qint64 m_lastTimestamp = 0;
};

/// Splits a stored path into the parent document path and the collection id.
void splitPath(const QString &path, QString &parent, QString &collectionId);

} // namespace tavrix::local_services
