#pragma once

#include "access_rules.h"
#include "auth_service.h"
#include "backend/backend_service.h"
#include "change_order.h"
#include "firestore/firestore_service.h"
#include "http/http_server.h"
#include "local_services.h"
#include "reply_rules.h"
#include "service_exchange.h"
#include "storage.h"
#include "worker_lanes.h"

#include <QObject>

#include <memory>

namespace tavrix::local_services {

/// The HTTP server and the services behind it. It lives on the server thread, which reads the
/// requests and writes the replies; the services answer on the worker lanes.
class LocalServer : public QObject {
    Q_OBJECT
public:
    explicit LocalServer(LocalServicesOptions options, QObject *parent = nullptr);
    ~LocalServer() override;

    /// Opens the database and the signing key and binds 127.0.0.1; returns the bound port.
    std::optional<quint16> open(QString &error);
    /// Applies the seed when the database is empty.
    bool applySeed(QString &error);

    /// Answers one request; public so that benchmarks and tests can drive it without sockets.
    HttpReply dispatch(const QByteArray &method, const QUrl &url,
                       const QHash<QByteArray, QByteArray> &headers, const QByteArray &body);

    Storage &storage() { return m_storage; }
    AuthService &auth() { return m_auth; }
    FirestoreService &firestore() { return m_firestore; }
    BackendService &backend() { return m_backend; }
    /// Test settings that hold or fail chosen replies.
    ReplyRules &replyRules() { return m_replyRules; }
    /// What the HTTP server holds for its clients now.
    [[nodiscard]] HttpHeldBytes httpHeldBytes() const;

    /// The lane a request runs on: reads side by side, changes one at a time, password
    /// hashing apart.
    [[nodiscard]] static WorkerLanes::Lane laneOf(const WireRequest &request);

private:
    /// What a request comes to: its reply, or (when it was staged) a change of documents ready
    /// for the write lane to store.
    using Answer = FirestoreService::Staged;

    void serve(WireRequest request, LoopbackHttpServer::Respond respond);
    /// A change of documents of `caller`: staged on the read lane, where a refusal is answered,
    /// then stored on the write lane.
    void serveChange(WireRequest request, LoopbackHttpServer::Respond respond,
                     const QString &caller);
    /// Sends `reply` unless a test's rule holds it.
    void deliver(const QByteArray &target, HttpReply reply, LoopbackHttpServer::Respond respond);
    Answer answer(const WireRequest &request, bool staged);
    Answer route(const QByteArray &method, const QUrl &url,
                 const QHash<QByteArray, QByteArray> &headers, const QByteArray &body, bool staged);
    HttpReply remoteConfiguration(const HttpRequest &request);
    /// Whether an Origin header names the services themselves.
    [[nodiscard]] bool isOwnOrigin(const QByteArray &origin) const;

    LocalServicesOptions m_options;
    /// "http://127.0.0.1:PORT" once listening.
    QString m_origin;
    int m_port = -1;
    Storage m_storage;
    AuthService m_auth;
    AccessRules m_rules;
    FirestoreService m_firestore;
    BackendService m_backend;
    ReplyRules m_replyRules;
    ChangeOrder m_changeOrder;
    std::unique_ptr<WorkerLanes> m_lanes;
    std::unique_ptr<LoopbackHttpServer> m_http;
};

} // namespace tavrix::local_services
