#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace tavrix::local_services {

class Storage;

/// The threads that answer requests, in lanes so that one kind of work cannot hold up another:
/// reads run side by side (SQLite in WAL mode takes concurrent readers), writes run one at a
/// time, and slow work (password hashing) has threads of its own. Each thread keeps its own
/// database connection and gives it back when it ends.
class WorkerLanes {
public:
    enum class Lane { Read, Write, Slow };

    WorkerLanes(Storage &storage, int readThreads, int slowThreads);
    ~WorkerLanes();
    WorkerLanes(const WorkerLanes &) = delete;
    WorkerLanes &operator=(const WorkerLanes &) = delete;

    /// Queues a job; jobs of one lane start in the order given.
    void run(Lane lane, std::function<void()> job);
    /// Lets running jobs finish, drops the queued ones and ends the threads.
    void stop();

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
    };
    void startThreads(Queue &queue, int count);

    Storage &m_storage;
    Queue m_read;
    Queue m_write;
    Queue m_slow;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace tavrix::local_services
