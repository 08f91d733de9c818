/*
 * Tests the coroutine helpers. startTask runs a QCoro task without waiting for it, and any
 * exception the task throws is logged as a critical message of the form "<name> failed: <what>"
 * instead of escaping. callGuarded returns the callable's value, or the fallback when the callable
 * throws. LoadToken sets an owner's loading flag while it lives. LoadingOwner records every flag
 * change in order. The helper coroutines sleep briefly, so each test can look at the state both
 * before and after the first suspension.
 */
#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "core/async/load_token.h"
#include "core/async/start_task.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// startTask and callGuarded log under this category; the ignoreMessage patterns match what they
// write.
Q_LOGGING_CATEGORY(lcTest, "tavrix.test.async")

class LoadingOwner : public QObject {
    Q_OBJECT
public:
    bool isLoading = false;
    // Keeps every value in order, so a test can check that each token wrote exactly one true and
    // then one false.
    QList<bool> changes;
    void setIsLoading(bool value) {
        isLoading = value;
        changes.append(value);
    }
};

QCoro::Task<> failAfterAWait(bool *reached) {
    co_await QCoro::sleepFor(1ms);
    *reached = true;
    // The throw comes after the sleep resumes, so it happens after startTask has returned; reached
    // is set first so the test can wait for this point.
    throw std::runtime_error("reply was garbage");
}

QCoro::Task<> failAtOnce() {
    // This throws before any suspension; co_return makes the function a coroutine, so the
    // exception belongs to the task, and the test expects it logged, not thrown out of startTask.
    throw std::logic_error("bad argument");
    co_return;
}

QCoro::Task<> finishAfterAWait(int *value) {
    co_await QCoro::sleepFor(1ms);
    *value = 42;
}

QCoro::Task<> loadWithScope(LoadingOwner *owner, bool *finished) {
    // The token lives across the co_await, so the flag stays true through the whole 5 ms sleep and
    // clears only when the coroutine ends.
    LoadToken loading(owner, &LoadingOwner::setIsLoading);
    co_await QCoro::sleepFor(5ms);
    *finished = true;
}

} // namespace

class TestAsyncHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startedTaskRunsToItsEndUnheld() {
        int value = 0;
        startTask(finishAfterAWait(&value), lcTest(), u"finish"_s);
        // Still 0 here: the task is suspended at its sleep, and startTask returned without waiting
        // for it.
        QCOMPARE(value, 0);
        QTRY_COMPARE(value, 42);
    }

    void exceptionAfterASuspensionIsLoggedNotThrown() {
        bool reached = false;
        // The ignore must be registered before the task can log; the anchored pattern requires the
        // exact "<name> failed: <what>" text.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^load members failed: reply was garbage$"_s));
        startTask(failAfterAWait(&reached), lcTest(), u"load members"_s);
        QTRY_VERIFY(reached);
    }

    void exceptionBeforeTheFirstSuspensionIsLoggedNotThrown() {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^save failed: bad argument$"_s));
        startTask(failAtOnce(), lcTest(), u"save"_s);
    }

    void guardedCallGivesTheValueOrTheFallback() {
        // A callable that does not throw gives its own value, 3; the throwing one below gives the
        // fallback, -1, and logs "count failed: boom".
        QCOMPARE(callGuarded(lcTest(), "count", -1, [] { return 3; }), 3);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^count failed: boom$"_s));
        QCOMPARE(
            callGuarded(lcTest(), "count", -1, []() -> int { throw std::runtime_error("boom"); }),
            -1);
    }

    void loadTokenClearsOnEveryWayOut() {
        LoadingOwner owner;
        {
            LoadToken loading(&owner, &LoadingOwner::setIsLoading);
            QVERIFY(owner.isLoading);
        }
        QVERIFY(!owner.isLoading);

        try {
            LoadToken loading(&owner, &LoadingOwner::setIsLoading);
            throw std::runtime_error("early exit");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!owner.isLoading);
        // Two tokens each write true and then false; the second clears during stack unwinding from
        // the exception, so the list reads true, false, true, false.
        QCOMPARE(owner.changes, (QList<bool>{true, false, true, false}));
    }

    void loadTokenSpansACoroutine() {
        LoadingOwner owner;
        bool finished = false;
        startTask(loadWithScope(&owner, &finished), lcTest(), u"load"_s);
        // Already true: the token was made before the coroutine's first suspension, and that part
        // ran inside startTask.
        QVERIFY(owner.isLoading);
        QTRY_VERIFY(finished);
        QVERIFY(!owner.isLoading);
    }

    void loadTokenLeavesADeletedOwnerAlone() {
        auto owner = std::make_unique<LoadingOwner>();
        bool finished = false;
        startTask(loadWithScope(owner.get(), &finished), lcTest(), u"load"_s);
        QVERIFY(owner->isLoading);
        // The owner is destroyed while the token is still alive mid-sleep; the test expects the
        // coroutine to run on to its end anyway.
        owner.reset();
        QTRY_VERIFY(finished);
    }
};

QTEST_MAIN(TestAsyncHelpers)
#include "tst_async_helpers.moc"
