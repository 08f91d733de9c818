#pragma once

#include <chrono>
#include <memory>

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include "common/background_http.h"
#include "common/http_transport.h"
#include "firestore_write_builder.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/plugin_registry.h"

namespace tavrix::plugins {

/// The document database over the Cloud Firestore REST API (the local services answer the same
/// URLs). Live views poll and hand on only real changes: each poll's reply is decoded and compared
/// with the last one on a worker thread, so an unchanged view costs the calling thread only the
/// request. Large replies of reads and queries are decoded on a worker too. Transactions read,
/// then commit with preconditions on the versions read (and a `verify` of every document read but
/// not written), and run again on a conflict.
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
    /// The longest time between two polls of a live view that keeps seeing no change: with the
    /// default interval on a loopback address, each unchanged poll doubles the wait up to 2 s;
    /// a change, or a write through this database, brings it back to the interval (the write
    /// also polls at once). An interval that was set or configured is kept as it is.
    [[nodiscard]] std::chrono::milliseconds idlePollInterval() const;

Q_SIGNALS:
    /// A commit through this database succeeded: live views look again at once.
    void documentsWritten();

public:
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
    template <typename Snapshot>
    using LastOutcome = std::shared_ptr<const platform::Outcome<Snapshot>>;
    /// What a poll's background step tells: the token was refused (ask again with a fresh one),
    /// or the new outcome, nullopt when it equals the last one.
    template <typename Snapshot>
    struct PollAnswer {
        bool refusedToken = false;
        std::optional<platform::Outcome<Snapshot>> changed;
    };
    struct SignedRequest {
        HttpRequest request;
        bool hasToken = false;
    };

    /// A REST call below "/v1/", without its token.
    [[nodiscard]] platform::Outcome<HttpRequest> buildRequest(const QByteArray &method,
                                                              const QByteArray &encodedPath,
                                                              const QJsonValue &body) const;
    [[nodiscard]] platform::Outcome<HttpRequest> documentReadRequest(const QString &path) const;
    [[nodiscard]] platform::Outcome<HttpRequest> queryRequest(const platform::Query &query) const;
    /// The request with the signed-in user's ID token (a fresh one when asked), if anyone is
    /// signed in.
    QCoro::Task<platform::Outcome<SignedRequest>> sign(HttpRequest request, bool freshToken);
    [[nodiscard]] static bool isRefusedToken(const SignedRequest &request,
                                             const HttpResponse &response);

    /// One REST call: the token, the time-out, the one retry with a fresh token after an
    /// "unauthenticated" answer, and the mapping of every failure to an error value. Gives the
    /// reply of a success undecoded.
    QCoro::Task<platform::Outcome<HttpResponse>> send(platform::Outcome<HttpRequest> request);
    QCoro::Task<platform::Outcome<void>> write(firestore::WriteSpec spec);

    /// One poll of a live view, sent, decoded and compared with `last` on the background thread:
    /// the new outcome, or nullopt when it equals `last`.
    template <typename Snapshot>
    static QCoro::Task<std::optional<platform::Outcome<Snapshot>>>
    poll(QPointer<FirestoreDocumentDatabase> database, platform::Outcome<HttpRequest> request,
         std::function<platform::Outcome<Snapshot>(const platform::Outcome<HttpResponse> &)> decode,
         LastOutcome<Snapshot> last);

    /// The interval set or configured, if any.
    [[nodiscard]] std::optional<std::chrono::milliseconds> chosenPollInterval() const;

    const platform::PluginRegistry &m_registry;
    std::unique_ptr<HttpTransport> m_transport;
    /// The live views' requests, on a thread of their own.
    std::unique_ptr<BackgroundHttp> m_background;
    std::optional<std::chrono::milliseconds> m_pollInterval;
    int m_maxTransactionAttempts = 5;
};

} // namespace tavrix::plugins
