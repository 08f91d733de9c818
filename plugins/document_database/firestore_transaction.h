#pragma once

#include <optional>

#include <QJsonArray>
#include <QMap>
#include <QPointer>

#include "firestore_write_builder.h"
#include "tavrix/platform/document_database.h"

namespace tavrix::plugins {
class FirestoreDocumentDatabase;
}

namespace tavrix::plugins::firestore {

/// One attempt of a transaction that works with an end user's ID token: documents are read
/// plainly and their versions remembered; each written document carries a precondition on the
/// version read (or on its absence), and each document read but not written a `verify` write with
/// the same, so the commit fails, and the attempt runs again, when another client changed any of
/// them in between.
class OptimisticTransaction final : public platform::Transaction {
public:
    explicit OptimisticTransaction(QPointer<FirestoreDocumentDatabase> database);

    QCoro::Task<platform::Outcome<platform::DocumentSnapshot>> get(QString path) override;
    void set(const QString &path, const platform::DocumentData &data,
             platform::SetOptions options = {}) override;
    void update(const QString &path, const platform::DocumentData &fields) override;
    void remove(const QString &path) override;

    /// A document read twice changed in between: the attempt must run again.
    [[nodiscard]] bool hasConflict() const { return m_conflict.has_value(); }
    [[nodiscard]] platform::PlatformError conflict() const { return m_conflict.value(); }
    /// A misuse (a read after a write, an update of a document read as missing).
    [[nodiscard]] const std::optional<platform::PlatformError> &error() const { return m_error; }

    [[nodiscard]] platform::Outcome<QJsonArray> buildWrites(const ResourceNames &names) const;
    /// Whether a failed commit was a conflict with another writer rather than a real failure.
    [[nodiscard]] bool isRetryable(const platform::PlatformError &error) const;

private:
    void addWrite(WriteSpec spec);

    QPointer<FirestoreDocumentDatabase> m_database;
    /// Version of every document read: its update time, or nullopt when it did not exist.
    QMap<QString, std::optional<platform::Timestamp>> m_reads;
    QList<WriteSpec> m_writes;
    bool m_hasBlindUpdate = false;
    std::optional<platform::PlatformError> m_conflict;
    std::optional<platform::PlatformError> m_error;
};

} // namespace tavrix::plugins::firestore
