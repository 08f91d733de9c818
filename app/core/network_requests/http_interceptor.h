#pragma once

#include <QCoro/QCoroTask>

#include "core/errors/result.h"
#include "core/network_requests/http_exchange.h"

/// A hook into every request of `TavrixHttpClient`. The request hook may change the request or
/// refuse it (its error goes straight to the caller, and no later interceptor sees the request);
/// the reply and failure hooks only observe.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;

    virtual QCoro::Task<Result<HttpRequest>> onRequest(HttpRequest request) { co_return request; }
    virtual void onResponse(const HttpRequest &request, const HttpResponse &response) {
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    /// `replyBody` is the decoded body of the failed reply, or null when there was no reply.
    virtual void onError(const HttpRequest &request, const AppError &error,
                         const QJsonValue &replyBody) {
        Q_UNUSED(request)
        Q_UNUSED(error)
        Q_UNUSED(replyBody)
    }
};
