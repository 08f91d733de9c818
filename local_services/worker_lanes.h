#pragma once

#include <QHash>
#include <QString>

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
///
/// Inside a lane the callers take turns, so that one caller's many requests cannot hold the
/// others back: a caller's next request goes after one of each other waiting caller's, however
/// many it has queued; a caller that holds no thread goes before those that hold some (one with
/// a single request waiting before one that opened a flood); and while others wait a caller
/// that holds half of the lane's threads (at least one) starts no more unless every waiting
/// caller holds its half too.
///
/// The last idle thread of a lane that has more than one is kept for a caller that comes with
/// nothing in the lane: only a request that came while its caller had none waiting or running
/// starts on it. However many callers hold the rest (each with a queue of its own), a caller
/// that comes next starts at once, or when the first of the running jobs ends. A caller alone
/// holds every thread but one; otherwise a lane's threads never idle while a request
/// of a caller with nothing else in the lane waits.
class WorkerLanes {
public:
    enum class Lane { Read, Write, Slow };
    /// No bound on a caller's jobs.
    static constexpr qsizetype unbounded = -1;

    WorkerLanes(Storage &storage, int readThreads, int slowThreads);
    ~WorkerLanes();
    WorkerLanes(const WorkerLanes &) = delete;
    WorkerLanes &operator=(const WorkerLanes &) = delete;

    /// Queues a job of `caller` (an account's uid, say; the requests that name no one share the
    /// empty one). One caller's jobs of a lane start in the order given. False, and the job
    /// dropped unrun, when `caller` already has `mostJobs` jobs on the lane, waiting or running;
    /// once the lanes stop, every job is dropped.
    bool run(Lane lane, const QString &caller, std::function<void()> job,
             qsizetype mostJobs = unbounded);
    /// Lets running jobs finish, drops the queued ones and ends the threads.
    void stop();

private:
    /// One caller's place in a lane: its queued jobs, how many of its jobs run, and its turn.
    struct Caller {
        std::deque<std::pair<quint64, std::function<void()>>> jobs; // with their arrival
        int running = 0;
        /// The turn after the last one this caller was given; a caller that comes back after
        /// others had turns starts at the present turn, never ahead of it.
        quint64 nextTurn = 0;
        /// Its first job came while it had nothing in the lane, and has not started yet: it may
        /// take the lane's last idle thread.
        bool comesAfresh = false;
    };
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        int threads = 0;
        int running = 0;
        QHash<QString, Caller> callers;
        qsizetype waiting = 0;
        /// The turn of the job started last.
        quint64 turn = 0;
        quint64 arrivals = 0;
        bool stopping = false;
    };
    void startThreads(Queue &queue, int count);
    /// The caller whose job starts next; the end when no waiting job may start now. Called with
    /// the queue's mutex held.
    static QHash<QString, Caller>::iterator next(Queue &queue);

    Storage &m_storage;
    Queue m_read;
    Queue m_write;
    Queue m_slow;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

} // namespace tavrix::local_services
