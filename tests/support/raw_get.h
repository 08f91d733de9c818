#pragma once

// A plain GET of the local services as a browser without sign-in makes it, that leaves redirects
// to the caller: the status, the body and the headers a test checks.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

struct RawReply {
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray contentType;
};

/// A GET without sign-in that does not follow redirects; status 0 when no reply came in 10 s.
inline RawReply rawGet(const QUrl &url) {
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Location"), reply->rawHeader("Content-Type")};
}
