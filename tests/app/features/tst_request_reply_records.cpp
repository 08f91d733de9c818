/*
 * Tests the request and reply records: each case reads JSON text through a record's fromJson, then
 * checks equality, qHash, toString text and the object toJson writes back. The helpers object and
 * read turn text into a QJsonObject and then into a record, and stop the whole run with qFatal on
 * any parse or read failure, so test bodies only ever hold valid records. Cases usually read a
 * shared text such as editRequest or bulkReply, copy it with one change, and assert that records
 * that differ compare unequal and hash differently, while records that are equal hash alike.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "features/home/news/domain/entities/create_post_request_model.h"
#include "features/home/news/domain/entities/delete_post_request_model.h"
#include "features/home/news/domain/entities/edit_post_request_model.h"
#include "features/home/news/domain/entities/news_post_entity.h"
#include "features/home/subscriptions/domain/entities/add_subscription_request_model.h"
#include "features/home/subscriptions/domain/entities/add_subscription_response_model.h"
#include "features/home/subscriptions/domain/entities/edit_subscription_request_model.h"
#include "features/home/subscriptions/domain/entities/remove_subscription_request_model.h"
#include "features/members/domain/entities/become_member_by_email_request_model.h"
#include "features/members/domain/entities/become_member_response_model.h"
#include "features/members/domain/entities/remove_member_request_model.h"
#include "features/members/domain/entities/remove_member_response_model.h"
#include "features/members/domain/entities/send_bulk_emails_response.h"

using namespace Qt::StringLiterals;

namespace {

// Parses test text into an object; a syntax error in a literal aborts the run instead of quietly
// giving an empty object that would make later comparisons meaningless.
QJsonObject object(const QByteArray &text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("test JSON does not parse: %s", qPrintable(error.errorString()));
    return document.object();
}

// Reads a record of type R; fromJson returns a result that tests false on failure and carries
// error().message, and the value is moved out once it is known to be present.
template <typename R>
R read(const QByteArray &json) {
    auto record = R::fromJson(object(json));
    if (!record)
        qFatal("test record does not read: %s", qPrintable(record.error().message));
    return std::move(record).value();
}

// Every field of the edit request is set to a non-default value, 21 keys in all (checked in
// everyEditFieldCounts_data), so each can be changed one at a time.
const QByteArray editRequest = R"({"gymName": "G1", "subscriptionCode": "c1", "title": "Gold",
    "price": "100 RON", "days": 30, "numberOfSessions": 12, "requirePartner": true,
    "requireChild": true, "isSubscriptionOnlyForThisGym": true, "hasRecurringPayment": true,
    "disableGeneralAccess": true, "restrictedHour": "16:00", "restrictedHourStart": "08:00",
    "ageRestriction": "60", "ageRestrictionMin": "16", "classicDiscountValue": "10 RON",
    "classicRecurringPeriod": "Monthly", "classicRecurringPeriodDays": 30,
    "classicRecurringValue": "5 RON", "levelTwoAccessTitle": "Spa", "levelTwoAccessCode": "L2"})";

// Two chunks; the second writes recipients as 20.0 to check that a whole-valued double still reads
// as the integer 20.
const QByteArray bulkReply = R"({"success": true, "message": "sent", "totalRecipients": 120,
    "totalChunks": 2, "results": [
      {"chunkIndex": 0, "recipients": 100, "status": 202, "bulkEmailId": "b1",
       "responseBody": {"message": "queued", "bulk_email_id": "b1"}},
      {"chunkIndex": 1, "recipients": 20.0, "status": 202, "bulkEmailId": "b2",
       "responseBody": {"message": "queued", "bulk_email_id": "b2"}}]})";

} // namespace

class TestRequestReplyRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The order of a list is part of equality: [1, 2] and [2, 1] give unequal records, and the
    // codes keep the order of the text.
    void listOrderCounts() {
        const QByteArray reply = R"({"gymName": "G1", "addedGymCodes": [1, 2],
            "alreadyRegistered": false, "notificationSent": true})";
        const auto first = read<BecomeMemberResponseModel>(reply);
        const auto swapped =
            read<BecomeMemberResponseModel>(QByteArray(reply).replace("[1, 2]", "[2, 1]"));
        QVERIFY(first != swapped);
        QCOMPARE(first.addedGymCodes, (QList<qint64>{1, 2}));
    }

    // The location objects differ only in key order, so a and b must be equal and hash alike; c
    // changes the value of n and must differ.
    void mapsCompareWhateverTheirKeyOrder() {
        const auto a = read<RemoveMemberRequestModel>(
            R"({"userId": "u1", "gymName": "G1", "locations": [{"city": "Cluj", "n": 1}]})");
        const auto b = read<RemoveMemberRequestModel>(
            R"({"userId": "u1", "gymName": "G1", "locations": [{"n": 1, "city": "Cluj"}]})");
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        const auto c = read<RemoveMemberRequestModel>(
            R"({"userId": "u1", "gymName": "G1", "locations": [{"n": 2, "city": "Cluj"}]})");
        QVERIFY(a != c);
    }

    // A missing postId and an empty one are different states of the record, so both equality and
    // hash must tell them apart.
    void absentIsNotEmpty() {
        const auto withoutId =
            read<NewsPostEntity>(R"({"content": "c", "adminName": "a", "imageUrl": "i"})");
        const auto emptyId = read<NewsPostEntity>(
            R"({"content": "c", "adminName": "a", "imageUrl": "i", "postId": ""})");
        QVERIFY(withoutId != emptyId);
        QVERIFY(qHash(withoutId) != qHash(emptyId));
    }

    // The nested post takes part in equality, in toString, where it prints as its own record, and
    // in the nested object that toJson writes.
    void nestedRecordsCompareAndShowThemselves() {
        const QByteArray json =
            R"({"gymName": "G1", "newPost": {"content": "Hi", "adminName": "Ana",
                "imageUrl": "img"}})";
        const auto a = read<CreatePostRequestModel>(json);
        const auto b = read<CreatePostRequestModel>(QByteArray(json).replace("Hi", "Hey"));
        QVERIFY(a != b);
        QCOMPARE(a.toString(), u"CreatePostRequestModel(gymName: G1, newPost: CreatePostDataModel("
                               "content: Hi, adminName: Ana, imageUrl: img))"_s);
        QCOMPARE(a.toJson().value(u"newPost"_s).toObject().value(u"content"_s),
                 QJsonValue(u"Hi"_s));

        // A default-constructed record filled in field by field prints each field by its name in
        // toString.
        DeletePostRequestModel deletion;
        deletion.gymName = u"G1"_s;
        deletion.postId = u"p7"_s;
        QCOMPARE(deletion.toString(), u"DeletePostRequestModel(gymName: G1, postId: p7)"_s);
    }

    void bulkEmailRepliesCompareByTheirResults() {
        const auto a = read<SendBulkEmailsResponse>(bulkReply);
        const auto b = read<SendBulkEmailsResponse>(bulkReply);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(a.results.at(1).recipients, 20);
        QCOMPARE(a.results.at(1).responseBody.bulkEmailId, u"b2"_s);
        // Only the second chunk's nested id changes, so equality must reach into each element of
        // results and into its responseBody.
        const auto c = read<SendBulkEmailsResponse>(QByteArray(bulkReply).replace(
            "\"queued\", \"bulk_email_id\": \"b2\"", "\"queued\", \"bulk_email_id\": \"b3\""));
        QVERIFY(a != c);
        // The key of the mail service, the field's own name in the text form.
        QCOMPARE(a.results.first().responseBody.toJson(),
                 object(R"({"message": "queued", "bulk_email_id": "b1"})"));
        QCOMPARE(a.results.first().responseBody.toString(),
                 u"BulkEmailResponseBody(message: queued, bulkEmailId: b1)"_s);
        // With bulk_email_id renamed to id the nested body no longer reads, and the whole reply
        // read fails with it.
        QVERIFY(!SendBulkEmailsResponse::fromJson(
            object(QByteArray(bulkReply).replace("\"bulk_email_id\": \"b1\"", "\"id\": \"b1\""))));
    }

    // One row per key of editRequest, named by the key: strings get an x appended ("Gold" becomes
    // "Goldx"), booleans become null, and numbers grow by one (days 30 becomes 31).
    void everyEditFieldCounts_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("otherValue");
        const QJsonObject edit = object(editRequest);
        QCOMPARE(edit.size(), 21);
        for (auto it = edit.constBegin(); it != edit.constEnd(); ++it) {
            QJsonValue other;
            if (it.value().isString())
                other = QString(it.value().toString() + u"x"_s);
            else if (it.value().isBool())
                other = QJsonValue::Null; // unchecked is null, never false
            else
                other = it.value().toInteger() + 1;
            QTest::newRow(qPrintable(it.key())) << it.key() << other;
        }
    }
    // Each row changes one key; the records must differ in value and hash, and toJson must give
    // back exactly the changed object, so a null boolean is written back as null.
    void everyEditFieldCounts() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, otherValue);
        const QJsonObject json = object(editRequest);
        QJsonObject changed = json;
        changed.insert(key, otherValue);
        const auto a = EditSubscriptionRequestModel::fromJson(json).value();
        const auto b = EditSubscriptionRequestModel::fromJson(changed).value();
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        QCOMPARE(b.toJson(), changed);
    }

    // Requests write every key even when unset: an edit with only gymName still writes 21 keys,
    // and unset booleans and numbers are written as null.
    void requestsWriteEveryKey() {
        EditSubscriptionRequestModel edit;
        edit.gymName = u"G1"_s;
        const QJsonObject written = edit.toJson();
        QCOMPARE(written.size(), 21);
        QVERIFY(written.value(u"requirePartner"_s).isNull());
        QVERIFY(written.value(u"classicRecurringPeriodDays"_s).isNull());

        // isRequestedFromAdmin is written as true without being set.
        BecomeMemberByEmailRequestModel invitation;
        invitation.email = u"m@b.c"_s;
        invitation.gymCode = u"ENROL1"_s;
        QCOMPARE(
            invitation.toJson(),
            object(R"({"email": "m@b.c", "gymCode": "ENROL1", "isRequestedFromAdmin": true})"));

        AddSubscriptionRequestModel add;
        add.gymName = u"G1"_s;
        add.subscriptionToAdd.title = u"Gold"_s;
        // The nested subscription writes 20 keys with only its title set.
        QCOMPARE(add.toJson().value(u"subscriptionToAdd"_s).toObject().size(), 20);

        RemoveSubscriptionRequestModel removal;
        removal.gymName = u"G1"_s;
        removal.subscriptionCode = u"c1"_s;
        QCOMPARE(removal.toJson(), object(R"({"gymName": "G1", "subscriptionCode": "c1"})"));

        EditPostRequestModel postEdit;
        // QJsonObject keeps its keys sorted, so this fixes the exact set of three keys a default
        // post edit writes.
        QCOMPARE(postEdit.toJson().keys(),
                 (QStringList{u"gymName"_s, u"newContent"_s, u"postId"_s}));
    }

    // 3.0 reads as the code 3; codes written as strings fail the read, and so does a missing
    // removedSubscriptionNames even though removedGymCodes may be empty.
    void repliesReadTheirRules_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("removal: complete") << R"({"userId": "u1", "gymName": "G1",
            "removedGymCodes": [3.0], "removedSubscriptionNames": ["Gold"],
            "alreadyRemoved": false})"_ba << true;
        QTest::newRow("removal: codes as text") << R"({"userId": "u1", "gymName": "G1",
            "removedGymCodes": ["3"], "removedSubscriptionNames": [], "alreadyRemoved": false})"_ba
                                                << false;
        QTest::newRow("removal: names missing") << R"({"userId": "u1", "gymName": "G1",
            "removedGymCodes": [], "alreadyRemoved": false})"_ba
                                                << false;
    }
    // A reply read from five keys writes six; currentGym is absent from the input and comes out as
    // null.
    void repliesReadTheirRules() {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        const auto reply = RemoveMemberResponseModel::fromJson(object(json));
        QCOMPARE(reply.hasValue(), reads);
        if (reads) {
            QCOMPARE(reply->removedGymCodes, QList<qint64>{3});
            QCOMPARE(reply->toJson().size(), 6);
            QVERIFY(reply->toJson().value(u"currentGym"_s).isNull());
        }
    }

    // The timestamp object converts to milliseconds: 631152000 seconds times 1000 is
    // 631'152'000'000, and toJson writes it back in the same _seconds/_nanoseconds form.
    void datesOfRepliesGoThroughTheTimestampConverter() {
        const auto member = read<BecomeMemberResponseModel>(R"({"gymName": "G1",
            "addedGymCodes": [], "alreadyRegistered": true, "notificationSent": false,
            "dateOfBirth": {"_seconds": 631152000, "_nanoseconds": 0}})");
        QCOMPARE(member.dateOfBirth, DateTime::fromMillisecondsSinceEpoch(631'152'000'000));
        QCOMPARE(member.toJson().value(u"dateOfBirth"_s).toObject(),
                 object(R"({"_seconds": 631152000, "_nanoseconds": 0})"));

        // days 30.0 reads as 30, and the absent numberOfSessions stays an empty optional.
        const auto plan = read<AddSubscriptionResponseModel>(
            R"({"title": "Gold", "price": "100 RON", "subscriptionCode": "c1", "days": 30.0})");
        QCOMPARE(plan.days, std::optional<qint64>(30));
        QVERIFY(!plan.numberOfSessions);
    }
};

// Runs the slots without creating a GUI application; the moc include is needed because the
// Q_OBJECT class sits in this file.
QTEST_GUILESS_MAIN(TestRequestReplyRecords)
#include "tst_request_reply_records.moc"
