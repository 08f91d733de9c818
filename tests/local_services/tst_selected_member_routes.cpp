// One member's endpoints over real HTTP: the removal from a gym, the check-in by hand, the number
// of sessions and the kept access history, with their refusals, after which nothing has changed.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include "features/members/member_gym_access/data/member_gym_access_datasource.h"
#include "local_services_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// The four routes under test. The two gym names match entries in the demo seed's users, where
// demoGym carries code 1001 and nordGym 1002.
const QString removePath = u"/gym/v1/tavrix/remove-member"_s;
const QString checkInPath = u"/user/v1/tavrix/check-in"_s;
const QString sessionsPath = u"/gym/v1/tavrix/update-member-data"_s;
const QString historyPath = u"/user/v1/tavrix/gym-access-history"_s;
const QString demoGym = u"Tavrix Demo Gym"_s;
const QString nordGym = u"Tavrix Studio Nord"_s;

/// The check-in as the application sends it.
QJsonObject checkInBody(const QString &gymName, const QString &userId) {
    // The body comes from the application's own datasource. If the app's body and the server's
    // checks stop agreeing, this test fails.
    return MemberGymAccessDatasource::checkInBody(gymName, true, userId);
}

// Builds the removal body with a locations list of one map. The refusal rows show that the route
// rejects a body with no locations or with entries that are not maps.
QJsonObject removeBody(const QString &userId, const QString &gymName) {
    return {{u"userId"_s, userId},
            {u"gymName"_s, gymName},
            {u"locations"_s, QJsonArray{QJsonObject{{u"name"_s, u"Main hall"_s}}}}};
}

// The counts are passed as double because JSON numbers are doubles. 2^53 is still exact as a
// double, so the server sees that value rather than a rounded one.
QJsonObject sessionsBody(const QString &userId, qint64 gymCode, qint64 sessions) {
    return {{u"userId"_s, userId},
            {u"gymCode"_s, static_cast<double>(gymCode)},
            {u"numberOfSessions"_s, static_cast<double>(sessions)}};
}

/// The member's last entry named `gymName` in plain JSON.
QJsonObject entryOf(const QJsonObject &user, const QString &gymName) {
    // found is overwritten on each match, so the last entry with that name wins. It stays an empty
    // object when none matches.
    QJsonObject found;
    for (const QJsonValue &entry : user.value("gym_subscriptions"_L1).toArray()) {
        if (entry.toObject().value("name"_L1).toString() == gymName)
            found = entry.toObject();
    }
    return found;
}

QDateTime momentOf(const QJsonValue &plain) {
    // Gives an invalid QDateTime when the value has no $timestamp text.
    return QDateTime::fromString(plain.toObject().value("$timestamp"_L1).toString(), Qt::ISODate);
}

QString todayKey() {
    // The same dd_MM_yyyy day key the check-in paths use, taken from the local date.
    return QDate::currentDate().toString(u"dd_MM_yyyy"_s);
}

} // namespace

class TestSelectedMemberRoutes : public QObject {
    Q_OBJECT

private:
    // One fixture serves every slot, and QTest runs slots in declaration order. State written by
    // one test, such as a check-in or a removal, is seen by the ones after it.
    std::unique_ptr<LocalServicesFixture> m_services;
    // Maps a caller name to its ID token. A caller with no entry, such as the null QString in the
    // rows, gets an empty token; the rows expect such a request to be answered with 401.
    QHash<QString, QString> m_tokens;

    LocalServicesFixture::Response send(const QByteArray &verb, const QString &path,
                                        const QJsonObject &body,
                                        const QString &caller = u"owner"_s) {
        // Sends body to a backend route as the named caller, by default the demo owner.
        return m_services->request(verb, m_services->backendUrl(path), body,
                                   m_tokens.value(caller));
    }

    LocalServicesFixture::Response history(const QString &gymName, const QString &userId,
                                           const QString &caller = u"owner"_s) {
        // A null argument leaves its parameter out, while an empty non-null string sends it with
        // no value. The rows "no user id" and "empty user id" rely on this difference.
        QUrl url = m_services->backendUrl(historyPath);
        QUrlQuery query;
        if (!gymName.isNull())
            query.addQueryItem(u"gymName"_s, gymName);
        if (!userId.isNull())
            query.addQueryItem(u"userId"_s, userId);
        url.setQuery(query);
        return m_services->request("GET", url, QByteArray(), m_tokens.value(caller));
    }

    QJsonObject user(const QString &id) {
        return m_services->plainDocument(u"users/"_s + id).value_or(QJsonObject());
    }

    QList<QJsonObject> todaysEntriesOf(const QString &gymName, const QString &userId) {
        // Lists today's gym_access_entries for the gym. Each listed name is cut after /documents/
        // to get the document path, which is then read in plain form. Only entries whose
        // gymAccessUid is userId are kept.
        const auto reply = m_services->request(
            "GET",
            m_services->documentUrl(
                u"gyms/%1/check_in/%2/gym_access_entries"_s.arg(gymName, todayKey())),
            QByteArray(), m_tokens.value(u"owner"_s));
        QList<QJsonObject> entries;
        for (const QJsonValue &document : reply.object().value("documents"_L1).toArray()) {
            const auto path =
                document.toObject().value("name"_L1).toString().section(u"/documents/"_s, 1);
            const auto plain = m_services->plainDocument(path);
            if (plain && plain->value("gymAccessUid"_L1).toString() == userId)
                entries.append(*plain);
        }
        return entries;
    }

private Q_SLOTS:
    // Four callers: the approved demo owner, a demo admin not yet approved, the admin of another
    // gym, and a plain user.
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_tokens.insert(u"owner"_s, m_services->idTokenFor(LocalServicesFixture::demoAdminUid()));
        m_tokens.insert(u"pending"_s,
                        m_services->idTokenFor(LocalServicesFixture::demoPendingAdminUid()));
        m_tokens.insert(u"other"_s,
                        m_services->createAdmin(u"other@example.com"_s, {u"Other Gym"_s}).idToken);
        m_tokens.insert(u"stranger"_s, m_services->createUser(u"stranger@example.com"_s).idToken);
        QVERIFY(m_services->isValid());
    }

    // Every refusal leaves the member as it was.
    void refusals_data() {
        // Each row is a request that must be refused with the given status and success false.
        // refusals() then checks that the member is unchanged.
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");

        const QJsonObject remove = removeBody(u"selected-04"_s, demoGym);
        QTest::newRow("remove: no token")
            << QByteArray("DELETE") << removePath << remove << QString() << 401;
        QTest::newRow("remove: other gym's administrator")
            << QByteArray("DELETE") << removePath << remove << u"other"_s << 403;
        QTest::newRow("remove: not approved")
            << QByteArray("DELETE") << removePath << remove << u"pending"_s << 403;
        QTest::newRow("remove: a member")
            << QByteArray("DELETE") << removePath << remove << u"stranger"_s << 403;
        QJsonObject noLocations = remove;
        noLocations.remove(u"locations"_s);
        QTest::newRow("remove: no locations")
            << QByteArray("DELETE") << removePath << noLocations << u"owner"_s << 400;
        QJsonObject badLocations = remove;
        badLocations.insert(u"locations"_s, QJsonArray{1, 2});
        QTest::newRow("remove: locations not maps")
            << QByteArray("DELETE") << removePath << badLocations << u"owner"_s << 400;
        QJsonObject numericId = remove;
        numericId.insert(u"userId"_s, 4);
        QTest::newRow("remove: id not a text")
            << QByteArray("DELETE") << removePath << numericId << u"owner"_s << 400;
        QTest::newRow("remove: empty id") << QByteArray("DELETE") << removePath
                                          << removeBody(QString(), demoGym) << u"owner"_s << 400;
        QTest::newRow("remove: unknown user")
            << QByteArray("DELETE") << removePath << removeBody(u"nobody"_s, demoGym) << u"owner"_s
            << 404;
        // An id that looks like a path is looked up as a plain id, so it is an unknown user rather
        // than a reach outside users.
        QTest::newRow("remove: a path for an id")
            << QByteArray("DELETE") << removePath << removeBody(u"../admins/demo-owner"_s, demoGym)
            << u"owner"_s << 404;

        const QJsonObject checkIn = checkInBody(demoGym, u"selected-04"_s);
        QTest::newRow("check-in: no token")
            << QByteArray("POST") << checkInPath << checkIn << QString() << 401;
        QTest::newRow("check-in: other gym's administrator")
            << QByteArray("POST") << checkInPath << checkIn << u"other"_s << 403;
        QJsonObject missingKey = checkIn;
        missingKey.remove(u"openGateOnly"_s);
        QTest::newRow("check-in: a key missing")
            << QByteArray("POST") << checkInPath << missingKey << u"owner"_s << 400;
        QJsonObject flagAsText = checkIn;
        flagAsText.insert(u"storeUserHistory"_s, u"yes"_s);
        QTest::newRow("check-in: a flag as text")
            << QByteArray("POST") << checkInPath << flagAsText << u"owner"_s << 400;
        QJsonObject checkOut = checkIn;
        checkOut.insert(u"isCheckOut"_s, true);
        QTest::newRow("check-in: a check-out")
            << QByteArray("POST") << checkInPath << checkOut << u"owner"_s << 400;
        QTest::newRow("check-in: empty id") << QByteArray("POST") << checkInPath
                                            << checkInBody(demoGym, QString()) << u"owner"_s << 400;
        QTest::newRow("check-in: unknown user")
            << QByteArray("POST") << checkInPath << checkInBody(demoGym, u"nobody"_s) << u"owner"_s
            << 404;

        // selected-04 at gym 1001, the code the demo gym carries in removeMember.
        const QJsonObject sessions = sessionsBody(u"selected-04"_s, 1001, 3);
        QTest::newRow("sessions: no token")
            << QByteArray("POST") << sessionsPath << sessions << QString() << 401;
        QTest::newRow("sessions: other gym's administrator")
            << QByteArray("POST") << sessionsPath << sessions << u"other"_s << 403;
        QTest::newRow("sessions: negative")
            << QByteArray("POST") << sessionsPath << sessionsBody(u"selected-04"_s, 1001, -1)
            << u"owner"_s << 400;
        // Bounded as a plan's sessions are: 2^53 is no count a member's entry keeps.
        QTest::newRow("sessions: 2^53")
            << QByteArray("POST") << sessionsPath
            << sessionsBody(u"selected-04"_s, 1001, Q_INT64_C(9007199254740992)) << u"owner"_s
            << 400;
        // One more than the 1'000'000 that updateSessions shows is accepted.
        QTest::newRow("sessions: a million and one")
            << QByteArray("POST") << sessionsPath << sessionsBody(u"selected-04"_s, 1001, 1'000'001)
            << u"owner"_s << 400;
        QJsonObject fraction = sessions;
        fraction.insert(u"numberOfSessions"_s, 2.5);
        QTest::newRow("sessions: not whole")
            << QByteArray("POST") << sessionsPath << fraction << u"owner"_s << 400;
        QJsonObject noCode = sessions;
        noCode.remove(u"gymCode"_s);
        QTest::newRow("sessions: no gym code")
            << QByteArray("POST") << sessionsPath << noCode << u"owner"_s << 400;
        QTest::newRow("sessions: unknown gym code")
            << QByteArray("POST") << sessionsPath << sessionsBody(u"selected-04"_s, 9999, 3)
            << u"owner"_s << 404;
        // 1002 exists, but selected-04 has no entry for it.
        QTest::newRow("sessions: not a member of the gym")
            << QByteArray("POST") << sessionsPath << sessionsBody(u"selected-04"_s, 1002, 3)
            << u"owner"_s << 404;
        QTest::newRow("sessions: unknown user")
            << QByteArray("POST") << sessionsPath << sessionsBody(u"nobody"_s, 1001, 3)
            << u"owner"_s << 404;
    }

    // Snapshots the member document and the count of today's log entries before the request. Both
    // must match afterwards, so a refused request writes nothing to either.
    void refusals() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, caller);
        QFETCH(int, status);
        const QJsonObject before = user(u"selected-04"_s);
        const auto beforeEntries = todaysEntriesOf(demoGym, u"selected-04"_s);
        const auto reply = send(verb, path, body, caller);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        QCOMPARE(user(u"selected-04"_s), before);
        QCOMPARE(todaysEntriesOf(demoGym, u"selected-04"_s).size(), beforeEntries.size());
    }

    void historyRefusals_data() {
        // A null QString leaves the query parameter out, while u""_s sends it empty.
        QTest::addColumn<QString>("gymName"); // null: no parameter
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");

        QTest::newRow("no token") << demoGym << u"selected-02"_s << QString() << 401;
        QTest::newRow("empty user id") << demoGym << u""_s << u"owner"_s << 400;
        QTest::newRow("no user id") << demoGym << QString() << u"owner"_s << 400;
        QTest::newRow("no gym") << QString() << u"selected-02"_s << u"owner"_s << 400;
        // Here a path-like id is refused as a bad request, where the removal route answers 404.
        QTest::newRow("a path for an id") << demoGym << u"a/b"_s << u"owner"_s << 400;
        QTest::newRow("other gym's administrator")
            << demoGym << u"selected-02"_s << u"other"_s << 403;
        QTest::newRow("unknown user") << demoGym << u"nobody"_s << u"owner"_s << 404;
    }

    void historyRefusals() {
        QFETCH(QString, gymName);
        QFETCH(QString, userId);
        QFETCH(QString, caller);
        QFETCH(int, status);
        const auto reply = history(gymName, userId, caller);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
    }

    // The kept visits, newest first, across the turns of the year, with the eleven keys and the
    // time as seconds and nanoseconds; a visit without a time comes last.
    void historyOfAMember() {
        // This must run before checkInWithoutSessionsLeft, which checks selected-02 in again and
        // adds to the kept visits.
        const auto reply = history(demoGym, u"selected-02"_s);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonArray visits = reply.object().value("data"_L1).toArray();
        QCOMPARE(visits.size(), 7);
        const QStringList keys{u"access_level_two_description"_s,
                               u"access_level_two_title"_s,
                               u"dateUpdated"_s,
                               u"email"_s,
                               u"gymAccessUid"_s,
                               u"image_path"_s,
                               u"name"_s,
                               u"time_in"_s,
                               u"time_in_access_level_two"_s,
                               u"time_out"_s,
                               u"time_out_access_level_two"_s};
        QStringList dates;
        for (const QJsonValue &value : visits) {
            const QJsonObject visit = value.toObject();
            // QJsonObject::keys() is sorted, so the expected list is alphabetical and not the
            // stored order. The same applies to _nanoseconds before _seconds.
            QCOMPARE(visit.keys(), keys);
            QCOMPARE(visit.value("gymAccessUid"_L1).toString(), u"selected-02"_s);
            const QJsonValue date = visit.value("dateUpdated"_L1);
            if (date.isNull()) {
                dates.append(u"none"_s);
                continue;
            }
            QCOMPARE(date.toObject().keys(), (QStringList{u"_nanoseconds"_s, u"_seconds"_s}));
            // Reads _seconds as a UTC moment in ISO text, so the order can be compared as strings.
            dates.append(
                QDateTime::fromSecsSinceEpoch(
                    static_cast<qint64>(date.toObject().value("_seconds"_L1).toDouble()), Qt::UTC)
                    .toString(Qt::ISODate));
        }
        // Newest first, across the turn of the year, with the visit that has no dateUpdated last.
        QCOMPARE(dates,
                 (QStringList{u"2026-01-05T16:45:00Z"_s, u"2026-01-03T09:30:00Z"_s,
                              u"2025-12-29T17:00:00Z"_s, u"2025-10-02T05:15:00Z"_s,
                              u"2025-09-30T15:40:00Z"_s, u"2025-09-24T16:05:00Z"_s, u"none"_s}));
        QCOMPARE(visits.at(2).toObject().value("access_level_two_title"_L1).toString(), u"Sauna"_s);
        QVERIFY(visits.at(1).toObject().value("time_out"_L1).isNull());

        // A member with no kept visits still gets 200 and an empty list.
        const auto none = history(demoGym, u"member-02"_s);
        QCOMPARE(none.status, 200);
        QCOMPARE(none.object().value("data"_L1).toArray().size(), 0);
    }

    // A running member with 5 sessions: 4 left, the last check-in now, today's log has the visit,
    // and the gym keeps it for the history, where it comes first.
    void checkInLowersTheSessions() {
        // Set a second early, so that a stored moment kept to whole seconds still compares as
        // later.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const auto reply = send("POST", checkInPath, checkInBody(demoGym, u"selected-01"_s));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QString entryId =
            reply.object().value("data"_L1).toObject().value("checkInEntryId"_L1).toString();
        QVERIFY(!entryId.isEmpty());

        const QJsonObject entry = entryOf(user(u"selected-01"_s), demoGym);
        // One check-in lowers the count from 5 to 4.
        QCOMPARE(entry.value("numberOfSessions"_L1).toInteger(), 4);
        QVERIFY(momentOf(entry.value("last_check_in"_L1)) >= before);
        QCOMPARE(entry.value("payment"_L1).toArray().size(), 4);

        const auto logged = m_services->plainDocument(
            u"gyms/%1/check_in/%2/gym_access_entries/%3"_s.arg(demoGym, todayKey(), entryId));
        QVERIFY(logged);
        // Sorted keys. The day's log has seven keys, without the four access-level-two fields the
        // history reply carries.
        QCOMPARE(logged->keys(),
                 (QStringList{u"dateUpdated"_s, u"email"_s, u"gymAccessUid"_s, u"image_path"_s,
                              u"name"_s, u"time_in"_s, u"time_out"_s}));
        QCOMPARE(logged->value("name"_L1).toString(), u"Ilinca Georgiu"_s);
        QCOMPARE(logged->value("gymAccessUid"_L1).toString(), u"selected-01"_s);
        QVERIFY(logged->value("time_out"_L1).isNull());
        // time_in is HH:MM: five characters with the colon at index 2.
        QCOMPARE(logged->value("time_in"_L1).toString().size(), 5);
        QCOMPARE(logged->value("time_in"_L1).toString().at(2), u':');

        const auto kept = history(demoGym, u"selected-01"_s);
        const QJsonArray visits = kept.object().value("data"_L1).toArray();
        // The new visit comes first among the member's three kept visits, with the same time_in as
        // the log entry.
        QCOMPARE(visits.size(), 3);
        QCOMPARE(visits.first().toObject().value("time_in"_L1), logged->value("time_in"_L1));
    }

    // With 0 sessions, or none counted, only the last check-in changes.
    void checkInWithoutSessionsLeft_data() {
        QTest::addColumn<QString>("userId");
        QTest::newRow("0 sessions") << u"selected-02"_s;
        QTest::newRow("no session count") << u"member-10"_s;
    }

    void checkInWithoutSessionsLeft() {
        QFETCH(QString, userId);
        // The row for selected-02 runs after historyOfAMember, which depends on its history being
        // untouched.
        const QJsonObject before = entryOf(user(userId), demoGym);
        const auto reply = send("POST", checkInPath, checkInBody(demoGym, userId));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        QJsonObject after = entryOf(user(userId), demoGym);
        QVERIFY(momentOf(after.value("last_check_in"_L1)) >
                momentOf(before.value("last_check_in"_L1)));
        QCOMPARE(after.value("numberOfSessions"_L1), before.value("numberOfSessions"_L1));
        // Copying back the old last_check_in makes the whole-entry comparison show that nothing
        // else changed.
        after.insert(u"last_check_in"_s, before.value("last_check_in"_L1));
        QCOMPARE(after, before);
        // At least one entry, not exactly one, since the day's log may already hold entries for
        // this member.
        QCOMPARE(todaysEntriesOf(demoGym, userId).size() >= 1, true);
    }

    // An expired or unpaid subscription is refused in the envelope with 200; nothing changes.
    void checkInOfAnExpiredMember_data() {
        QTest::addColumn<QString>("userId");
        QTest::newRow("next payment past") << u"member-04"_s;
        QTest::newRow("no next payment") << u"member-13"_s;
    }

    // The refusal comes inside the reply body: status 200, success false and a message. The member
    // document and today's log stay as they were.
    void checkInOfAnExpiredMember() {
        QFETCH(QString, userId);
        const QJsonObject before = user(userId);
        const auto entries = todaysEntriesOf(demoGym, userId).size();
        const auto reply = send("POST", checkInPath, checkInBody(demoGym, userId));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        QVERIFY(!reply.object().value("message"_L1).toString().isEmpty());
        QCOMPARE(user(userId), before);
        QCOMPARE(todaysEntriesOf(demoGym, userId).size(), entries);
    }

    // A gym that keeps no history logs the day's visit only.
    void checkInAtAGymWithoutHistory() {
        // The visit is logged for the day exactly once, but the kept history of this gym stays
        // empty.
        const auto reply = send("POST", checkInPath, checkInBody(nordGym, u"member-21"_s));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        QCOMPARE(todaysEntriesOf(nordGym, u"member-21"_s).size(), 1);
        QCOMPARE(history(nordGym, u"member-21"_s).object().value("data"_L1).toArray().size(), 0);
    }

    void updateSessions_data() {
        QTest::addColumn<qint64>("sessions");
        QTest::newRow("more") << qint64(11);
        QTest::newRow("none left") << qint64(0);
        QTest::newRow("the most a plan holds") << qint64(1'000'000);
    }

    // The rows run one after another on selected-04, so each starts from the previous row's count.
    // Restoring numberOfSessions shows that nothing else in the entry changed.
    void updateSessions() {
        QFETCH(qint64, sessions);
        const QJsonObject before = entryOf(user(u"selected-04"_s), demoGym);
        const auto reply =
            send("POST", sessionsPath, sessionsBody(u"selected-04"_s, 1001, sessions));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        QJsonObject after = entryOf(user(u"selected-04"_s), demoGym);
        QCOMPARE(after.value("numberOfSessions"_L1).toInteger(), sessions);
        after.insert(u"numberOfSessions"_s, before.value("numberOfSessions"_L1));
        QCOMPARE(after, before);
    }

    // The gym's entries and codes go, the current gym moves to the one left, and the member
    // leaves the register; a second removal finds nothing more to remove.
    void removeMember() {
        // A member with two entries at the demo gym (code 1001) and one at nordGym (1002), written
        // straight to storage.
        const QJsonObject twoGyms{
            {u"name"_s, u"Two Gyms"_s},
            {u"user_ID"_s, u"two-gyms"_s},
            {u"current_gym"_s, demoGym},
            {u"gym_subscriptions"_s,
             QJsonArray{QJsonObject{{u"name"_s, demoGym},
                                    {u"code"_s, 1001},
                                    {u"subscriptionTypeName"_s, u"Standard"_s}},
                        QJsonObject{{u"name"_s, nordGym},
                                    {u"code"_s, 1002},
                                    {u"subscriptionTypeName"_s, u"Morning"_s}},
                        QJsonObject{{u"name"_s, demoGym},
                                    {u"code"_s, 1001},
                                    {u"subscriptionTypeName"_s, u"10 sessions"_s}}}},
            {u"gymIds"_s, QJsonArray{1001, 1002}}};
        QVERIFY(m_services->writeDocument(u"users/two-gyms"_s, twoGyms));

        const auto reply = send("DELETE", removePath, removeBody(u"two-gyms"_s, demoGym));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(data.value("userId"_L1).toString(), u"two-gyms"_s);
        QCOMPARE(data.value("gymName"_L1).toString(), demoGym);
        // Both demo-gym entries carry 1001, yet the code is reported once.
        QCOMPARE(data.value("removedGymCodes"_L1).toArray(), QJsonArray{1001});
        QCOMPARE(data.value("removedSubscriptionNames"_L1).toArray(),
                 (QJsonArray{u"Standard"_s, u"10 sessions"_s}));
        QCOMPARE(data.value("alreadyRemoved"_L1), QJsonValue(false));
        QCOMPARE(data.value("currentGym"_L1).toString(), nordGym);

        const QJsonObject stored = user(u"two-gyms"_s);
        QCOMPARE(stored.value("current_gym"_L1).toString(), nordGym);
        QCOMPARE(stored.value("gymIds"_L1).toArray(), QJsonArray{1002});
        QCOMPARE(stored.value("gym_subscriptions"_L1).toArray().size(), 1);
        QCOMPARE(stored.value("name"_L1).toString(), u"Two Gyms"_s);

        // A repeat removal still answers 200. It reports alreadyRemoved with no codes and leaves
        // the document exactly as the first removal stored it.
        const auto again = send("DELETE", removePath, removeBody(u"two-gyms"_s, demoGym));
        QCOMPARE(again.status, 200);
        const QJsonObject repeated = again.object().value("data"_L1).toObject();
        QCOMPARE(repeated.value("alreadyRemoved"_L1), QJsonValue(true));
        QCOMPARE(repeated.value("removedGymCodes"_L1).toArray().size(), 0);
        QCOMPARE(user(u"two-gyms"_s), stored);
    }

    // A member of one gym only has no current gym left, and leaves the register.
    void removeTheOnlyGym() {
        // Lists the ids of gym 1001's members through the members route, as the owner.
        const auto members = [this] {
            QUrl url = m_services->backendUrl(u"/gym/v1/tavrix/members"_s);
            url.setQuery(u"gymCode=1001"_s);
            QStringList ids;
            for (const QJsonValue &row :
                 m_services->request("GET", url, QByteArray(), m_tokens.value(u"owner"_s))
                     .object()
                     .value("data"_L1)
                     .toArray())
                ids.append(row.toObject().value("id"_L1).toString());
            return ids;
        };
        QVERIFY(members().contains(u"member-06"_s));
        const auto reply = send("DELETE", removePath, removeBody(u"member-06"_s, demoGym));
        QCOMPARE(reply.status, 200);
        // With no subscription left, currentGym is null in the reply and current_gym is null in
        // storage.
        QVERIFY(reply.object().value("data"_L1).toObject().value("currentGym"_L1).isNull());
        const QJsonObject stored = user(u"member-06"_s);
        QVERIFY(stored.value("current_gym"_L1).isNull());
        QCOMPARE(stored.value("gym_subscriptions"_L1).toArray().size(), 0);
        QCOMPARE(stored.value("gymIds"_L1).toArray().size(), 0);
        QVERIFY(!members().contains(u"member-06"_s));
    }
};

QTEST_GUILESS_MAIN(TestSelectedMemberRoutes)
#include "tst_selected_member_routes.moc"
