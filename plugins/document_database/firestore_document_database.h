#pragma once

#include <chrono>
#include <memory>

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>

#include "firestore_write_builder.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/plugin_registry.h"

namespace tavrix::plugins {

class HttpTransport;

/// The document database over the Cloud Firestore REST API (the local services answer the same
/// URLs). Live views poll and hand on only real changes; transactions read, then commit with
/// preconditions on the versions read, and run again on a conflict.
class FirestoreDocumentDatabase final : public QObject, public platform::DocumentDatabase {
    Q_OBJECT

public:
    explicit FirestoreDocumentDatabase(const platform::PluginRegistry &registry,
                                       QObject *parent = nullptr);
    ~FirestoreDocumentDatabase() override;

    QCoro::Task<platform::Outcome<platform::DocumentSnapshot>> get(QString path) override;
    QCoro::Task<platform::Outcome<platform::QuerySnapshot>> query(platform::Query query) override;
    QCoro::Task<platform::Outcome<void>> set(QString path, platform::DocumentData data,
                                             platform::SetOptions options = {}) override;
    QCoro::Task<platform::Outcome<void>> update(QString path,
                                                platform::DocumentData fields) override;
    QCoro::Task<platform::Outcome<void>> remove(QString path) override;
    QCoro::Task<platform::Outcome<QString>> add(QString collectionPath,
                                                platform::DocumentData data) override;
    QCoro::Task<platform::Outcome<void>> runTransaction(TransactionBody body) override;
    [[nodiscard]] std::unique_ptr<platform::Subscription>
    watchDocument(QString path, DocumentListener listener) override;
    [[nodiscard]] std::unique_ptr<platform::Subscription>
    watchQuery(platform::Query query, QueryListener listener) override;

    /// Time between the end of one poll of a live view and the start of the next. Defaults to
    /// the setting "cloud_firestore/pollIntervalMs", else 250 ms on a loopback address and 3 s
    /// elsewhere.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    [[nodiscard]] std::chrono::milliseconds pollInterval() const;
    /// Bound of each request (setting "cloud_firestore/requestTimeoutMs", 15 s by default).
    void setRequestTimeout(std::chrono::milliseconds timeout);
    /// How often a transaction body runs at most before the transaction fails with "aborted".
    void setMaxTransactionAttempts(int attempts) { m_maxTransactionAttempts = attempts; }

    /// One document read, for transactions and live views.
    QCoro::Task<platform::Outcome<platform::DocumentSnapshot>> fetchDocument(QString path);
    /// Commits writes atomically.
    QCoro::Task<platform::Outcome<void>> commit(QJsonArray writes);
    [[nodiscard]] std::optional<firestore::ResourceNames> resourceNames() const;

private:
    /// One REST call below "/v1/": the token, the time-out, the one retry with a fresh token after
    /// an "unauthenticated" answer, and the mapping of every failure to an error value.
    QCoro::Task<platform::Outcome<QJsonValue>> call(QByteArray method, QByteArray encodedPath,
                                                    QByteArray query, QJsonValue body);
    QCoro::Task<platform::Outcome<void>> write(firestore::WriteSpec spec);

    const platform::PluginRegistry &m_registry;
    std::unique_ptr<HttpTransport> m_transport;
    std::optional<std::chrono::milliseconds> m_pollInterval;
    int m_maxTransactionAttempts = 5;
};

} // namespace tavrix::plugins
