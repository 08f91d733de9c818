/*
 * Fetches a document over http or https with a transfer time-out, a size cap and a check of every
 * redirect target. Two shared flags, set by the reply's signal handlers, record whether the fetch
 * was aborted for a refused redirect or for size. They are read after the reply finishes, so each
 * abort maps to its own error rather than a generic cancellation.
 */
#include "features/invoices/data/invoice_pdf_client.h"

#include <memory>

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

InvoicePdfClient::InvoicePdfClient(std::chrono::milliseconds timeout)
    : m_timeout(timeout) {
}

bool InvoicePdfClient::isWebAddress(const QUrl &url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == "https"_L1 || url.scheme() == "http"_L1);
}

QCoro::Task<Result<QByteArray>> InvoicePdfClient::fetch(QString address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        co_return AppError::badData(u"not an http or https address"_s);

    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_timeout.count()));
    // Every hop is checked here, not only the first one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // deleteLater frees the reply on every return path, after control goes back to the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(request), [](QNetworkReply *r) { r->deleteLater(); });

    auto refusedRedirect = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(),
                     [raw = reply.get(), refusedRedirect](const QUrl &target) {
                         if (isWebAddress(target)) {
                             // Under the user-verified policy, a redirect is followed only when
                             // redirectAllowed is emitted; otherwise the reply is aborted.
                             Q_EMIT raw->redirectAllowed();
                             return;
                         }
                         *refusedRedirect = true;
                         raw->abort();
                     });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [raw = reply.get(), tooLarge](qint64 received, qint64 total) {
                         // total is -1 when the size is unknown, and then only the bytes received
                         // so far are checked against the cap.
                         if (received > kMaxBytes || total > kMaxBytes) {
                             *tooLarge = true;
                             raw->abort();
                         }
                     });
    co_await reply.get();

    // Both flags are checked before the error code because their aborts also end as
    // OperationCanceledError, which would otherwise read as a time-out.
    if (*refusedRedirect)
        co_return AppError::denied(u"redirected to an address that is not "
                                   "http or https"_s);
    if (*tooLarge)
        co_return AppError::badData(u"the document is larger than %1 bytes"_s.arg(kMaxBytes));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        co_return AppError::timeOut(u"the document did not arrive in time"_s);
    // Status 0 means no HTTP status arrived, so the network error below decides the outcome.
    if (status != 0 && status != 200)
        co_return AppError::network(u"status %1"_s.arg(status), status);
    if (reply->error() != QNetworkReply::NoError)
        co_return AppError::network(reply->errorString(), status);
    co_return reply->readAll();
}
