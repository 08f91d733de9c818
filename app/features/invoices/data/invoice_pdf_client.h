#pragma once

#include <chrono>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include "core/errors/result.h"

/// Fetches invoice PDFs with a plain HTTP GET: no ID token and none of the backend's
/// interceptors (a PDF address carries its own access). Only http and https addresses are
/// fetched, and a redirect is followed only to another http or https address, so a document
/// address can never make the application read a local file or another scheme.
class InvoicePdfClient {
public:
    /// No bytes for this long fails the fetch.
    static constexpr std::chrono::milliseconds kTimeout{30000};
    /// An invoice is a page or two; anything larger than this is not one.
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    explicit InvoicePdfClient(std::chrono::milliseconds timeout = kTimeout);

    /// Whether `url` is an address this client fetches.
    [[nodiscard]] static bool isWebAddress(const QUrl &url);

    /// The body of a 200 reply. Any other status is an error that carries it; an address that is
    /// not http or https, a redirect elsewhere, a body over `kMaxBytes`, a time-out and a network
    /// failure are errors too.
    QCoro::Task<Result<QByteArray>> fetch(QString address);

private:
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager m_network;
};
