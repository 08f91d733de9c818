#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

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
};

/// The one SQLite file of the local services: documents, accounts, refresh tokens, the outboxes
/// and the remote files. WAL mode, so that readers on several threads and tools read while one
/// writer writes. Every thread has a connection of its own, opened on first use; a thread that
/// used the storage gives it back (`releaseThreadConnection`) before it ends. Writers take the
/// write lock (a `Transaction` does), so that changes happen one at a time and a change that
/// reads before it writes sees no other change in between.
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

    /// A strictly increasing time in microseconds, so that every change gets a distinct
    /// update time even within one microsecond.
    qint64 nextTimestamp();

    [[nodiscard]] std::optional<StoredDocument> document(const QString &path) const;
    /// The documents of one collection: direct children of `parent` ("" for the root).
    [[nodiscard]] QList<StoredDocument> collection(const QString &parent,
                                                   const QString &collectionId) const;
    /// Every document of collections named `collectionId` at any depth below `parent`.
    [[nodiscard]] QList<StoredDocument> descendants(const QString &parent,
                                                    const QString &collectionId) const;
    /// Ids of the collections directly below `parent`.
    [[nodiscard]] QStringList collectionIds(const QString &parent) const;
    /// Writes or deletes inside a `Transaction`. A document whose stored form would not read
    /// back as written is refused.
    bool write(const StoredDocument &document);
    bool remove(const QString &path);

    /// The last write failure of this thread's transaction.
    [[nodiscard]] QString lastError() const { return m_lastError; }

private:
    [[nodiscard]] QString connectionName() const;

    QString m_connection;
    QString m_filePath;
    QString m_lastError; // under the write lock
    mutable std::mutex m_namesMutex;
    mutable QSet<QString> m_connectionNames;
    mutable std::recursive_mutex m_writeMutex;
    int m_transactionDepth = 0; // under the write lock
    std::mutex m_timeMutex;
    qint64 m_lastTimestamp = 0;
};

/// Splits a stored path into the parent document path and the collection id.
void splitPath(const QString &path, QString &parent, QString &collectionId);

} // namespace tavrix::local_services
