#include "worker_lanes.h"

#include "storage.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

WorkerLanes::WorkerLanes(Storage &storage, int readThreads, int slowThreads)
    : m_storage(storage) {
    startThreads(m_read, std::max(1, readThreads));
    startThreads(m_write, 1);
    startThreads(m_slow, std::max(1, slowThreads));
}

WorkerLanes::~WorkerLanes() {
    stop();
}

void WorkerLanes::startThreads(Queue &queue, int count) {
    for (int i = 0; i < count; ++i) {
        auto &thread = m_threads.emplace_back(QThread::create([this, &queue] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(queue.mutex);
                    queue.wake.wait(lock, [&] { return queue.stopping || !queue.jobs.empty(); });
                    if (queue.stopping)
                        break;
                    job = std::move(queue.jobs.front());
                    queue.jobs.pop_front();
                }
                job();
            }
            m_storage.releaseThreadConnection();
        }));
        thread->setObjectName(u"tavrix-local-services-worker"_s);
        thread->start();
    }
}

void WorkerLanes::run(Lane lane, std::function<void()> job) {
    Queue &queue = lane == Lane::Read ? m_read : lane == Lane::Write ? m_write : m_slow;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.stopping)
            return;
        queue.jobs.push_back(std::move(job));
    }
    queue.wake.notify_one();
}

void WorkerLanes::stop() {
    for (Queue *queue : {&m_read, &m_write, &m_slow}) {
        {
            std::lock_guard lock(queue->mutex);
            queue->stopping = true;
            queue->jobs.clear();
        }
        queue->wake.notify_all();
    }
    for (const auto &thread : m_threads)
        thread->wait();
    m_threads.clear();
}

} // namespace tavrix::local_services
