#include <QTest>

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "features/home/data/home_page_datasource.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

Q_DECLARE_METATYPE(QList<DocumentData>)

namespace {

const QDateTime now(QDate(2026, 3, 7), QTime(12, 0, 30));

DocumentData entry(const DocumentValue &timeIn, const DocumentValue &timeOut = {}) {
    return {{u"time_in"_s, timeIn}, {u"time_out"_s, timeOut}};
}

} // namespace

class TestHomePageDatasource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void todayQuery() {
        FixedClock clock(now);
        TransformDateController dates(clock);
        HomePageDatasource datasource(nullptr, clock, dates);
        const auto query = datasource.todayCheckInsQuery(u"Gym A"_s);
        QVERIFY(query);
        QCOMPARE(query->collectionPath, u"gyms/Gym A/check_in/07_03_2026/gym_access_entries"_s);
        QCOMPARE(query->orderBy, (QList<OrderBy>{{u"dateUpdated"_s, true}}));
    }

    // A gym name comes from documents: one with a "/" would reach into another gym's check-ins.
    void gymNamesThatNameNoSingleDocumentReadNothing() {
        FixedClock clock(now);
        TransformDateController dates(clock);
        HomePageDatasource datasource(nullptr, clock, dates);
        for (const QString &gymName : {QString(), u"Gym A/check_in/x/other"_s, u"../Gym B"_s})
            QVERIFY2(!datasource.todayCheckInsQuery(gymName), qPrintable(gymName));
    }

    void activeMembers_data() {
        QTest::addColumn<QList<DocumentData>>("entries");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QList<DocumentData>{} << 0;
        // 10:46 is 74 minutes 30 seconds back; 10:45 is 75 minutes 30 seconds back.
        QTest::newRow("74 minutes counts") << QList<DocumentData>{entry(u"10:46"_s)} << 1;
        QTest::newRow("75 minutes does not") << QList<DocumentData>{entry(u"10:45"_s)} << 0;
        QTest::newRow("later today counts") << QList<DocumentData>{entry(u"13:30"_s)} << 1;
        QTest::newRow("left already") << QList<DocumentData>{entry(u"11:50"_s, u"11:55"_s)} << 0;
        QTest::newRow("no time skipped")
            << QList<DocumentData>{entry(DocumentValue()), entry(u""_s), entry(u"11:00"_s)} << 1;
        QTest::newRow("short time stops the count")
            << QList<DocumentData>{entry(u"11:00"_s), entry(u"8:5"_s), entry(u"11:30"_s)} << 1;
        QTest::newRow("not a number stops the count")
            << QList<DocumentData>{entry(u"ab:cd"_s), entry(u"11:30"_s)} << 0;
        QTest::newRow("not a text stops the count")
            << QList<DocumentData>{entry(DocumentValue(qint64(1100))), entry(u"11:30"_s)} << 0;
        QTest::newRow("missing time_out within the window stops the count")
            << QList<DocumentData>{entry(u"11:10"_s),
                                   DocumentData{{u"time_in"_s, DocumentValue(u"11:20"_s)}}}
            << 1;
        QTest::newRow("missing time_out outside the window is not read")
            << QList<DocumentData>{DocumentData{{u"time_in"_s, DocumentValue(u"08:00"_s)}},
                                   entry(u"11:20"_s)}
            << 1;
    }
    void activeMembers() {
        QFETCH(QList<DocumentData>, entries);
        QFETCH(int, expected);
        FixedClock clock(now);
        TransformDateController dates(clock);
        HomePageDatasource datasource(nullptr, clock, dates);
        QuerySnapshot snapshot;
        for (const DocumentData &data : entries)
            snapshot.documents.append(DocumentSnapshot{u"x"_s, u"x"_s, true, data, {}, {}});
        QCOMPARE(datasource.loadActiveMembersData(snapshot), expected);
    }
};

QTEST_GUILESS_MAIN(TestHomePageDatasource)
#include "tst_home_page_datasource.moc"
