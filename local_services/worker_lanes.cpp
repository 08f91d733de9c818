#include "worker_lanes.h"

#include "storage.h"

#include <QThread>

#include <algorithm>
#include <tuple>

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

QHash<QString, WorkerLanes::Caller>::iterator WorkerLanes::next(Queue &queue) {
    const int share = std::max(1, queue.threads / 2);
    const int idle = queue.threads - queue.running;
    // The last idle thread stays for a caller that comes with nothing in the lane: whoever comes
    // next starts at once, however many callers hold the rest and however long their jobs run.
    // A lane of one thread cannot keep one back.
    const auto mayStart = [&](const Caller &c) {
        return idle > 1 || (idle == 1 && (queue.threads == 1 || c.comesAfresh));
    };
    const auto callersWaiting = std::count_if(queue.callers.cbegin(), queue.callers.cend(),
                                              [](const Caller &c) { return !c.jobs.empty(); });
    // First whoever is within its share while others wait, then whoever holds no thread, then
    // the earliest turn, then the caller with fewer jobs running, then with fewer waiting (of two
    // that come with nothing in the lane, one that sends a single request goes before one that
    // opened a flood with many), then the job that came first.
    const auto rank = [&](const Caller &c) {
        return std::tuple(callersWaiting > 1 && c.running >= share, c.running > 0,
                          std::max(c.nextTurn, queue.turn), c.running, c.jobs.size(),
                          c.jobs.front().first);
    };
    auto best = queue.callers.end();
    for (auto it = queue.callers.begin(); it != queue.callers.end(); ++it) {
        if (!it->jobs.empty() && mayStart(*it) &&
            (best == queue.callers.end() || rank(*it) < rank(*best)))
            best = it;
    }
    return best;
}

void WorkerLanes::startThreads(Queue &queue, int count) {
    queue.threads = count;
    for (int i = 0; i < count; ++i) {
        auto &thread = m_threads.emplace_back(QThread::create([this, &queue] {
            for (;;) {
                std::function<void()> job;
                QString caller;
                {
                    std::unique_lock lock(queue.mutex);
                    // A job that may not start now waits for one of its caller's to end, and
                    // the thread that ran that one looks again before it sleeps.
                    auto chosen = queue.callers.end();
                    queue.wake.wait(lock, [&] {
                        if (queue.stopping || queue.waiting == 0)
                            return queue.stopping;
                        chosen = next(queue);
                        return chosen != queue.callers.end();
                    });
                    if (queue.stopping)
                        break;
                    caller = chosen.key();
                    job = std::move(chosen->jobs.front().second);
                    chosen->jobs.pop_front();
                    --queue.waiting;
                    ++queue.running;
                    ++chosen->running;
                    chosen->comesAfresh = false;
                    queue.turn = std::max(chosen->nextTurn, queue.turn);
                    chosen->nextTurn = queue.turn + 1;
                }
                job();
                {
                    std::lock_guard lock(queue.mutex);
                    --queue.running;
                    const auto it = queue.callers.find(caller);
                    if (it != queue.callers.end() && --it->running == 0 && it->jobs.empty())
                        queue.callers.erase(it);
                }
            }
            m_storage.releaseThreadConnection();
        }));
        thread->setObjectName(u"tavrix-local-services-worker"_s);
        thread->start();
    }
}

bool WorkerLanes::run(Lane lane, const QString &caller, std::function<void()> job,
                      qsizetype mostJobs) {
    Queue &queue = lane == Lane::Read ? m_read : lane == Lane::Write ? m_write : m_slow;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.stopping)
            return true;
        if (mostJobs != unbounded) {
            // Those running count too, so that the bound does not depend on how soon a thread
            // took the first of them.
            const auto known = queue.callers.constFind(caller);
            const qsizetype jobs =
                known == queue.callers.cend() ? 0 : qsizetype(known->jobs.size()) + known->running;
            if (jobs >= mostJobs)
                return false;
        }
        auto known = queue.callers.find(caller);
        if (known == queue.callers.end()) {
            known = queue.callers.insert(caller, Caller{});
            known->comesAfresh = true;
        }
        known->jobs.emplace_back(queue.arrivals++, std::move(job));
        ++queue.waiting;
    }
    queue.wake.notify_one();
    return true;
}

void WorkerLanes::stop() {
    for (Queue *queue : {&m_read, &m_write, &m_slow}) {
        {
            std::lock_guard lock(queue->mutex);
            queue->stopping = true;
            for (Caller &caller : queue->callers)
                caller.jobs.clear();
            queue->waiting = 0;
        }
        queue->wake.notify_all();
    }
    for (const auto &thread : m_threads)
        thread->wait();
    m_threads.clear();
}

} // namespace tavrix::local_services
