// The member register at a hundred thousand members: loading it from the member cache with its
// statistics, one keystroke of the search up to the list model's update, and writing the cache.
// Each figure is printed beside its baseline, measured in the same run, and the goal.
//
//   BENCH_MEMBERS=N BENCH_PAIRS=N bench_members [test function]
//
// BENCH_MEMBERS sets the register's size (100,000), BENCH_PAIRS the alternated pairs of the load
// (5; more on a busy machine). Run from a Release build; the figures are the median of several
// runs.

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/members/data/get_members_datasource.h"
#include "features/members/data/members_local_datasource.h"
#include "features/members/data/members_local_repository_impl.h"
#include "features/members/presentation/all_members_controller_state.h"
#include "features/members/presentation/member_list_model.h"
#include "features/members/presentation/prepared_register.h"
#include "task_result.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int defaultCount = 100'000;
constexpr int defaultPairs = 5;
// The register from the cache against a plain read of the same rows (stretch: 2).
constexpr double loadGoalRatio = 2.5;
constexpr double keystrokeGoalMs = 5;
// The UI thread's share of a reload: the prepared register handed over to the models.
constexpr double handOverGoalMs = 10;
// The cache write against a plain insert of the same bytes in one transaction.
constexpr double writeGoalRatio = 2;

const QStringList firstNames{u"Andrei"_s,   u"Maria"_s, u"Ioana"_s,  u"Alexandru"_s, u"Elena"_s,
                             u"Mihai"_s,    u"Ana"_s,   u"Bogdan"_s, u"Cristina"_s,  u"Dan"_s,
                             u"Gabriela"_s, u"Radu"_s,  u"Anna"_s,   u"Péter"_s,     u"Zsófia"_s,
                             u"Gábor"_s,    u"Laura"_s, u"Victor"_s, u"Sorin"_s,     u"Bianca"_s,
                             u"Florin"_s,   u"Oana"_s,  u"Paul"_s,   u"Ștefan"_s};
const QStringList lastNames{u"Popescu"_s, u"Ionescu"_s,  u"Pop"_s,    u"Stan"_s,    u"Dumitru"_s,
                            u"Rusu"_s,    u"Moldovan"_s, u"Tudor"_s,  u"Leap"_s,    u"Kovács"_s,
                            u"Nagy"_s,    u"Tóth"_s,     u"Szabó"_s,  u"Vlad"_s,    u"Matei"_s,
                            u"Dobre"_s,   u"Enache"_s,   u"Nistor"_s, u"Iliescu"_s, u"Georgescu"_s,
                            u"Miller"_s,  u"Marin"_s,    u"Stoica"_s, u"Ene"_s};

// A gym's members as the backend lists them: varied names, birthdays, plans and next payments
// around today.
QList<MemberModel> generatedMembers(int count, QDate today) {
    QList<MemberModel> members;
    members.reserve(count);
    for (int i = 0; i < count; ++i) {
        MemberModel member;
        member.id = u"uid-%1"_s.arg(i * 7919 % 1'000'003, 7, 10, QChar(u'0'));
        member.name = firstNames.at(i % firstNames.size()) + u' ' +
                      lastNames.at((i / firstNames.size()) % lastNames.size()) +
                      (i % 3 == 0 ? u" %1"_s.arg(i) : QString());
        member.email = u"member%1@example.com"_s.arg(i);
        const QDate born = QDate(1950 + i % 55, 1, 1).addDays(i % 365);
        member.date_of_birth = *DateTime::fromParts(false, born.year(), born.month(), born.day());
        if (i % 10 != 0) {
            SubscriptionMiniModel subscription;
            subscription.subscriptionTypeName = u"Plan %1"_s.arg(i % 7);
            const QDate due = today.addDays(i % 120 - 40);
            subscription.next_payment =
                *DateTime::fromParts(false, due.year(), due.month(), due.day());
            member.subscription = subscription;
        }
        members.append(std::move(member));
    }
    return members;
}

QByteArray membersReply(const QList<MemberModel> &members) {
    QJsonArray rows;
    for (const MemberModel &member : members)
        rows.append(member.toJson());
    return QJsonDocument(QJsonObject{{u"success"_s, true}, {u"data"_s, rows}})
        .toJson(QJsonDocument::Compact);
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The median time of `runs` calls of `work`, in milliseconds.
double timed(int runs, const std::function<void()> &work) {
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

void report(const char *what, double ms, const char *baseline, double baselineMs, double goalMs) {
    std::printf("%-44s %9.2f ms   baseline (%s) %9.2f ms   ratio %6.2f   goal <= %.0f ms: %s\n",
                what, ms, baseline, baselineMs, ms / baselineMs, goalMs,
                ms <= goalMs ? "met" : "NOT MET");
    std::fflush(stdout);
}

void reportRatio(const char *what, double ms, const char *baseline, double baselineMs,
                 double goalRatio) {
    const double ratio = ms / baselineMs;
    std::printf("%-44s %9.2f ms   baseline (%s) %9.2f ms   ratio %6.2f   goal ratio <= %.1f: %s\n",
                what, ms, baseline, baselineMs, ratio, goalRatio,
                ratio <= goalRatio ? "met" : "NOT MET");
    std::fflush(stdout);
}

void inform(const char *what, double ms) {
    std::printf("%-44s %9.2f ms\n", what, ms);
    std::fflush(stdout);
}

// The page faults of the whole process so far (first touches of memory, which cost a good part
// of a large register's load on a virtual machine); 0 where they are not counted.
long pageFaults() {
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
#else
    return 0;
#endif
}

// One stage of a measured piece of work, over its runs: the median time and page faults.
class Stage {
public:
    void begin() {
        m_faultsAtBegin = pageFaults();
        m_timer.start();
    }
    void end() {
        m_times.append(m_timer.nsecsElapsed() / 1e6);
        m_faults.append(double(pageFaults() - m_faultsAtBegin));
    }
    void inform(const char *what) const {
        std::printf("%-44s %9.2f ms   %7.0f page faults\n", what, median(m_times),
                    median(m_faults));
        std::fflush(stdout);
    }
    void inform(const char *what, double goalMs) const {
        const double ms = median(m_times);
        std::printf("%-44s %9.2f ms   %7.0f page faults   goal <= %.0f ms: %s\n", what, ms,
                    median(m_faults), goalMs, ms <= goalMs ? "met" : "NOT MET");
        std::fflush(stdout);
    }

private:
    QElapsedTimer m_timer;
    long m_faultsAtBegin = 0;
    QList<double> m_times;
    QList<double> m_faults;
};

} // namespace

class BenchMembers : public QObject {
    Q_OBJECT

private:
    int m_count = defaultCount;
    int m_pairs = defaultPairs;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 1), QTime(10, 0))};
    ServiceRegistry m_texts;
    const Toasts m_toasts{m_texts, CustomSnackBar::instance()};
    QList<MemberModel> m_members;

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Bucharest");
        bool isNumber = false;
        const int count = qEnvironmentVariableIntValue("BENCH_MEMBERS", &isNumber);
        if (isNumber && count > 0)
            m_count = count;
        const int pairs = qEnvironmentVariableIntValue("BENCH_PAIRS", &isNumber);
        if (isNumber && pairs > 0)
            m_pairs = pairs;
        m_members = generatedMembers(m_count, m_clock.today());
        std::printf("%d members\n", m_count);
    }

    // From the disk to a register shown: the cache read, the rows again, the search index, the
    // statistics and the state's models. Baseline: the same rows read from the same SQLite file
    // with a plain query.
    void loadFromTheCacheWithStatistics() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"boxes.sqlite"_s);
        LocalBoxStore store(file);
        QVERIFY(taskResult(store.open()));
        MembersCacheStorageDatasource cache(store, m_clock, m_toasts);
        QVERIFY(taskResult(cache.saveOrReplaceAll(u"Gym"_s, m_members)));
        const MembersLocalDatasource rules(m_clock);
        const MembersLocalRepositoryImpl repository(rules);

        QSqlDatabase plain = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plain"_s);
        plain.setDatabaseName(file);
        QVERIFY(plain.open());
        qsizetype plainRows = 0;
        const auto plainRead = [&] {
            QSqlQuery query(plain);
            query.setForwardOnly(true);
            query.prepare(u"SELECT key, value FROM boxes WHERE box = ? ORDER BY key"_s);
            query.addBindValue(MembersCacheStorageDatasource::memberBoxName(u"Gym"_s));
            query.exec();
            QList<std::pair<QString, QByteArray>> rows;
            while (query.next())
                rows.append({query.value(0).toString(), query.value(1).toByteArray()});
            plainRows = rows.size();
        };

        AllMembersControllerState state;
        qsizetype shown = 0;
        // Each stage of every run, for the lines below the total.
        Stage read;
        Stage preparation;
        Stage handOver;
        const auto load = [&] {
            read.begin();
            QList<MemberModel> cached = taskResult(cache.getCachedRows(u"Gym"_s));
            read.end();
            preparation.begin();
            RegisterChange prepared =
                prepareRegisterChange(std::move(cached), repository, state.shownLists());
            preparation.end();
            handOver.begin();
            state.apply(std::move(prepared));
            shown = state.filteredMembersModel()->rowCount();
            handOver.end();
        };
        // The plain read and the load alternate, so that a change of the machine's load falls on
        // both alike; the first load shows the register, the others replace it, as a reload does.
        QList<double> plainTimes;
        QList<double> loadTimes;
        QList<double> ratios;
        for (int run = 0; run < m_pairs; ++run) {
            const double plainMs = timed(1, plainRead);
            const double loadMs = timed(1, load);
            plainTimes.append(plainMs);
            loadTimes.append(loadMs);
            ratios.append(loadMs / plainMs);
        }
        QCOMPARE(plainRows, m_count);
        QCOMPARE(shown, m_count);
        QVERIFY(!state.expiredMembers().isEmpty());
        reportRatio("load from the cache + statistics", median(loadTimes), "plain SQLite read",
                    median(plainTimes), loadGoalRatio);
        std::printf("  ratios of the %d alternated pairs:", m_pairs);
        for (const double ratio : std::as_const(ratios))
            std::printf(" %.2f", ratio);
        std::printf("   median %.2f\n", median(ratios));

        read.inform("  of which the cache read (store thread)");
        preparation.inform("  of which rows, index, statistics (worker)");
        handOver.inform("  of which the hand-over to the models (UI)", handOverGoalMs);
        inform("  the statistics alone",
               timed(5, [&] { (void)computeMembersStatistics(m_members, repository); }));
        QSqlDatabase::removeDatabase(u"plain"_s);
    }

    // Typing and then deleting a name in the search field, one keystroke at a time, each up to
    // the list model's update. Baseline: a case-insensitive "contains" over every name.
    void searchKeystroke() {
        MemberListModel model;
        // With its search index, as the register hands its list over.
        model.setMembers(m_members, MemberSearchIndex(m_members));
        const QString typed = u"ana pop"_s;
        QStringList queries;
        for (qsizetype length = 1; length <= typed.size(); ++length)
            queries.append(typed.left(length));
        for (qsizetype length = typed.size() - 1; length >= 0; --length)
            queries.append(typed.left(length));

        QList<double> keystrokes;
        double slowest = 0;
        for (int round = 0; round < 3; ++round) {
            for (const QString &query : std::as_const(queries)) {
                QElapsedTimer timer;
                timer.start();
                model.setQuery(query);
                const double ms = timer.nsecsElapsed() / 1e6;
                keystrokes.append(ms);
                slowest = std::max(slowest, ms);
            }
        }
        QCOMPARE(model.count(), m_count);

        QList<double> plain;
        for (int round = 0; round < 3; ++round) {
            for (const QString &query : std::as_const(queries)) {
                QElapsedTimer timer;
                timer.start();
                QList<qsizetype> rows;
                for (qsizetype i = 0; i < m_members.size(); ++i) {
                    if (m_members.at(i).name.value_or(QString()).contains(query,
                                                                          Qt::CaseInsensitive))
                        rows.append(i);
                }
                plain.append(timer.nsecsElapsed() / 1e6);
            }
        }
        report("search keystroke to the model's update", median(keystrokes),
               "case-insensitive contains", median(plain), keystrokeGoalMs);
        inform("  slowest keystroke", slowest);
    }

    // For the record, off the visible path: reading the backend's reply and writing the cache.
    void fetchPathOffTheUiThread() {
        const QByteArray reply = membersReply(m_members);
        qsizetype rows = 0;
        inform("decode the backend's reply (worker thread)",
               timed(3, [&] { rows = GetMembersDatasource::decodeMembers(reply)->size(); }));
        QCOMPARE(rows, m_count);
    }

    // Writing the register into the cache, over the register written before, as a fetch does.
    // Baseline: the same records' bytes, encoded beforehand, inserted with a plain prepared
    // statement in one transaction into an empty table of the same shape.
    void writeTheCacheAgainstAPlainInsert() {
        QTemporaryDir dir;
        LocalBoxStore store(dir.filePath(u"boxes.sqlite"_s));
        QVERIFY(taskResult(store.open()));
        MembersCacheStorageDatasource cache(store, m_clock, m_toasts);
        QVERIFY(taskResult(cache.saveOrReplaceAll(u"Gym"_s, m_members)));
        const double write =
            timed(5, [&] { QVERIFY(taskResult(cache.saveOrReplaceAll(u"Gym"_s, m_members))); });

        QList<std::pair<QString, QByteArray>> rows;
        rows.reserve(m_members.size());
        for (const MemberModel &member : std::as_const(m_members))
            rows.append({*member.id, MemberCacheModelAdapter::encode(*toCache(member))});
        std::sort(rows.begin(), rows.end());
        const QString box = MembersCacheStorageDatasource::memberBoxName(u"Gym"_s);
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plainWrite"_s);
            plain.setDatabaseName(dir.filePath(u"plain.sqlite"_s));
            QVERIFY(plain.open());
            QSqlQuery setup(plain);
            QVERIFY(setup.exec(u"PRAGMA journal_mode = WAL"_s));
            QVERIFY(setup.exec(u"PRAGMA synchronous = NORMAL"_s));
            QList<double> times;
            for (int run = 0; run < 5; ++run) {
                QVERIFY(setup.exec(u"DROP TABLE IF EXISTS boxes"_s));
                QVERIFY(setup.exec(u"CREATE TABLE boxes (box TEXT NOT NULL, key TEXT NOT NULL, "
                                   "value BLOB NOT NULL, PRIMARY KEY (box, key)) WITHOUT ROWID"_s));
                QElapsedTimer timer;
                timer.start();
                QVERIFY(plain.transaction());
                QSqlQuery insert(plain);
                insert.prepare(u"INSERT INTO boxes (box, key, value) VALUES (?, ?, ?)"_s);
                for (const auto &[key, value] : std::as_const(rows)) {
                    insert.bindValue(0, box);
                    insert.bindValue(1, key);
                    insert.bindValue(2, value);
                    QVERIFY(insert.exec());
                }
                QVERIFY(plain.commit());
                times.append(timer.nsecsElapsed() / 1e6);
            }
            reportRatio("write the cache (store thread)", write, "plain SQLite insert",
                        median(times), writeGoalRatio);
        }
        QSqlDatabase::removeDatabase(u"plainWrite"_s);
    }
};

QTEST_GUILESS_MAIN(BenchMembers)
#include "bench_members.moc"
