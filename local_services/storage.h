#pragma once

#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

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
/// and the remote files. WAL mode, so tests and tools can read while the server writes. Used
/// only from the server's thread.
class Storage {
public:
    Storage();
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    bool open(const QString &filePath, QString &error);
    [[nodiscard]] QSqlDatabase database() const;

    /// True when neither documents nor accounts exist: the seed goes only into such a database.
    [[nodiscard]] bool isEmpty() const;

    bool begin();
    bool commit();
    void rollback();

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
    bool write(const StoredDocument &document);
    bool remove(const QString &path);

    [[nodiscard]] QString lastError() const { return m_lastError; }

private:
    QString m_connection;
    QString m_lastError;
    qint64 m_lastTimestamp = 0;
};

/// Splits a stored path into the parent document path and the collection id.
void splitPath(const QString &path, QString &parent, QString &collectionId);

} // namespace tavrix::local_services
