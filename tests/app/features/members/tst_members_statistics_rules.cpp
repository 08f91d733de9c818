// The member register's statistics rules at a fixed clock: active, expired and expiring
// subscriptions, upcoming birthdays, their order and the chart's slices.

#include <QRegularExpression>
#include <QTest>

#include "core/dates/clock.h"
#include "core/json/date_time.h"
#include "features/members/data/members_local_datasource.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int noDate = 9999;

// Midnight at the start of the given date, built from its parts; the optional from fromParts is
// dereferenced unchecked, so only valid dates may be passed.
DateTime localMidnight(QDate date) {
    return *DateTime::fromParts(false, date.year(), date.month(), date.day());
}

// Builds a register row whose name equals its id. A subscription is made when a due date or a type
// is given, and the type defaults to "Standard", so member(id, {}, {}, std::nullopt) has no
// subscription at all, while member(id, {}) has one without a next payment.
MemberModel member(const QString &id, std::optional<QDate> due, std::optional<QDate> born = {},
                   std::optional<QString> type = u"Standard"_s) {
    MemberModel row;
    row.id = id;
    row.name = id;
    if (born)
        row.date_of_birth = localMidnight(*born);
    if (due || type) {
        SubscriptionMiniModel subscription;
        subscription.subscriptionTypeName = type;
        if (due)
            subscription.next_payment = localMidnight(*due);
        row.subscription = subscription;
    }
    return row;
}

// Ids in the list's order, with a missing id read as an empty string, so order checks compare
// plain strings.
QStringList idsOf(const QList<MemberModel> &members) {
    QStringList ids;
    for (const MemberModel &row : members)
        ids.append(row.id.value_or(QString()));
    return ids;
}

} // namespace

class TestMembersStatisticsRules : public QObject {
    Q_OBJECT

private:
    // 10:00 on a day far from a change of summer time.
    const QDateTime m_now{QDate(2025, 3, 10), QTime(10, 0)};

private Q_SLOTS:
    // The local-time conversions in these tests follow this zone, which is UTC+2 on the fixed day.
    void initTestCase() { qputenv("TZ", "Europe/Bucharest"); }

    // Each row gives one member's next payment in days from m_now's date, and which of the three
    // lists should hold it; noDate means no next payment at all.
    void subscriptionLists_data() {
        QTest::addColumn<int>("dueInDays"); // noDate: a subscription without a next payment
        QTest::addColumn<bool>("hasSubscription");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<bool>("isExpired");
        QTest::addColumn<bool>("isExpiring");

        QTest::newRow("due long ago") << -40 << true << false << true << false;
        QTest::newRow("due yesterday") << -1 << true << false << true << false;
        QTest::newRow("due today") << 0 << true << true << false << true;
        QTest::newRow("due in 3 days") << 3 << true << true << false << true;
        // 6 days and 14 hours ahead: 6 whole days.
        QTest::newRow("due in 7 days") << 7 << true << true << false << true;
        QTest::newRow("due in 8 days") << 8 << true << true << false << false;
        QTest::newRow("due in 10 days") << 10 << true << true << false << false;
        // A member without a subscription counts as active and expiring, never as expired.
        QTest::newRow("no subscription") << noDate << false << true << false << true;
        QTest::newRow("no next payment") << noDate << true << true << false << true;
    }

    void subscriptionLists() {
        QFETCH(int, dueInDays);
        QFETCH(bool, hasSubscription);
        QFETCH(bool, isActive);
        QFETCH(bool, isExpired);
        QFETCH(bool, isExpiring);
        // Days are added to the date only, so the due moment is local midnight of that day, before
        // m_now's 10:00.
        const std::optional<QDate> due =
            dueInDays == noDate ? std::nullopt : std::optional(m_now.date().addDays(dueInDays));
        const QList<MemberModel> members{
            member(u"m"_s, due, {}, hasSubscription ? std::optional(u"Standard"_s) : std::nullopt)};
        QCOMPARE(members.first().subscription.has_value(), hasSubscription);

        // These static forms take the moment explicitly instead of reading a clock.
        QCOMPARE(MembersLocalDatasource::activeAt(members, m_now).size(), isActive ? 1 : 0);
        QCOMPARE(MembersLocalDatasource::expiredAt(members, m_now).size(), isExpired ? 1 : 0);
        QCOMPARE(MembersLocalDatasource::expiringAt(members, m_now).size(), isExpiring ? 1 : 0);
    }

    // A next payment stored as a UTC date-time falls on today by its UTC date.
    void utcNextPaymentOfToday() {
        // The default type gives a subscription without a next payment, so the arrow below is
        // valid.
        MemberModel row = member(u"utc"_s, {});
        // Local midnight plus 4 hours in microseconds, marked as UTC. Local midnight on 10 March
        // is 22:00 UTC on the 9th, so this moment is 02:00 UTC on the 10th, and its UTC date is
        // today.
        row.subscription->next_payment = DateTime{
            localMidnight(m_now.date()).microsecondsSinceEpoch + 4 * 3'600'000'000LL, true};
        QCOMPARE(row.subscription->next_payment->date(), m_now.date());
        QCOMPARE(MembersLocalDatasource::activeAt({row}, m_now).size(), 1);
        QCOMPARE(MembersLocalDatasource::expiredAt({row}, m_now).size(), 0);
    }

    // Every member is active or expired, never both; each list ascends by next payment, a
    // member without one counting as now, and equal dates keep the register's order.
    void listsAreOrderedByNextPayment() {
        const QDate today = m_now.date();
        const QList<MemberModel> members{
            member(u"in10"_s, today.addDays(10)),    member(u"ago40"_s, today.addDays(-40)),
            member(u"none"_s, {}, {}, std::nullopt), member(u"today"_s, today),
            member(u"in3a"_s, today.addDays(3)),     member(u"yesterday"_s, today.addDays(-1)),
            member(u"in3b"_s, today.addDays(3))};
        // "today" is due at 00:00, before the 10:00 that stands in for "none", so it comes first;
        // in3a precedes in3b because equal dates keep the register's order; ago40 and yesterday
        // are left out.
        QCOMPARE(idsOf(MembersLocalDatasource::activeAt(members, m_now)),
                 (QStringList{u"today"_s, u"none"_s, u"in3a"_s, u"in3b"_s, u"in10"_s}));
        QCOMPARE(idsOf(MembersLocalDatasource::expiredAt(members, m_now)),
                 (QStringList{u"ago40"_s, u"yesterday"_s}));
        // in10 is past the expiring window, so it is the only active member missing here.
        QCOMPARE(idsOf(MembersLocalDatasource::expiringAt(members, m_now)),
                 (QStringList{u"today"_s, u"none"_s, u"in3a"_s, u"in3b"_s}));
    }

    // Listed birthdays fall from today up to 60 days ahead within this year. 1 June + 60 days is
    // 31 July, so 1 August is out; 10 January seen from 15 December is near but belongs to next
    // year.
    void birthdays_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("born"); // null: no date of birth
        QTest::addColumn<bool>("isListed");

        QTest::newRow("next year's is not looked at")
            << QDate(2025, 12, 15) << QDate(1990, 1, 10) << false;
        QTest::newRow("today") << QDate(2025, 6, 1) << QDate(1990, 6, 1) << true;
        QTest::newRow("60 days ahead") << QDate(2025, 6, 1) << QDate(1990, 7, 31) << true;
        QTest::newRow("61 days ahead") << QDate(2025, 6, 1) << QDate(1990, 8, 1) << false;
        QTest::newRow("yesterday") << QDate(2025, 6, 1) << QDate(1990, 5, 31) << false;
        QTest::newRow("no date of birth") << QDate(2025, 6, 1) << QDate() << true;
        QTest::newRow("29 February in a leap year")
            << QDate(2024, 1, 1) << QDate(1996, 2, 29) << true;
        // Outside leap years 29 February rolls over to 1 March.
        QTest::newRow("29 February as 1 March") << QDate(2025, 3, 1) << QDate(1996, 2, 29) << true;
        QTest::newRow("29 February past on 2 March")
            << QDate(2025, 3, 2) << QDate(1996, 2, 29) << false;
    }

    void birthdays() {
        QFETCH(QDate, today);
        QFETCH(QDate, born);
        QFETCH(bool, isListed);
        const QList<MemberModel> members{
            member(u"m"_s, today, born.isValid() ? std::optional(born) : std::nullopt)};
        // The member's due date plays no part here; only the birth date and this moment matter.
        const QDateTime now(today, QTime(10, 0));
        QCOMPARE(MembersLocalDatasource::birthdaysAt(members, now).size(), isListed ? 1 : 0);
    }

    void birthdaysAscendByThisYearsDate() {
        const QList<MemberModel> members{
            member(u"july"_s, {}, QDate(1980, 7, 2)), member(u"none"_s, {}, std::nullopt),
            member(u"june"_s, {}, QDate(2001, 6, 20)), member(u"august"_s, {}, QDate(1970, 8, 15))};
        // August 15 is 75 days after 1 June and so is left out. The birth year is ignored, so the
        // 2001 June birthday precedes the 1980 July one; a member without a date comes first.
        QCOMPARE(idsOf(MembersLocalDatasource::birthdaysAt(
                     members, QDateTime(QDate(2025, 6, 1), QTime(9, 0)))),
                 (QStringList{u"none"_s, u"june"_s, u"july"_s}));
    }

    // The operations of the data source read the clock it was given.
    void operationsReadTheClock() {
        // The same rules object gives other answers after clock.set, which shows the clock is read
        // at each call.
        FixedClock clock(m_now);
        const MembersLocalDatasource rules(clock);
        const QList<MemberModel> members{member(u"yesterday"_s, m_now.date().addDays(-1)),
                                         member(u"today"_s, m_now.date())};
        QCOMPARE(idsOf(rules.callGetExpiredSubscriptions(members)), QStringList{u"yesterday"_s});
        // With the clock a day back, "yesterday" is due on that day, so it is active and expiring
        // instead of expired.
        clock.set(m_now.addDays(-1));
        QCOMPARE(idsOf(rules.callGetExpiredSubscriptions(members)), QStringList());
        QCOMPARE(idsOf(rules.callGetActiveSubscriptions(members)),
                 (QStringList{u"yesterday"_s, u"today"_s}));
        QCOMPARE(idsOf(rules.callGetExpiringSubscriptions(members)),
                 (QStringList{u"yesterday"_s, u"today"_s}));
        QCOMPARE(idsOf(rules.callGetNextBirthdays({member(u"born"_s, {}, m_now.date())})),
                 QStringList{u"born"_s});
    }

    void subscriptionOfEachMember() {
        FixedClock clock(m_now);
        const MembersLocalDatasource rules(clock);
        // One subscription per member in the register's order; a member without one yields a
        // default SubscriptionMiniModel.
        const QList<SubscriptionMiniModel> subscriptions = rules.callGetActiveUsersGymModels(
            {member(u"a"_s, m_now.date()), member(u"b"_s, {}, {}, std::nullopt)});
        QCOMPARE(subscriptions.size(), 2);
        QCOMPARE(subscriptions[0].subscriptionTypeName, std::optional(u"Standard"_s));
        QCOMPARE(subscriptions[1], SubscriptionMiniModel{});
    }

    void chartSlices() {
        FixedClock clock(m_now);
        const MembersLocalDatasource rules(clock);
        SubscriptionMiniModel standard;
        standard.subscriptionTypeName = u"Standard"_s;
        // The empty model counts as its own slice with an empty title; here the larger count comes
        // first. The shares are 2 of 3 and 1 of 3, times 100.
        const auto slices =
            rules.collectActiveMembersStatistics({SubscriptionMiniModel{}, standard, standard});
        QCOMPARE(slices.size(), 2);
        QCOMPARE(slices[0].title, u"Standard"_s);
        QCOMPARE(slices[0].numberOfAppearances, 2);
        QCOMPARE(slices[0].percentage, 2.0 / 3.0 * 100);
        QCOMPARE(slices[1].title, QString());
        QCOMPARE(slices[1].numberOfAppearances, 1);
        QCOMPARE(slices[1].percentage, 1.0 / 3.0 * 100);
        // Each slice's colour must be one of these eight values, written with the 0XFF prefix.
        static const QRegularExpression colour(u"^0XFF(8FD3C7|7CC9E8|93A8E8|B7A1DB|D8A7C7|E3B38A|"
                                               "A8C9B0|9FE3B1)$"_s);
        for (const auto &slice : slices)
            QVERIFY2(colour.match(slice.colorHex).hasMatch(), qPrintable(slice.colorHex));
        QVERIFY(rules.collectActiveMembersStatistics({}).isEmpty());
    }
};

// The rules need no window, so no GUI application is made.
QTEST_GUILESS_MAIN(TestMembersStatisticsRules)
#include "tst_members_statistics_rules.moc"
