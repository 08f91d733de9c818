// The invoices area of the local services over real HTTP: the seeded months and invoices, the
// PDFs under /files/, sending an invoice to SPV, and the authorisation with ANAF through the
// stand-in for its page and the backend's anaf-oauth address.

#include "invoices_stand_in.h"
#include "local_services_fixture.h"
#include "raw_get.h"

#include <QBuffer>
#include <QDate>
#include <QNetworkReply>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString sendPath = u"/gym/v1/tavrix/send-invoice-to-spv"_s;

QString monthKey(int monthsBack) {
    const QDate month = QDate::currentDate().addMonths(-monthsBack);
    return u"%1_%2"_s.arg(month.month()).arg(month.year());
}

QString invoicePath(const QString &month, const QString &id) {
    return u"gyms/%1/invoices/%2/invoices/%3"_s.arg(demoGym, month, id);
}

} // namespace

class TestInvoiceRoutes : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    QString m_token;

    QJsonObject sendBody(const QString &invoiceId, const QString &month) {
        const auto invoice = m_services->plainDocument(invoicePath(month, invoiceId));
        return {{u"invoiceId"_s, invoiceId},
                {u"gymName"_s, demoGym},
                {u"gymCompanyUniqueRegistrationCode"_s, u"RO12345678"_s},
                {u"xmlDocumentUrl"_s,
                 invoice ? invoice->value("xmlDocumentUrl"_L1).toString() : QString()},
                {u"monthKey"_s, month}};
    }

    LocalServicesFixture::Response send(const QJsonObject &body, const QString &token) {
        return m_services->request("POST", m_services->backendUrl(sendPath), body, token);
    }

    /// An authorisation request as the application records it.
    QString recordRequest(const QString &gym) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_services->writeDocument(u"anaf-requests/"_s + id,
                                  {{u"id"_s, id},
                                   {u"requestTime"_s, u"2025-03-07T10:15:00.000"_s},
                                   {u"gymName"_s, gym},
                                   {u"isDevelopment"_s, false}});
        return id;
    }

    QUrl authorizeUrl(const QString &state, const QString &clientId = u"local-anaf-client"_s,
                      const QString &responseType = u"code"_s, QString redirect = {}) {
        if (redirect.isEmpty())
            redirect = m_services->baseUrl().toString() +
                       QLatin1StringView(tavrix::local_services::invoices_stand_in::anafOAuthPath);
        QUrl url = m_services->baseUrl();
        url.setPath(u"/anaf-oauth2/v1/authorize"_s);
        QUrlQuery query;
        query.addQueryItem(u"client_id"_s, clientId);
        query.addQueryItem(u"redirect_uri"_s,
                           QString::fromLatin1(QUrl::toPercentEncoding(redirect)));
        query.addQueryItem(u"response_type"_s, responseType);
        query.addQueryItem(u"token_content_type"_s, u"jwt"_s);
        query.addQueryItem(u"state"_s, state);
        url.setQuery(query);
        return url;
    }

    /// Makes a stored document look `seconds` older than it is.
    bool age(const QString &path, qint64 seconds) {
        const QString connection = u"aging"_s;
        bool ok = false;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            database.setDatabaseName(m_services->dataDir() + u"/data/local_services.sqlite"_s);
            QSqlQuery query(database);
            ok = database.open() &&
                 query.prepare(
                     u"UPDATE documents SET create_time = create_time - ? WHERE path = ?"_s);
            query.addBindValue(seconds * 1000000);
            query.addBindValue(path);
            ok = ok && query.exec() && query.numRowsAffected() == 1;
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

private Q_SLOTS:
    void init() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_token = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
    }

    void cleanup() { m_services.reset(); }

    void seedListsMonthsAcrossAYearAndOneDocumentThatIsNoMonth() {
        const auto reply =
            m_services->request("GET", m_services->documentUrl(u"gyms/%1/invoices"_s.arg(demoGym)),
                                QByteArray(), m_token);
        QCOMPARE(reply.status, 200);
        QStringList ids;
        for (const auto &document : reply.object().value("documents"_L1).toArray())
            ids.append(document.toObject().value("name"_L1).toString().section(u'/', -1));
        ids.sort();
        QStringList expected{monthKey(0),  monthKey(1),  monthKey(2),
                             monthKey(12), monthKey(13), u"summary"_s};
        expected.sort();
        QCOMPARE(ids, expected);
    }

    void pdfsAreServedAtTheServicesOwnAddress() {
        const auto invoice = m_services->plainDocument(invoicePath(monthKey(0), u"inv-0001"_s));
        QVERIFY(invoice);
        const QString address = invoice->value("documentUrl"_L1).toString();
        QVERIFY2(address.startsWith(m_services->baseUrl().toString() + u"/files/invoices/"_s),
                 qPrintable(address));

        const RawReply pdf = rawGet(QUrl(address));
        QCOMPARE(pdf.status, 200);
        QCOMPARE(pdf.contentType, "application/pdf"_ba);
        QBuffer buffer;
        buffer.setData(pdf.body);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        QTRY_COMPARE(document.status(), QPdfDocument::Status::Ready);
        QCOMPARE(document.pageCount(), 1);
        QVERIFY(document.getAllText(0).text().contains(u"Maria Ionescu"_s));

        // The seeded missing PDF, and a path that names no invoice.
        const auto missing = m_services->plainDocument(invoicePath(monthKey(0), u"inv-0010"_s));
        QVERIFY(missing);
        QCOMPARE(rawGet(QUrl(missing->value("documentUrl"_L1).toString())).status, 404);
        QCOMPARE(rawGet(QUrl(m_services->baseUrl().toString() +
                             u"/files/invoices/Nobody/1_2025/x.pdf"_s))
                     .status,
                 404);
        // The file: address is data, left as the backend wrote it.
        const auto local = m_services->plainDocument(invoicePath(monthKey(0), u"inv-0009"_s));
        QCOMPARE(local->value("documentUrl"_L1).toString(), u"file:///etc/passwd"_s);
    }

    void fileAddressesFollowThePortAfterARestart() {
        QVERIFY(m_services->restart());
        const auto invoice = m_services->plainDocument(invoicePath(monthKey(1), u"inv-0011"_s));
        QVERIFY(invoice);
        const QString address = invoice->value("documentUrl"_L1).toString();
        QVERIFY2(address.startsWith(m_services->baseUrl().toString() + u"/files/"_s),
                 qPrintable(address));
        QCOMPARE(rawGet(QUrl(address)).status, 200);
    }

    void sendToSpvRefusals_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");

        const QString demo = u"demo"_s;
        QTest::newRow("no token") << QString() << QString() << QString() << 401;
        for (const QString &key :
             {u"invoiceId"_s, u"gymName"_s, u"gymCompanyUniqueRegistrationCode"_s,
              u"xmlDocumentUrl"_s, u"monthKey"_s}) {
            QTest::addRow("%s missing", qPrintable(key)) << key << u"<remove>"_s << demo << 400;
            QTest::addRow("%s empty", qPrintable(key)) << key << QString() << demo << 400;
        }
        QTest::newRow("invoiceId not a text") << u"invoiceId"_s << u"<number>"_s << demo << 400;
        QTest::newRow("administrator of another gym")
            << QString() << QString() << u"other"_s << 403;
        QTest::newRow("gym nobody administers") << u"gymName"_s << u"Elsewhere"_s << demo << 403;
        QTest::newRow("unknown invoice") << u"invoiceId"_s << u"inv-9999"_s << demo << 404;
        QTest::newRow("invoice id with a separator")
            << u"invoiceId"_s << u"../inv-0002"_s << demo << 404;
        QTest::newRow("wrong month") << u"monthKey"_s << monthKey(1) << demo << 404;
        QTest::newRow("another registration code")
            << u"gymCompanyUniqueRegistrationCode"_s << u"RO999"_s << demo << 400;
        QTest::newRow("another XML")
            << u"xmlDocumentUrl"_s << u"http://elsewhere/x.xml"_s << demo << 400;
        QTest::newRow("no certificate yet") << QString() << QString() << demo << 412;
    }

    void sendToSpvRefusals() {
        QFETCH(QString, change);
        QFETCH(QString, value);
        QFETCH(QString, caller);
        QFETCH(int, status);

        QJsonObject body = sendBody(u"inv-0002"_s, monthKey(0));
        if (value == "<remove>"_L1)
            body.remove(change);
        else if (value == "<number>"_L1)
            body.insert(change, 12);
        else if (!change.isEmpty())
            body.insert(change, value);
        QString token;
        if (caller == "demo"_L1)
            token = m_token;
        else if (caller == "other"_L1)
            token = m_services->createAdmin(u"other@example.com"_s, {u"Gym B"_s}).idToken;
        const auto reply = send(body, token);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        // Nothing was sent.
        const auto invoice = m_services->plainDocument(invoicePath(monthKey(0), u"inv-0002"_s));
        QCOMPARE(invoice->value("spvUploadIndex"_L1), QJsonValue(QJsonValue::Null));
    }

    void sendToSpvUpdatesTheInvoiceOnceTheGymIsConnected() {
        QVERIFY(m_services->writeDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym),
                                          {{u"requestId"_s, u"r"_s}}));
        const auto reply = send(sendBody(u"inv-0002"_s, monthKey(0)), m_token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(data.value("invoiceId"_L1).toString(), u"inv-0002"_s);
        QCOMPARE(data.value("clientName"_L1).toString(), u"John Miller"_s);
        QVERIFY(!data.value("spvUploadIndex"_L1).toString().isEmpty());
        QVERIFY(!data.value("spvResponse"_L1).toString().isEmpty());
        const QJsonObject updatedAt = data.value("spvUpdatedAt"_L1).toObject();
        QCOMPARE(updatedAt.keys(), (QStringList{u"_nanoseconds"_s, u"_seconds"_s}));
        QVERIFY(qAbs(updatedAt.value("_seconds"_L1).toDouble() -
                     double(QDateTime::currentSecsSinceEpoch())) < 60);
        QVERIFY(data.value("date"_L1).toObject().contains("_seconds"_L1));

        const auto stored = m_services->plainDocument(invoicePath(monthKey(0), u"inv-0002"_s));
        QCOMPARE(stored->value("spvUploadIndex"_L1), data.value("spvUploadIndex"_L1));

        // Sent once only.
        const auto again = send(sendBody(u"inv-0002"_s, monthKey(0)), m_token);
        QCOMPARE(again.status, 409);
        QCOMPARE(m_services->plainDocument(invoicePath(monthKey(0), u"inv-0002"_s))
                     ->value("spvUploadIndex"_L1),
                 data.value("spvUploadIndex"_L1));
        // An invoice without an e-invoice has nothing to send.
        QJsonObject withoutXml = sendBody(u"inv-0003"_s, monthKey(0));
        withoutXml.insert(u"xmlDocumentUrl"_s, u"x"_s);
        QCOMPARE(send(withoutXml, m_token).status, 400);
    }

    void authorizationThroughTheStandInConnectsTheGym() {
        const QString state = recordRequest(demoGym);
        const RawReply page = rawGet(authorizeUrl(state));
        QCOMPARE(page.status, 302);
        const QUrl back(QString::fromLatin1(page.location));
        QCOMPARE(back.adjusted(QUrl::RemoveQuery).toString(),
                 m_services->baseUrl().toString() + u"/backend/gym/v1/tavrix/anaf-oauth"_s);
        const QUrlQuery answer(back);
        QCOMPARE(answer.queryItemValue(u"state"_s), state);
        QVERIFY(!answer.queryItemValue(u"code"_s).isEmpty());

        // The browser follows, without any token.
        const RawReply connected = rawGet(back);
        QCOMPARE(connected.status, 200);
        QVERIFY(connected.contentType.startsWith("text/html"));
        const auto certificate =
            m_services->plainDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym));
        QVERIFY(certificate);
        QCOMPARE(certificate->value("requestId"_L1).toString(), state);
        QVERIFY(certificate->value("connectedAt"_L1).toObject().contains("$timestamp"_L1));

        // An answer is taken once.
        QCOMPARE(rawGet(back).status, 400);
    }

    void authorizePageRefusals_data() {
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("responseType");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<bool>("withState");

        const QString path =
            QLatin1StringView(tavrix::local_services::invoices_stand_in::anafOAuthPath);
        QTest::newRow("unknown client") << u"other-client"_s << u"code"_s << QString() << true;
        QTest::newRow("empty client") << QString() << u"code"_s << QString() << true;
        QTest::newRow("token response")
            << u"local-anaf-client"_s << u"token"_s << QString() << true;
        QTest::newRow("no state") << u"local-anaf-client"_s << u"code"_s << QString() << false;
        QTest::newRow("another host")
            << u"local-anaf-client"_s << u"code"_s << u"http://evil.example"_s + path << true;
        QTest::newRow("another port")
            << u"local-anaf-client"_s << u"code"_s << u"http://127.0.0.1:1"_s + path << true;
        QTest::newRow("another path")
            << u"local-anaf-client"_s << u"code"_s << u"<own>/elsewhere"_s << true;
        QTest::newRow("extra query") << u"local-anaf-client"_s << u"code"_s
                                     << u"<own>"_s + path + u"?next=http://evil.example"_s << true;
    }

    void authorizePageRefusals() {
        QFETCH(QString, clientId);
        QFETCH(QString, responseType);
        QFETCH(QString, redirect);
        QFETCH(bool, withState);
        redirect.replace(u"<own>"_s, m_services->baseUrl().toString());
        const RawReply page = rawGet(authorizeUrl(withState ? recordRequest(demoGym) : QString(),
                                                  clientId, responseType, redirect));
        QCOMPARE(page.status, 400);
        QVERIFY(page.location.isEmpty());
    }

    void anafOAuthRefusals_data() {
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown state") << u"unknown state"_s;
        QTest::newRow("code not issued") << u"code not issued"_s;
        QTest::newRow("code of another request") << u"code of another request"_s;
        QTest::newRow("stale request") << u"stale request"_s;
        QTest::newRow("gym that does not exist") << u"gym that does not exist"_s;
    }

    void anafOAuthRefusals() {
        QFETCH(QString, problem);
        const QString gym = problem == "gym that does not exist"_L1 ? u"Nowhere Gym"_s : demoGym;
        const QString state = recordRequest(gym);
        const QUrl back(QString::fromLatin1(rawGet(authorizeUrl(state)).location));
        QUrlQuery answer(back);
        if (problem == "unknown state"_L1) {
            answer.removeAllQueryItems(u"state"_s);
            answer.addQueryItem(u"state"_s, QUuid::createUuid().toString(QUuid::WithoutBraces));
        } else if (problem == "code not issued"_L1) {
            answer.removeAllQueryItems(u"code"_s);
            answer.addQueryItem(u"code"_s, u"made-up"_s);
        } else if (problem == "code of another request"_L1) {
            const QString other = recordRequest(demoGym);
            const QUrlQuery otherAnswer(
                QUrl(QString::fromLatin1(rawGet(authorizeUrl(other)).location)));
            answer.removeAllQueryItems(u"code"_s);
            answer.addQueryItem(u"code"_s, otherAnswer.queryItemValue(u"code"_s));
        } else if (problem == "stale request"_L1) {
            QVERIFY(age(u"anaf-requests/"_s + state,
                        tavrix::local_services::invoices_stand_in::requestLifetimeSeconds + 60));
        }
        QUrl url = back;
        url.setQuery(answer);
        QCOMPARE(rawGet(url).status, 400);
        QVERIFY(!m_services->plainDocument(u"gyms/%1/anaf/authorization"_s.arg(gym)));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceRoutes)
#include "tst_invoice_routes.moc"
