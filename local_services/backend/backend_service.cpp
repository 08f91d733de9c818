/*
 * Matches requests to handlers by path segments and method. addRoute keeps one Route per segment
 * list, with one Endpoint per method. find returns the first route, in list order, whose literal
 * segments match, and binds its placeholders to values. handle counts the call, then checks the
 * method, the bearer token and the JSON body before handing a BackendCall to the handler.
 */
#include "backend/backend_service.h"

#include "auth_service.h"
#include "storage.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

// A placeholder needs a non-empty name, so "{}" is two characters long and counts as a literal
// segment.
bool isPlaceholder(const QString &segment) {
    return segment.size() > 2 && segment.startsWith(u'{') && segment.endsWith(u'}');
}

} // namespace

BackendService::BackendService(Storage &storage, const AuthService &auth, const AccessRules &rules,
                               FirestoreService &firestore)
    : m_storage(storage)
    , m_auth(auth)
    , m_rules(rules)
    , m_firestore(firestore) {
}

void BackendService::addRoute(const QByteArray &method, const QString &path, Handler handler,
                              Access access) {
    // Only one leading slash is dropped, so "/a/b" and "a/b" both give ["a", "b"]; a trailing
    // slash leaves an empty last segment.
    const QStringList segments = path.mid(path.startsWith(u'/') ? 1 : 0).split(u'/');
    auto route = std::find_if(m_routes.begin(), m_routes.end(),
                              [&](const Route &r) { return r.segments == segments; });
    if (route == m_routes.end()) {
        // Literal routes first, so that a literal path wins over a placeholder one.
        const bool literal = std::none_of(segments.begin(), segments.end(), isPlaceholder);
        // find stops at the first match, so where a route is inserted decides which one wins;
        // among literal routes, the one added last comes first.
        route = m_routes.insert(literal ? m_routes.begin() : m_routes.end(), Route{segments, {}});
    }
    Q_ASSERT_X(!route->methods.contains(method), "BackendService::addRoute",
               "an endpoint is registered twice");
    route->methods.insert(method, Endpoint{std::move(handler), access});
}

const BackendService::Route *BackendService::find(const QStringList &segments,
                                                  QHash<QString, QString> &values) const {
    for (const auto &route : m_routes) {
        if (route.segments.size() != segments.size())
            continue;
        QHash<QString, QString> matched;
        bool matches = true;
        // A placeholder accepts any segment and records it, so "{id}" against "42" gives id=42; a
        // literal that differs ends the loop.
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            if (isPlaceholder(route.segments[i]))
                matched.insert(route.segments[i].mid(1).chopped(1), segments[i]);
            else
                matches = route.segments[i] == segments[i];
        }
        if (matches) {
            values = matched;
            return &route;
        }
    }
    return nullptr;
}

int BackendService::callCount(const QString &path) const {
    const std::lock_guard lock(m_callCountsMutex);
    return m_callCounts.value(path);
}

QByteArray BackendService::lastBody(const QString &path) const {
    const std::lock_guard lock(m_callCountsMutex);
    return m_lastBodies.value(path);
}

HttpReply BackendService::handle(const HttpRequest &request) {
    QHash<QString, QString> values;
    // The first segment is the base path and is dropped before matching.
    const Route *route = find(request.segments.mid(1), values);
    if (!route)
        return backend::refuse(404, u"Not found"_s);
    {
        // The count is keyed by the concrete request path, not the route pattern, and is taken
        // before the method and token checks.
        const QString path = u'/' + request.segments.mid(1).join(u'/');
        const std::lock_guard lock(m_callCountsMutex);
        ++m_callCounts[path];
        m_lastBodies.insert(path, request.body);
    }
    const auto endpoint = route->methods.constFind(request.method);
    if (endpoint == route->methods.constEnd())
        return backend::refuse(405, u"Method not allowed"_s);

    Caller caller;
    // Public endpoints get a default Caller; signed-in ones get the caller that the access rules
    // derive from the token's uid.
    if (endpoint->access == Access::SignedIn) {
        const TokenCheck token = m_auth.verifyBearer(request);
        if (!token.isValid())
            return backend::refuse(401, u"Unauthorized"_s);
        caller = m_rules.caller(token.uid);
    }

    QJsonValue body;
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError)
            return backend::refuse(400, u"Invalid JSON body: %1"_s.arg(error.errorString()));
        // A parsed body becomes the object or else the array; a blank body leaves body undefined.
        body = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    BackendCall call(request, std::move(caller), body, std::move(values), m_storage, m_firestore);
    if (request.method == "GET")
        return endpoint->handler(call);
    // A change reads, decides and writes with no other change in between.
    const Storage::WriteLock lock(m_storage);
    // The write lock is held until the handler returns its reply.
    return endpoint->handler(call);
}

} // namespace tavrix::local_services
