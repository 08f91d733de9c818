#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <QFuture>
#include <QPromise>

#include "common/http_transport.h"

class QThread;

namespace tavrix::plugins {

class BackgroundHttpWorker;

/// HTTP requests sent and answered on a thread of their own, each followed by a step that runs
/// there too (decoding, comparing), so that the calling thread sees only what that step gives
/// back: a live view's unchanged reply never reaches the UI thread. The thread starts with the
/// first request. Destroying this aborts the requests under way (their steps still run, with a
/// network failure) and ends the thread; a future whose step never ran ends without a result.
class BackgroundHttp {
public:
    explicit BackgroundHttp(std::chrono::milliseconds timeout);
    ~BackgroundHttp();
    BackgroundHttp(const BackgroundHttp &) = delete;
    BackgroundHttp &operator=(const BackgroundHttp &) = delete;

    void setTimeout(std::chrono::milliseconds timeout) { m_timeoutMs->store(timeout.count()); }

    /// Sends `request` and gives `then(response)`, computed on the background thread.
    template <typename T>
    [[nodiscard]] QFuture<T> send(HttpRequest request,
                                  std::function<T(const HttpResponse &)> then) {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        post(std::move(request), [promise, then = std::move(then)](const HttpResponse &response) {
            promise->addResult(then(response));
            promise->finish();
        });
        return future;
    }

private:
    void post(HttpRequest request, std::function<void(const HttpResponse &)> done);

    std::unique_ptr<QThread> m_thread;
    BackgroundHttpWorker *m_worker = nullptr; ///< lives on m_thread, deleted when it ends
    /// Read by the worker before each request.
    std::shared_ptr<std::atomic<qint64>> m_timeoutMs;
};

} // namespace tavrix::plugins
