// The member register as it loads from the member cache: a generated register of a few thousand
// members, damaged records and names beyond U+FFFF among them, read from a real cache file and
// prepared and shown as the register does. The rows, their order and the statistics are compared
// whole with the dump kept beside this file; a reload that adds, removes, reorders and changes
// members must leave the models as a fresh load would, told to the views row by row.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/members/data/members_local_datasource.h"
#include "features/members/data/members_local_repository_impl.h"
#include "features/members/presentation/all_members_controller_state.h"
#include "features/members/presentation/member_list_model.h"
#include "features/members/presentation/prepared_register.h"
#include "task_result.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int registerSize = 3'000;
// Smaller where a register is loaded again and again.
constexpr int reloadedSize = 1'000;
const QString gym = u"Gym"_s;

// Characters beyond U+FFFF (two UTF-16 code units each) and from U+E000 to U+FFFF, whose orders
// by UTF-8 bytes and by UTF-16 code units differ.
const QString grinning = u"\U0001F600"_s;
const QString scriptA = u"\U0001D49C"_s;
const QString fullwidthA = u"\uFF21"_s;

QDateTime now() {
    return QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::LocalTime);
}

DateTime localDay(QDate date) {
    return *DateTime::fromParts(false, date.year(), date.month(), date.day());
}

QString idOf(int i) {
    // Spread over the id space, so that the register's order is not the order of generation.
    QString id = u"m"_s + QString::number((i * 7'919) % 100'003, 36);
    if (i % 97 == 0)
        id += grinning;
    else if (i % 89 == 0)
        id += fullwidthA;
    return id;
}

// A register as the backend might list it; `variant` changes some members' plans and names, for
// a reload.
QList<MemberModel> generatedRegister(int count, int variant = 0) {
    const QStringList names{u"Ana Pop"_s,      u"Andrei Ionescu"_s, u"Zsófia Nagy"_s,
                            u"Ștefan Tudor"_s, u"İlker Kaya"_s,     u"Péter Tóth"_s,
                            u"Maria Stan"_s};
    QList<MemberModel> members;
    for (int i = 0; i < count; ++i) {
        MemberModel member;
        member.id = idOf(i);
        if (i % 41 != 0)
            member.name = names.at(i % names.size()) + u' ' + QString::number(i);
        if (i % 13 == 0)
            member.name = scriptA + u"lex "_s + grinning + QString::number(i);
        if (i % 7 != 0)
            member.email = u"member%1@example.com"_s.arg(i);
        if (i % 17 != 0)
            member.date_of_birth = localDay(QDate(1960 + i % 45, 1, 1).addDays(i * 37 % 366));
        if (i % 9 != 0) {
            SubscriptionMiniModel subscription;
            if (i % 23 != 0)
                subscription.subscriptionTypeName =
                    i % 11 == 0 ? u"Plan "_s + grinning : u"Plan %1"_s.arg((i + variant) % 5);
            if (i % 19 != 0)
                subscription.next_payment = localDay(now().date().addDays(i * 31 % 97 - 48));
            member.subscription = subscription;
        }
        if (variant != 0 && i % 29 == 0)
            member.name = member.name.value_or(QString()) + u" (changed)"_s;
        members.append(std::move(member));
    }
    return members;
}

QJsonArray idsOf(const MemberListModel &model) {
    QJsonArray ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), MemberListModel::IdRole).toString());
    return ids;
}

// What a person can see of the register: every list's rows in order, a few searches, the counts
// and the chart (without its colours, which are drawn at random).
QJsonObject dump(AllMembersControllerState &state) {
    QJsonObject searches;
    const QStringList queries{u"ana"_s, grinning, scriptA + u"lex"_s, u"i̇lker"_s, u"Changed"_s};
    for (const QString &query : queries) {
        state.setSearchText(query);
        searches.insert(query, idsOf(*state.filteredMembersModel()));
    }
    state.setSearchText(QString());
    QJsonArray chart;
    for (const MemberChartSlice &slice : state.chartSlices())
        chart.append(QJsonArray{slice.title, slice.count, slice.percentageText});
    return {{u"membersCount"_s, state.membersCount()},
            {u"shown"_s, idsOf(*state.filteredMembersModel())},
            {u"searches"_s, searches},
            {u"birthdays"_s, idsOf(*state.birthdayMembersModel())},
            {u"expiring"_s, idsOf(*state.expiringMembersModel())},
            {u"expired"_s, idsOf(*state.expiredMembersModel())},
            {u"activeMembersCount"_s, state.activeMembersCount()},
            {u"chart"_s, chart}};
}

} // namespace

class TestRegisterFromCache : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FixedClock m_clock{now()};
    ServiceRegistry m_texts;
    const Toasts m_toasts{m_texts, CustomSnackBar::instance()};
    std::unique_ptr<LocalBoxStore> m_store;
    std::unique_ptr<MembersCacheStorageDatasource> m_cache;
    std::unique_ptr<MembersLocalDatasource> m_rules;
    std::unique_ptr<MembersLocalRepositoryImpl> m_repository;

    // Records written as a damaged file might hold them: cut short, of another type, with bytes
    // after the record, under ids with and without characters beyond U+FFFF.
    const QList<std::pair<QString, QByteArray>> m_damaged{
        {idOf(5), "\x86\x04\x02\x00"_ba},
        {idOf(97), "\x86\x04\x02\x00\x00\x00m1\x00"_ba},
        {idOf(1'500), "\x87\x04\x02\x00\x00\x00m1\x00\x00\x00\x00\x00"_ba},
        {idOf(2'999), "\x86\x04\x02\x00\x00\x00m1\x00\x00\x00\x00\x00\x00"_ba},
    };

    void save(const QList<MemberModel> &members) {
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(gym, members)));
    }

    // The register read and prepared as the register does it, shown in `state`.
    void load(AllMembersControllerState &state) {
        QList<MemberModel> rows = taskResult(m_cache->getCachedRows(gym));
        state.apply(prepareRegisterChange(std::move(rows), *m_repository, state.shownLists()));
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Bucharest");
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<LocalBoxStore>(m_dir.filePath(u"boxes.sqlite"_s));
        m_cache = std::make_unique<MembersCacheStorageDatasource>(*m_store, m_clock, m_toasts);
        m_rules = std::make_unique<MembersLocalDatasource>(m_clock);
        m_repository = std::make_unique<MembersLocalRepositoryImpl>(*m_rules);
    }

    void cleanupTestCase() {
        m_cache.reset();
        m_store.reset();
    }

    void theRegisterIsTheOneOfTheDump() {
        const QList<MemberModel> members = generatedRegister(registerSize);
        save(members);
        for (const auto &damaged : m_damaged) {
            const QString key = damaged.first;
            QVERIFY(taskResult(m_store->run([key,
                                             value = damaged.second](const BoxTransaction &boxes) {
                return boxes.put(MembersCacheStorageDatasource::memberBoxName(gym), {{key, value}});
            })));
            QTest::ignoreMessage(
                QtCriticalMsg,
                QRegularExpression(u"a cached member of Gym cannot be read, left out: "_s +
                                   QRegularExpression::escape(key) + u":"_s));
        }
        AllMembersControllerState state([] { return now(); });
        load(state);
        QCOMPARE(state.membersCount(), registerSize - m_damaged.size());

        // Each row shows its member's fields as they were saved.
        QHash<QString, MemberModel> byId;
        for (const MemberModel &member : members)
            byId.insert(*member.id, member);
        const MemberListModel &shown = *state.filteredMembersModel();
        for (int row = 0; row < shown.rowCount(); ++row) {
            const QModelIndex index = shown.index(row);
            const MemberModel &member =
                byId.value(shown.data(index, MemberListModel::IdRole).toString());
            QCOMPARE(shown.data(index, MemberListModel::NameRole).toString(),
                     member.name.value_or(QString()));
            QCOMPARE(shown.data(index, MemberListModel::EmailRole).toString(),
                     member.email.value_or(QString()));
            QCOMPARE(shown.data(index, MemberListModel::DateOfBirthRole).toDateTime(),
                     member.date_of_birth ? member.date_of_birth->toQDateTime() : now());
        }

        const QJsonObject actual = dump(state);
        const QString expectedPath = QFINDTESTDATA("members/register_from_cache.json");
        QFile expectedFile(expectedPath);
        const QJsonObject expected = expectedFile.open(QIODevice::ReadOnly)
                                         ? QJsonDocument::fromJson(expectedFile.readAll()).object()
                                         : QJsonObject();
        if (actual != expected) {
            // Beside the expected dump, ready for diff.
            const QString actualPath =
                QDir(QFileInfo(expectedPath.isEmpty()
                                   ? QFINDTESTDATA("members/tst_register_from_cache.cpp")
                                   : expectedPath)
                         .absolutePath())
                    .filePath(u"register_from_cache.actual.json"_s);
            QFile out(actualPath);
            if (out.open(QIODevice::WriteOnly))
                out.write(QJsonDocument(actual).toJson());
            QFAIL(qPrintable(u"the register differs from the dump; see "_s + actualPath));
        }
    }

    // A reload that removes, adds, reorders and changes members leaves every list as a fresh
    // load of the new register would, and tells the views the rows that changed: the member
    // list by removals, insertions and changed rows, without a reset.
    void aReloadChangesTheModelsAsAFreshLoadWould() {
        QList<MemberModel> before = generatedRegister(reloadedSize);
        save(before);
        AllMembersControllerState state([] { return now(); });
        QAbstractItemModelTester shownTester(state.filteredMembersModel());
        QAbstractItemModelTester birthdaysTester(state.birthdayMembersModel());
        QAbstractItemModelTester expiringTester(state.expiringMembersModel());
        QAbstractItemModelTester expiredTester(state.expiredMembersModel());
        load(state);

        QList<MemberModel> after;
        const QList<MemberModel> changedRegister = generatedRegister(reloadedSize, 1);
        for (qsizetype i = 0; i < changedRegister.size(); ++i) {
            if (i % 300 != 150)
                after.append(changedRegister.at(i));
        }
        for (int i = 0; i < 10; ++i) {
            MemberModel added;
            added.id = u"n%1"_s.arg(i * 1'234);
            added.name = u"New "_s + grinning + QString::number(i);
            SubscriptionMiniModel subscription;
            subscription.next_payment = localDay(now().date().addDays(i - 5));
            added.subscription = subscription;
            after.append(added);
        }
        // Later payments move members within the statistics' lists.
        for (qsizetype i = 0; i < after.size(); i += 31) {
            if (after[i].subscription && after[i].subscription->next_payment)
                after[i].subscription->next_payment = localDay(now().date().addDays(i % 5 - 1));
        }
        QHash<QString, MemberModel> old;
        for (const MemberModel &member : before)
            old.insert(*member.id, member);
        int changed = 0;
        int removed = static_cast<int>(before.size());
        for (const MemberModel &member : after) {
            const auto found = old.constFind(*member.id);
            if (found == old.cend())
                continue;
            --removed;
            if (*found != member)
                ++changed;
        }
        QVERIFY(changed > 50);
        // Rows 150, 450 and 750.
        QCOMPARE(removed, 3);
        save(after);

        MemberListModel &shown = *state.filteredMembersModel();
        QSignalSpy resets(&shown, &QAbstractItemModel::modelReset);
        QSignalSpy removals(&shown, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&shown, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&shown, &QAbstractItemModel::dataChanged);
        load(state);
        QCOMPARE(resets.count(), 0);
        int removedRows = 0;
        for (const QList<QVariant> &removal : std::as_const(removals))
            removedRows += removal.at(2).toInt() - removal.at(1).toInt() + 1;
        int insertedRows = 0;
        for (const QList<QVariant> &insertion : std::as_const(insertions))
            insertedRows += insertion.at(2).toInt() - insertion.at(1).toInt() + 1;
        QCOMPARE(removedRows, removed);
        QCOMPARE(insertedRows, 10);
        QCOMPARE(changes.count(), changed);

        AllMembersControllerState fresh([] { return now(); });
        load(fresh);
        QCOMPARE(dump(state), dump(fresh));
    }

    // A search typed while a new register is prepared: the change worked out against the rows
    // shown before is worked out again on the UI thread, and the list shows the search's rows of
    // the new register.
    void aSearchWhileTheRegisterIsPreparedIsKept() {
        save(generatedRegister(600));
        AllMembersControllerState state([] { return now(); });
        QAbstractItemModelTester tester(state.filteredMembersModel());
        load(state);
        save(generatedRegister(650, 1));
        RegisterChange change = prepareRegisterChange(taskResult(m_cache->getCachedRows(gym)),
                                                      *m_repository, state.shownLists());
        state.setSearchText(u"ana"_s);
        state.apply(std::move(change));

        AllMembersControllerState fresh([] { return now(); });
        load(fresh);
        fresh.setSearchText(u"ana"_s);
        QVERIFY(state.filteredMembersModel()->rowCount() > 10);
        QCOMPARE(idsOf(*state.filteredMembersModel()), idsOf(*fresh.filteredMembersModel()));
        QCOMPARE(dump(state), dump(fresh));
    }
};

QTEST_GUILESS_MAIN(TestRegisterFromCache)
#include "tst_register_from_cache.moc"
