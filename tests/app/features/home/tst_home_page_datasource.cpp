/*
 * Checks the home page's data source against a clock fixed at 12:00:30 on 7 March 2026: the day
 * key and the check-in query built from a gym name and a day, the refusal of names holding path
 * parts, the count of members present in a snapshot of entries, and the invitation sent over HTTP
 * to a local test server. Tests that need no backend build the data source with two null pointers
 * and the shared clock and dates. Each invitation failure is read twice: first as the data
 * source's envelope, then through a repository wrapping the same data source.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/home/data/home_page_datasource.h"
#include "features/home/data/home_page_repository_impl.h"
#include "task_result.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

// Lets QFETCH and addColumn carry a list of documents as one row value.
Q_DECLARE_METATYPE(QList<DocumentData>)

namespace {

// The 30 seconds matter only for rows that keep this time; the 75-minute boundary rows set their
// own time to the second.
const QDateTime noon(QDate(2026, 3, 7), QTime(12, 0, 30));

// Time_out is always present here, empty unless given; the rows about a missing time_out build
// their documents without the key to tell the two cases apart.
DocumentData entry(const DocumentValue &timeIn, const DocumentValue &timeOut = {}) {
    return {{u"time_in"_s, timeIn}, {u"time_out"_s, timeOut}};
}

} // namespace

/// The home page's data source: the day's query, the count of members present, and the
/// invitation's request and reply read over real HTTP from a test server.
class TestHomePageDatasource : public QObject {
    Q_OBJECT

private:
    // Declared before m_dates, so the clock is already built when the date controller is
    // constructed from it.
    FixedClock m_clock{noon};
    TransformDateController m_dates{m_clock};

private Q_SLOTS:
    void dayQuery() {
        HomePageDatasource datasource(nullptr, nullptr, m_clock, m_dates);
        // The key is day, month and year from the fixed clock, each zero-padded and joined by
        // underscores: 7 March 2026 gives 07_03_2026.
        QCOMPARE(datasource.todayKey(), u"07_03_2026"_s);
        const auto query = HomePageDatasource::checkInsQuery(u"Gym A"_s, datasource.todayKey());
        QVERIFY(query);
        QCOMPARE(query->collectionPath, u"gyms/Gym A/check_in/07_03_2026/gym_access_entries"_s);
        // One ordering only, on dateUpdated, with its flag set to true.
        QCOMPARE(query->orderBy, (QList<OrderBy>{{u"dateUpdated"_s, true}}));
    }

    // A gym name comes from documents: one with a "/" would reach into another gym's check-ins.
    void namesThatNameNoSingleDocumentReadNothing_data() {
        QTest::addColumn<QString>("gymName");
        QTest::addColumn<QString>("dayKey");
        QTest::newRow("no gym") << QString() << u"07_03_2026"_s;
        QTest::newRow("gym with a path") << u"Gym A/check_in/x/other"_s << u"07_03_2026"_s;
        QTest::newRow("gym going up") << u"../Gym B"_s << u"07_03_2026"_s;
        QTest::newRow("no day") << u"Gym A"_s << QString();
        QTest::newRow("day with a path") << u"Gym A"_s << u"07_03_2026/gym_access_entries/x"_s;
    }
    void namesThatNameNoSingleDocumentReadNothing() {
        QFETCH(QString, gymName);
        QFETCH(QString, dayKey);
        // The static builder and watchCheckIns must both refuse, so a bad name never starts a
        // subscription on some other path.
        QVERIFY(!HomePageDatasource::checkInsQuery(gymName, dayKey));
        HomePageDatasource datasource(nullptr, nullptr, m_clock, m_dates);
        QVERIFY(!datasource.watchCheckIns(gymName, dayKey, [](const auto &) {}));
    }

    // "now" is 12:00:30 unless the row says otherwise; times are read as today's.
    void activeMembers_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<DocumentData>>("entries");
        QTest::addColumn<int>("expected");
        // Builds a time on the fixed day, so an entry's time and the row's now compare within one
        // date.
        const auto at = [](int hour, int minute, int second) {
            return QDateTime(noon.date(), QTime(hour, minute, second));
        };
        QTest::newRow("none") << noon << QList<DocumentData>{} << 0;
        // 10:46 to 12:00:59 is 74 minutes 59 seconds, so it counts; moving now to 12:01:00 makes
        // exactly 75 minutes, which no longer counts, so the limit is strictly under 75 minutes.
        QTest::newRow("74:59 ago counts")
            << at(12, 0, 59) << QList<DocumentData>{entry(u"10:46"_s)} << 1;
        QTest::newRow("75:00 ago does not")
            << at(12, 1, 0) << QList<DocumentData>{entry(u"10:46"_s)} << 0;
        // A time_in after now still counts, although its elapsed time is negative.
        QTest::newRow("later today counts") << noon << QList<DocumentData>{entry(u"13:30"_s)} << 1;
        QTest::newRow("left already")
            << noon << QList<DocumentData>{entry(u"11:50"_s, u"11:55"_s)} << 0;
        QTest::newRow("null time skipped")
            << noon << QList<DocumentData>{entry(DocumentValue())} << 0;
        QTest::newRow("empty time skipped") << noon << QList<DocumentData>{entry(u""_s)} << 0;
        // The single-digit 8:5 is skipped while the entries around it are still counted.
        QTest::newRow("valid, bad, valid count 2")
            << noon << QList<DocumentData>{entry(u"11:00"_s), entry(u"8:5"_s), entry(u"11:30"_s)}
            << 2;
        QTest::newRow("not a number is skipped")
            << noon << QList<DocumentData>{entry(u"ab:cd"_s), entry(u"11:30"_s)} << 1;
        QTest::newRow("out of range is skipped")
            << noon << QList<DocumentData>{entry(u"25:61"_s), entry(u"11:30"_s)} << 1;
        QTest::newRow("not a text is skipped")
            << noon << QList<DocumentData>{entry(DocumentValue(qint64(1100))), entry(u"11:30"_s)}
            << 1;
        QTest::newRow("no time_in is skipped")
            << noon << QList<DocumentData>{DocumentData{}, entry(u"11:30"_s)} << 1;
        // Only 11:10 and 11:40 count: the 11:20 entry, inside the window but without a time_out
        // key, is left out.
        QTest::newRow("missing time_out within the window is skipped")
            << noon
            << QList<DocumentData>{entry(u"11:10"_s),
                                   DocumentData{{u"time_in"_s, DocumentValue(u"11:20"_s)}},
                                   entry(u"11:40"_s)}
            << 2;
        // The 08:00 entry also lacks time_out, yet only being outside the window decides it, and
        // the row expects no different result from reading time_out.
        QTest::newRow("missing time_out outside the window is not read")
            << noon
            << QList<DocumentData>{DocumentData{{u"time_in"_s, DocumentValue(u"08:00"_s)}},
                                   entry(u"11:20"_s)}
            << 1;
    }
    void activeMembers() {
        QFETCH(QDateTime, now);
        QFETCH(QList<DocumentData>, entries);
        QFETCH(int, expected);
        // Each row gets its own clock and dates at that row's now instead of the shared noon.
        FixedClock clock(now);
        TransformDateController dates(clock);
        HomePageDatasource datasource(nullptr, nullptr, clock, dates);
        QuerySnapshot snapshot;
        for (const DocumentData &data : entries)
            snapshot.documents.append(DocumentSnapshot{u"x"_s, u"x"_s, true, data, {}, {}});
        QCOMPARE(datasource.loadActiveMembersData(snapshot), expected);
    }

    void invitationSendsTheBodyAndReadsTheReply() {
        TinyHttpServer server;
        // The birth date is sent as seconds and nanoseconds, and a null userId must come back as
        // an empty optional.
        server.setReply(200, R"({"success": true, "message": "", "data": {
            "gymName": "Gym A", "addedGymCodes": [1001], "alreadyRegistered": false,
            "notificationSent": false, "userId": null, "userName": null,
            "dateOfBirth": {"_seconds": 824601600, "_nanoseconds": 0}}})");
        TavrixHttpClient client(server.url(), {});
        HomePageDatasource datasource(nullptr, &client, m_clock, m_dates);
        // The leading blank in the address is kept, as the body check below shows.
        const auto reply =
            taskResult(datasource.addGymMemberWithEmail(u"TDG-2025"_s, u" Ana@Example.com"_s));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("POST"));
        QCOMPARE(server.requests().first().target, QByteArray("/gym/v1/tavrix/become-a-member"));
        // The address goes as typed; the request always comes from an administrator.
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object(),
                 (QJsonObject{{u"email"_s, u" Ana@Example.com"_s},
                              {u"gymCode"_s, u"TDG-2025"_s},
                              {u"isRequestedFromAdmin"_s, true}}));
        QVERIFY(reply.success);
        QVERIFY(reply.data);
        QCOMPARE(reply.data->gymName, u"Gym A"_s);
        QCOMPARE(reply.data->addedGymCodes, QList<qint64>{1001});
        QCOMPARE(reply.data->userId, std::nullopt);
        QVERIFY(reply.data->dateOfBirth);
    }

    // Whatever goes wrong comes back from the data source as a failed envelope without data,
    // never as an error; the repository makes it one, with the backend's reason where it gave
    // one.
    void invitationFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<AppError::Kind>("kind");
        QTest::addColumn<QString>("reason");
        using Kind = AppError::Kind;
        // A 403 yields a Network error with no reason, while the same refusal at 200 with a
        // message yields Denied carrying that message.
        QTest::newRow("refused") << 403 << QByteArray(R"({"success": false})") << false
                                 << Kind::Network << QString();
        QTest::newRow("refused with a reason")
            << 200 << QByteArray(R"({"success": false, "message": "No user has this e-mail"})")
            << false << Kind::Denied << u"No user has this e-mail"_s;
        QTest::newRow("not an object")
            << 200 << QByteArray("[1, 2]") << false << Kind::Network << QString();
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false << Kind::Network
                                  << QString();
        // A gymName that is a number makes the whole data unreadable, so the envelope is reported
        // as failed.
        QTest::newRow("data unreadable")
            << 200 << QByteArray(R"({"success": true, "data": {"gymName": 5}})") << false
            << Kind::Network << QString();
        QTest::newRow("no success flag")
            << 200 << QByteArray(R"({"data": null})") << false << Kind::Network << QString();
        // Read as it stands by the data source; the repository refuses it.
        QTest::newRow("success without data")
            << 200 << QByteArray(R"({"success": true})") << true << Kind::BadData << QString();
    }
    void invitationFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(AppError::Kind, kind);
        QFETCH(QString, reason);
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {});
        HomePageDatasource datasource(nullptr, &client, m_clock, m_dates);
        const auto reply = taskResult(datasource.addGymMemberWithEmail(u"C"_s, u"a@example.com"_s));
        QCOMPARE(reply.success, success);
        QVERIFY(!reply.data);

        // The repository calls the same data source, which sends a second request, hence the two
        // counted below.
        HomePageRepositoryImpl repository(datasource);
        const Result<BecomeMemberResponseModel> invited =
            taskResult(repository.addGymMemberWithEmail(u"C"_s, u"a@example.com"_s));
        QVERIFY(!invited);
        QCOMPARE(invited.error().kind, kind);
        QCOMPARE(invited.error().serviceMessage, reason);
        QCOMPARE(server.requests().size(), 2);
    }

    void invitationWithoutBackendClientFails() {
        // Without an HTTP client the call still completes, with a failed envelope and no data.
        HomePageDatasource datasource(nullptr, nullptr, m_clock, m_dates);
        const auto reply = taskResult(datasource.addGymMemberWithEmail(u"C"_s, u"a@example.com"_s));
        QVERIFY(!reply.success);
        QVERIFY(!reply.data);
    }
};

// No window or widget is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestHomePageDatasource)
#include "tst_home_page_datasource.moc"
