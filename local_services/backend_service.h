#pragma once

#include "access_rules.h"
#include "http_exchange.h"

#include <QHash>
#include <QJsonValue>

#include <functional>

namespace tavrix::local_services {

class AuthService;
class FirestoreService;
class Storage;

/// What a backend endpoint gets: the checked caller and the parsed JSON body.
struct BackendCall {
    const HttpRequest &request;
    const Caller &caller;
    QJsonValue body; // undefined when the request has no body
    Storage &storage;
    FirestoreService &firestore;
};

/// The product backend's HTTP functions under one base path ("/backend"). Every request carries
/// "Authorization: Bearer <ID token>" (401 otherwise); each endpoint checks the caller's rights
/// to the gym it names. Replies are the backend's envelope `{"success", "message", "data"}`.
class BackendService {
public:
    using Handler = std::function<HttpReply(BackendCall &)>;
    static constexpr auto basePath = "backend";

    BackendService(Storage &storage, const AuthService &auth, const AccessRules &rules,
                   FirestoreService &firestore);

    /// Adds an endpoint; `path` is relative to the base ("/gym/v1/tavrix/members").
    void addRoute(const QByteArray &method, const QString &path, Handler handler);

    /// `request.segments` start with the base path segment.
    HttpReply handle(const HttpRequest &request);

    static HttpReply envelope(bool success, const QString &message,
                              const QJsonValue &data = QJsonValue::Null, int status = 200);

private:
    Storage &m_storage;
    const AuthService &m_auth;
    const AccessRules &m_rules;
    FirestoreService &m_firestore;
    QHash<QString, QHash<QByteArray, Handler>> m_routes;
};

/// The endpoints that exist so far; the member and sales features add theirs here.
void registerBackendRoutes(BackendService &backend);

} // namespace tavrix::local_services
