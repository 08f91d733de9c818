#pragma once

#include "access_rules.h"
#include "auth_service.h"
#include "backend/backend_service.h"
#include "firestore/firestore_service.h"
#include "local_services.h"
#include "service_exchange.h"
#include "storage.h"

#include <QAbstractHttpServer>

namespace tavrix::local_services {

/// The HTTP server and the services behind it; lives on the server thread.
class LocalServer : public QAbstractHttpServer {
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

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    HttpReply remoteConfiguration(const HttpRequest &request);

    LocalServicesOptions m_options;
    Storage m_storage;
    AuthService m_auth;
    AccessRules m_rules;
    FirestoreService m_firestore;
    BackendService m_backend;
};

} // namespace tavrix::local_services
