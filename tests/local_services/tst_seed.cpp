// The seed: a base file and the fragments of each area, their date placeholders, and the clear
// refusal of a fragment that is malformed or clashes with another file.

#include "local_services.h"
#include "plain_json.h"
#include "seed_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavrix::local_services;

namespace {

// A fixed moment, so that the expected keys do not depend on the day the test runs.
const QDateTime march7 = QDateTime(QDate(2025, 3, 7), QTime(10, 30));

// The base seed that every test here starts from. It holds one account whose uid is owner, and the
// only demoLogin, which a fragment is refused for carrying. It holds one document, gyms/G, with
// name G, flag false and a news list of one post, and one remote file, config.json. Fragments
// extend these entries or clash with them.
const QByteArray base = R"({
  "about": "base",
  "demoLogin": {"email": "owner@example.com"},
  "accounts": [{"uid": "owner", "email": "owner@example.com", "password": "secret-pw"}],
  "documents": [
    {"path": "gyms/G", "fields": {"name": "G", "flag": false, "news": [{"content": "first"}]}}
  ],
  "remoteFiles": {"config.json": {"version": 1}}
})";

} // namespace

class TestSeed : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole test object. Rows that reuse a name such as base.json
    // or broken_area.json overwrite the earlier file, because file() opens with Truncate.
    QTemporaryDir m_dir;

    // Writes content under name in the shared folder and returns the full path, which the seed
    // errors are expected to quote. If the file cannot be written, qFatal ends the run rather than
    // letting a test read a missing or partial input.
    QString file(const QString &name, const QByteArray &content) {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) < 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    // The expected text is traced from march7. Days are written dd_MM_yyyy and months M_yyyy, with
    // no leading zero. today-7 gives 28_02_2025, since February 2025 has 28 days. month-3 crosses
    // into 12_2024, and month-15 gives 12_2023. Braces that hold no known placeholder, as in a{b},
    // stay as they are.
    void placeholders_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expanded"); // empty: an error
        QTest::newRow("no placeholder") << u"gyms/G/items/a{b}"_s << u"gyms/G/items/a{b}"_s;
        QTest::newRow("today") << u"check_in/{today}"_s << u"check_in/07_03_2025"_s;
        QTest::newRow("days before") << u"check_in/{today-7}"_s << u"check_in/28_02_2025"_s;
        QTest::newRow("day after") << u"check_in/{today+1}"_s << u"check_in/08_03_2025"_s;
        QTest::newRow("month") << u"sales/{month}"_s << u"sales/3_2025"_s;
        QTest::newRow("months before, over the year")
            << u"sales/{month-3}/x/{month-15}"_s << u"sales/12_2024/x/12_2023"_s;
        QTest::newRow("previous month") << u"sales/{previousMonth}"_s << u"sales/2_2025"_s;
        QTest::newRow("misspelt offset") << u"check_in/{today-x}"_s << QString();
        QTest::newRow("offset without number") << u"sales/{month-}"_s << QString();
        QTest::newRow("previous month with offset") << u"sales/{previousMonth-1}"_s << QString();
    }
    // An empty expected value marks a row that must fail. Such a row needs no result and an error
    // that mentions the placeholder.
    void placeholders() {
        QFETCH(QString, path);
        QFETCH(QString, expanded);
        QString error;
        const auto result = plain_json::expandPath(path, march7, error);
        if (expanded.isEmpty()) {
            QVERIFY(!result);
            QVERIFY2(error.contains(u"placeholder"_s), qPrintable(error));
        } else {
            QVERIFY2(result, qPrintable(error));
            QCOMPARE(*result, expanded);
        }
    }

    // now- shifts march7 and keeps its 10:30. today with a clock time puts that time on the
    // shifted day. today-3mo 09:15 gives 7 December 2024 at 09:15. today+30d-35y gives 7 March +
    // 30 days = 6 April 2025, then 35 years back = 6 April 1990.
    void relativeTimestamps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("days before") << u"now-40d"_s << march7.addDays(-40);
        QTest::newRow("months before") << u"now-2mo"_s << march7.addMonths(-2);
        QTest::newRow("a day's time")
            << u"today-1d 18:00"_s << QDateTime(QDate(2025, 3, 6), QTime(18, 0));
        QTest::newRow("a month before, at a time")
            << u"today-3mo 09:15"_s << QDateTime(QDate(2024, 12, 7), QTime(9, 15));
        QTest::newRow("a birthday ahead, years back")
            << u"today+30d-35y 00:00"_s << QDateTime(QDate(1990, 4, 6), QTime(0, 0));
        QTest::newRow("years only")
            << u"today-25y 08:00"_s << QDateTime(QDate(2000, 3, 7), QTime(8, 0));
    }
    // Round-trips a $timestamp through toFields and fromFields, then parses the plain text with
    // milliseconds. The comparison is against expected.toUTC(). march7 is local time, so the check
    // holds in any time zone the test runs in.
    void relativeTimestamps() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QString error;
        const auto fields =
            plain_json::toFields({{u"t"_s, QJsonObject{{u"$timestamp"_s, text}}}}, march7, error);
        QVERIFY2(fields, qPrintable(error));
        const QJsonObject plain = plain_json::fromFields(*fields);
        const QString stamp = plain.value("t"_L1).toObject().value("$timestamp"_L1).toString();
        QCOMPARE(QDateTime::fromString(stamp, Qt::ISODateWithMs), expected.toUTC());
    }

    // A time of day as the members' app writes it: hours and minutes of two digits each.
    void clockTimes_data() {
        // All rows share 7 March 2025. The last two rows show clamping. 00:10 minus 20 minutes
        // would fall on the day before, so it stays 00:00. 23:50 plus 20 minutes would fall on the
        // next day, so it stays 23:59.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QDate day(2025, 3, 7);
        QTest::newRow("now") << march7 << u"now"_s << u"10:30"_s;
        QTest::newRow("minutes before") << march7 << u"now-20m"_s << u"10:10"_s;
        QTest::newRow("hours before") << march7 << u"now-3h"_s << u"07:30"_s;
        QTest::newRow("one digit each")
            << QDateTime(day, QTime(8, 20)) << u"now-15m"_s << u"08:05"_s;
        QTest::newRow("just after midnight")
            << QDateTime(day, QTime(0, 9)) << u"now-5m"_s << u"00:04"_s;
        QTest::newRow("a time of today") << march7 << u"today 07:05"_s << u"07:05"_s;
        QTest::newRow("before today stays at its start")
            << QDateTime(day, QTime(0, 10)) << u"now-20m"_s << u"00:00"_s;
        QTest::newRow("after today stays at its end")
            << QDateTime(day, QTime(23, 50)) << u"now+20m"_s << u"23:59"_s;
    }
    // A $clock value comes back from fromFields as a plain string, unlike a $timestamp, which
    // stays an object.
    void clockTimes() {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString error;
        const auto fields =
            plain_json::toFields({{u"t"_s, QJsonObject{{u"$clock"_s, text}}}}, now, error);
        QVERIFY2(fields, qPrintable(error));
        QCOMPARE(plain_json::fromFields(*fields).value("t"_L1).toString(), expected);
    }

    // Every check-in time of the demo seed reads as a time of day, as the members' app writes
    // it, so that the demo shows none a person would take for a fault.
    void builtInCheckInTimesAreTimesOfDay() {
        // The built-in seed uses relative dates, so it is read at the real current time. The check
        // then holds on whatever day the test runs.
        QString error;
        const auto content = seed::read(seed::builtInFiles(), QDateTime::currentDateTime(), error);
        QVERIFY2(content, qPrintable(error));
        // Accepts 00:00 to 23:59, with exactly two digits for hours and for minutes.
        static const QRegularExpression timeOfDay(u"^([01]\\d|2[0-3]):[0-5]\\d$"_s);
        int checked = 0;
        for (const seed::Document &document : content->documents) {
            // Only check-in documents carry these time fields; every other document is skipped.
            if (!document.path.contains(u"/check_in/"_s))
                continue;
            const QJsonObject plain = plain_json::fromFields(document.fields);
            for (const char *field :
                 {"time_in", "time_out", "time_in_access_level_two", "time_out_access_level_two"}) {
                const QJsonValue value = plain.value(QLatin1StringView(field));
                // A missing or null field, such as a check-out not yet made, is not a time and is
                // not checked.
                if (value.isNull() || value.isUndefined())
                    continue;
                QVERIFY2(timeOfDay.match(value.toString()).hasMatch(),
                         qPrintable(u"%1 %2: \"%3\""_s.arg(document.path, QLatin1StringView(field),
                                                           value.toString())));
                ++checked;
            }
        }
        // Requires a real number of checks, so the test cannot pass with nothing checked if the
        // check-in paths stop matching.
        QVERIFY(checked > 10);
    }

    void fragmentsAddToTheBase() {
        // This fragment adds an account and a dated document. Both its path and its $key expand
        // {today-3}, which is 04_03_2025 from march7. It also extends gyms/G: set overwrites flag,
        // and append adds to news.
        const QString fragment = file(u"area.json"_s, R"({
          "about": "an area",
          "accounts": [{"email": "member@example.com", "password": "secret-pw"}],
          "documents": [
            {"path": "gyms/G/visits/{today-3}", "fields": {"day": {"$key": "{today-3}"}}},
            {"path": "gyms/G", "set": {"flag": true}, "append": {"news": [{"content": "second"}]}}
          ],
          "remoteFiles": {"other.txt": "text"}
        })");
        // A second fragment appends to news again and to plans. The base has no plans field, so
        // the list is created with one entry.
        const QString other = file(u"other.json"_s, R"({
          "documents": [{"path": "gyms/G", "append": {"news": [{"content": "third"}],
                                                      "plans": [{"title": "Standard"}]}}]
        })");
        QString error;
        const auto content =
            seed::read({file(u"base.json"_s, base), fragment, other}, march7, error);
        QVERIFY2(content, qPrintable(error));
        // Accounts keep file order: the base owner first, then the fragment's member.
        QCOMPARE(content->accounts.size(), 2);
        QCOMPARE(content->accounts[1].email, u"member@example.com"_s);
        // Remote files merge across files: config.json from the base and other.txt from the
        // fragment.
        QCOMPARE(content->remoteFiles.size(), 2);

        QHash<QString, QJsonObject> documents;
        for (const auto &document : content->documents)
            documents.insert(document.path, plain_json::fromFields(document.fields));
        // set and append change gyms/G in place rather than adding a document, so only two paths
        // exist.
        QCOMPARE(documents.size(), 2);
        QCOMPARE(documents.value(u"gyms/G/visits/04_03_2025"_s).value("day"_L1).toString(),
                 u"04_03_2025"_s);
        const QJsonObject gym = documents.value(u"gyms/G"_s);
        QCOMPARE(gym.value("flag"_L1).toBool(), true);
        QCOMPARE(gym.value("name"_L1).toString(), u"G"_s);
        QStringList news;
        for (const auto &post : gym.value("news"_L1).toArray())
            news.append(post.toObject().value("content"_L1).toString());
        // Appended posts follow the order of the files given to read: base, then area.json, then
        // other.json.
        QCOMPARE(news, (QStringList{u"first"_s, u"second"_s, u"third"_s}));
        QCOMPARE(gym.value("plans"_L1).toArray().size(), 1);
    }

    void badFragments_data() {
        // Each row is read after the base. problem is text the error must contain.
        QTest::addColumn<QByteArray>("fragment");
        QTest::addColumn<QString>("problem"); // a part of the error message
        QTest::newRow("malformed JSON") << QByteArray(R"({"documents": [)") << u"valid JSON"_s;
        QTest::newRow("not an object") << QByteArray("[]") << u"not a JSON object"_s;
        QTest::newRow("unknown key") << QByteArray(R"({"document": []})") << u"\"document\""_s;
        QTest::newRow("login outside the base")
            << QByteArray(R"({"demoLogin": {}})") << u"\"demoLogin\""_s;
        QTest::newRow("documents not a list")
            << QByteArray(R"({"documents": {}})") << u"\"documents\" must be a list"_s;
        QTest::newRow("account without password")
            << QByteArray(R"({"accounts": [{"email": "x@example.com"}]})") << u"\"password\""_s;
        QTest::newRow("account with an unknown key")
            << QByteArray(R"({"accounts": [{"email": "x@example.com", "password": "secret-pw",
                                            "role": "admin"}]})")
            << u"\"role\""_s;
        QTest::newRow("account twice, other case")
            << QByteArray(R"({"accounts": [{"email": "OWNER@example.com", "password": "pw1234"}]})")
            << u"defined in"_s;
        QTest::newRow("uid twice")
            << QByteArray(R"({"accounts": [{"uid": "owner", "email": "o2@example.com",
                                            "password": "secret-pw"}]})")
            << u"uid owner"_s;
        // A fragment may not give fields for a path another file defines. Extending an existing
        // document goes through set or append.
        QTest::newRow("document twice")
            << QByteArray(R"({"documents": [{"path": "gyms/G", "fields": {}}]})")
            << u"defined in"_s;
        QTest::newRow("document without fields")
            << QByteArray(R"({"documents": [{"path": "gyms/H"}]})") << u"\"fields\""_s;
        QTest::newRow("fields and set at once")
            << QByteArray(R"({"documents": [{"path": "gyms/H", "fields": {}, "set": {}}]})")
            << u"either"_s;
        // A single segment such as gyms is refused, while a pair such as gyms/H is accepted
        // elsewhere.
        QTest::newRow("odd path") << QByteArray(
                                         R"({"documents": [{"path": "gyms", "fields": {}}]})")
                                  << u"invalid document path"_s;
        QTest::newRow("misspelt placeholder")
            << QByteArray(R"({"documents": [{"path": "gyms/G/days/{today+x}", "fields": {}}]})")
            << u"placeholder"_s;
        // A field value that cannot be read is reported with the path of its document.
        QTest::newRow("bad field value")
            << QByteArray(R"({"documents": [{"path": "gyms/H", "fields":
                                             {"t": {"$timestamp": "yesterday"}}}]})")
            << u"gyms/H"_s;
        QTest::newRow("extends a document nobody defines")
            << QByteArray(R"({"documents": [{"path": "gyms/H", "set": {"a": 1}}]})")
            << u"no seed file defines"_s;
        // name exists in gyms/G but is not a list, so append to it is refused. Appending to an
        // absent field creates the list instead.
        QTest::newRow("appends to no list")
            << QByteArray(R"({"documents": [{"path": "gyms/G", "append": {"name": ["x"]}}]})")
            << u"no list"_s;
        QTest::newRow("append of no list")
            << QByteArray(R"({"documents": [{"path": "gyms/G", "append": {"news": {}}}]})")
            << u"holds lists"_s;
        QTest::newRow("remote file twice")
            << QByteArray(R"({"remoteFiles": {"config.json": "{}"}})") << u"config.json"_s;
    }
    // The error must name the broken file's path, so a maintainer can tell which of several files
    // to mend, as well as the problem itself.
    void badFragments() {
        QFETCH(QByteArray, fragment);
        QFETCH(QString, problem);
        const QString path = file(u"broken_area.json"_s, fragment);
        QString error;
        QVERIFY(!seed::read({file(u"base.json"_s, base), path}, march7, error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(problem), qPrintable(error));
    }

    // Two fragments clash when both set one field, even though neither is the base. The error
    // names both files.
    void twoFragmentsSettingOneField() {
        const QString first =
            file(u"a.json"_s, R"({"documents": [{"path": "gyms/G", "set": {"flag": true}}]})");
        const QString second =
            file(u"b.json"_s, R"({"documents": [{"path": "gyms/G", "set": {"flag": false}}]})");
        QString error;
        QVERIFY(!seed::read({file(u"base.json"_s, base), first, second}, march7, error));
        QVERIFY2(error.contains(second) && error.contains(first), qPrintable(error));
    }

    // Shows that seeding is all or nothing. start() itself succeeds, but the service never becomes
    // ready, and failed reports the broken file. Neither the base document gyms/G nor the good
    // fragment's document is left in the data folder.
    void aBadFragmentStopsTheStartAndLeavesNothing() {
        QTemporaryDir data;
        LocalServicesOptions options;
        options.dataDir = data.path();
        options.passwordHashIterations = 1000;
        options.seedFile = file(u"base.json"_s, base);
        const QString good = file(u"good.json"_s, R"({"documents": [
            {"path": "gyms/G/items/a", "fields": {"n": 1}}]})");
        // This document has a path but neither fields nor set, which is what makes the fragment
        // broken.
        const QString broken = file(u"broken.json"_s, R"({"documents": [{"path": "x"}]})");
        options.seedFragments = {good, broken};
        {
            // The inner block destroys this instance before the second start reuses the same
            // dataDir.
            LocalServices services(options);
            // The signal comes from the server's thread; take it on this one.
            QString failure;
            // A queued call runs on this thread's event loop. QTRY_VERIFY spins that loop, so the
            // lambda can fill failure by reference while services is still alive.
            connect(
                &services, &LocalServices::failed, this,
                [&failure](const QString &error) { failure = error; }, Qt::QueuedConnection);
            QVERIFY(services.start());
            QVERIFY(!services.waitUntilReady(10000));
            QTRY_VERIFY(!failure.isEmpty());
            QVERIFY2(failure.contains(broken), qPrintable(failure));
            QVERIFY(!services.plainDocument(u"gyms/G"_s));
            QVERIFY(!services.plainDocument(u"gyms/G/items/a"_s));
        }
        // Mended, the same folder takes the whole seed at the next start.
        options.seedFragments = {good};
        // The earlier failed start left the folder empty, so this start seeds it in full. An ID
        // token for owner shows that the base's accounts were loaded too.
        LocalServices services(options);
        QVERIFY(services.start());
        QVERIFY(services.waitUntilReady(10000));
        QCOMPARE(services.plainDocument(u"gyms/G/items/a"_s)->value("n"_L1).toInt(), 1);
        QVERIFY(!services.issueIdToken(u"owner"_s).isEmpty());
    }

    // The built-in list has the base demo_seed.json first and at least one fragment. All of them
    // must read together without a clash at the current time.
    void builtInFragmentsAllApply() {
        const QStringList files = seed::builtInFiles();
        QVERIFY(files.size() > 1);
        QVERIFY(files.first().endsWith(u"demo_seed.json"_s));
        QString error;
        const auto content = seed::read(files, QDateTime::currentDateTime(), error);
        QVERIFY2(content, qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
