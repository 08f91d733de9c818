#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUrlQuery>

#include <utility>

namespace tavrix::local_services {

/// A request as the services see it: the path already split into decoded segments (the server
/// refuses encoded slashes and dot segments before any service runs).
struct HttpRequest {
    QByteArray method; // "GET", "POST", ...
    QStringList segments;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray &name) const {
        return headers.value(name.toLower());
    }
    /// Every value of a repeated query parameter (`mask.fieldPaths=a&mask.fieldPaths=b`).
    [[nodiscard]] QStringList queryValues(const QString &key) const {
        return query.allQueryItemValues(key, QUrl::FullyDecoded);
    }
    [[nodiscard]] QString queryValue(const QString &key) const {
        return query.queryItemValue(key, QUrl::FullyDecoded);
    }
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=UTF-8";
    /// Further headers ("Location" of a redirect, ...); Content-Type and Content-Length are set
    /// from the fields above.
    QList<std::pair<QByteArray, QByteArray>> headers;
    /// The account whose session the reply hands out (a sign-in, a token refresh): the
    /// connection it goes out on is counted as that account's from then on. Not sent.
    QString account;

    static HttpReply json(const QJsonObject &object, int status = 200) {
        return json(QJsonDocument(object), status);
    }
    static HttpReply json(const QJsonArray &array, int status = 200) {
        return json(QJsonDocument(array), status);
    }
    static HttpReply json(const QJsonDocument &document, int status) {
        HttpReply reply;
        reply.status = status;
        reply.body = document.toJson(QJsonDocument::Compact);
        return reply;
    }
};

/// The Google API error body `{"error": {"code", "message", "status"}}`.
inline HttpReply googleError(int code, const QString &status, const QString &message) {
    return HttpReply::json(
        QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                          {QStringLiteral("message"), message},
                                                          {QStringLiteral("status"), status}}}},
        code);
}

/// Largest request body any route accepts (the hosted API's limit).
inline constexpr qsizetype maxRequestBytes = 10 * 1024 * 1024;

} // namespace tavrix::local_services
