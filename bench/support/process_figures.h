#pragma once

// What the benchmarks read of their own process: resident memory and its peak, and processor
// time, from Linux's accounting (/proc/self, getrusage).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

/// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 where it cannot be read.
inline qint64 statusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

inline double mb(qint64 kb) {
    return double(kb) / 1024.0;
}

/// Processor seconds of the whole process (`RUSAGE_SELF`) or of the calling thread alone
/// (`RUSAGE_THREAD`), user and system time together.
inline double processorSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The peak resident memory from its start: the larger of the kernel's high-water mark, reset
/// at the start, and the resident size sampled every 5 ms on a thread of its own.
class PeakResidentMemory {
public:
    explicit PeakResidentMemory(qint64 baselineKb)
        : m_sampled(baselineKb) {
        // Resets the peak (VmHWM) to the present resident size.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_sampler = std::thread([this] {
            while (m_running) {
                const qint64 rss = statusKb("VmRSS");
                qint64 seen = m_sampled;
                while (rss > seen && !m_sampled.compare_exchange_weak(seen, rss)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PeakResidentMemory() { stop(); }
    PeakResidentMemory(const PeakResidentMemory &) = delete;
    PeakResidentMemory &operator=(const PeakResidentMemory &) = delete;

    /// Stops sampling and gives the peak in kB.
    qint64 stop() {
        m_running = false;
        if (m_sampler.joinable())
            m_sampler.join();
        return std::max(statusKb("VmHWM"), qint64(m_sampled));
    }

private:
    std::atomic<qint64> m_sampled;
    std::atomic<bool> m_running = true;
    std::thread m_sampler;
};
