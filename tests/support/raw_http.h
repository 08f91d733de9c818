#pragma once

// HTTP/1.1 as bytes on a socket of one's own, for the clients that must hold a connection the way
// no network library would (a flood, a reply left untaken, a body sent a byte at a time): the
// request an application's client sends, and where a whole answer ends. Header-only and with Qt
// Core alone, so that the benchmarks build it beside their own clients.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

/// The head of a request to the services as the application sends it, with a bearer token and a
/// JSON body of `contentLength` bytes, up to and with the blank line that ends it.
inline QByteArray rawHead(const QByteArray &verb, const QByteArray &target, const QString &idToken,
                          qint64 contentLength) {
    return verb + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
           idToken.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(contentLength) + "\r\n\r\n";
}

/// The path and query of `url`, as they stand in a request line.
inline QByteArray requestTarget(const QUrl &url) {
    return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

inline QByteArray rawHead(const QByteArray &verb, const QUrl &url, const QString &idToken,
                          qint64 contentLength) {
    return rawHead(verb, requestTarget(url), idToken, contentLength);
}

/// A whole request: its head and `body`.
inline QByteArray rawRequest(const QByteArray &verb, const QByteArray &target,
                             const QString &idToken, const QByteArray &body = {}) {
    return rawHead(verb, target, idToken, body.size()) + body;
}

inline QByteArray rawRequest(const QByteArray &verb, const QUrl &url, const QString &idToken,
                             const QByteArray &body = {}) {
    return rawRequest(verb, requestTarget(url), idToken, body);
}

/// A sign-in with an e-mail address and a password at `url` (the identity toolkit's
/// signInWithPassword), as the application sends it: a request of no account.
inline QByteArray rawSignIn(const QUrl &url, const QString &email, const QString &password) {
    const QJsonObject credentials{{QStringLiteral("email"), email},
                                  {QStringLiteral("password"), password},
                                  {QStringLiteral("returnSecureToken"), true}};
    return rawRequest("POST", url, QString(),
                      QJsonDocument(credentials).toJson(QJsonDocument::Compact));
}

/// The bytes of the first answer in `received`, once it is all in (its head and the body its
/// Content-Length announces, none without one); 0 before.
inline qsizetype wholeAnswerLength(const QByteArray &received) {
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    const QByteArray head = received.first(headEnd).toLower();
    const qsizetype field = head.indexOf("\r\ncontent-length:");
    const qsizetype length = field < 0
                                 ? 0
                                 : head.mid(field + 17, head.indexOf('\r', field + 2) - field - 17)
                                       .trimmed()
                                       .toLongLong();
    const qsizetype total = headEnd + 4 + length;
    return received.size() >= total ? total : 0;
}

/// The status of the answer at the start of `received`; 0 while its status line is not in.
inline int answerStatus(const QByteArray &received) {
    return received.size() >= 12 ? received.mid(9, 3).toInt() : 0;
}
