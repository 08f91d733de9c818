/*
 * Tests the shared record types. It covers reading them from JSON and from database documents,
 * writing them back, equality and hashing, text forms, price arithmetic, reply envelopes, constant
 * item lists, random chart colours, and how a QML engine sees them. Most read cases run through
 * one table: readsAndRoundTrips looks up the named record's checkRead in checks() and runs it on
 * the row's JSON. Other tests each pin one behaviour, such as the numeric type a field takes,
 * where dates come from, or which keys an empty record writes. initTestCase fixes the time zone,
 * so the local times in the date tests are known.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QSet>
#include <QTest>

#include "core/common_models/admin_model.h"
#include "core/common_models/api_generic_response_v1.h"
#include "core/common_models/api_response_list_v1.h"
#include "core/common_models/checked_in_model.h"
#include "core/common_models/color_randomize.h"
#include "core/common_models/constant_item_model.h"
#include "core/common_models/gym_admin_entry_model.h"
#include "core/common_models/gym_full_model.h"
#include "core/common_models/gym_user_entry_model.h"
#include "core/common_models/inventory_product.h"
#include "core/common_models/invoice_model.h"
#include "core/common_models/member_model.h"
#include "core/common_models/pie_chart_statistics_model.h"
#include "core/common_models/product_sale.h"
#include "core/common_models/regular_user_model.h"
#include "core/common_models/subscription_payment_entry_model.h"
#include "core/common_models/subscription_payment_statistics_model.h"

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentData;
using tavrix::platform::Timestamp;

namespace {

// Parses a test JSON literal into an object. A malformed literal stops the whole run through
// qFatal instead of failing one row.
QJsonObject object(const QByteArray &text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("test JSON does not parse: %s", qPrintable(error.errorString()));
    return document.object();
}

// Builds the DateTime the tests expect for a local wall-clock time. The result of fromParts is
// dereferenced without a check, so the parts must form a valid date.
DateTime local(int y, int m, int d, int h = 0, int min = 0) {
    return *DateTime::fromParts(false, y, m, d, h, min);
}

// Counts the fields a record declares in its jsonFields() tuple; checkRead compares this count
// with the number of keys toJson writes.
template <typename R>
int fieldCount() {
    return int(std::tuple_size_v<std::decay_t<decltype(R::jsonFields())>>);
}

// Reads the record; when it reads, writing gives every key (absent ones as null) and reading that
// again gives an equal record with the same hash.
template <typename R>
void checkRead(const QByteArray &json, bool reads) {
    // When a read should fail it must fail with BadData. If it wrongly succeeds, the message
    // prints the record that was read.
    const auto record = R::fromJson(object(json));
    if (!reads) {
        QVERIFY2(!record, qPrintable(record ? record->toString() : QString()));
        QCOMPARE(record.error().kind, AppError::Kind::BadData);
        return;
    }
    QVERIFY2(record, qPrintable(record ? QString() : record.error().message));
    const QJsonObject written = record->toJson();
    // Every declared field is written, absent ones as null, so the key count equals the tuple
    // size.
    QCOMPARE(written.size(), fieldCount<R>());
    const auto again = R::fromJson(written);
    QVERIFY2(again, qPrintable(again ? QString() : again.error().message));
    QCOMPARE(again.value(), record.value());
    QCOMPARE(qHash(again.value()), qHash(record.value()));
    // A third path: the record taken through its database document form must also come back equal.
    const auto fromDocument = R::fromDocument(record->toDocument());
    QVERIFY2(fromDocument, qPrintable(fromDocument ? QString() : fromDocument.error().message));
    QCOMPARE(fromDocument.value(), record.value());
}

using Check = void (*)(const QByteArray &, bool);
// Maps the record names used in the data rows to their checkRead instantiation, so one test
// function covers all seventeen types. The table is built on the first call; a name missing from
// it fails at the contains check.
const QHash<QString, Check> &checks() {
    static const QHash<QString, Check> table{
        {u"GymFullModel"_s, &checkRead<GymFullModel>},
        {u"SubscriptionModel"_s, &checkRead<SubscriptionModel>},
        {u"AdminModel"_s, &checkRead<AdminModel>},
        {u"GymAdminEntryModel"_s, &checkRead<GymAdminEntryModel>},
        {u"RegularUserModel"_s, &checkRead<RegularUserModel>},
        {u"GymUserEntryModel"_s, &checkRead<GymUserEntryModel>},
        {u"PaymentHistoryModel"_s, &checkRead<PaymentHistoryModel>},
        {u"CheckedInModel"_s, &checkRead<CheckedInModel>},
        {u"ApiResponseListV1"_s, &checkRead<ApiResponseListV1>},
        {u"InventoryProduct"_s, &checkRead<InventoryProduct>},
        {u"ProductSale"_s, &checkRead<ProductSale>},
        {u"ProductSaleItem"_s, &checkRead<ProductSaleItem>},
        {u"InvoiceModel"_s, &checkRead<InvoiceModel>},
        {u"SubscriptionPaymentStatisticsModel"_s, &checkRead<SubscriptionPaymentStatisticsModel>},
        {u"SubscriptionPaymentEntryModel"_s, &checkRead<SubscriptionPaymentEntryModel>},
        {u"MemberModel"_s, &checkRead<MemberModel>},
        {u"SubscriptionMiniModel"_s, &checkRead<SubscriptionMiniModel>},
    };
    return table;
}

// A complete administrator gym entry: nine flags plus code, image path and name. Rows remove one
// flag or null the name to show that each is required. The code 7.9 reads as the integer 7.
const QByteArray gymEntry = R"({"blockAccessMembersList": false, "blockAddMember": false,
    "blockCheckInView": true, "blockPostDetailsAndSubscriptions": false, "blockPostNews": false,
    "blockSales": false, "blockSendEmail": false, "blockSessionAdjustment": false,
    "blockStatistics": true, "code": 7.9, "gymImagePath": "img/logo.png", "name": "Gym One"})";

// One sale line of type product. It is used alone, inside a sale, and with its type replaced to
// show that an unknown type fails.
const QByteArray saleLine = R"({"productId": "p1", "name": "Water", "type": "product",
    "quantity": 3, "unitPrice": 0.1, "originalPrice": "0.1 RON", "lineTotal": 0.3})";

} // namespace

class TestCommonModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dates are read into local time, so the zone is fixed before any test; the expected times
    // below are Bucharest wall-clock times.
    void initTestCase() { qputenv("TZ", "Europe/Bucharest"); }

    void readsAndRoundTrips_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");

        QTest::newRow("gym: empty object") << u"GymFullModel"_s << "{}"_ba << true;
        QTest::newRow("gym: full") << u"GymFullModel"_s << R"({"code": 12.7, "name": "Gym One",
            "details": [{"title": "Hours"}], "locations": [{"city": "Cluj"}],
            "subscriptionTypes": [{"title": "Monthly", "price": "100 RON", "days": 30}],
            "sendEmailCountdown": {"_seconds": 1741342500, "_nanoseconds": 0},
            "news": [{"content": "Open", "date": {"_seconds": 1, "_nanoseconds": 0}}],
            "latitude": 45, "longitude": 23.5, "hasInventoryAndSales": true,
            "gymCurrency": "RON", "isVatRegistered": false})"_ba
                                   << true;
        // An empty gym reads because every gym field is optional. A field of the wrong JSON type
        // fails the whole record, and so does a bad nested plan or news item.
        QTest::newRow("gym: text under code")
            << u"GymFullModel"_s << R"({"code": "12"})"_ba << false;
        QTest::newRow("gym: number under name")
            << u"GymFullModel"_s << R"({"name": 3})"_ba << false;
        QTest::newRow("gym: object under news")
            << u"GymFullModel"_s << R"({"news": {}})"_ba << false;
        QTest::newRow("gym: news element not an object")
            << u"GymFullModel"_s << R"({"news": ["post"]})"_ba << false;
        QTest::newRow("gym: bad plan fails the gym")
            << u"GymFullModel"_s << R"({"subscriptionTypes": [{"days": "30"}]})"_ba << false;
        QTest::newRow("plan: all fields") << u"SubscriptionModel"_s << R"({"title": "Gold",
            "price": "100 RON", "days": 30, "numberOfSessions": 12, "requirePartner": true,
            "requireChild": false, "isSubscriptionOnlyForThisGym": true,
            "hasRecurringPayment": false, "disableGeneralAccess": false,
            "subscriptionCode": "c1", "restrictedHour": "16:00", "restrictedHourStart": "08:00",
            "ageRestriction": "60", "ageRestrictionMin": "16", "classicDiscountValue": "10 RON",
            "classicRecurringPeriod": "Monthly", "classicRecurringPeriodDays": 30,
            "classicRecurringValue": "5 RON", "levelTwoAccessTitle": "Spa",
            "levelTwoAccessCode": "L2"})"_ba
                                          << true;

        // An administrator's registration date may be absent or null, but a text in another format
        // or a number fails. An unreadable entry inside gym_subscriptions does not fail the
        // administrator (blockSales as text still reads), while an entry that is not an object
        // does.
        QTest::newRow("admin: without registration date")
            << u"AdminModel"_s << R"({"name": "Ana"})"_ba << true;
        QTest::newRow("admin: null registration date")
            << u"AdminModel"_s << R"({"date_of_registration": null})"_ba << true;
        QTest::newRow("admin: full") << u"AdminModel"_s << R"({"email": "a@b.c", "name": "Ana",
            "user_ID": "u1", "date_of_birth": {"_seconds": 631152000, "_nanoseconds": 0},
            "phone_number": "+40", "city": "Cluj", "date_of_registration":
            "2025-03-07T10:15:00.000Z", "is_approved": true, "current_gym": "Gym One",
            "gym_subscriptions": [{"name": "Gym One", "blockSales": "not a flag"}]})"_ba
                                     << true;
        QTest::newRow("admin: registration date that does not parse")
            << u"AdminModel"_s << R"({"date_of_registration": "07/03/2025"})"_ba << false;
        QTest::newRow("admin: registration date as number")
            << u"AdminModel"_s << R"({"date_of_registration": 1741342500})"_ba << false;
        QTest::newRow("admin: gym entry not an object")
            << u"AdminModel"_s << R"({"gym_subscriptions": ["Gym One"]})"_ba << false;
        // The administrator gym entry is strict: dropping one flag or nulling the name fails it.
        QTest::newRow("gym entry: complete") << u"GymAdminEntryModel"_s << gymEntry << true;
        QTest::newRow("gym entry: without blockSendEmail")
            << u"GymAdminEntryModel"_s
            << QByteArray(gymEntry).replace(R"("blockSendEmail": false,)", "") << false;
        QTest::newRow("gym entry: null name")
            << u"GymAdminEntryModel"_s << QByteArray(gymEntry).replace(R"("Gym One")", "null")
            << false;

        // A gym entry with a malformed code inside the user still reads. gymIds accepts integral
        // numbers, including 4.0, but not text.
        QTest::newRow("user: full") << u"RegularUserModel"_s << R"({"email": "m@b.c",
            "name": "Mara", "user_ID": "m1", "date_of_birth": "1990-05-07",
            "date_of_registration": "2024-01-02 03:04:05", "localeCode": "ro",
            "gym_subscriptions": [{"name": "Gym One", "code": "malformed"}],
            "gymIds": [3, 4.0], "partnerEmail": "", "childName": "Ion"})"_ba
                                    << true;
        QTest::newRow("user: gymIds with text")
            << u"RegularUserModel"_s << R"({"gymIds": [3, "4"]})"_ba << false;
        // payment may be absent, but a payment whose type is a number fails the membership.
        QTest::newRow("membership: with payments") << u"GymUserEntryModel"_s << R"({"code": 1,
            "discountTotal": 12, "name": "Gym One", "numberOfSessions": 8,
            "next_payment": {"_seconds": 1741342500, "_nanoseconds": 0},
            "last_check_in": "2025-03-01T08:00:00",
            "payment": [{"type": "Cash", "place": "Desk", "subscriptionCode": "c1",
                         "payment_date": {"_seconds": 1741000000, "_nanoseconds": 0}}]})"_ba
                                                   << true;
        QTest::newRow("membership: without payments")
            << u"GymUserEntryModel"_s << R"({"name": "Gym One"})"_ba << true;
        QTest::newRow("membership: payment with number type")
            << u"GymUserEntryModel"_s << R"({"payment": [{"type": 1}]})"_ba << false;

        QTest::newRow("check-in: name and time in")
            << u"CheckedInModel"_s << R"({"name": "Mara", "time_in": "08:15"})"_ba << true;
        QTest::newRow("check-in: number under time_out")
            << u"CheckedInModel"_s << R"({"time_out": 915})"_ba << false;

        // success may be absent (see listEnvelopeDefaults). Each data element must be an object
        // and message must be text.
        QTest::newRow("list reply: without success")
            << u"ApiResponseListV1"_s << R"({"data": [{"id": "m1"}]})"_ba << true;
        QTest::newRow("list reply: data element not an object")
            << u"ApiResponseListV1"_s << R"({"success": true, "data": [1]})"_ba << false;
        QTest::newRow("list reply: message 42")
            << u"ApiResponseListV1"_s << R"({"success": true, "message": 42})"_ba << false;

        // vatGroup may be absent (it then reads as 5, see numbersAreReadAsTheirFieldType), but
        // price may not.
        QTest::newRow("product: without vatGroup")
            << u"InventoryProduct"_s
            << R"({"id": "p1", "name": "Water", "currency": "RON", "price": 12,
                   "quantity": 3.0})"_ba
            << true;
        QTest::newRow("product: missing price")
            << u"InventoryProduct"_s
            << R"({"id": "p1", "name": "Water", "currency": "RON", "quantity": 3})"_ba << false;
        QTest::newRow("sale: with lines")
            << u"ProductSale"_s
            << R"({"saleId": "s1", "createdAt": {"_seconds": 1741342500, "_nanoseconds": 0},
                   "paymentType": "card", "total": 0.3, "currency": "RON",
                   "soldByAdminId": "u1", "soldByAdminName": "Ana", "items": [)" +
                   saleLine + "]}"
            << true;
        // paymentType is case-sensitive: "card" reads while "Card" fails. A missing paymentType or
        // an item that is not an object also fails the sale.
        QTest::newRow("sale: paymentType Card")
            << u"ProductSale"_s
            << R"({"saleId": "s1", "paymentType": "Card", "total": 1, "currency": "RON",
                   "soldByAdminId": "", "soldByAdminName": "", "items": []})"_ba
            << false;
        QTest::newRow("sale: missing paymentType")
            << u"ProductSale"_s
            << R"({"saleId": "s1", "total": 1, "currency": "RON", "soldByAdminId": "",
                   "soldByAdminName": "", "items": []})"_ba
            << false;
        QTest::newRow("sale: line not an object")
            << u"ProductSale"_s
            << R"({"saleId": "s1", "paymentType": "cash", "total": 1, "currency": "RON",
                   "soldByAdminId": "", "soldByAdminName": "", "items": ["water"]})"_ba
            << false;
        QTest::newRow("sale line: product") << u"ProductSaleItem"_s << saleLine << true;
        QTest::newRow("sale line: unknown type")
            << u"ProductSaleItem"_s << QByteArray(saleLine).replace("\"product\"", "\"service\"")
            << false;

        // An invoice's price is text and its gymCode a number; the other JSON type fails each.
        QTest::newRow("invoice: full") << u"InvoiceModel"_s << R"({"clientId": "c", "clientName":
            "Mara", "documentUrl": "files/i1.pdf", "gymCode": 3, "invoiceId": "i1", "price": "100",
            "date": {"_seconds": 1741342500, "_nanoseconds": 0}, "spvUploadIndex": "55",
            "xmlDocumentUrl": "files/i1.xml"})"_ba
                                       << true;
        QTest::newRow("invoice: number under price")
            << u"InvoiceModel"_s << R"({"price": 100})"_ba << false;
        QTest::newRow("invoice: text under gymCode")
            << u"InvoiceModel"_s << R"({"gymCode": "3"})"_ba << false;

        // Statistics counters accept reals with an integral value, while totalSales must be a
        // number.
        QTest::newRow("sales statistics: empty")
            << u"SubscriptionPaymentStatisticsModel"_s << "{}"_ba << true;
        QTest::newRow("sales statistics: counters as reals")
            << u"SubscriptionPaymentStatisticsModel"_s
            << R"({"cardSalesCounter": 4.0, "totalSales": 250.5})"_ba << true;
        QTest::newRow("sales statistics: text under totalSales")
            << u"SubscriptionPaymentStatisticsModel"_s << R"({"totalSales": "250"})"_ba << false;
        // subscriptionSessions is text in this record, so a number fails.
        QTest::newRow("sales entry: sessions as text")
            << u"SubscriptionPaymentEntryModel"_s
            << R"({"userName": "Mara", "subscriptionSessions": "12", "transactionType": "card",
                   "dateOfPayment": {"_seconds": 1741342500, "_nanoseconds": 0}})"_ba
            << true;
        QTest::newRow("sales entry: sessions as number")
            << u"SubscriptionPaymentEntryModel"_s << R"({"subscriptionSessions": 12})"_ba << false;

        // A member's date of birth reads from an ISO date-time or a dotted day.month.year text.
        // subscription may be null but not text, and id must be text.
        QTest::newRow("member: full") << u"MemberModel"_s << R"({"id": "m1", "name": "Mara",
            "email": "m@b.c", "date_of_birth": "1990-05-07T00:00:00.000Z",
            "subscription": {"subscriptionTypeName": "Gold", "next_payment": "2025-04-01"}})"_ba
                                      << true;
        QTest::newRow("member: null subscription")
            << u"MemberModel"_s << R"({"id": "m1", "subscription": null})"_ba << true;
        QTest::newRow("member: dotted date of birth")
            << u"MemberModel"_s << R"({"id": "m1", "date_of_birth": "07.05.1990"})"_ba << true;
        QTest::newRow("member: id is a number") << u"MemberModel"_s << R"({"id": 7})"_ba << false;
        QTest::newRow("member: subscription is text")
            << u"MemberModel"_s << R"({"id": "m1", "subscription": "Gold"})"_ba << false;
    }
    void readsAndRoundTrips() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        // An unknown record name fails here instead of calling a default-constructed null
        // function.
        QVERIFY(checks().contains(record));
        checks().value(record)(json, reads);
    }

    // Key counts of empty records pin each record's field list: adding or removing a field changes
    // its count. For the gym, every key is also checked to be null.
    void emptyRecordsWriteEveryKeyAsNull() {
        const QJsonObject gym = GymFullModel().toJson();
        QCOMPARE(gym.size(), 44);
        for (auto it = gym.constBegin(); it != gym.constEnd(); ++it)
            QVERIFY2(it.value().isNull(), qPrintable(it.key()));
        QCOMPARE(AdminModel().toJson().size(), 18);
        QCOMPARE(RegularUserModel().toJson().size(), 22);
        QCOMPARE(GymUserEntryModel().toJson().size(), 16);
        QCOMPARE(CheckedInModel().toJson().size(), 11);
        QCOMPARE(InvoiceModel().toJson().size(), 14);
        QCOMPARE(SubscriptionModel().toJson().size(), 20);
        QVERIFY(GymUserEntryModel().toJson().value(u"payment"_s).isNull());
        QVERIFY(MemberModel().toJson().value(u"date_of_birth"_s).isNull());
    }

    // Integer fields truncate real JSON numbers (12.7 gives 12, 7.9 gives 7, 4.0 gives 4) and real
    // fields widen integers (45 gives 45.0). An absent vatGroup reads as 5 and is written back as
    // 5.
    void numbersAreReadAsTheirFieldType() {
        const auto gym = GymFullModel::fromJson(object(R"({"code": 12.7, "latitude": 45})"));
        QCOMPARE(gym->code, std::optional<qint64>(12));
        QCOMPARE(gym->latitude, std::optional(45.0));
        QCOMPARE(GymAdminEntryModel::fromJson(object(gymEntry))->code, 7);
        const auto user = RegularUserModel::fromJson(object(R"({"gymIds": [3, 4.0]})"));
        QCOMPARE(user->gymIds, std::optional(QList<qint64>{3, 4}));

        const auto product = InventoryProduct::fromJson(object(
            R"({"id": "p1", "name": "Water", "currency": "RON", "price": 12, "quantity": 3.0})"));
        QCOMPARE(product->quantity, 3);
        QCOMPARE(product->price, 12.0);
        QCOMPARE(product->vatGroup, 5);
        QCOMPARE(product->toJson().value(u"vatGroup"_s), QJsonValue(5));
        QCOMPARE(
            SubscriptionPaymentStatisticsModel::fromJson(object(R"({"cardSalesCounter": 4.0})"))
                ->cardSalesCounter,
            std::optional<qint64>(4));
    }

    void datesReadFromEverySource() {
        // The same check-in from a day document (database timestamp), from a backend reply
        // ({_seconds, _nanoseconds}) and with a date text.
        const auto fromDocument = CheckedInModel::fromDocument(
            DocumentData{{u"name"_s, u"Mara"_s}, {u"dateUpdated"_s, Timestamp{1741342500, 0}}});
        const auto fromReply = CheckedInModel::fromJson(object(
            R"({"name": "Mara", "dateUpdated": {"_seconds": 1741342500, "_nanoseconds": 0}})"));
        const auto fromText = CheckedInModel::fromJson(
            object(R"({"name": "Mara", "dateUpdated": "2025-03-07T12:15:00"})"));
        QVERIFY(fromDocument && fromReply && fromText);
        const DateTime expected = local(2025, 3, 7, 12, 15); // 10:15 UTC in Bucharest
        QCOMPARE(fromDocument->dateUpdated, std::optional(expected));
        QCOMPARE(fromReply->dateUpdated, std::optional(expected));
        QCOMPARE(fromText->dateUpdated, std::optional(expected));
        // A reply timestamp becomes a local time, not one marked UTC.
        QVERIFY(!fromReply->dateUpdated->isUtc);

        // A document holding a nested map with _seconds and _nanoseconds reads like a timestamp
        // too.
        const auto invoice = InvoiceModel::fromDocument(
            DocumentData{{u"date"_s, DocumentData{{u"_seconds"_s, qint64(1741342500)},
                                                  {u"_nanoseconds"_s, qint64(0)}}}});
        QCOMPARE(invoice->date, std::optional(expected));
        // Written to the database, the date is a timestamp again.
        QCOMPARE(invoice->toDocument().value(u"date"_s).toTimestamp(), (Timestamp{1741342500, 0}));
    }

    // Registration dates keep their form. A text ending in Z stays UTC and is written back as the
    // same text; a text with a space is written back in the ISO T form with milliseconds.
    void registrationDateKeepsZoneAndText() {
        const auto admin =
            AdminModel::fromJson(object(R"({"date_of_registration": "2025-03-07T10:15:00.000Z"})"));
        QVERIFY(admin->date_of_registration->isUtc);
        QCOMPARE(admin->toJson().value(u"date_of_registration"_s),
                 QJsonValue(u"2025-03-07T10:15:00.000Z"_s));
        const auto user = RegularUserModel::fromJson(
            object(R"({"date_of_registration": "2025-03-07 10:15:00"})"));
        QCOMPARE(user->toJson().value(u"date_of_registration"_s),
                 QJsonValue(u"2025-03-07T10:15:00.000"_s));
    }

    // Equality and hashing take the news items' content into account, so changing the second
    // item's content makes the two gyms differ.
    void gymEqualityFollowsNews() {
        const QJsonObject json = object(R"({"name": "Gym One", "news": [{"content": "a"},
            {"content": "b"}], "subscriptionTypes": [{"title": "Gold"}]})");
        const GymFullModel first = GymFullModel::fromJson(json).value();
        GymFullModel second = GymFullModel::fromJson(json).value();
        QCOMPARE(first, second);
        QCOMPARE(qHash(first), qHash(second));
        (*second.news)[1] = object(R"({"content": "c"})");
        QVERIFY(first != second);
        QVERIFY(qHash(first) != qHash(second));
    }

    // A copy is a separate value: changing current_gym or name on it leaves the original as it
    // was, and the untouched fields still compare equal.
    void copiesChangeOnlyWhatIsAssigned() {
        const AdminModel admin = AdminModel::fromJson(object(R"({"name": "Ana", "current_gym": "A",
                "gym_subscriptions": [{"name": "A"}, {"name": "B"}]})"))
                                     .value();
        AdminModel moved = admin;
        moved.current_gym = u"B"_s;
        QCOMPARE(moved.gym_subscriptions, admin.gym_subscriptions);
        QCOMPARE(moved.name, admin.name);
        moved.name.reset();
        QVERIFY(!moved.name);
    }

    // toString shows absent fields as null, a UTC date with milliseconds and a Z, an enum value as
    // ProductSalePaymentType.name, and reals in decimal form (1 as 1.0).
    void textForm() {
        const auto payment = PaymentHistoryModel::fromJson(
            object(R"({"type": "Cash", "payment_date": "2025-03-07T10:15:00Z"})"));
        QCOMPARE(payment->toString(), u"PaymentHistoryModel(type: Cash, place: null, payment_date: "
                                      "2025-03-07 10:15:00.000Z, subscriptionCode: null)"_s);
        const auto sale = ProductSale::fromJson(
            object(R"({"saleId": "s1", "paymentType": "other", "total": 1, "currency": "RON",
                       "soldByAdminId": "", "soldByAdminName": "", "items": []})"));
        QVERIFY(
            sale->toString().contains(u"paymentType: ProductSalePaymentType.other, total: 1.0"));
    }

    void priceWithClassicDiscount_data() {
        QTest::addColumn<std::optional<QString>>("price");
        QTest::addColumn<std::optional<QString>>("discount");
        QTest::addColumn<QString>("expected");
        using T = std::optional<QString>;
        // The price's first word is the number and its second the currency; any third word is
        // dropped. A decimal comma reads as a point, and the result never goes below zero (20 less
        // 25 gives 0.0). A price that is not a finite number, or a missing discount, gives the
        // price text back, and no price gives empty text. Example: 129.99 less 30 gives 99.99.
        QTest::newRow("whole") << T(u"100 RON"_s) << T(u"10 RON"_s) << u"90.0 RON"_s;
        // To the cent, never a double's remainder (99.89999999999999, 99.99000000000001).
        QTest::newRow("100.1 less 0.2") << T(u"100.1 RON"_s) << T(u"0.2 RON"_s) << u"99.9 RON"_s;
        QTest::newRow("129.99 less 30") << T(u"129.99 RON"_s) << T(u"30 RON"_s) << u"99.99 RON"_s;
        QTest::newRow("0.3 less 0.1") << T(u"0.3 RON"_s) << T(u"0.1 RON"_s) << u"0.2 RON"_s;
        QTest::newRow("decimal comma") << T(u"150,50 RON"_s) << T(u"15 RON"_s) << u"135.5 RON"_s;
        QTest::newRow("discount above the price")
            << T(u"20 RON"_s) << T(u"25 RON"_s) << u"0.0 RON"_s;
        QTest::newRow("third word dropped")
            << T(u"100 RON monthly"_s) << T(u"10"_s) << u"90.0 RON"_s;
        QTest::newRow("price without currency") << T(u"100"_s) << T(u"10 RON"_s) << u"90.0"_s;
        QTest::newRow("not a number") << T(u"abc RON"_s) << T(u"10 RON"_s) << u"abc RON"_s;
        QTest::newRow("no discount") << T(u"100 RON"_s) << T() << u"100 RON"_s;
        QTest::newRow("no price") << T() << T(u"10 RON"_s) << QString();
        QTest::newRow("infinity is no number")
            << T(u"Infinity RON"_s) << T(u"10 RON"_s) << u"Infinity RON"_s;
    }
    // Only price and classicDiscountValue are set; the other plan fields stay absent.
    void priceWithClassicDiscount() {
        QFETCH(std::optional<QString>, price);
        QFETCH(std::optional<QString>, discount);
        QFETCH(QString, expected);
        SubscriptionModel plan;
        plan.price = price;
        plan.classicDiscountValue = discount;
        QCOMPARE(::priceWithClassicDiscount(plan), expected);
    }

    // An empty name alone still counts as empty, while an email or a user id on its own makes the
    // user non-empty.
    void regularUserEmptiness_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("empty");
        QTest::newRow("no fields") << "{}"_ba << true;
        QTest::newRow("empty name") << R"({"name": ""})"_ba << true;
        QTest::newRow("email only") << R"({"email": "m@b.c"})"_ba << false;
        QTest::newRow("user id only") << R"({"user_ID": "m1", "name": ""})"_ba << false;
    }
    void regularUserEmptiness() {
        QFETCH(QByteArray, json);
        QFETCH(bool, empty);
        QCOMPARE(isRegularUserNullOrEmpty(RegularUserModel::fromJson(object(json)).value()), empty);
    }

    // The reader is called only for non-null data: null data reads as absent after zero calls.
    // success is required, message must be text, and data the reader rejects fails the envelope.
    // With no reader given, the record type's own reading is used, as for the gym entry.
    void genericEnvelope() {
        int readerCalls = 0;
        const auto reader = [&readerCalls](const QJsonValue &value) -> Result<QString> {
            ++readerCalls;
            return JsonCodec<QString>::read(value);
        };
        const auto nullData = ApiGenericResponseV1<QString>::fromJson(
            object(R"({"success": true, "data": null})"), reader);
        QVERIFY(nullData);
        QVERIFY(nullData->success);
        QVERIFY(!nullData->data);
        QCOMPARE(readerCalls, 0);

        const auto withData = ApiGenericResponseV1<QString>::fromJson(
            object(R"({"success": false, "data": "x", "message": "ok"})"), reader);
        QCOMPARE(withData->data, std::optional(u"x"_s));
        QCOMPARE(readerCalls, 1);

        QVERIFY(!ApiGenericResponseV1<QString>::fromJson(
            object(R"({"success": true, "message": 42})"), reader));
        QVERIFY(!ApiGenericResponseV1<QString>::fromJson(object(R"({"data": "x"})"), reader));
        QVERIFY(!ApiGenericResponseV1<QString>::fromJson(object(R"({"success": true, "data": 3})"),
                                                         reader));

        const auto entry = ApiGenericResponseV1<GymAdminEntryModel>::fromJson(
            object(R"({"success": true, "data": )" + gymEntry + "}"));
        QVERIFY(entry);
        QCOMPARE(entry->data->name, u"Gym One"_s);
    }

    void envelopeAsResult_data() {
        // envelopeResult returns the data on success with data. Success without data is BadData, a
        // refusal carrying a message is Denied and keeps the backend's message, and a refusal
        // without one is Network. envelopeOutcome ignores data, so success alone decides it.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("serviceMessage");
        using Kind = AppError::Kind;
        QTest::newRow("data") << QByteArray(R"({"success": true, "data": "x"})") << true << 0
                              << QString();
        QTest::newRow("success without data")
            << QByteArray(R"({"success": true})") << false << int(Kind::BadData) << QString();
        QTest::newRow("refused with the backend's reason")
            << QByteArray(R"({"success": false, "data": "x", "message": "Gym is closed"})") << false
            << int(Kind::Denied) << u"Gym is closed"_s;
        QTest::newRow("failed without a reason")
            << QByteArray(R"({"success": false})") << false << int(Kind::Network) << QString();
    }

    void envelopeAsResult() {
        QFETCH(QByteArray, json);
        QFETCH(bool, succeeds);
        QFETCH(int, kind);
        QFETCH(QString, serviceMessage);
        const auto envelope = ApiGenericResponseV1<QString>::fromJson(object(json));
        QVERIFY(envelope);

        const Result<QString> data = envelopeResult(envelope.value(), u"test"_s);
        QCOMPARE(data.hasValue(), succeeds);
        if (succeeds) {
            QCOMPARE(data.value(), u"x"_s);
        } else {
            QCOMPARE(int(data.error().kind), kind);
            QCOMPARE(data.error().serviceMessage, serviceMessage);
        }

        // Read without its data, a success is a success whatever it carries.
        const Result<> outcome = envelopeOutcome(envelope.value(), u"test"_s);
        QCOMPARE(outcome.hasValue(), envelope->success);
        if (!outcome) {
            QCOMPARE(int(outcome.error().kind), kind);
            QCOMPARE(outcome.error().serviceMessage, serviceMessage);
        }
    }

    // A list reply without success or message reads with success false and the message
    // "empty-message", while a success given as text fails.
    void listEnvelopeDefaults() {
        const auto reply = ApiResponseListV1::fromJson(object(R"({"data": [{"id": "m1"}]})"));
        QVERIFY(reply);
        QCOMPARE(reply->success, false);
        QCOMPARE(reply->message, u"empty-message"_s);
        QCOMPARE(reply->data->size(), 1);
        QVERIFY(!ApiResponseListV1::fromJson(object(R"({"success": "yes"})")));
    }

    // Duplicate names are kept in the name list. Name lookups are case-sensitive and return the
    // first match ("Month" gives 30, not 31). A value lookup returns the name of the entry with
    // that value, and an unmatched value is NotFound.
    void constantItems() {
        QList<ConstantItemModel> items;
        for (const auto &[name, value] :
             {std::pair{u"Day"_s, 1}, {u"Month"_s, 30}, {u"Month"_s, 31}, {u"Year"_s, 365}}) {
            ConstantItemModel item;
            item.entryName = name;
            item.value = value;
            items.append(item);
        }
        QCOMPARE(listOfEntryNames(items),
                 (QStringList{u"Day"_s, u"Month"_s, u"Month"_s, u"Year"_s}));
        QCOMPARE(listOfEntryNames({}), QStringList());
        QCOMPARE(getValueByEntryName(items, u"Month").value(), 30);
        QCOMPARE(getEntryNameByValue(items, 30).value(), u"Month"_s);
        QCOMPARE(getEntryNameByValue(items, 45).error().kind, AppError::Kind::NotFound);
        QCOMPARE(getValueByEntryName(items, u"month").error().kind, AppError::Kind::NotFound);
        QCOMPARE(items.first().toJson(), object(R"({"entryName": "Day", "value": 1})"));
    }

    void memberRowsAndSlices() {
        const auto member = MemberModel::fromJson(object(R"({"id": "m1",
            "date_of_birth": "1990-05-07T23:30:00+05:00"})"));
        // A date of birth given with an offset becomes midnight local time of its day: 23:30 at
        // +05:00 on 7 May still gives 7 May, written back as a plain date.
        QCOMPARE(member->date_of_birth, std::optional(local(1990, 5, 7)));
        QVERIFY(!member->subscription);
        QCOMPARE(member->toJson().value(u"date_of_birth"_s), QJsonValue(u"1990-05-07"_s));
        QCOMPARE(member->toJson().value(u"subscription"_s), QJsonValue(QJsonValue::Null));

        PieChartStatisticsModel slice;
        slice.title = u"Gold"_s;
        slice.numberOfAppearances = 3;
        slice.percentage = 37.5;
        slice.colorHex = u"0XFF8FD3C7"_s;
        QCOMPARE(slice.toJson(), object(R"({"title": "Gold", "numberOfAppearances": 3,
            "percentage": 37.5, "colorHex": "0XFF8FD3C7"})"));
    }

    // Each colour drawn must come from the eight-entry table, and 400 draws must show all eight.
    void randomColoursComeFromTheTable() {
        const QSet<QString> table{u"0XFF8FD3C7"_s, u"0XFF7CC9E8"_s, u"0XFF93A8E8"_s,
                                  u"0XFFB7A1DB"_s, u"0XFFD8A7C7"_s, u"0XFFE3B38A"_s,
                                  u"0XFFA8C9B0"_s, u"0XFF9FE3B1"_s};
        QSet<QString> seen;
        for (int i = 0; i < 400; ++i) {
            const QString colour = ColorRandomize::instance().randomColorHex();
            QVERIFY2(table.contains(colour), qPrintable(colour));
            seen.insert(colour);
        }
        // 400 draws miss one of eight colours with a chance below 1e-20.
        QCOMPARE(seen, table);
    }

    // Each row reads one property of an administrator, a gym or a check-in, including absent
    // fields that must read as an empty string or false.
    void viewsReadRecordsAsValues_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");

        const QByteArray admin = R"({"name": "Ana Pop", "user_ID": "u1", "phone_number": "+40700",
            "current_gym": "Gym A", "is_approved": true, "imagePath": "img/a.png"})";
        QTest::newRow("administrator's name")
            << u"admin"_s << admin << u"name"_s << QVariant(u"Ana Pop"_s);
        QTest::newRow("administrator's id")
            << u"admin"_s << admin << u"userId"_s << QVariant(u"u1"_s);
        QTest::newRow("administrator's phone")
            << u"admin"_s << admin << u"phoneNumber"_s << QVariant(u"+40700"_s);
        QTest::newRow("administrator's gym")
            << u"admin"_s << admin << u"currentGym"_s << QVariant(u"Gym A"_s);
        QTest::newRow("approved") << u"admin"_s << admin << u"isApproved"_s << QVariant(true);
        QTest::newRow("absent city is empty")
            << u"admin"_s << admin << u"city"_s << QVariant(QString());
        QTest::newRow("absent approval is false")
            << u"admin"_s << QByteArray("{}") << u"isApproved"_s << QVariant(false);

        const QByteArray gym = R"({"name": "Gym A", "gymImagePath": "img/g.png",
            "hasGenerateInvoice": true})";
        QTest::newRow("gym's name") << u"gym"_s << gym << u"name"_s << QVariant(u"Gym A"_s);
        QTest::newRow("gym's logo")
            << u"gym"_s << gym << u"gymImagePath"_s << QVariant(u"img/g.png"_s);
        QTest::newRow("invoices offered")
            << u"gym"_s << gym << u"hasGenerateInvoice"_s << QVariant(true);
        QTest::newRow("absent sales flag is false")
            << u"gym"_s << gym << u"hasInventoryAndSales"_s << QVariant(false);

        const QByteArray entry = R"({"name": "Ion", "time_in": "08:15",
            "access_level_two_title": "Spa"})";
        QTest::newRow("check-in's member")
            << u"checkIn"_s << entry << u"name"_s << QVariant(u"Ion"_s);
        QTest::newRow("check-in's time")
            << u"checkIn"_s << entry << u"timeIn"_s << QVariant(u"08:15"_s);
        QTest::newRow("second level's title")
            << u"checkIn"_s << entry << u"accessLevelTwoTitle"_s << QVariant(u"Spa"_s);
        QTest::newRow("absent time out is empty")
            << u"checkIn"_s << entry << u"timeOut"_s << QVariant(QString());
    }

    // What a view reads of a record: the engine's own value type, its fields by their names in
    // lower camel case, absent ones as the neutral value.
    void viewsReadRecordsAsValues() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);

        // Each row makes its own engine. toScriptValue turns the record into the engine's value,
        // so properties are looked up by the names a view uses.
        QQmlEngine engine;
        QJSValue value;
        if (record == u"admin"_s)
            value = engine.toScriptValue(*AdminModel::fromJson(object(json)));
        else if (record == u"gym"_s)
            value = engine.toScriptValue(*GymFullModel::fromJson(object(json)));
        else
            value = engine.toScriptValue(*CheckedInModel::fromJson(object(json)));
        QVERIFY(value.hasProperty(property));
        QCOMPARE(value.property(property).toVariant(), expected);
    }
};

QTEST_GUILESS_MAIN(TestCommonModels)
#include "tst_common_models.moc"
