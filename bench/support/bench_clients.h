#pragma once

// What the benchmarks' clients of the services do with their connections (`LoopbackClient`):
// series of exchanges timed one by one, and floods of them on threads of their own. Figures are
// in milliseconds.

#include "bench_services.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

struct BenchFigures {
    double median = 0;
    double maximum = 0;
    /// Answers other than `expected` (or none).
    int failed = 0;
};

/// `count` exchanges of `request` one after another, each timed; `beforeEach`, where given, runs
/// before each of them, outside its time. An answer other than `expected` counts as failed; with
/// `timeoutMs`, one not in after that long is given up, failed and not timed.
inline BenchFigures timedExchanges(quint16 port, const QByteArray &request, int count,
                                   const std::function<void()> &beforeEach = {}, int expected = 200,
                                   int timeoutMs = 0) {
    LoopbackClient client(port, timeoutMs);
    std::vector<double> times;
    BenchFigures figures;
    for (int i = 0; i < count; ++i) {
        if (beforeEach)
            beforeEach();
        QElapsedTimer timer;
        timer.start();
        const int status = client.exchange(request);
        if (status != 0 || timeoutMs == 0)
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (status != expected)
            ++figures.failed;
    }
    std::sort(times.begin(), times.end());
    figures.median = times.empty() ? 0 : times[times.size() / 2];
    figures.maximum = times.empty() ? 0 : times.back();
    return figures;
}

/// `connections` threads each sending `requests` in turn, back to back, until the flood ends;
/// counts their answers.
class BenchFlood {
public:
    BenchFlood(quint16 port, int connections, const QList<QByteArray> &requests) {
        for (int i = 0; i < connections; ++i) {
            m_threads.emplace_back([this, port, requests] {
                LoopbackClient client(port);
                for (qsizetype next = 0; !m_stop; next = (next + 1) % requests.size()) {
                    const int status = client.exchange(requests.at(next));
                    if (status == 0 && !m_stop)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    ++m_answered;
                    if (status == 200)
                        ++m_answeredOk;
                }
            });
        }
    }
    ~BenchFlood() {
        m_stop = true;
        for (auto &thread : m_threads)
            thread.join();
    }
    BenchFlood(const BenchFlood &) = delete;
    BenchFlood &operator=(const BenchFlood &) = delete;
    [[nodiscard]] int answered() const { return m_answered; }
    /// Of those, the answers 200.
    [[nodiscard]] int answeredOk() const { return m_answeredOk; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_answered = 0;
    std::atomic<int> m_answeredOk = 0;
    std::vector<std::thread> m_threads;
};

/// One line of figures: what was timed, its median and maximum, and the failed answers.
inline void printFigures(const char *what, const BenchFigures &figures) {
    std::printf("  %-58s median %8.1f  max %8.1f", what, figures.median, figures.maximum);
    if (figures.failed)
        std::printf("  (%d not as expected)", figures.failed);
    std::printf("\n");
}
