// What one gym's administrators can do to another gym's data, and to the data only the backend
// writes, over real HTTP: a rival gym with its approved and its pending administrator, a
// restricted administrator of the demo gym and a member of both gyms (seeds/rival_gym.json).
// Each refusal leaves the database as it was; the legitimate paths next to them still work.

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/home/data/home_page_datasource.h"
#include "features/inventory/data/inventory_datasource.h"
#include "features/logistics/data/gym_history_datasource.h"
#include "features/members/data/send_email_datasource.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "raw_get.h"
#include "task_result.h"
#include "temporary_home.h"

#include <QDate>
#include <QJsonArray>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString rivalGym = u"Rival Fitness"_s;

QString thisMonth() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

QJsonObject text(const QString &value) {
    return {{u"stringValue"_s, value}};
}

QJsonObject timestamp(const QDateTime &value) {
    return {{u"timestampValue"_s, value.toUTC().toString(Qt::ISODateWithMs)}};
}

QJsonObject integer(qint64 value) {
    return {{u"integerValue"_s, QString::number(value)}};
}

/// A gym entry of a member document as the database stores it.
QJsonObject entry(const QString &name, qint64 code) {
    return {{u"mapValue"_s, QJsonObject{{u"fields"_s, QJsonObject{{u"name"_s, text(name)},
                                                                  {u"code"_s, integer(code)},
                                                                  {u"subscriptionTypeName"_s,
                                                                   text(u"Standard"_s)}}}}}};
}

/// An array value: gym entries, the values of an `IN` filter.
QJsonObject entries(const QJsonArray &values) {
    return {{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}};
}

/// The body of a payment as the application sends it.
QJsonObject paymentBody(const QString &userId) {
    return {
        {u"subscriptionPrice"_s, u"150 RON"_s},
        {u"subscriptionRestrictedHour"_s, QJsonValue::Null},
        {u"subscriptionSessions"_s, QJsonValue::Null},
        {u"subscriptionTitle"_s, u"Standard"_s},
        {u"transactionType"_s, u"Cash"_s},
        {u"userEmail"_s, u"maria.ionescu@example.com"_s},
        {u"userName"_s, u"Maria Ionescu"_s},
        {u"uid"_s, userId},
        {u"isExtendPayment"_s, false},
        {u"isPaymentOnlyForThisGym"_s, false},
        {u"applyDiscount"_s, false},
        {u"isUpdateForPartner"_s, false},
        {u"subscriptionCode"_s, u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a01"_s},
        {u"period"_s, 30},
        {u"gymName"_s, demoGym},
        {u"subscriptionStartDate"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
}

QJsonObject fieldFilter(const QString &field, const QString &op, const QJsonObject &value) {
    return {{u"fieldFilter"_s, QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, field}}},
                                           {u"op"_s, op},
                                           {u"value"_s, value}}}};
}

QJsonObject allOf(const QJsonArray &filters) {
    return {{u"compositeFilter"_s, QJsonObject{{u"op"_s, u"AND"_s}, {u"filters"_s, filters}}}};
}

/// A query over the root collection `collection`, or over every collection of that id.
QJsonObject queryOver(const QString &collection, bool group, const QJsonObject &where) {
    QJsonObject from{{u"collectionId"_s, collection}};
    if (group)
        from.insert(u"allDescendants"_s, true);
    return {
        {u"structuredQuery"_s, QJsonObject{{u"from"_s, QJsonArray{from}}, {u"where"_s, where}}}};
}

QJsonObject with(QJsonObject body, const QString &key, const QJsonValue &value) {
    body.insert(key, value);
    return body;
}

QJsonObject planBody(const QJsonObject &changes) {
    QJsonObject plan{{u"title"_s, u"Evening"_s},
                     {u"price"_s, u"90 RON"_s},
                     {u"days"_s, 30},
                     {u"subscriptionCode"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        plan.insert(it.key(), it.value());
    return {{u"gymName"_s, demoGym}, {u"subscriptionToAdd"_s, plan}};
}

} // namespace

class TestGymIsolation : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    QHash<QString, QString> m_tokens;

    /// A query's value naming the document at `path`.
    QJsonObject ref(const QString &path) const {
        return QJsonObject{{u"referenceValue"_s, m_services->documentName(path)}};
    }

    /// Stores the member `id` with one entry, of `gym` with `code`, exactly as a query names it.
    bool writeMemberOf(const QString &id, const QString &name, const QString &gym, int code) {
        return m_services->writeDocument(
            u"users/"_s + id,
            {{u"name"_s, name},
             {u"gym_subscriptions"_s,
              QJsonArray{QJsonObject{{u"name"_s, gym},
                                     {u"code"_s, code},
                                     {u"subscriptionTypeName"_s, u"Standard"_s}}}}});
    }

    /// Every stored document and every outbox row: what a refused request must leave alone.
    QStringList snapshot() {
        QStringList rows;
        const QString connection = u"snapshot"_s;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            database.setDatabaseName(m_services->dataDir() + u"/data/local_services.sqlite"_s);
            database.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (database.open()) {
                QSqlQuery query(database);
                query.exec(u"SELECT path, fields, update_time FROM documents ORDER BY path"_s);
                while (query.next())
                    rows.append(query.value(0).toString() + u' ' + query.value(1).toString() +
                                u' ' + query.value(2).toString());
                for (const QString &table : {u"email_outbox"_s, u"push_outbox"_s}) {
                    query.exec(u"SELECT COUNT(*) FROM "_s + table);
                    rows.append(table + u' ' + (query.next() ? query.value(0).toString() : u"?"_s));
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return rows;
    }

    /// "fs:<path>[?query]" a document address, "commit" the commit address, "be:<path>" a
    /// backend address.
    QUrl urlOf(const QString &target) const {
        if (target == "commit"_L1)
            return m_services->documentUrl({}, u"commit"_s);
        if (target.startsWith("be:"_L1))
            return m_services->backendUrl(target.mid(3));
        const QString path = target.mid(3).section(u'?', 0, 0);
        QUrl url = m_services->documentUrl(path);
        if (target.contains(u'?'))
            url.setQuery(target.section(u'?', 1), QUrl::StrictMode);
        return url;
    }

    LocalServicesFixture::Response send(const QString &caller, const QByteArray &verb,
                                        const QString &target, const QJsonObject &body) {
        if (body.isEmpty())
            return m_services->request(verb, urlOf(target), QByteArray(), m_tokens.value(caller));
        return m_services->request(verb, urlOf(target), body, m_tokens.value(caller));
    }

    QString paymentPath() const {
        return u"gyms/%1/subscriptions_sales/%2/payments/pay-now-01"_s.arg(demoGym, thisMonth());
    }

    QString invoiceAddress(const QString &invoice) {
        const auto document = m_services->plainDocument(
            u"gyms/%1/invoices/%2/invoices/%3"_s.arg(demoGym, thisMonth(), invoice));
        return document ? document->value("documentUrl"_L1).toString() : QString();
    }

    QJsonObject spvBody(const QString &invoiceId) {
        const auto invoice = m_services->plainDocument(
            u"gyms/%1/invoices/%2/invoices/%3"_s.arg(demoGym, thisMonth(), invoiceId));
        return {{u"invoiceId"_s, invoiceId},
                {u"gymName"_s, demoGym},
                {u"gymCompanyUniqueRegistrationCode"_s, u"RO12345678"_s},
                {u"xmlDocumentUrl"_s, invoice ? invoice->value("xmlDocumentUrl"_L1) : QJsonValue()},
                {u"monthKey"_s, thisMonth()}};
    }

private Q_SLOTS:
    void initTestCase() {
        LocalServicesFixture::Options options;
        options.seedFragments = {QStringLiteral(TAVRIX_TEST_SEEDS) + u"/rival_gym.json"_s};
        m_services = std::make_unique<LocalServicesFixture>(options);
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_tokens = {{u"owner"_s, m_services->idTokenFor(LocalServicesFixture::demoAdminUid())},
                    {u"restricted"_s, m_services->idTokenFor(u"demo-restricted"_s)},
                    {u"rival"_s, m_services->idTokenFor(u"rival-owner"_s)},
                    {u"rival pending"_s, m_services->idTokenFor(u"rival-pending"_s)},
                    {u"demo pending"_s,
                     m_services->idTokenFor(LocalServicesFixture::demoPendingAdminUid())}};
        // The demo gym is connected to ANAF, so that a removal of the connection can be tried.
        QVERIFY(m_services->writeDocument(
            u"gyms/%1/anaf/authorization"_s.arg(demoGym),
            {{u"connectedAt"_s, QJsonObject{{u"$timestamp"_s, u"now-1d"_s}}},
             {u"requestId"_s, u"seeded"_s}}));
        QVERIFY(m_services->plainDocument(paymentPath()));
        // A member of the demo gym whose entry a query can name exactly.
        QVERIFY(writeMemberOf(u"demo-entry-member"_s, u"Dana Entry"_s, demoGym, 1001));
    }

    void refusals_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        const QString demo = u"fs:gyms/"_s + demoGym;
        const QJsonObject forgedPayment{
            {u"fields"_s, QJsonObject{{u"subscriptionPrice"_s, text(u"-5000 RON"_s)},
                                      {u"transactionType"_s, text(u"Cash"_s)}}}};
        const QJsonObject visit{{u"fields"_s, QJsonObject{{u"name"_s, text(u"Ghost"_s)}}}};

        // Documents only the backend writes.
        QTest::newRow("restricted deletes the ANAF connection")
            << u"restricted"_s << "DELETE"_ba << demo + u"/anaf/authorization"_s << QJsonObject()
            << 403;
        QTest::newRow("owner deletes the ANAF connection")
            << u"owner"_s << "DELETE"_ba << demo + u"/anaf/authorization"_s << QJsonObject() << 403;
        QTest::newRow("owner connects a gym to ANAF without authorisation")
            << u"owner"_s << "PATCH"_ba << u"fs:gyms/Tavrix Studio Nord/anaf/authorization"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"requestId"_s, text(u"forged"_s)}}}} << 403;
        QTest::newRow("restricted records a payment of -5000 RON")
            << u"restricted"_s << "PATCH"_ba
            << demo + u"/subscriptions_sales/"_s + thisMonth() + u"/payments/forged"_s
            << forgedPayment << 403;
        QTest::newRow("owner records a payment of -5000 RON in a commit")
            << u"owner"_s << "POST"_ba << u"commit"_s
            << QJsonObject{{u"writes"_s,
                            QJsonArray{QJsonObject{
                                {u"update"_s,
                                 QJsonObject{
                                     {u"name"_s, m_services->documentName(
                                                     u"gyms/%1/subscriptions_sales/%2/payments/x"_s
                                                         .arg(demoGym, thisMonth()))},
                                     {u"fields"_s, forgedPayment[u"fields"_s]}}}}}}}
            << 403;
        QTest::newRow("owner deletes a recorded payment")
            << u"owner"_s << "DELETE"_ba << u"fs:"_s + paymentPath() << QJsonObject() << 403;
        QTest::newRow("restricted keeps a visit")
            << u"restricted"_s << "PATCH"_ba << demo + u"/user_access_history/member-01/visits/v"_s
            << visit << 403;
        QTest::newRow("owner writes a check-in entry")
            << u"owner"_s << "PATCH"_ba << demo + u"/check_in/01_01_2026/gym_access_entries/e"_s
            << visit << 403;
        QTest::newRow("owner changes the gym's code")
            << u"owner"_s << "PATCH"_ba << demo + u"?updateMask.fieldPaths=code"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"code"_s, integer(2001)}}}} << 403;

        // The gym document: the application writes only the end of the bulk e-mails' pause, a
        // date and time; the flags, plans, posts, administrators and every other field are the
        // backend's, and the document itself is never deleted.
        const QJsonObject pauseEnd = timestamp(QDateTime::currentDateTimeUtc().addDays(30));
        const auto gymFields = [&](const QStringList &mask) {
            QString target = demo;
            for (qsizetype i = 0; i < mask.size(); ++i)
                target += (i == 0 ? u'?' : u'&') + u"updateMask.fieldPaths="_s + mask[i];
            return target;
        };
        const QJsonObject flag{{u"booleanValue"_s, true}};
        const QString hugeText(900 * 1024, u'x');
        for (const QString &caller : {u"restricted"_s, u"owner"_s}) {
            QTest::addRow("%s turns on online payments in the gym document", qPrintable(caller))
                << caller << "PATCH"_ba << gymFields({u"hasOnlinePayments"_s})
                << QJsonObject{{u"fields"_s, QJsonObject{{u"hasOnlinePayments"_s, flag}}}} << 403;
            QTest::addRow("%s fills the gym document with 900 KB", qPrintable(caller))
                << caller << "PATCH"_ba << gymFields({u"notes"_s})
                << QJsonObject{{u"fields"_s, QJsonObject{{u"notes"_s, text(hugeText)}}}} << 403;
            QTest::addRow("%s writes 900 KB of text as the e-mail pause", qPrintable(caller))
                << caller << "PATCH"_ba << gymFields({u"sendEmailCountdown"_s})
                << QJsonObject{{u"fields"_s,
                                QJsonObject{{u"sendEmailCountdown"_s, text(hugeText)}}}}
                << 403;
            QTest::addRow("%s deletes the gym document", qPrintable(caller))
                << caller << "DELETE"_ba << demo << QJsonObject() << 403;
        }
        QTest::newRow("restricted adds itself to the gym's administrators")
            << u"restricted"_s << "PATCH"_ba << gymFields({u"admins"_s})
            << QJsonObject{{u"fields"_s,
                            QJsonObject{
                                {u"admins"_s,
                                 entries({QJsonObject{
                                     {u"mapValue"_s,
                                      QJsonObject{
                                          {u"fields"_s,
                                           QJsonObject{
                                               {u"user_ID"_s, text(u"demo-restricted"_s)}}}}}}})}}}}
            << 403;
        QTest::newRow("owner removes the gym's posts")
            << u"owner"_s << "PATCH"_ba << gymFields({u"news"_s})
            << QJsonObject{{u"fields"_s, QJsonObject()}} << 403;
        QTest::newRow("owner sets the e-mail pause to the year 9999")
            << u"owner"_s << "PATCH"_ba << gymFields({u"sendEmailCountdown"_s})
            << QJsonObject{{u"fields"_s, QJsonObject{{u"sendEmailCountdown"_s,
                                                      timestamp(QDateTime(QDate(9999, 12, 31),
                                                                          QTime(0, 0), Qt::UTC))}}}}
            << 403;
        // A pause that ends in the past, or sooner than the application's 30 days less a day
        // of clock drift, lifts it like a removal.
        QTest::newRow("owner sets the e-mail pause into the past")
            << u"owner"_s << "PATCH"_ba << gymFields({u"sendEmailCountdown"_s})
            << QJsonObject{{u"fields"_s,
                            QJsonObject{{u"sendEmailCountdown"_s,
                                         timestamp(QDateTime::currentDateTimeUtc().addDays(-1))}}}}
            << 403;
        QTest::newRow("owner sets the e-mail pause to end in an hour")
            << u"owner"_s << "PATCH"_ba << gymFields({u"sendEmailCountdown"_s})
            << QJsonObject{{u"fields"_s,
                            QJsonObject{
                                {u"sendEmailCountdown"_s,
                                 timestamp(QDateTime::currentDateTimeUtc().addSecs(3600))}}}}
            << 403;
        QTest::newRow("owner removes the e-mail pause")
            << u"owner"_s << "PATCH"_ba << gymFields({u"sendEmailCountdown"_s})
            << QJsonObject{{u"fields"_s, QJsonObject()}} << 403;
        QTest::newRow("owner replaces the gym document with the e-mail pause alone")
            << u"owner"_s << "PATCH"_ba << demo
            << QJsonObject{{u"fields"_s, QJsonObject{{u"sendEmailCountdown"_s, pauseEnd}}}} << 403;
        // A commit's update of the gym document: `fields` under `mask`, then `transforms`.
        const auto gymCommit = [&](const QJsonObject &fields, const QStringList &mask,
                                   const QJsonArray &transforms) {
            QJsonObject write{
                {u"update"_s,
                 QJsonObject{{u"name"_s, m_services->documentName(u"gyms/"_s + demoGym)},
                             {u"fields"_s, fields}}},
                {u"updateMask"_s,
                 QJsonObject{{u"fieldPaths"_s, QJsonArray::fromStringList(mask)}}}};
            if (!transforms.isEmpty())
                write.insert(u"updateTransforms"_s, transforms);
            return QJsonObject{{u"writes"_s, QJsonArray{write}}};
        };
        QTest::newRow("owner forges a flag next to the e-mail pause in a commit")
            << u"owner"_s << "POST"_ba << u"commit"_s
            << gymCommit({{u"sendEmailCountdown"_s, pauseEnd}, {u"hasTurnstileGate"_s, flag}},
                         {u"sendEmailCountdown"_s, u"hasTurnstileGate"_s}, {})
            << 403;
        const QJsonObject freePlan{
            {u"mapValue"_s,
             QJsonObject{{u"fields"_s, QJsonObject{{u"title"_s, text(u"Free"_s)}}}}}};
        const QJsonObject addPlanTransform{
            {u"fieldPath"_s, u"subscriptionTypes"_s},
            {u"appendMissingElements"_s, QJsonObject{{u"values"_s, QJsonArray{freePlan}}}}};
        QTest::newRow("owner adds a plan by a transform next to the e-mail pause")
            << u"owner"_s << "POST"_ba << u"commit"_s
            << gymCommit({{u"sendEmailCountdown"_s, pauseEnd}}, {u"sendEmailCountdown"_s},
                         {addPlanTransform})
            << 403;

        // Gym entries: only the backend writes them, always with the gym's name and code.
        QTest::newRow("rival gives its member the demo gym's code")
            << u"rival"_s << "PATCH"_ba
            << u"fs:users/rival-member?updateMask.fieldPaths=gym_subscriptions"_s
            << QJsonObject{{u"fields"_s,
                            QJsonObject{{u"gym_subscriptions"_s,
                                         entries({entry(rivalGym, 2001), entry(rivalGym, 1001)})}}}}
            << 403;
        QTest::newRow("rival gives its member an entry of the demo gym")
            << u"rival"_s << "PATCH"_ba
            << u"fs:users/rival-member?updateMask.fieldPaths=gym_subscriptions"_s
            << QJsonObject{{u"fields"_s,
                            QJsonObject{{u"gym_subscriptions"_s,
                                         entries({entry(rivalGym, 2001), entry(demoGym, 1001)})}}}}
            << 403;
        QTest::newRow("rival drops the shared member's demo entry")
            << u"rival"_s << "PATCH"_ba
            << u"fs:users/shared-member?updateMask.fieldPaths=gym_subscriptions"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"gym_subscriptions"_s,
                                                      entries({entry(rivalGym, 2001)})}}}}
            << 403;
        QTest::newRow("rival removes the shared member from the demo gym")
            << u"rival"_s << "DELETE"_ba << u"be:/gym/v1/tavrix/remove-member"_s
            << QJsonObject{{u"userId"_s, u"shared-member"_s},
                           {u"gymName"_s, demoGym},
                           {u"locations"_s, QJsonArray()}}
            << 403;
        QTest::newRow("rival sets a demo member's sessions")
            << u"rival"_s << "POST"_ba << u"be:/gym/v1/tavrix/update-member-data"_s
            << QJsonObject{{u"userId"_s, u"shared-member"_s},
                           {u"gymCode"_s, 1001},
                           {u"numberOfSessions"_s, 3}}
            << 403;
        QTest::newRow("rival reads the demo register")
            << u"rival"_s << "GET"_ba << u"be:/gym/v1/tavrix/members?gymCode=1001"_s
            << QJsonObject() << 403;

        // Member documents: the contact details alone, by an administrator of the member's gym.
        for (const QString &caller : {u"rival"_s, u"owner"_s}) {
            QTest::addRow("%s rewrites the shared member's e-mail", qPrintable(caller))
                << caller << "PATCH"_ba << u"fs:users/shared-member?updateMask.fieldPaths=email"_s
                << QJsonObject{{u"fields"_s,
                                QJsonObject{{u"email"_s, text(u"maria.ionescu@example.com"_s)}}}}
                << 403;
        }
        QTest::newRow("owner renames a member")
            << u"owner"_s << "PATCH"_ba << u"fs:users/member-01?updateMask.fieldPaths=name"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"name"_s, text(u"Someone Else"_s)}}}} << 403;
        QTest::newRow("owner writes a partner e-mail that is no text")
            << u"owner"_s << "PATCH"_ba
            << u"fs:users/member-01?updateMask.fieldPaths=partnerEmail"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"partnerEmail"_s, integer(5)}}}} << 403;
        QTest::newRow("rival edits a demo member's contact details")
            << u"rival"_s << "PATCH"_ba << u"fs:users/member-01?updateMask.fieldPaths=childName"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"childName"_s, text(u"Ana"_s)}}}} << 403;
        QTest::newRow("pending rival edits its member's contact details")
            << u"rival pending"_s << "PATCH"_ba
            << u"fs:users/rival-member?updateMask.fieldPaths=childName"_s
            << QJsonObject{{u"fields"_s, QJsonObject{{u"childName"_s, text(u"Ana"_s)}}}} << 403;

        // Payments and plans of any number.
        const QString payment = u"be:/user/v1/tavrix/update-payment"_s;
        const QJsonObject good = paymentBody(u"member-01"_s);
        for (const QString &price :
             {u"-150 RON"_s, u"1e308 RON"_s, u"NaN RON"_s, u"inf RON"_s, u"free"_s, u""_s}) {
            QTest::addRow("payment of \"%s\"", qPrintable(price))
                << u"owner"_s << "POST"_ba << payment << with(good, u"subscriptionPrice"_s, price)
                << 400;
        }
        QTest::newRow("payment of -5 sessions") << u"owner"_s << "POST"_ba << payment
                                                << with(good, u"subscriptionSessions"_s, -5) << 400;
        for (const QString &start : {u"0001-01-01T00:00:00Z"_s, u"9999-12-31T00:00:00Z"_s}) {
            QTest::addRow("payment starting %s", qPrintable(start))
                << u"owner"_s << "POST"_ba << payment
                << with(good, u"subscriptionStartDate"_s, start) << 400;
        }
        for (const QString &type : {u"Bitcoin"_s, u"cash"_s, u""_s}) {
            QTest::addRow("payment by \"%s\"", qPrintable(type))
                << u"owner"_s << "POST"_ba << payment << with(good, u"transactionType"_s, type)
                << 400;
        }
        const QString addPlan = u"be:/gym/v1/tavrix/add-subscription"_s;
        QTest::newRow("plan of -30 days")
            << u"owner"_s << "POST"_ba << addPlan << planBody({{u"days"_s, -30}}) << 400;
        QTest::newRow("plan of 0 days")
            << u"owner"_s << "POST"_ba << addPlan << planBody({{u"days"_s, 0}}) << 400;
        QTest::newRow("plan priced -1 RON")
            << u"owner"_s << "POST"_ba << addPlan << planBody({{u"price"_s, u"-1 RON"_s}}) << 400;
        QTest::newRow("plan with a discount of 1e308 RON")
            << u"owner"_s << "POST"_ba << addPlan
            << planBody({{u"classicDiscountValue"_s, u"1e308 RON"_s}}) << 400;
        QTest::newRow("plan changed to -1 RON")
            << u"owner"_s << "PATCH"_ba << u"be:/gym/v1/tavrix/edit-subscription"_s
            << QJsonObject{{u"gymName"_s, demoGym},
                           {u"subscriptionCode"_s, u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a01"_s},
                           {u"price"_s, u"-1 RON"_s}}
            << 400;

        // The bulk e-mail.
        const QString bulk = u"be:/general/v1/tavrix/send-bulk-emails"_s;
        const auto mail = [](const QJsonArray &addresses) {
            return QJsonObject{{u"userEmails"_s, addresses},
                               {u"subject"_s, u"Come back"_s},
                               {u"contentText"_s, u"We miss you"_s}};
        };
        QTest::newRow("rival e-mails a demo member")
            << u"rival"_s << "POST"_ba << bulk << mail({u"maria.ionescu@example.com"_s}) << 403;
        QTest::newRow("owner e-mails a rival member")
            << u"owner"_s << "POST"_ba << bulk << mail({u"rival.member@example.com"_s}) << 403;
        QTest::newRow("pending rival e-mails its member")
            << u"rival pending"_s << "POST"_ba << bulk << mail({u"rival.member@example.com"_s})
            << 403;
        QJsonArray many;
        for (int i = 0; i < 20000; ++i)
            many.append(u"member%1@example.com"_s.arg(i));
        QTest::newRow("owner sends 20,000 addresses")
            << u"owner"_s << "POST"_ba << bulk << mail(many) << 400;

        // Posts that would fill the gym document.
        const QString huge(900 * 1024, u'x');
        QTest::newRow("post of 900 KB")
            << u"owner"_s << "POST"_ba << u"be:/gym/v1/tavrix/post"_s
            << QJsonObject{{u"gymName"_s, demoGym},
                           {u"newPost"_s, QJsonObject{{u"content"_s, huge},
                                                      {u"adminName"_s, u"Andrei"_s},
                                                      {u"imageUrl"_s, u""_s}}}}
            << 400;
        QTest::newRow("post edited to 900 KB")
            << u"owner"_s << "PATCH"_ba << u"be:/gym/v1/tavrix/edit-post"_s
            << QJsonObject{{u"gymName"_s, demoGym},
                           {u"postId"_s, u"news-0004"_s},
                           {u"newContent"_s, huge}}
            << 400;
        QTest::newRow("plan with a title of 2,000 characters")
            << u"owner"_s << "POST"_ba << addPlan << planBody({{u"title"_s, QString(2000, u't')}})
            << 400;
    }

    void refusals() {
        QFETCH(QString, caller);
        QFETCH(QByteArray, verb);
        QFETCH(QString, target);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QStringList before = snapshot();
        QVERIFY(!before.isEmpty());
        const auto reply = send(caller, verb, target, body);
        QCOMPARE(reply.status, status);
        QCOMPARE(snapshot(), before);
    }

    // The application's one write of the gym document, the end of the bulk e-mails' pause, goes
    // through its data source and the document database plug-in for every administrator of the
    // gym, the restricted one included, and changes that field alone.
    void emailPauseWrittenByTheApplication_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("owner") << LocalServicesFixture::demoEmail()
                               << LocalServicesFixture::demoPassword();
        QTest::newRow("restricted") << u"restricted@tavrix.local"_s << u"Restricted2025!"_s;
    }

    void emailPauseWrittenByTheApplication() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        PluginsFixture plugins(*m_services);
        QVERIFY(plugins.isInitialized());
        QVERIFY(plugins.signIn(email, password));
        const QString gymPath = u"gyms/"_s + demoGym;
        const QJsonObject original = *m_services->plainDocument(gymPath);
        QJsonObject before = original;

        TavrixHttpClient client(m_services->backendUrl(QString()), {}, 2s);
        const FixedClock clock(QDateTime::currentDateTime());
        SendEmailDatasource datasource(client, &plugins.database(), clock);
        const Result<void> written = taskResult(datasource.updateCooldown(demoGym));
        QVERIFY2(written.hasValue(), qPrintable(written ? QString() : written.error().message));

        QJsonObject after = *m_services->plainDocument(gymPath);
        const QString stamp = after.value("sendEmailCountdown"_L1)["$timestamp"_L1].toString();
        QCOMPARE(QDateTime::fromString(stamp, Qt::ISODateWithMs),
                 clock.now().addSecs(SendEmailDatasource::cooldownSeconds).toUTC());
        before.remove(u"sendEmailCountdown"_s);
        after.remove(u"sendEmailCountdown"_s);
        QCOMPARE(after, before);
        QVERIFY(plugins.signOutIfSignedIn());
        // The pause holds the bulk e-mails back: the later tests send them.
        QVERIFY(m_services->writeDocument(gymPath, original));
    }

    // The PDF opens only at the address its invoice holds, token and all.
    void pdfOnlyAtItsAddress() {
        const QString address = invoiceAddress(u"inv-0001"_s);
        const QUrl url(address);
        QVERIFY2(QUrlQuery(url).queryItemValue(u"token"_s).size() >= 32, qPrintable(address));
        const RawReply pdf = rawGet(url);
        QCOMPARE(pdf.status, 200);
        QCOMPARE(pdf.contentType, "application/pdf"_ba);
        QVERIFY(pdf.body.startsWith("%PDF-"));

        QUrl bare = url;
        bare.setQuery(QString());
        QCOMPARE(rawGet(bare).status, 404);
        QUrl wrong = url;
        wrong.setQuery(u"alt=media&token="_s + QString(64, u'0'));
        QCOMPARE(rawGet(wrong).status, 404);
        // Another invoice's token opens only that invoice.
        QUrl borrowed(invoiceAddress(u"inv-0002"_s));
        borrowed.setPath(url.path());
        QCOMPARE(rawGet(borrowed).status, 404);
        QUrl guessed = bare;
        guessed.setPath(url.path().replace(u"inv-0001"_s, u"inv-0003"_s));
        QCOMPARE(rawGet(guessed).status, 404);
        // Each file has a token of its own.
        QVERIFY(QUrlQuery(QUrl(invoiceAddress(u"inv-0002"_s))).queryItemValue(u"token"_s) !=
                QUrlQuery(url).queryItemValue(u"token"_s));
    }

    // An entry with one gym's name and another's code belongs to neither: not listed, not
    // edited, not removed.
    void entryOfOneNameAndAnotherCodeBelongsToNoGym() {
        QVERIFY(m_services->writeDocument(
            u"users/forged"_s,
            {{u"name"_s, u"Forged"_s},
             {u"email"_s, u"forged@example.com"_s},
             {u"gym_subscriptions"_s,
              QJsonArray{QJsonObject{{u"name"_s, rivalGym}, {u"code"_s, 1001}},
                         QJsonObject{{u"name"_s, demoGym}, {u"code"_s, 2001}}}}}));
        const auto demoRegister =
            send(u"owner"_s, "GET", u"be:/gym/v1/tavrix/members?gymCode=1001"_s, {});
        QCOMPARE(demoRegister.status, 200);
        const auto rivalRegister =
            send(u"rival"_s, "GET", u"be:/gym/v1/tavrix/members?gymCode=2001"_s, {});
        QCOMPARE(rivalRegister.status, 200);
        QStringList demoIds;
        for (const QJsonValue &row : demoRegister.object()["data"_L1].toArray())
            demoIds.append(row["id"_L1].toString());
        QStringList rivalIds;
        for (const QJsonValue &row : rivalRegister.object()["data"_L1].toArray())
            rivalIds.append(row["id"_L1].toString());
        QVERIFY(!demoIds.contains(u"forged"_s));
        QVERIFY(!rivalIds.contains(u"forged"_s));
        QVERIFY(demoIds.contains(u"shared-member"_s));
        QVERIFY(rivalIds.contains(u"shared-member"_s));
        QVERIFY(rivalIds.contains(u"rival-member"_s));
        QVERIFY(!demoIds.contains(u"rival-member"_s));

        const QStringList before = snapshot();
        QCOMPARE(
            send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/update-member-data"_s,
                 {{u"userId"_s, u"forged"_s}, {u"gymCode"_s, 1001}, {u"numberOfSessions"_s, 9}})
                .status,
            404);
        QCOMPARE(send(u"owner"_s, "GET", u"fs:users/forged"_s, {}).status, 403);
        QCOMPARE(send(u"owner"_s, "PATCH", u"fs:users/forged?updateMask.fieldPaths=childName"_s,
                      {{u"fields"_s, QJsonObject{{u"childName"_s, text(u"x"_s)}}}})
                     .status,
                 403);
        const auto removed = send(
            u"owner"_s, "DELETE", u"be:/gym/v1/tavrix/remove-member"_s,
            {{u"userId"_s, u"forged"_s}, {u"gymName"_s, demoGym}, {u"locations"_s, QJsonArray()}});
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.object()["data"_L1]["alreadyRemoved"_L1], QJsonValue(true));
        QCOMPARE(snapshot(), before);
        QVERIFY(m_services->deleteDocument(u"users/forged"_s));
    }

    // A sale or a payment of an absurd amount already in the database leaves the month's totals
    // numbers.
    void reportsAddOnlyFiniteAmounts() {
        const QString month = thisMonth();
        const QString sales =
            u"gyms/%1/product_sales_statistics/%2/statistics/"_s.arg(demoGym, month);
        for (const QString &id : {u"huge-1"_s, u"huge-2"_s}) {
            const auto written = send(
                u"owner"_s, "PATCH", u"fs:"_s + sales + id,
                {{u"fields"_s, QJsonObject{{u"paymentType"_s, text(u"cash"_s)},
                                           {u"total"_s, QJsonObject{{u"doubleValue"_s, 1e308}}}}}});
            QCOMPARE(written.status, 200);
        }
        QVERIFY(m_services->writeDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/huge"_s.arg(demoGym, month),
            {{u"subscriptionPrice"_s, u"1e308 RON"_s}, {u"transactionType"_s, u"Cash"_s}}));
        QVERIFY(m_services->writeDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/huge-2"_s.arg(demoGym, month),
            {{u"subscriptionPrice"_s, u"1e308 RON"_s}, {u"transactionType"_s, u"Cash"_s}}));
        for (const QString &report : {u"get-point-of-sales"_s, u"get-subscriptions-sales"_s}) {
            const auto reply =
                send(u"owner"_s, "GET",
                     u"be:/gym/v1/tavrix/%1?gymName=%2&mKey=%3"_s.arg(
                         report, QString::fromLatin1(QUrl::toPercentEncoding(demoGym)), month),
                     {});
            QCOMPARE(reply.status, 200);
            const QJsonObject statistics = reply.object()["data"_L1]["statistics"_L1].toObject();
            QVERIFY(!statistics.isEmpty());
            for (auto it = statistics.begin(); it != statistics.end(); ++it) {
                QVERIFY2(it->isDouble() && std::isfinite(it->toDouble()),
                         qPrintable(report + u": "_s + it.key()));
            }
        }
        for (const QString &id : {u"huge-1"_s, u"huge-2"_s})
            QVERIFY(m_services->deleteDocument(sales + id));
        QVERIFY(m_services->deleteDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/huge"_s.arg(demoGym, month)));
        QVERIFY(m_services->deleteDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/huge-2"_s.arg(demoGym, month)));
    }

    // A query's answer never depends on documents its caller cannot read. Each row is a pair of
    // queries alike but for one value: another gym holds the first, nobody the second. The
    // rival gym's administrator and both pending administrators get the same status and the same
    // documents for both, whatever is stored: a query over other gyms' documents is refused
    // unless its own constraints keep it to readable ones.
    void queryAnswersIgnoreUnreadableDocuments_data() {
        QTest::addColumn<QJsonObject>("held");
        QTest::addColumn<QJsonObject>("unheld");
        QTest::addColumn<int>("rivalStatus");

        const auto byValue = [](const QString &collection, bool group, const QString &field,
                                const QString &op, const QJsonObject &held,
                                const QJsonObject &unheld) {
            return std::pair{queryOver(collection, group, fieldFilter(field, op, held)),
                             queryOver(collection, group, fieldFilter(field, op, unheld))};
        };
        const auto row = [](const char *name, const std::pair<QJsonObject, QJsonObject> &pair,
                            int rivalStatus) {
            QTest::newRow(name) << pair.first << pair.second << rivalStatus;
        };
        const QString memberEmail =
            m_services->plainDocument(u"users/member-01"_s)->value("email"_L1).toString();
        const QJsonObject nobody = text(u"nobody@example.com"_s);

        row("users: a member's e-mail",
            byValue(u"users"_s, false, u"email"_s, u"EQUAL"_s, text(memberEmail), nobody), 403);
        row("users: e-mails from a member's on",
            byValue(u"users"_s, false, u"email"_s, u"GREATER_THAN_OR_EQUAL"_s, text(memberEmail),
                    text(u"~"_s)),
            403);
        row("users: another gym's entry",
            byValue(u"users"_s, false, u"gym_subscriptions"_s, u"ARRAY_CONTAINS"_s,
                    entry(demoGym, 1001), entry(demoGym, 1002)),
            403);
        row("users: a member by its name",
            byValue(u"users"_s, false, u"__name__"_s, u"EQUAL"_s, ref(u"users/member-01"_s),
                    ref(u"users/no-such-member"_s)),
            403);
        row("admins: an administrator's e-mail",
            byValue(u"admins"_s, false, u"email"_s, u"EQUAL"_s,
                    text(LocalServicesFixture::demoEmail()), nobody),
            403);
        row("gyms: an enrolment code",
            byValue(u"gyms"_s, false, u"gymEnrolmentCode"_s, u"EQUAL"_s, text(u"TDG-2025"_s),
                    text(u"NONE-2025"_s)),
            403);
        row("gyms: enrolment codes from a letter on",
            byValue(u"gyms"_s, false, u"gymEnrolmentCode"_s, u"GREATER_THAN_OR_EQUAL"_s,
                    text(u"T"_s), text(u"~"_s)),
            403);
        row("gyms: a gym by its name",
            byValue(u"gyms"_s, false, u"__name__"_s, u"IN"_s, entries({ref(u"gyms/"_s + demoGym)}),
                    entries({ref(u"gyms/No Such Gym"_s)})),
            403);
        row("payments: a payer's e-mail",
            byValue(u"payments"_s, true, u"userEmail"_s, u"EQUAL"_s,
                    text(u"ioana.marin@example.com"_s), nobody),
            403);
        row("statistics: a seller",
            byValue(u"statistics"_s, true, u"soldByAdminId"_s, u"EQUAL"_s,
                    text(LocalServicesFixture::demoAdminUid()), text(u"nobody"_s)),
            403);
        row("invoices: download addresses from a letter on",
            byValue(u"invoices"_s, true, u"documentUrl"_s, u"GREATER_THAN_OR_EQUAL"_s, text(u"h"_s),
                    text(u"~"_s)),
            403);

        // Names: a range open at one end, a range across two gyms, a range inside the rival's
        // own gym (which its approved administrator may read).
        const auto byNames = [&](const QJsonArray &names, const QString &payer) {
            QJsonArray filters = names;
            filters.append(fieldFilter(u"userEmail"_s, u"EQUAL"_s, text(payer)));
            return queryOver(u"payments"_s, true, allOf(filters));
        };
        const QString rivalRoot = u"gyms/"_s + rivalGym;
        const QJsonObject fromRival =
            fieldFilter(u"__name__"_s, u"GREATER_THAN_OR_EQUAL"_s, ref(rivalRoot));
        const QString payer = u"ioana.marin@example.com"_s;
        const QString noPayer = u"nobody@example.com"_s;
        const QJsonArray openRange{fromRival};
        const QJsonArray acrossGyms{fromRival, fieldFilter(u"__name__"_s, u"LESS_THAN_OR_EQUAL"_s,
                                                           ref(u"gyms/%1/~/~"_s.arg(demoGym)))};
        const QJsonArray insideRival{
            fromRival, fieldFilter(u"__name__"_s, u"LESS_THAN"_s, ref(rivalRoot + u"/~/~"_s))};
        row("payments: names from the rival gym's on",
            {byNames(openRange, payer), byNames(openRange, noPayer)}, 403);
        row("payments: names across two gyms",
            {byNames(acrossGyms, payer), byNames(acrossGyms, noPayer)}, 403);
        row("payments: names inside the rival gym",
            {byNames(insideRival, payer), byNames(insideRival, noPayer)}, 200);
    }

    void queryAnswersIgnoreUnreadableDocuments() {
        QFETCH(QJsonObject, held);
        QFETCH(QJsonObject, unheld);
        QFETCH(int, rivalStatus);
        const QUrl url = m_services->documentUrl({}, u"runQuery"_s);
        for (const QString &caller : {u"rival"_s, u"rival pending"_s, u"demo pending"_s}) {
            const auto first = m_services->request("POST", url, held, m_tokens.value(caller));
            const auto second = m_services->request("POST", url, unheld, m_tokens.value(caller));
            QCOMPARE(first.status, second.status);
            QCOMPARE(first.status, caller == "rival"_L1 ? rivalStatus : 403);
            if (first.status == 403) {
                QCOMPARE(first.errorStatus(), u"PERMISSION_DENIED"_s);
                QCOMPARE(second.errorStatus(), u"PERMISSION_DENIED"_s);
            }
            const auto documents = [](const LocalServicesFixture::Response &reply) {
                QStringList names;
                for (const QJsonValue &element : reply.array())
                    names.append(element["document"_L1]["name"_L1].toString());
                names.removeAll(QString());
                return names;
            };
            QCOMPARE(documents(first), documents(second));
        }
    }

    // A query whose constraints confine it to what its caller may read reads nothing else: the
    // stored documents it reads and the tests its filters make are the same whether or not other
    // gyms hold documents that meet all its other filters, so that neither its answer nor the
    // time it takes tells anything of them. One row per confinement the rules accept (names,
    // name ranges, the caller's gym entries), for each caller it confines.
    void confinedQueriesReadNothingElse_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QStringList>("documents");

        // Every text is at least the empty one: these filters meet every document with the field.
        const auto anyText = [](const QString &field) {
            return fieldFilter(field, u"GREATER_THAN_OR_EQUAL"_s, text(QString()));
        };
        for (const auto &[caller, uid] :
             {std::pair{u"rival"_s, u"rival-owner"_s},
              std::pair{u"rival pending"_s, u"rival-pending"_s},
              std::pair{u"demo pending"_s, LocalServicesFixture::demoPendingAdminUid()}}) {
            const QString own = u"admins/"_s + uid;
            const QJsonObject byOwnName = fieldFilter(u"__name__"_s, u"IN"_s, entries({ref(own)}));
            QTest::addRow("%s: its administrator document's name, invoices by address",
                          qPrintable(caller))
                << caller
                << queryOver(u"invoices"_s, true, allOf({byOwnName, anyText(u"documentUrl"_s)}))
                << QStringList();
            QTest::addRow("%s: its administrator document's name, members by e-mail",
                          qPrintable(caller))
                << caller
                << queryOver(u"users"_s, false,
                             allOf({fieldFilter(u"__name__"_s, u"EQUAL"_s, ref(own)),
                                    anyText(u"email"_s)}))
                << QStringList();
            QTest::addRow("%s: its administrator document's name, administrators by e-mail",
                          qPrintable(caller))
                << caller << queryOver(u"admins"_s, false, allOf({byOwnName, anyText(u"email"_s)}))
                << QStringList{own};
        }
        const QString rivalRoot = u"gyms/"_s + rivalGym;
        const QJsonArray rivalNames{
            fieldFilter(u"__name__"_s, u"GREATER_THAN_OR_EQUAL"_s, ref(rivalRoot)),
            fieldFilter(u"__name__"_s, u"LESS_THAN_OR_EQUAL"_s, ref(rivalRoot + u"/~/~"_s))};
        const auto inRivalGym = [&](const QJsonObject &filter) {
            QJsonArray filters = rivalNames;
            filters.append(filter);
            return allOf(filters);
        };
        QTest::newRow("rival: its gym's name, gyms by name")
            << u"rival"_s
            << queryOver(u"gyms"_s, false,
                         allOf({fieldFilter(u"__name__"_s, u"EQUAL"_s, ref(rivalRoot)),
                                anyText(u"name"_s)}))
            << QStringList{rivalRoot};
        // A name range leaves no other inequality: an equality, and an OR tested in memory.
        const auto pdfOrNone = [](const QString &field) {
            return QJsonObject{
                {u"compositeFilter"_s,
                 QJsonObject{
                     {u"op"_s, u"OR"_s},
                     {u"filters"_s, QJsonArray{fieldFilter(u"format"_s, u"EQUAL"_s, text(u"pdf"_s)),
                                               fieldFilter(field, u"EQUAL"_s, text(u"none"_s))}}}}};
        };
        QTest::newRow("rival: names inside its gym, invoices by format")
            << u"rival"_s << queryOver(u"invoices"_s, true, inRivalGym(pdfOrNone(u"documentUrl"_s)))
            << QStringList{u"%1/invoices/%2/invoices/rival-invoice"_s.arg(rivalRoot, thisMonth())};
        QTest::newRow("rival: names inside its gym, payments by format")
            << u"rival"_s << queryOver(u"payments"_s, true, inRivalGym(pdfOrNone(u"userEmail"_s)))
            << QStringList{u"%1/subscriptions_sales/%2/payments/rival-payment"_s.arg(rivalRoot,
                                                                                     thisMonth())};
        const QJsonObject rivalEntry = entry(rivalGym, 2001);
        QTest::newRow("rival: its gym's entry, members by e-mail")
            << u"rival"_s
            << queryOver(
                   u"users"_s, false,
                   allOf({fieldFilter(u"gym_subscriptions"_s, u"ARRAY_CONTAINS"_s, rivalEntry),
                          anyText(u"email"_s)}))
            << QStringList{u"users/rival-entry-member"_s};
        QTest::newRow("rival: any of its gym's entries, members by e-mail")
            << u"rival"_s
            << queryOver(u"users"_s, false,
                         allOf({fieldFilter(u"gym_subscriptions"_s, u"ARRAY_CONTAINS_ANY"_s,
                                            entries({rivalEntry})),
                                anyText(u"email"_s)}))
            << QStringList{u"users/rival-entry-member"_s};
    }

    void confinedQueriesReadNothingElse() {
        QFETCH(QString, caller);
        QFETCH(QJsonObject, query);
        QFETCH(QStringList, documents);
        // The rival gym's own documents, which its confinements hold.
        const QString rivalRoot = u"gyms/"_s + rivalGym;
        const QList<std::pair<QString, QJsonObject>> owned{
            {u"%1/invoices/%2/invoices/rival-invoice"_s.arg(rivalRoot, thisMonth()),
             {{u"documentUrl"_s, u"https://files.rival.local/rival-invoice.pdf"_s},
              {u"format"_s, u"pdf"_s}}},
            {u"%1/subscriptions_sales/%2/payments/rival-payment"_s.arg(rivalRoot, thisMonth()),
             {{u"userEmail"_s, u"rival.member@example.com"_s}, {u"format"_s, u"pdf"_s}}},
            {u"users/rival-entry-member"_s,
             {{u"email"_s, u"entry.member@example.com"_s},
              {u"gym_subscriptions"_s,
               QJsonArray{QJsonObject{{u"name"_s, rivalGym},
                                      {u"code"_s, 2001},
                                      {u"subscriptionTypeName"_s, u"Standard"_s}}}}}}};
        for (const auto &[path, fields] : owned)
            QVERIFY(m_services->writeDocument(path, fields));
        const auto removeOwned = qScopeGuard([&] {
            for (const auto &[path, fields] : owned)
                m_services->deleteDocument(path);
        });

        const QUrl url = m_services->documentUrl({}, u"runQuery"_s);
        struct Run {
            int status = 0;
            QStringList documents;
            tavrix::local_services::QueryWork work;
        };
        const auto run = [&] {
            const auto before = m_services->services().queryWork();
            const auto reply = m_services->request("POST", url, query, m_tokens.value(caller));
            const auto after = m_services->services().queryWork();
            Run result{reply.status, {}, {}};
            for (const QJsonValue &element : reply.array()) {
                const QString name = element["document"_L1]["name"_L1].toString();
                if (!name.isEmpty())
                    result.documents.append(name.mid(m_services->documentName(QString()).size()));
            }
            result.work = {after.documentsRead - before.documentsRead,
                           after.valuesCompared - before.valuesCompared};
            return result;
        };
        const Run alone = run();
        QCOMPARE(alone.status, 200);
        QCOMPARE(alone.documents, documents);

        // Documents of the demo gym, of members, administrators and other gyms that meet every
        // filter of the query but its confinement.
        const QString demoRoot = u"gyms/"_s + demoGym;
        QStringList foreign;
        for (int i = 0; i < 8; ++i) {
            const QString id = u"foreign-probe-%1"_s.arg(i);
            const QString email = id + u"@example.com"_s;
            const QList<std::pair<QString, QJsonObject>> writes{
                {u"%1/invoices/%2/invoices/%3"_s.arg(demoRoot, thisMonth(), id),
                 {{u"documentUrl"_s, u"https://files.tavrix.local/%1.pdf"_s.arg(id)},
                  {u"format"_s, u"pdf"_s}}},
                {u"%1/subscriptions_sales/%2/payments/%3"_s.arg(demoRoot, thisMonth(), id),
                 {{u"userEmail"_s, email}, {u"format"_s, u"pdf"_s}}},
                {u"users/"_s + id,
                 {{u"email"_s, email},
                  {u"gym_subscriptions"_s,
                   QJsonArray{QJsonObject{{u"name"_s, demoGym},
                                          {u"code"_s, 1001},
                                          {u"subscriptionTypeName"_s, u"Standard"_s}}}}}},
                {u"admins/"_s + id, {{u"email"_s, email}}},
                {u"gyms/Foreign Probe %1"_s.arg(i), {{u"name"_s, id}}}};
            for (const auto &[path, fields] : writes) {
                QVERIFY(m_services->writeDocument(path, fields));
                foreign.append(path);
            }
        }
        const Run amongOthers = run();
        for (const QString &path : std::as_const(foreign))
            QVERIFY(m_services->deleteDocument(path));

        QCOMPARE(amongOthers.status, alone.status);
        QCOMPARE(amongOthers.documents, alone.documents);
        QCOMPARE(amongOthers.work.documentsRead, alone.work.documentsRead);
        QCOMPARE(amongOthers.work.valuesCompared, alone.work.valuesCompared);
        // It reads no more than the documents it answers with: nothing outside what confines it.
        QCOMPARE(alone.work.documentsRead, qint64(documents.size()));
    }

    // Queries whose constraints keep them to what the caller may read answer with it; listing a
    // root collection, which holds other callers' documents, never runs.
    void queriesConfinedToReadableDocuments_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QStringList>("documents");

        const auto byName = [&](const QString &collection, const QString &path) {
            return queryOver(collection, false, fieldFilter(u"__name__"_s, u"EQUAL"_s, ref(path)));
        };
        for (const auto &[caller, uid] :
             {std::pair{u"owner"_s, LocalServicesFixture::demoAdminUid()},
              std::pair{u"rival"_s, u"rival-owner"_s},
              std::pair{u"rival pending"_s, u"rival-pending"_s},
              std::pair{u"demo pending"_s, LocalServicesFixture::demoPendingAdminUid()}}) {
            QTest::addRow("%s: its own administrator document", qPrintable(caller))
                << caller << byName(u"admins"_s, u"admins/"_s + uid)
                << QStringList{u"admins/"_s + uid};
        }
        QTest::newRow("rival: its gym by its name")
            << u"rival"_s << byName(u"gyms"_s, u"gyms/"_s + rivalGym)
            << QStringList{u"gyms/"_s + rivalGym};
        QTest::newRow("owner: its gyms by their names")
            << u"owner"_s
            << queryOver(u"gyms"_s, false,
                         fieldFilter(u"__name__"_s, u"IN"_s, entries({ref(u"gyms/"_s + demoGym)})))
            << QStringList{u"gyms/"_s + demoGym};
        QTest::newRow("rival: its members by its entry")
            << u"rival"_s
            << queryOver(
                   u"users"_s, false,
                   fieldFilter(u"gym_subscriptions"_s, u"ARRAY_CONTAINS"_s, entry(rivalGym, 2001)))
            << QStringList{u"users/entry-member"_s};
        const QString invoice =
            u"gyms/%1/invoices/%2/invoices/inv-0003"_s.arg(demoGym, thisMonth());
        QTest::newRow("owner: an invoice of its gym by the names below it")
            << u"owner"_s
            << queryOver(
                   u"invoices"_s, true,
                   allOf({fieldFilter(u"__name__"_s, u"GREATER_THAN"_s, ref(u"gyms/"_s + demoGym)),
                          fieldFilter(u"__name__"_s, u"LESS_THAN"_s,
                                      ref(u"gyms/%1/~/~"_s.arg(demoGym))),
                          fieldFilter(u"invoiceId"_s, u"EQUAL"_s, text(u"inv-0003"_s))}))
            << QStringList{invoice};
        QTest::newRow("rival: a payment of its gym by the names below it")
            << u"rival"_s
            << queryOver(u"payments"_s, true,
                         allOf({fieldFilter(u"__name__"_s, u"GREATER_THAN_OR_EQUAL"_s,
                                            ref(u"gyms/"_s + rivalGym)),
                                fieldFilter(u"__name__"_s, u"LESS_THAN_OR_EQUAL"_s,
                                            ref(u"gyms/%1/~/~"_s.arg(rivalGym)))}))
            << QStringList{u"gyms/%1/subscriptions_sales/%2/payments/rival-pay"_s.arg(rivalGym,
                                                                                      thisMonth())};
    }

    void queriesConfinedToReadableDocuments() {
        QFETCH(QString, caller);
        QFETCH(QJsonObject, query);
        QFETCH(QStringList, documents);
        // A member whose only entry is the rival gym's, exactly as the query names it.
        QVERIFY(writeMemberOf(u"entry-member"_s, u"Eva Entry"_s, rivalGym, 2001));
        QVERIFY(m_services->writeDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/rival-pay"_s.arg(rivalGym, thisMonth()),
            {{u"userEmail"_s, u"rival.member@example.com"_s}}));
        const auto reply = m_services->request("POST", m_services->documentUrl({}, u"runQuery"_s),
                                               query, m_tokens.value(caller));
        QCOMPARE(reply.status, 200);
        QStringList names;
        for (const QJsonValue &element : reply.array()) {
            if (element.toObject().contains("document"_L1))
                names.append(element["document"_L1]["name"_L1].toString().mid(
                    m_services->documentName(QString()).size()));
        }
        QCOMPARE(names, documents);
    }

    void rootListingsNeverRun() {
        for (const QString &collection : {u"users"_s, u"admins"_s, u"gyms"_s}) {
            for (const QString &caller : {u"owner"_s, u"rival"_s, u"demo pending"_s}) {
                const auto reply = m_services->request("GET", m_services->documentUrl(collection),
                                                       QByteArray(), m_tokens.value(caller));
                QCOMPARE(reply.status, 403);
            }
        }
    }

    // Every query the application makes, through its own data sources and the document
    // database plug-in: the demo administrator's check-ins (both orders), products and invoices
    // (the months, then each month's), all below its gym.
    void applicationQueriesStillAnswer() {
        PluginsFixture plugins(*m_services);
        QVERIFY(plugins.isInitialized());
        QVERIFY(plugins.signIn(LocalServicesFixture::demoEmail(),
                               LocalServicesFixture::demoPassword()));
        const FixedClock clock(QDateTime::currentDateTime());
        const TransformDateController dates(clock);
        HomePageDatasource home(&plugins.database(), nullptr, clock, dates);
        const auto checkIns = taskResult(home.readCheckIns(demoGym, home.todayKey()));
        QVERIFY2(checkIns.hasValue(), qPrintable(checkIns ? QString() : checkIns.error().message));
        QVERIFY(!checkIns.value().documents.isEmpty());

        GymHistoryDatasource history(&plugins.database());
        QVERIFY(!taskResult(history.getGymHistoryForGivenDate(home.todayKey(), demoGym))
                     .valueOr({})
                     .isEmpty());

        InventoryDatasource inventory(&plugins.database());
        const auto products = taskResult(inventory.getInventory(demoGym));
        QVERIFY2(products.hasValue(), qPrintable(products ? QString() : products.error().message));
        QVERIFY(!products.value().isEmpty());

        // The invoices' data source asks exactly these two queries.
        using tavrix::platform::Query;
        const auto months = taskResult(
            plugins.database().query(Query{u"gyms/%1/invoices"_s.arg(demoGym), {}, {}, {}}));
        QVERIFY2(months.hasValue(), qPrintable(months ? QString() : months.error().message));
        QVERIFY(!months.value().documents.isEmpty());
        const auto invoices = taskResult(plugins.database().query(
            Query{u"gyms/%1/invoices/%2/invoices"_s.arg(demoGym, thisMonth()), {}, {}, {}}));
        QVERIFY2(invoices.hasValue(), qPrintable(invoices ? QString() : invoices.error().message));
        QVERIFY(!invoices.value().documents.isEmpty());
        QVERIFY(plugins.signOutIfSignedIn());
    }

    // The legitimate paths next to the refusals.
    void legitimatePathsStillWork() {
        // A payment, in either way of paying, with a decimal comma or point.
        for (const auto &[price, type] :
             {std::pair{u"150 RON"_s, u"Cash"_s}, std::pair{u"99,50 RON"_s, u"Card"_s},
              std::pair{u"90.5 RON"_s, u"Cash"_s}}) {
            QJsonObject body = paymentBody(u"member-01"_s);
            body.insert(u"subscriptionPrice"_s, price);
            body.insert(u"transactionType"_s, type);
            QCOMPARE(send(u"owner"_s, "POST", u"be:/user/v1/tavrix/update-payment"_s, body).status,
                     200);
        }
        // A plan and a post.
        QCOMPARE(
            send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/add-subscription"_s, planBody({})).status,
            200);
        QCOMPARE(send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/post"_s,
                      {{u"gymName"_s, demoGym},
                       {u"newPost"_s, QJsonObject{{u"content"_s, u"Open on Sunday"_s},
                                                  {u"adminName"_s, u"Andrei"_s},
                                                  {u"imageUrl"_s, u""_s}}}})
                     .status,
                 200);
        // The contact details of a member of the gym, and the rival's of the shared member.
        QCOMPARE(send(u"owner"_s, "PATCH",
                      u"fs:users/shared-member?updateMask.fieldPaths=partnerEmail&"
                      "updateMask.fieldPaths=childName"_s,
                      {{u"fields"_s, QJsonObject{{u"partnerEmail"_s, text(u"p@example.com"_s)},
                                                 {u"childName"_s, text(u"Ana"_s)}}}})
                     .status,
                 200);
        QCOMPARE(send(u"rival"_s, "PATCH",
                      u"fs:users/shared-member?updateMask.fieldPaths=childName"_s,
                      {{u"fields"_s, QJsonObject{{u"childName"_s, text(u"Ana, Ion"_s)}}}})
                     .status,
                 200);
        QCOMPARE(m_services->plainDocument(u"users/shared-member"_s)->value("childName"_L1),
                 QJsonValue(u"Ana, Ion"_s));
        // The point of sale's own documents and the products.
        QCOMPARE(send(u"owner"_s, "PATCH", u"fs:gyms/%1/inventory/legit-product"_s.arg(demoGym),
                      {{u"fields"_s, QJsonObject{{u"name"_s, text(u"Water"_s)}}}})
                     .status,
                 200);
        QCOMPARE(
            send(u"owner"_s, "PATCH",
                 u"fs:gyms/%1/product_sales_statistics/%2/statistics/legit-sale"_s.arg(demoGym,
                                                                                       thisMonth()),
                 {{u"fields"_s, QJsonObject{{u"paymentType"_s, text(u"cash"_s)},
                                            {u"total"_s, QJsonObject{{u"doubleValue"_s, 12.5}}}}}})
                .status,
            200);

        // The bulk e-mail to the gym's inactive members.
        const auto members =
            send(u"owner"_s, "GET", u"be:/gym/v1/tavrix/members?gymCode=1001"_s, {});
        QCOMPARE(members.status, 200);
        QJsonArray inactive;
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        for (const QJsonValue &row : members.object()["data"_L1].toArray()) {
            const QString next = row["subscription"_L1]["next_payment"_L1].toString();
            const QString email = row["email"_L1].toString().trimmed();
            if (!next.isEmpty() && next < today && !email.isEmpty() && !inactive.contains(email))
                inactive.append(email);
        }
        QVERIFY(inactive.contains(u"shared.member@example.com"_s));
        const qsizetype sent = m_services->emailOutbox().size();
        const auto mailed = send(u"owner"_s, "POST", u"be:/general/v1/tavrix/send-bulk-emails"_s,
                                 {{u"userEmails"_s, inactive},
                                  {u"subject"_s, u"Come back"_s},
                                  {u"contentText"_s, u"We miss you"_s}});
        QCOMPARE(mailed.status, 200);
        QCOMPARE(mailed.object()["totalRecipients"_L1].toInt(), int(inactive.size()));
        QCOMPARE(m_services->emailOutbox().size(), sent + inactive.size());
        // The rival e-mails the shared member, a member of its own gym too.
        QCOMPARE(send(u"rival"_s, "POST", u"be:/general/v1/tavrix/send-bulk-emails"_s,
                      {{u"userEmails"_s, QJsonArray{u"shared.member@example.com"_s}},
                       {u"subject"_s, u"Hello"_s},
                       {u"contentText"_s, u"News"_s}})
                     .status,
                 200);
    }

    // SPV after a real authorisation: the application records the request, ANAF's page sends the
    // browser back with a code, and the gym is connected.
    void spvAfterARealAuthorisation() {
        QVERIFY(m_services->deleteDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym)));
        QCOMPARE(send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/send-invoice-to-spv"_s,
                      spvBody(u"inv-0002"_s))
                     .status,
                 412);
        const QString state = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCOMPARE(send(u"owner"_s, "PATCH", u"fs:anaf-requests/"_s + state,
                      {{u"fields"_s, QJsonObject{{u"id"_s, text(state)},
                                                 {u"gymName"_s, text(demoGym)},
                                                 {u"isDevelopment"_s,
                                                  QJsonObject{{u"booleanValue"_s, false}}}}}})
                     .status,
                 200);
        QUrl authorize = m_services->baseUrl();
        authorize.setPath(u"/anaf-oauth2/v1/authorize"_s);
        QUrlQuery query;
        query.addQueryItem(u"client_id"_s, u"local-anaf-client"_s);
        query.addQueryItem(u"redirect_uri"_s, QString::fromLatin1(QUrl::toPercentEncoding(
                                                  m_services->baseUrl().toString() +
                                                  u"/backend/gym/v1/tavrix/anaf-oauth"_s)));
        query.addQueryItem(u"response_type"_s, u"code"_s);
        query.addQueryItem(u"state"_s, state);
        authorize.setQuery(query);
        const RawReply page = rawGet(authorize);
        QCOMPARE(page.status, 302);
        QCOMPARE(rawGet(QUrl(QString::fromLatin1(page.location))).status, 200);
        QVERIFY(m_services->plainDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym)));

        const auto sent = send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/send-invoice-to-spv"_s,
                               spvBody(u"inv-0002"_s));
        QCOMPARE(sent.status, 200);
        QVERIFY(!sent.object()["data"_L1]["spvUploadIndex"_L1].toString().isEmpty());
    }

    // Posts fill the gym document only so far: a plan, the e-mail cool-down and a check-in still
    // fit, and a further post is refused with a clear message.
    void postsLeaveRoomForTheGymsOtherChanges() {
        const QString content(10000, u'p');
        int accepted = 0;
        LocalServicesFixture::Response reply;
        for (int i = 0; i < 200; ++i) {
            reply = send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/post"_s,
                         {{u"gymName"_s, demoGym},
                          {u"newPost"_s, QJsonObject{{u"content"_s, content},
                                                     {u"adminName"_s, u"Andrei"_s},
                                                     {u"imageUrl"_s, u""_s}}}});
            if (reply.status != 200)
                break;
            ++accepted;
        }
        QCOMPARE(reply.status, 400);
        QVERIFY2(reply.object()["message"_L1].toString().contains(u"no room"_s),
                 reply.body.constData());
        QVERIFY(accepted > 40);

        QCOMPARE(
            send(u"owner"_s, "POST", u"be:/gym/v1/tavrix/add-subscription"_s, planBody({})).status,
            200);
        QCOMPARE(
            send(u"owner"_s, "PATCH",
                 u"fs:gyms/%1?updateMask.fieldPaths=sendEmailCountdown"_s.arg(demoGym),
                 {{u"fields"_s,
                   QJsonObject{{u"sendEmailCountdown"_s,
                                QJsonObject{{u"timestampValue"_s,
                                             QDateTime::currentDateTimeUtc().addDays(30).toString(
                                                 Qt::ISODate)}}}}}})
                .status,
            200);
        const auto checkIn = send(u"owner"_s, "POST", u"be:/user/v1/tavrix/check-in"_s,
                                  {{u"gymName"_s, demoGym},
                                   {u"hasAnyKindOfGate"_s, false},
                                   {u"userId"_s, u"member-01"_s},
                                   {u"isCheckOut"_s, false},
                                   {u"openGateOnly"_s, false},
                                   {u"checkInEntryId"_s, QJsonValue::Null},
                                   {u"adminTokens"_s, QJsonValue::Null},
                                   {u"accessLevelTwoTitle"_s, QJsonValue::Null},
                                   {u"turnstileDelay"_s, QJsonValue::Null},
                                   {u"storeUserHistory"_s, QJsonValue::Null}});
        QCOMPARE(checkIn.status, 200);
        // Deleting a post is always possible.
        QCOMPARE(send(u"owner"_s, "DELETE", u"be:/gym/v1/tavrix/post"_s,
                      {{u"gymName"_s, demoGym}, {u"postId"_s, u"news-0004"_s}})
                     .status,
                 200);
    }

    // A refused read of another gym's document is decided before the document is read: it reads
    // as many stored documents whether the document exists or not, so that neither its answer nor
    // its work tells what another gym holds.
    void refusedReadsReadNoDocument_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("missing");
        QTest::newRow("rival, the demo gym's document")
            << u"rival"_s << u"fs:gyms/%1"_s.arg(demoGym) << u"fs:gyms/No Such Gym"_s;
        QTest::newRow("rival, a demo product")
            << u"rival"_s << u"fs:gyms/%1/inventory/prod-0001"_s.arg(demoGym)
            << u"fs:gyms/%1/inventory/no-such-product"_s.arg(demoGym);
        QTest::newRow("rival, a demo member")
            << u"rival"_s << u"fs:users/member-01"_s << u"fs:users/no-such-member"_s;
        QTest::newRow("pending rival, its own gym")
            << u"rival pending"_s << u"fs:gyms/%1"_s.arg(rivalGym) << u"fs:gyms/No Such Gym"_s;
        QTest::newRow("pending rival, its own member")
            << u"rival pending"_s << u"fs:users/rival-member"_s << u"fs:users/no-such-member"_s;
        QTest::newRow("demo owner, a rival member")
            << u"owner"_s << u"fs:users/rival-member"_s << u"fs:users/no-such-member"_s;
    }

    void refusedReadsReadNoDocument() {
        QFETCH(QString, caller);
        QFETCH(QString, stored);
        QFETCH(QString, missing);
        auto &services = m_services->services();
        QVERIFY(services.plainDocument(stored.mid(3)));
        QVERIFY(!services.plainDocument(missing.mid(3)));
        // A read of one document, and a batch read of it by name.
        const auto work = [&](const QString &target, const QByteArray &verb) {
            const qint64 before = services.documentsLoaded();
            const int status =
                verb == "GET"
                    ? send(caller, verb, target, {}).status
                    : m_services
                          ->request(
                              verb, m_services->documentUrl({}, u"batchGet"_s),
                              QJsonObject{{u"documents"_s,
                                           QJsonArray{m_services->documentName(target.mid(3))}}},
                              m_tokens.value(caller))
                          .status;
            return std::pair{status, services.documentsLoaded() - before};
        };
        for (const QByteArray &verb : {"GET"_ba, "POST"_ba}) {
            work(missing, verb); // the caller's own facts, read once and kept
            const auto ofStored = work(stored, verb);
            const auto ofMissing = work(missing, verb);
            QCOMPARE(ofStored.first, 403);
            QCOMPARE(ofMissing.first, 403);
            QCOMPARE(ofStored.second, ofMissing.second);
        }
    }

    // One gym's members list, bulk e-mail and push notification read that gym's members only:
    // another gym's members add no work, and the time they take tells nothing of other gyms.
    void oneGymsMembersAreReadWithoutTheOthers_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("members list")
            << "GET"_ba << u"be:/gym/v1/tavrix/members?gymCode=2001"_s << QJsonObject() << 200;
        // Refused after the members are counted: more addresses than the gym has members.
        QTest::newRow("bulk e-mail")
            << "POST"_ba << u"be:/general/v1/tavrix/send-bulk-emails"_s
            << QJsonObject{{u"userEmails"_s,
                            QJsonArray{u"a@example.com"_s, u"b@example.com"_s, u"c@example.com"_s,
                                       u"d@example.com"_s, u"e@example.com"_s}},
                           {u"subject"_s, u"Come back"_s},
                           {u"contentText"_s, u"We miss you"_s}}
            << 400;
        // Refused after the members' devices are looked at.
        QTest::newRow("push notification")
            << "POST"_ba << u"be:/notifications/v1/tavrix/send-notification-to-token"_s
            << QJsonObject{{u"token"_s, u"nobody's device"_s},
                           {u"title"_s, rivalGym},
                           {u"body"_s, u"Hello"_s}}
            << 403;
    }

    void oneGymsMembersAreReadWithoutTheOthers() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, target);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        auto &services = m_services->services();
        const auto work = [&] {
            const qint64 before = services.documentsLoaded();
            const auto reply = send(u"rival"_s, verb, target, body);
            return std::pair{reply.status, services.documentsLoaded() - before};
        };
        work(); // the caller's own facts, read once and kept
        const auto alone = work();
        QCOMPARE(alone.first, status);
        QStringList added;
        for (int i = 0; i < 40; ++i) {
            added.append(u"users/crowd-%1"_s.arg(i));
            QVERIFY(writeMemberOf(added.last().mid(6), u"Crowd %1"_s.arg(i), demoGym, 1001));
        }
        const auto amongOthers = work();
        for (const QString &path : std::as_const(added))
            QVERIFY(m_services->deleteDocument(path));
        QCOMPARE(amongOthers.first, status);
        QCOMPARE(amongOthers.second, alone.second);
    }
};

QTEST_GUILESS_MAIN(TestGymIsolation)
#include "tst_gym_isolation.moc"
