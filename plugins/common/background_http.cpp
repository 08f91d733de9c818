#include "background_http.h"

#include <QCoreApplication>
#include <QThread>

namespace tavrix::plugins {

/// The background thread's side: its own transport, made on that thread on first use.
class BackgroundHttpWorker : public QObject {
public:
    explicit BackgroundHttpWorker(std::shared_ptr<std::atomic<qint64>> timeoutMs)
        : m_timeoutMs(std::move(timeoutMs)) {}

    void exchange(HttpRequest request, std::function<void(const HttpResponse &)> done) {
        if (!m_transport)
            m_transport = std::make_unique<HttpTransport>(std::chrono::milliseconds(*m_timeoutMs));
        m_transport->setTimeout(std::chrono::milliseconds(*m_timeoutMs));
        ++m_pending;
        run(this, std::move(request), std::move(done));
    }

    /// Ends the requests under way and lets their steps run before the thread ends.
    void finishAll() {
        if (m_transport)
            m_transport->abortAll();
        // An aborted request resumes its coroutine through a queued call (QCoro 0.8).
        for (int round = 0; m_pending > 0 && round < 100; ++round)
            QCoreApplication::sendPostedEvents();
    }

private:
    static QCoro::Task<> run(BackgroundHttpWorker *worker, HttpRequest request,
                             std::function<void(const HttpResponse &)> done) {
        const HttpResponse response = co_await worker->m_transport->send(request);
        done(response);
        --worker->m_pending;
    }

    int m_pending = 0;
    std::shared_ptr<std::atomic<qint64>> m_timeoutMs;
    std::unique_ptr<HttpTransport> m_transport;
};

BackgroundHttp::BackgroundHttp(std::chrono::milliseconds timeout)
    : m_timeoutMs(std::make_shared<std::atomic<qint64>>(timeout.count())) {
}

BackgroundHttp::~BackgroundHttp() {
    if (!m_thread)
        return;
    // The requests under way end now, on their thread, so that every step runs and every
    // future ends before the thread does.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->finishAll(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void BackgroundHttp::post(HttpRequest request, std::function<void(const HttpResponse &)> done) {
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("BackgroundHttp"));
        m_worker = new BackgroundHttpWorker(m_timeoutMs); // deleted when the thread ends
        m_worker->moveToThread(m_thread.get());
        QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread->start();
    }
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, request = std::move(request), done = std::move(done)]() mutable {
            worker->exchange(std::move(request), std::move(done));
        },
        Qt::QueuedConnection);
}

} // namespace tavrix::plugins
