/*
 * Checks the load tokens a LoadSequence hands out and the flag setter they drive. A Loader owns
 * two sequences bound to setIsLoading, one in the default mode and one held while any load runs,
 * and it appends every flag change to a list the test owns. The data-driven case replays scripted
 * steps of starting, quietly starting, following, ending and dropping loads. After each step it
 * checks the flag and which held tokens say they are current. The other cases cover finish, moving
 * a token, and coroutines suspended on a Gate signal while their owner is destroyed or kept.
 */
#include <map>
#include <memory>
#include <optional>

#include <QLoggingCategory>
#include <QTest>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include "core/async/load_token.h"
#include "core/async/start_task.h"

using namespace Qt::StringLiterals;

namespace {

// The category handed to startTask with each coroutine started below.
Q_LOGGING_CATEGORY(lcTest, "tavrix.test.loadtoken")

/// Holds a loading value and the loads that raise it, as a controller holds its state's.
class Loader : public QObject {
    Q_OBJECT
public:
    explicit Loader(QList<bool> *changes)
        : m_changes(changes) {}

    bool isLoading = false;

    // Appending every value, and not only storing it, lets a test count the sets. For example, a
    // finish followed by a second finish and the destructor must add exactly one false.
    void setIsLoading(bool value) {
        isLoading = value;
        m_changes->append(value);
    }

    // Both sequences report through the same setter; the data-driven test picks one by its
    // isHeldWhileAnyRuns column.
    LoadSequence loads{this, &Loader::setIsLoading};
    // In this mode the rows expect the flag to stay up until every started load has ended,
    // including loads that were dropped.
    LoadSequence loadsUntilAllEnd{this, &Loader::setIsLoading, LoadSequence::Hold::WhileAnyRuns};

private:
    // Outlives the loader, so that a change after its end would show.
    QList<bool> *m_changes;
};

// Its only signal lets a test resume a suspended coroutine at the moment it chooses.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

struct Seen {
    bool isResumed = false;
    // Starts true, so a test that expects false proves that the coroutine resumed and wrote it.
    bool isCurrent = true;
};

QCoro::Task<> loadThroughGate(Loader *loader, Gate *gate, Seen *seen) {
    // The token lives in the coroutine frame across the suspension, so the load runs until the
    // coroutine finishes and the token is destroyed.
    const LoadToken load = loader->loads.start();
    co_await qCoro(gate, &Gate::opened);
    seen->isResumed = true;
    seen->isCurrent = load.isCurrent();
}

QCoro::Task<> jobThroughGate(Loader *loader, Gate *gate, Seen *seen) {
    // A job token built straight on the owner and its setter, with no sequence; its construction
    // raises the flag, as the finish test shows.
    const LoadToken job(loader, &Loader::setIsLoading);
    co_await qCoro(gate, &Gate::opened);
    seen->isResumed = true;
    seen->isCurrent = job.isCurrent();
}

} // namespace

class TestLoadToken : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each step is "start:X", "quiet:X", "follow:X", "end:X" or "drop"; after each, the flag
    // and the tokens still held that say they are current (their names, in order).
    void onlyTheNewestLoadPutsTheFlagDown_data() {
        QTest::addColumn<bool>("isHeldWhileAnyRuns");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("flags");
        // Each entry of "current" joins the current tokens' names in map key order, for example
        // "AF", and is empty when none is current.
        QTest::addColumn<QStringList>("current");

        QTest::newRow("a newer load keeps the flag while the older ends")
            << false << QStringList{u"start:A"_s, u"start:B"_s, u"end:A"_s, u"end:B"_s}
            << QList<bool>{true, true, true, false} << QStringList{u"A"_s, u"B"_s, u"B"_s, u""_s};
        // B is the newest, so its end lowers the flag; A became stale when B started, so A's end
        // changes nothing.
        QTest::newRow("the newer load ends first; the older one's end changes nothing")
            << false << QStringList{u"start:A"_s, u"start:B"_s, u"end:B"_s, u"end:A"_s}
            << QList<bool>{true, true, false, false} << QStringList{u"A"_s, u"B"_s, u""_s, u""_s};
        QTest::newRow("dropping the running loads puts the flag down and makes them stale")
            << false << QStringList{u"start:A"_s, u"start:B"_s, u"drop"_s, u"end:B"_s, u"end:A"_s}
            << QList<bool>{true, true, false, false, false}
            << QStringList{u"A"_s, u"B"_s, u""_s, u""_s, u""_s};
        QTest::newRow("a load after a drop raises the flag again")
            << false << QStringList{u"start:A"_s, u"drop"_s, u"start:B"_s, u"end:A"_s, u"end:B"_s}
            << QList<bool>{true, false, true, true, false}
            << QStringList{u"A"_s, u""_s, u"B"_s, u"B"_s, u""_s};
        // The quiet start sets the flag to false and makes A stale, so A's later end cannot raise
        // or lower anything.
        QTest::newRow("a quiet load takes over and puts the flag down")
            << false << QStringList{u"start:A"_s, u"quiet:B"_s, u"end:A"_s, u"end:B"_s}
            << QList<bool>{true, false, false, false} << QStringList{u"A"_s, u"B"_s, u"B"_s, u""_s};
        QTest::newRow("a load after a quiet one raises the flag")
            << false << QStringList{u"quiet:A"_s, u"start:B"_s, u"end:A"_s, u"end:B"_s}
            << QList<bool>{false, true, true, false} << QStringList{u"A"_s, u"B"_s, u"B"_s, u""_s};
        QTest::newRow("a follower leaves the flag to the load it follows")
            << false << QStringList{u"start:A"_s, u"follow:F"_s, u"end:F"_s, u"end:A"_s}
            << QList<bool>{true, true, true, false} << QStringList{u"A"_s, u"AF"_s, u"A"_s, u""_s};
        // F is current while nothing runs; starting B leaves only B current and raises the flag.
        QTest::newRow("a follower goes stale when a load starts")
            << false
            << QStringList{u"start:A"_s, u"end:A"_s, u"follow:F"_s, u"start:B"_s, u"end:B"_s}
            << QList<bool>{true, false, false, true, false}
            << QStringList{u"A"_s, u""_s, u"F"_s, u"B"_s, u""_s};
        // After end:B the flag stays up because A still runs, yet no token is current because A
        // went stale when B started.
        QTest::newRow("held while any runs: an older load keeps it up after the newer ends")
            << true << QStringList{u"start:A"_s, u"start:B"_s, u"end:B"_s, u"end:A"_s}
            << QList<bool>{true, true, true, false} << QStringList{u"A"_s, u"B"_s, u""_s, u""_s};
        QTest::newRow("held while any runs: dropped loads keep it up until they end")
            << true << QStringList{u"start:A"_s, u"drop"_s, u"start:B"_s, u"end:B"_s, u"end:A"_s}
            << QList<bool>{true, true, true, true, false}
            << QStringList{u"A"_s, u""_s, u"B"_s, u""_s, u""_s};
    }

    void onlyTheNewestLoadPutsTheFlagDown() {
        QFETCH(bool, isHeldWhileAnyRuns);
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, flags);
        QFETCH(QStringList, current);
        // Both guards keep the .at(i) lookups below inside range when a row is mistyped.
        QCOMPARE(flags.size(), steps.size());
        QCOMPARE(current.size(), steps.size());

        QList<bool> changes;
        Loader loader(&changes);
        LoadSequence &loads = isHeldWhileAnyRuns ? loader.loadsUntilAllEnd : loader.loads;
        // A std::map keeps the names sorted, which fixes the join order the "current" column
        // relies on.
        std::map<QString, LoadToken> held;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            // For "drop", which has no colon, the name is empty and is not used.
            const QString verb = step.section(u':', 0, 0);
            const QString name = step.section(u':', 1);
            // Erasing a token destroys it, and that is how "end" ends a load; an erase count other
            // than 1 means that name was never held.
            if (verb == u"start"_s)
                held.emplace(name, loads.start());
            else if (verb == u"quiet"_s)
                held.emplace(name, loads.startQuietly());
            else if (verb == u"follow"_s)
                held.emplace(name, loads.follow());
            else if (verb == u"end"_s)
                QCOMPARE(held.erase(name), size_t(1));
            else if (verb == u"drop"_s)
                loads.dropRunning();
            else
                QFAIL(qPrintable(u"unknown step "_s + step));

            QString currentNames;
            for (const auto &[heldName, token] : held) {
                if (token.isCurrent())
                    currentNames += heldName;
            }
            // Checked after every step, so a row fails on the first step that diverges, and the
            // message names that step.
            QVERIFY2(loader.isLoading == flags.at(i), qPrintable(u"after "_s + step));
            QVERIFY2(currentNames == current.at(i),
                     qPrintable(u"after "_s + step + u": "_s + currentNames));
        }
    }

    void finishPutsTheFlagDownOnce() {
        QList<bool> changes;
        Loader loader(&changes);
        {
            LoadToken load = loader.loads.start();
            // The flag goes down at once, before the token's scope ends.
            load.finish();
            QVERIFY(!loader.isLoading);
            // It still says whether its result is wanted.
            QVERIFY(load.isCurrent());
            // A second finish, and then the destructor, must record nothing more; the final
            // comparison proves it.
            load.finish();
        }
        {
            LoadToken job(&loader, &Loader::setIsLoading);
            job.finish();
            QVERIFY(!loader.isLoading);
        }
        // One true and one false from the sequence load, then one of each from the job.
        QCOMPARE(changes, (QList<bool>{true, false, true, false}));
    }

    void aMovedTokenCarriesTheFlag() {
        QList<bool> changes;
        Loader loader(&changes);
        std::optional<LoadToken> kept;
        {
            LoadToken load = loader.loads.start();
            // Only the moved-to token may end the load; the moved-from one is destroyed at the
            // brace, and the flag is still up afterwards.
            kept.emplace(std::move(load));
            // The one moved from is nothing any more.
            QVERIFY(!load.isCurrent()); // NOLINT(bugprone-use-after-move)
        }
        QVERIFY(loader.isLoading);
        QVERIFY(kept->isCurrent());

        // Replacing a held load by a newer one ends the older without touching the flag.
        kept = loader.loads.start();
        // The assignment starts a new load, which records true, and destroys the old one without
        // recording false.
        QVERIFY(loader.isLoading);
        kept.reset();
        QVERIFY(!loader.isLoading);
        // The second true comes from the newer start; the single false comes from reset.
        QCOMPARE(changes, (QList<bool>{true, true, false}));
    }

    void theOwnerDestroyedMidLoadIsLeftAlone_data() {
        QTest::addColumn<bool>("isOfSequence");
        QTest::newRow("a load of a sequence") << true;
        QTest::newRow("a job of its own") << false;
    }

    // The owner is destroyed while the coroutine is suspended; on resume the token reports stale,
    // and its end sets nothing on the freed owner.
    void theOwnerDestroyedMidLoadIsLeftAlone() {
        QFETCH(bool, isOfSequence);
        QList<bool> changes;
        auto loader = std::make_unique<Loader>(&changes);
        Gate gate;
        Seen seen;
        if (isOfSequence)
            startTask(loadThroughGate(loader.get(), &gate, &seen), lcTest(), u"load"_s);
        else
            startTask(jobThroughGate(loader.get(), &gate, &seen), lcTest(), u"job"_s);
        QVERIFY(loader->isLoading);

        // Destroyed before the gate opens, while the coroutine still holds its token.
        loader.reset();
        Q_EMIT gate.opened();
        // QTRY_VERIFY keeps processing events until the coroutine has run on, and fails after its
        // timeout.
        QTRY_VERIFY(seen.isResumed);
        QVERIFY(!seen.isCurrent);
        // Nothing was set on the destroyed owner when the load ended.
        QCOMPARE(changes, QList<bool>{true});
    }

    void aLoadLeftRunningKeepsTheFlagUntilItEnds() {
        QList<bool> changes;
        Loader loader(&changes);
        Gate gate;
        Seen seen;
        startTask(loadThroughGate(&loader, &gate, &seen), lcTest(), u"load"_s);
        QVERIFY(loader.isLoading);
        Q_EMIT gate.opened();
        QTRY_VERIFY(seen.isResumed);
        QVERIFY(seen.isCurrent);
        // The coroutine finished after recording, which destroyed its token and lowered the flag.
        QVERIFY(!loader.isLoading);
    }
};

QTEST_MAIN(TestLoadToken)
#include "tst_load_token.moc"
