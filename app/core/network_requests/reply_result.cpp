#include "core/network_requests/reply_result.h"

#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

AppError::Kind kindOfHttpStatus(int status) {
    switch (status) {
    case 401:
    case 403:
        return AppError::Kind::Denied;
    case 404:
        return AppError::Kind::NotFound;
    default:
        return AppError::Kind::Network;
    }
}

} // namespace

Result<int> replyResult(const QNetworkReply &reply) {
    // The error comes first: a reply aborted by the time-out is closed, and reading it would only
    // earn a warning from Qt.
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Qt reports an expired transfer time-out as a cancelled operation.
        const int timeout = reply.request().transferTimeout();
        if (timeout > 0 || error == QNetworkReply::TimeoutError)
            return AppError::timeOut(u"No answer within %1 ms"_s.arg(timeout));
        return AppError::cancelled(reply.errorString());
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 || (status >= 200 && status <= 299 && error != QNetworkReply::NoError)) {
        // A success status whose reply then broke off (the connection closed before the
        // announced length or the last chunk) carries a partial body: a transport failure, not a
        // success. Qt sets an error for the other statuses too, which the status reports.
        return AppError::network(reply.errorString());
    }
    if (status < 200 || status > 299) {
        return AppError{kindOfHttpStatus(status),
                        u"The request failed with status code %1"_s.arg(status),
                        status,
                        {}};
    }
    return status;
}
