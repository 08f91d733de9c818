// The Linux side of the termination watch: real signals raised in this process.

#include <csignal>
#include <mutex>
#include <thread>

#include <QTest>

#include "native_host.h"

using namespace Qt::StringLiterals;

namespace {

using SignalHandler = void (*)(int);

SignalHandler currentHandler(int signalNumber) {
    struct sigaction action {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

} // namespace

class TestTerminationWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestIsHandedOnOnce_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM"_ba;
        QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT"_ba;
    }

    void requestIsHandedOnOnce() {
        QFETCH(int, signalNumber);
        QFETCH(QByteArray, name);
        std::mutex mutex;
        QList<QByteArray> requests;
        std::thread::id requestThread;
        const SignalHandler before = currentHandler(signalNumber);
        const auto requestsSoFar = [&] {
            const std::lock_guard lock(mutex);
            return requests;
        };
        {
            const TerminationWatch watch([&](std::string_view request) {
                const std::lock_guard lock(mutex);
                requests.append(QByteArray(request.data(), qsizetype(request.size())));
                requestThread = std::this_thread::get_id();
            });
            QVERIFY(watch.isWatching());
            QCOMPARE(std::raise(signalNumber), 0);
            QTRY_COMPARE(requestsSoFar(), QList<QByteArray>{name});
            // Handed on from a thread of the watch's own, not from inside the signal handler.
            const std::lock_guard lock(mutex);
            QVERIFY(requestThread != std::this_thread::get_id());
            // A second request would end the program at once, as if nothing watched.
            QVERIFY(currentHandler(signalNumber) == SIG_DFL);
        }
        // What handled the signal before the watch handles it again.
        QVERIFY(currentHandler(signalNumber) == before);
    }

    void signalIgnoredAtStartStaysIgnored() {
        const SignalHandler previous = std::signal(SIGINT, SIG_IGN);
        const SignalHandler terminationBefore = currentHandler(SIGTERM);
        {
            const TerminationWatch watch([](std::string_view) {});
            QVERIFY(watch.isWatching());
            QVERIFY(currentHandler(SIGINT) == SIG_IGN);
            QVERIFY(currentHandler(SIGTERM) != terminationBefore);
        }
        // Both as they were once the watch is gone.
        QVERIFY(currentHandler(SIGINT) == SIG_IGN);
        QVERIFY(currentHandler(SIGTERM) == terminationBefore);
        std::signal(SIGINT, previous);
    }

    void oneWatchAtATime() {
        const TerminationWatch first([](std::string_view) {});
        const TerminationWatch second([](std::string_view) {});
        QVERIFY(first.isWatching());
        QVERIFY(!second.isWatching());
    }
};

QTEST_GUILESS_MAIN(TestTerminationWatch)
#include "tst_termination_watch.moc"
