#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

/// One request to the backend as the interceptors see it, before it is sent.
struct HttpRequest {
    QByteArray method = "GET";
    /// The base address joined with the path, without the query.
    QUrl url;
    QUrlQuery query;
    /// Headers in the order they were set; a header set again replaces the earlier value.
    QList<QPair<QString, QString>> headers;
    /// The body as the caller encoded it (JSON text as a rule); empty for none.
    QByteArray body;
    /// Hands a successful reply's body over as it came (`HttpResponse::rawBody`) instead of
    /// decoding it here, on the UI thread: for a large reply that its caller decodes elsewhere.
    bool keepsBodyRaw = false;

    /// The full address: `url` with `query`.
    [[nodiscard]] QUrl fullUrl() const {
        QUrl full = url;
        if (!query.isEmpty())
            full.setQuery(query);
        return full;
    }
    void setHeader(const QString &name, const QString &value) {
        for (auto &header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
                header.second = value;
                return;
            }
        }
        headers.append({name, value});
    }
    [[nodiscard]] QString header(const QString &name) const {
        for (const auto &header : headers) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return {};
    }
};

/// A reply with a status in 200 to 299.
struct HttpResponse {
    int statusCode = 0;
    /// The body decoded from JSON; a body that is no JSON stays text, an empty one is null.
    /// Null when the request kept the body raw.
    QJsonValue data;
    /// The body as it came, when the request asked for it (`HttpRequest::keepsBodyRaw`).
    QByteArray rawBody;
};
