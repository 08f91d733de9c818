/*
 * Routes backend requests by path and method to the handlers registered with addRoute. Before
 * calling one, it checks the bearer token, resolves the caller and parses the JSON body, then
 * hands the handler a BackendCall that refers to them. Every reply it makes itself goes through
 * envelope.
 */
#include "backend_service.h"

#include "auth_service.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

BackendService::BackendService(Storage &storage, const AuthService &auth, const AccessRules &rules,
                               FirestoreService &firestore)
    : m_storage(storage)
    , m_auth(auth)
    , m_rules(rules)
    , m_firestore(firestore) {
}

void BackendService::addRoute(const QByteArray &method, const QString &path, Handler handler) {
    // Registering the same path and method again replaces the handler.
    m_routes[path][method] = std::move(handler);
}

HttpReply BackendService::envelope(bool success, const QString &message, const QJsonValue &data,
                                   int status) {
    return HttpReply::json(
        QJsonObject{{u"success"_s, success}, {u"message"_s, message}, {u"data"_s, data}}, status);
}

HttpReply BackendService::handle(const HttpRequest &request) {
    // Drops the base segment: segments "backend", "notifications", "v1" give "/notifications/v1".
    const QString path = u'/' + request.segments.mid(1).join(u'/');
    const auto route = m_routes.constFind(path);
    if (route == m_routes.constEnd())
        return envelope(false, u"Not found"_s, QJsonValue::Null, 404);
    const auto handler = route->constFind(request.method);
    if (handler == route->constEnd())
        return envelope(false, u"Method not allowed"_s, QJsonValue::Null, 405);

    // Path and method are matched first, so an unknown route gets 404 or 405 even without a token.
    const TokenCheck token = m_auth.verifyBearer(request);
    if (!token.isValid())
        return envelope(false, u"Unauthorized"_s, QJsonValue::Null, 401);
    const Caller caller = m_rules.caller(token.uid);

    QJsonValue body;
    // A blank body leaves `body` undefined; anything else must parse.
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError)
            return envelope(false, u"Invalid JSON body: %1"_s.arg(error.errorString()),
                            QJsonValue::Null, 400);
        body = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // The call refers to locals and members, so it is valid only while the handler runs.
    BackendCall call{request, caller, body, m_storage, m_firestore};
    return (*handler)(call);
}

} // namespace tavrix::local_services
