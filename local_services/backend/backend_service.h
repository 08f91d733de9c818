#pragma once

#include "access_rules.h"
#include "backend/backend_call.h"
#include "service_exchange.h"

#include <QHash>
#include <QList>

#include <functional>
#include <mutex>

namespace tavrix::local_services {

class AuthService;
class FirestoreService;
class Storage;

/// The product backend's HTTP functions under one base path ("/backend"). Endpoints are grouped by
/// area (backend_routes.h); each answers in the envelope `{"success", "message", "data"}` unless
/// its contract says otherwise. A signed-in route needs "Authorization: Bearer <ID token>" (401
/// otherwise) and checks the caller's rights itself (`BackendCall::refuseUnlessManages`).
/// Endpoints run on the services' worker threads: a GET beside other reads, any other method
/// under the storage's write lock, so that what it reads stays as it is until it has written.
class BackendService {
public:
    using Handler = std::function<HttpReply(BackendCall &)>;
    enum class Access { SignedIn, Public };
    static constexpr auto basePath = "backend";

    BackendService(Storage &storage, const AuthService &auth, const AccessRules &rules,
                   FirestoreService &firestore);

    /// Adds an endpoint; `path` is relative to the base ("/gym/v1/tavrix/members"). A segment
    /// "{name}" matches any one segment, read with `BackendCall::pathValue`; a path without one
    /// wins over one with. A method and path are registered once.
    void addRoute(const QByteArray &method, const QString &path, Handler handler,
                  Access access = Access::SignedIn);

    /// `request.segments` start with the base path segment.
    HttpReply handle(const HttpRequest &request);

    /// How many requests an endpoint has been asked ("/gym/v1/tavrix/members"), refused ones
    /// included; for tests that check whether the application called it.
    [[nodiscard]] int callCount(const QString &path) const;
    /// The body of the last request the endpoint was asked, refused ones included; for tests
    /// that check what the application sent.
    [[nodiscard]] QByteArray lastBody(const QString &path) const;

private:
    struct Endpoint {
        Handler handler;
        Access access = Access::SignedIn;
    };
    struct Route {
        QStringList segments;
        QHash<QByteArray, Endpoint> methods;
    };
    const Route *find(const QStringList &segments, QHash<QString, QString> &values) const;

    Storage &m_storage;
    const AuthService &m_auth;
    const AccessRules &m_rules;
    FirestoreService &m_firestore;
    QList<Route> m_routes;
    // Counted from every worker thread at once (reads run side by side).
    mutable std::mutex m_callCountsMutex;
    QHash<QString, int> m_callCounts;
    QHash<QString, QByteArray> m_lastBodies;
};

} // namespace tavrix::local_services
