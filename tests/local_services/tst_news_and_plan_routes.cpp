// The news and plan endpoints over real HTTP: posts are published, edited and deleted and plans
// added, edited and removed in the gym's document; every refusal leaves the document as it was.

#include "local_services_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Runs the gym's news and plan endpoints over real HTTP against a fresh set of local services for
// each test, then reads the gym's stored document back to check what changed. Requests go through
// `send`, which signs them with the demo administrator's token unless another token is given.
// `gym`, `news` and `plans` re-read the stored document on every call, so each comparison sees the
// state after the last request. The data-driven tests check that each refused request leaves the
// whole gym document equal to a copy taken before it, and `setOwnerFlag` rewrites the
// administrator's own entry to test the two blocking flags.
const QString gymPath = u"gyms/"_s + LocalServicesFixture::demoGym();
const QString postPath = u"/gym/v1/tavrix/post"_s;
const QString editPostPath = u"/gym/v1/tavrix/edit-post"_s;
const QString addPlanPath = u"/gym/v1/tavrix/add-subscription"_s;
const QString editPlanPath = u"/gym/v1/tavrix/edit-subscription"_s;
const QString removePlanPath = u"/gym/v1/tavrix/remove-subscription"_s;
/// The seeded plan "Morning" and the seeded post of the first day.
const QString morningCode = u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a02"_s;
const QString firstPostId = u"news-0001"_s;

// Every field the plan form sends, in form order; the plan test compares the stored plan's sorted
// keys against this list to show that unknown keys are dropped and null ones kept.
const QStringList planKeys{u"title"_s,
                           u"price"_s,
                           u"days"_s,
                           u"numberOfSessions"_s,
                           u"requirePartner"_s,
                           u"requireChild"_s,
                           u"isSubscriptionOnlyForThisGym"_s,
                           u"hasRecurringPayment"_s,
                           u"disableGeneralAccess"_s,
                           u"subscriptionCode"_s,
                           u"restrictedHour"_s,
                           u"restrictedHourStart"_s,
                           u"ageRestriction"_s,
                           u"ageRestrictionMin"_s,
                           u"classicDiscountValue"_s,
                           u"classicRecurringPeriod"_s,
                           u"classicRecurringPeriodDays"_s,
                           u"classicRecurringValue"_s,
                           u"levelTwoAccessTitle"_s,
                           u"levelTwoAccessCode"_s};

/// A plan as the plan form sends it: every key, nulls included.
QJsonObject newPlan(const QString &code, const QString &title = u"Evening"_s) {
    // Starting with every key at null means the stored plan must keep nulls rather than drop them,
    // which the plan test checks through `requireChild`.
    QJsonObject plan;
    for (const QString &key : planKeys)
        plan.insert(key, QJsonValue::Null);
    plan.insert(u"title"_s, title);
    plan.insert(u"price"_s, u"70 RON"_s);
    plan.insert(u"days"_s, 30);
    plan.insert(u"subscriptionCode"_s, code);
    plan.insert(u"requirePartner"_s, true);
    return plan;
}

// `QTest::newRow` takes a `const char *`, so the composed name is kept in a function-static list
// for the whole run and the returned pointer refers to that kept copy rather than to a temporary.
const char *row(const QByteArray &prefix, const char *name) {
    static QList<QByteArray> names;
    names.append(prefix + name);
    return names.last().constData();
}

// Returns the first object in the list whose `key` holds the string `value`, or an empty object
// when none does, which callers use to show that an entry is gone.
QJsonObject findIn(const QJsonArray &list, const QString &key, const QString &value) {
    for (const QJsonValue &element : list) {
        if (element.toObject().value(key).toString() == value)
            return element.toObject();
    }
    return {};
}

} // namespace

class TestNewsAndPlanRoutes : public QObject {
    Q_OBJECT

private:
    // Rebuilt in `init`, so each test function starts from the seeded documents and no test sees
    // another's writes.
    std::unique_ptr<LocalServicesFixture> m_services;
    // The demo administrator's ID token, used by the three-argument `send`.
    QString m_owner;

    LocalServicesFixture::Response send(const QByteArray &verb, const QString &path,
                                        const QJsonObject &body, const QString &token) {
        return m_services->request(verb, m_services->backendUrl(path), body, token);
    }
    LocalServicesFixture::Response send(const QByteArray &verb, const QString &path,
                                        const QJsonObject &body) {
        return send(verb, path, body, m_owner);
    }

    // A missing document reads as an empty object, so `news` and `plans` then yield empty arrays
    // instead of failing.
    QJsonObject gym() { return m_services->plainDocument(gymPath).value_or(QJsonObject()); }
    QJsonArray news() { return gym().value("news"_L1).toArray(); }
    QJsonArray plans() { return gym().value("subscriptionTypes"_L1).toArray(); }

    /// Sets one restriction of the demo administrator's entry for the demo gym; a null value
    /// takes the flag out of the entry.
    bool setOwnerFlag(const QString &flag, const QJsonValue &value) {
        // Only the first entry of `gym_subscriptions` is changed; the tests rely on it being the
        // entry for the demo gym. Returns false if the document cannot be read or the write fails.
        const QString path = u"admins/"_s + LocalServicesFixture::demoAdminUid();
        auto admin = m_services->plainDocument(path);
        if (!admin)
            return false;
        QJsonArray entries = admin->value("gym_subscriptions"_L1).toArray();
        QJsonObject entry = entries.at(0).toObject();
        // A null value removes the key, so a caller can test an entry where the flag is absent
        // rather than set.
        if (value.isNull())
            entry.remove(flag);
        else
            entry.insert(flag, value);
        entries.replace(0, entry);
        admin->insert(u"gym_subscriptions"_s, entries);
        return m_services->writeDocument(path, *admin);
    }

private Q_SLOTS:
    // Runs before each test function, so every test works against freshly seeded services and a
    // new token.
    void init() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_owner = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
    }

    void postIsPublishedEditedAndDeleted() {
        // Counted first so the checks below can assert exactly one post was added and later
        // removed.
        const qsizetype before = news().size();
        const QDateTime sent = QDateTime::currentDateTimeUtc();
        const auto created =
            send("POST", postPath,
                 {{u"gymName"_s, LocalServicesFixture::demoGym()},
                  {u"newPost"_s, QJsonObject{{u"content"_s, u"Open late"_s},
                                             {u"adminName"_s, u"Andrei"_s},
                                             {u"imageUrl"_s, u"https://x/a.png"_s}}}});
        QCOMPARE(created.status, 200);
        QCOMPARE(created.object().value("success"_L1), QJsonValue(true));
        const QJsonObject data = created.object().value("data"_L1).toObject();
        QCOMPARE(data.value("content"_L1), QJsonValue(u"Open late"_s));
        QCOMPARE(data.value("adminName"_L1), QJsonValue(u"Andrei"_s));
        QCOMPARE(data.value("imageUrl"_L1), QJsonValue(u"https://x/a.png"_s));
        const QString postId = data.value("postId"_L1).toString();
        QVERIFY(!QUuid::fromString(postId).isNull());
        // The reply gives the date as an object with `_seconds`; a 60-second window around the
        // send time allows for clock drift and slow requests without being tied to an exact value.
        const qint64 seconds =
            qint64(data.value("date"_L1).toObject().value("_seconds"_L1).toDouble());
        QVERIFY(qAbs(seconds - sent.toSecsSinceEpoch()) < 60);

        QCOMPARE(news().size(), before + 1);
        // The new post is expected at the end of the news list.
        const QJsonObject stored = news().last().toObject();
        QCOMPARE(stored.value("postId"_L1), QJsonValue(postId));
        QCOMPARE(stored.value("content"_L1), QJsonValue(u"Open late"_s));
        const QJsonValue date = stored.value("date"_L1);
        // The stored form of the date differs from the reply's and is marked by a `$timestamp`
        // key; it is kept so the edit check can show the date is not touched.
        QVERIFY(date.toObject().contains("$timestamp"_L1));

        const auto edited = send("PATCH", editPostPath,
                                 {{u"gymName"_s, LocalServicesFixture::demoGym()},
                                  {u"postId"_s, postId},
                                  {u"newContent"_s, u"Open until 23:00"_s}});
        QCOMPARE(edited.status, 200);
        QCOMPARE(edited.object().value("success"_L1), QJsonValue(true));
        const QJsonObject changed = findIn(news(), u"postId"_s, postId);
        QCOMPARE(changed.value("content"_L1), QJsonValue(u"Open until 23:00"_s));
        // Editing changes only the content: the date stays identical and the list does not grow.
        QCOMPARE(changed.value("date"_L1), date);
        QCOMPARE(news().size(), before + 1);

        // DELETE carries its body like the other requests.
        const auto deleted =
            send("DELETE", postPath,
                 {{u"gymName"_s, LocalServicesFixture::demoGym()}, {u"postId"_s, postId}});
        QCOMPARE(deleted.status, 200);
        QCOMPARE(deleted.object().value("success"_L1), QJsonValue(true));
        QCOMPARE(news().size(), before);
        QVERIFY(findIn(news(), u"postId"_s, postId).isEmpty());
    }

    // The limit of a post counts characters, not UTF-16 units: 10,000 emoji fit, in a new post
    // and in an edit.
    void postOfTenThousandEmojiFits() {
        // U+1F4AA lies outside the Basic Multilingual Plane, so each one takes two UTF-16 units:
        // 10,000 of them are 20,000 units but 10,000 characters, exactly at the limit.
        const QString emoji = QString(u"\U0001F4AA"_s).repeated(10000);
        const auto created = send("POST", postPath,
                                  {{u"gymName"_s, LocalServicesFixture::demoGym()},
                                   {u"newPost"_s, QJsonObject{{u"content"_s, emoji}}}});
        QCOMPARE(created.status, 200);
        const QString postId = created.object()["data"_L1]["postId"_L1].toString();
        QCOMPARE(findIn(news(), u"postId"_s, postId).value("content"_L1), QJsonValue(emoji));
        // `left(19998)` keeps 9,999 whole emoji, and the added 'e' makes 10,000 characters in
        // 19,999 units, so the edit is also at the limit without splitting a surrogate pair.
        const QString edited = emoji.left(19998) + u'e';
        const auto edit = send("PATCH", editPostPath,
                               {{u"gymName"_s, LocalServicesFixture::demoGym()},
                                {u"postId"_s, postId},
                                {u"newContent"_s, edited}});
        QCOMPARE(edit.status, 200);
        QCOMPARE(findIn(news(), u"postId"_s, postId).value("content"_L1), QJsonValue(edited));
    }

    // Posts a message with no `adminName` and a null `imageUrl`; both must be stored as empty
    // strings rather than missing or null.
    void postTextsMissingOrNullAreEmpty() {
        const auto created = send("POST", postPath,
                                  {{u"gymName"_s, LocalServicesFixture::demoGym()},
                                   {u"newPost"_s, QJsonObject{{u"content"_s, u"Hi"_s},
                                                              {u"imageUrl"_s, QJsonValue::Null}}}});
        QCOMPARE(created.status, 200);
        const QJsonObject stored = news().last().toObject();
        QCOMPARE(stored.value("content"_L1), QJsonValue(u"Hi"_s));
        QCOMPARE(stored.value("adminName"_L1), QJsonValue(u""_s));
        QCOMPARE(stored.value("imageUrl"_L1), QJsonValue(u""_s));
    }

    void planIsAddedEditedAndRemoved() {
        const qsizetype before = plans().size();
        const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QJsonObject plan = newPlan(code);
        // An extra key outside the plan form's list, expected to be discarded on storage.
        plan.insert(u"somethingElse"_s, u"dropped"_s);
        const auto added =
            send("POST", addPlanPath,
                 {{u"gymName"_s, LocalServicesFixture::demoGym()}, {u"subscriptionToAdd"_s, plan}});
        QCOMPARE(added.status, 200);
        QCOMPARE(added.object().value("success"_L1), QJsonValue(true));
        // The reply echoes only five fields of the plan, with `numberOfSessions` null because
        // `newPlan` left it null.
        QCOMPARE(added.object().value("data"_L1).toObject(),
                 (QJsonObject{{u"title"_s, u"Evening"_s},
                              {u"price"_s, u"70 RON"_s},
                              {u"subscriptionCode"_s, code},
                              {u"days"_s, 30},
                              {u"numberOfSessions"_s, QJsonValue::Null}}));
        QCOMPARE(plans().size(), before + 1);
        QJsonObject stored = plans().last().toObject();
        // `QJsonObject::keys` returns keys in sorted order, so the expected list is sorted too;
        // the match shows `somethingElse` was dropped and every null key kept.
        QCOMPARE(QStringList(stored.keys()), [] {
            QStringList keys = planKeys;
            keys.sort();
            return keys;
        }());
        QCOMPARE(stored.value("requirePartner"_L1), QJsonValue(true));
        QCOMPARE(stored.value("requireChild"_L1), QJsonValue::Null);

        // A second plan of the same code is refused.
        const auto twice = send("POST", addPlanPath,
                                {{u"gymName"_s, LocalServicesFixture::demoGym()},
                                 {u"subscriptionToAdd"_s, newPlan(code, u"Copy"_s)}});
        QCOMPARE(twice.object().value("success"_L1), QJsonValue(false));
        // A duplicate code gets 409 and the count stays at one more than before, so nothing was
        // stored.
        QCOMPARE(twice.status, 409);
        QCOMPARE(plans().size(), before + 1);

        // Given values replace, a null removes the key, a key not given stays.
        const auto edited = send("PATCH", editPlanPath,
                                 {{u"gymName"_s, LocalServicesFixture::demoGym()},
                                  {u"subscriptionCode"_s, code},
                                  {u"title"_s, u"Evening"_s},
                                  {u"price"_s, u"120 RON"_s},
                                  {u"days"_s, 60},
                                  {u"requirePartner"_s, QJsonValue::Null},
                                  {u"restrictedHourStart"_s, u"16:00"_s}});
        QCOMPARE(edited.status, 200);
        QCOMPARE(edited.object().value("success"_L1), QJsonValue(true));
        stored = findIn(plans(), u"subscriptionCode"_s, code);
        QCOMPARE(stored.value("price"_L1), QJsonValue(u"120 RON"_s));
        QCOMPARE(stored.value("days"_L1), QJsonValue(60));
        QCOMPARE(stored.value("restrictedHourStart"_L1), QJsonValue(u"16:00"_s));
        // `requirePartner` was true and sent as null, so it is removed; `requireChild` was not
        // sent and keeps its stored null.
        QVERIFY(!stored.contains("requirePartner"_L1));
        QCOMPARE(stored.value("requireChild"_L1), QJsonValue::Null);
        QCOMPARE(plans().size(), before + 1);

        const auto removed =
            send("DELETE", removePlanPath,
                 {{u"gymName"_s, LocalServicesFixture::demoGym()}, {u"subscriptionCode"_s, code}});
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.object().value("success"_L1), QJsonValue(true));
        QCOMPARE(plans().size(), before);
        QVERIFY(findIn(plans(), u"subscriptionCode"_s, code).isEmpty());
    }

    // Each row is a request the server must refuse with the given status: 400 for a missing or
    // ill-typed field or a value out of range, 403 for a gym the caller does not administer, 404
    // for an unknown post or plan.
    void refusalsLeaveTheGymAsItWas_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        const QString gym = LocalServicesFixture::demoGym();
        const QJsonObject post{{u"content"_s, u"x"_s}};
        QTest::newRow("post: no gym")
            << QByteArray("POST") << postPath << QJsonObject{{u"newPost"_s, post}} << 400;
        QTest::newRow("post: number as content")
            << QByteArray("POST") << postPath
            << QJsonObject{{u"gymName"_s, gym}, {u"newPost"_s, QJsonObject{{u"content"_s, 5}}}}
            << 400;
        QTest::newRow("post: text as post")
            << QByteArray("POST") << postPath
            << QJsonObject{{u"gymName"_s, gym}, {u"newPost"_s, u"x"_s}} << 400;
        QTest::newRow("post: unknown gym")
            << QByteArray("POST") << postPath
            << QJsonObject{{u"gymName"_s, u"Nowhere"_s}, {u"newPost"_s, post}} << 403;
        QTest::newRow("edit post: no content")
            << QByteArray("PATCH") << editPostPath
            << QJsonObject{{u"gymName"_s, gym}, {u"postId"_s, firstPostId}} << 400;
        QTest::newRow("edit post: unknown post")
            << QByteArray("PATCH") << editPostPath
            << QJsonObject{{u"gymName"_s, gym}, {u"postId"_s, u"nope"_s}, {u"newContent"_s, u"x"_s}}
            << 404;
        QTest::newRow("delete post: id as number")
            << QByteArray("DELETE") << postPath
            << QJsonObject{{u"gymName"_s, gym}, {u"postId"_s, 1}} << 400;
        QTest::newRow("delete post: unknown post")
            << QByteArray("DELETE") << postPath
            << QJsonObject{{u"gymName"_s, gym}, {u"postId"_s, u"nope"_s}} << 404;
        // Each invalid plan starts from a valid `newPlan` and breaks exactly one field, so the
        // refusal can only come from that field.
        QJsonObject textDays = newPlan(u"code-x"_s);
        textDays.insert(u"days"_s, u"30"_s);
        QTest::newRow("add plan: days as text")
            << QByteArray("POST") << addPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionToAdd"_s, textDays}} << 400;
        QJsonObject halfDays = newPlan(u"code-x"_s);
        halfDays.insert(u"days"_s, 7.5);
        // A fractional day count is refused even though it is a JSON number.
        QTest::newRow("add plan: days not whole")
            << QByteArray("POST") << addPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionToAdd"_s, halfDays}} << 400;
        QJsonObject textFlag = newPlan(u"code-x"_s);
        textFlag.insert(u"requireChild"_s, u"true"_s);
        QTest::newRow("add plan: flag as text")
            << QByteArray("POST") << addPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionToAdd"_s, textFlag}} << 400;
        QJsonObject noCode = newPlan(QString());
        QTest::newRow("add plan: empty code")
            << QByteArray("POST") << addPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionToAdd"_s, noCode}} << 400;
        QJsonObject noTitle = newPlan(u"code-x"_s);
        noTitle.remove(u"title"_s);
        QTest::newRow("add plan: no title")
            << QByteArray("POST") << addPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionToAdd"_s, noTitle}} << 400;
        QTest::newRow("edit plan: sessions as text")
            << QByteArray("PATCH") << editPlanPath
            << QJsonObject{{u"gymName"_s, gym},
                           {u"subscriptionCode"_s, morningCode},
                           {u"numberOfSessions"_s, u"10"_s}}
            << 400;
        QJsonObject manySessions = newPlan(u"code-x"_s);
        manySessions.insert(u"numberOfSessions"_s, 1'000'001);
        QTest::newRow("add plan: a million and one sessions")
            << QByteArray("POST") << addPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionToAdd"_s, manySessions}} << 400;
        // 2^53 is sent as a double; like a million and one sessions in the add row, it is refused.
        QTest::newRow("edit plan: 2^53 sessions")
            << QByteArray("PATCH") << editPlanPath
            << QJsonObject{{u"gymName"_s, gym},
                           {u"subscriptionCode"_s, morningCode},
                           {u"numberOfSessions"_s, 9007199254740992.0}}
            << 400;
        // A post's length counts characters: 10,001 of them are one too many, emoji too.
        QTest::newRow("post: 10,001 emoji")
            << QByteArray("POST") << postPath
            << QJsonObject{{u"gymName"_s, gym},
                           {u"newPost"_s,
                            QJsonObject{{u"content"_s, QString(u"\U0001F4AA"_s).repeated(10001)}}}}
            << 400;
        // Plain ASCII letters, one over the 10,000-character limit; the emoji row above shows the
        // same limit when each character takes two units.
        QTest::newRow("edit post: 10,001 characters")
            << QByteArray("PATCH") << editPostPath
            << QJsonObject{{u"gymName"_s, gym},
                           {u"postId"_s, firstPostId},
                           {u"newContent"_s, QString(10001, u'p')}}
            << 400;
        QTest::newRow("edit plan: no code")
            << QByteArray("PATCH") << editPlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"title"_s, u"x"_s}} << 400;
        QTest::newRow("edit plan: unknown code") << QByteArray("PATCH") << editPlanPath
                                                 << QJsonObject{{u"gymName"_s, gym},
                                                                {u"subscriptionCode"_s, u"nope"_s},
                                                                {u"title"_s, u"x"_s}}
                                                 << 404;
        QTest::newRow("remove plan: unknown code")
            << QByteArray("DELETE") << removePlanPath
            << QJsonObject{{u"gymName"_s, gym}, {u"subscriptionCode"_s, u"nope"_s}} << 404;
        // An empty body lacks both `gymName` and `subscriptionCode`.
        QTest::newRow("remove plan: no body")
            << QByteArray("DELETE") << removePlanPath << QJsonObject{} << 400;
    }
    // The whole gym document is compared with a copy taken before the request, so any partial
    // write by a refused request would fail the row, not just a change to news or plans.
    void refusalsLeaveTheGymAsItWas() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QJsonObject before = gym();
        const auto reply = send(verb, path, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        QCOMPARE(gym(), before);
    }

    // Builds six requests, three on post routes checked against `blockPostNews` and three on plan
    // routes checked against `blockPostDetailsAndSubscriptions`, once with the flag set to true
    // and once with it removed, giving twelve rows.
    void callersWhoMayNotAreRefused_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");

        const QString gym = LocalServicesFixture::demoGym();
        const QJsonObject create{{u"gymName"_s, gym},
                                 {u"newPost"_s, QJsonObject{{u"content"_s, u"x"_s}}}};
        const QJsonObject editPost{
            {u"gymName"_s, gym}, {u"postId"_s, firstPostId}, {u"newContent"_s, u"x"_s}};
        const QJsonObject deletePost{{u"gymName"_s, gym}, {u"postId"_s, firstPostId}};
        const QJsonObject addPlan{{u"gymName"_s, gym},
                                  {u"subscriptionToAdd"_s, newPlan(u"code-y"_s)}};
        const QJsonObject editPlan{
            {u"gymName"_s, gym}, {u"subscriptionCode"_s, morningCode}, {u"title"_s, u"x"_s}};
        const QJsonObject removePlan{{u"gymName"_s, gym}, {u"subscriptionCode"_s, morningCode}};

        // A null value makes `setOwnerFlag` take the flag out of the entry, so the second pass
        // checks that an entry without the flag is treated as blocked.
        for (const auto &[name, value] :
             {std::pair{"blocked", QJsonValue(true)},
              std::pair{"flag missing", QJsonValue(QJsonValue::Null)}}) {
            // The pass name prefixes each row name so the twelve rows stay distinct.
            const QByteArray prefix = QByteArray(name) + ": ";
            QTest::newRow(row(prefix, "create post"))
                << u"blockPostNews"_s << value << QByteArray("POST") << postPath << create;
            QTest::newRow(row(prefix, "edit post"))
                << u"blockPostNews"_s << value << QByteArray("PATCH") << editPostPath << editPost;
            QTest::newRow(row(prefix, "delete post"))
                << u"blockPostNews"_s << value << QByteArray("DELETE") << postPath << deletePost;
            QTest::newRow(row(prefix, "add plan")) << u"blockPostDetailsAndSubscriptions"_s << value
                                                   << QByteArray("POST") << addPlanPath << addPlan;
            QTest::newRow(row(prefix, "edit plan"))
                << u"blockPostDetailsAndSubscriptions"_s << value << QByteArray("PATCH")
                << editPlanPath << editPlan;
            QTest::newRow(row(prefix, "remove plan"))
                << u"blockPostDetailsAndSubscriptions"_s << value << QByteArray("DELETE")
                << removePlanPath << removePlan;
        }
    }
    // Checks refusal in order: no or malformed token gives 401, an administrator of another gym
    // gives 403, then the demo administrator with the flag gives 403; each refusal leaves the gym
    // unchanged, and only after the flag is set to false does the same request succeed.
    void callersWhoMayNotAreRefused() {
        QFETCH(QString, flag);
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const QJsonObject before = gym();

        // No token, an expired-looking one, and an administrator of another gym.
        QCOMPARE(send(verb, path, body, QString()).status, 401);
        QCOMPARE(send(verb, path, body, u"not-a-token"_s).status, 401);
        // A second administrator tied only to a different gym, so the token is valid but grants no
        // access to the demo gym.
        const auto other = m_services->createAdmin(u"other@example.com"_s, {u"Other Gym"_s});
        QCOMPARE(send(verb, path, body, other.idToken).status, 403);
        QCOMPARE(gym(), before);

        // The demo administrator, restricted by the flag or by an entry without it.
        QVERIFY(setOwnerFlag(flag, value));
        const auto reply = send(verb, path, body);
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        QCOMPARE(gym(), before);

        // Cleared, the flag lets it through.
        QVERIFY(setOwnerFlag(flag, false));
        // The same body must now succeed, showing the earlier 403 came from the flag and not from
        // the request itself.
        QCOMPARE(send(verb, path, body).status, 200);
    }
};

// Generates a `main` that runs the test object with a non-GUI core application, since the tests
// only make HTTP requests.
QTEST_GUILESS_MAIN(TestNewsAndPlanRoutes)
#include "tst_news_and_plan_routes.moc"
