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

// Drives the invoice routes of the local services over real HTTP, starting from the demo seed: it
// lists invoice months, fetches invoice PDFs under /files/, posts send-to-SPV requests, and walks
// the ANAF authorisation from the local authorize page to the backend's anaf-oauth address. init()
// builds a fresh LocalServicesFixture for every test slot and cleanup() destroys it, so no slot
// sees another's writes. Helpers build request bodies from the stored invoice and record
// authorisation requests under anaf-requests. Other helpers open their own SQLite connection to
// the services' database to age rows or count issued codes, which no HTTP route exposes.
const QString demoGym = LocalServicesFixture::demoGym();
const QString sendPath = u"/gym/v1/tavrix/send-invoice-to-spv"_s;

// Builds a month document id as month_year, with no zero padding, counted back from today. For
// example, in month 2 of year Y, monthsBack 3 gives "11_" followed by Y-1, because
// QDate::addMonths carries into the year.
QString monthKey(int monthsBack) {
    const QDate month = QDate::currentDate().addMonths(-monthsBack);
    return u"%1_%2"_s.arg(month.month()).arg(month.year());
}

// Path of one invoice of the demo gym: the month key names a document under gyms/<gym>/invoices,
// whose own invoices collection holds the invoice. The id is inserted as given, with no escaping.
QString invoicePath(const QString &month, const QString &id) {
    return u"gyms/%1/invoices/%2/invoices/%3"_s.arg(demoGym, month, id);
}

} // namespace

class TestInvoiceRoutes : public QObject {
    Q_OBJECT

private:
    // init() rebuilds this for every slot and cleanup() resets it, so each slot starts from the
    // demo seed.
    std::unique_ptr<LocalServicesFixture> m_services;
    // ID token of the demo administrator, taken in init(). Rows that need another caller create
    // their own token.
    QString m_token;

    // Builds a body that the route accepts for the demo gym. xmlDocumentUrl is copied from the
    // stored invoice so that it matches, and becomes an empty string when the invoice is absent.
    // Any other registration code is refused with 400, so RO12345678 is the value the seed
    // expects. Refusal rows then remove or overwrite one key at a time.
    QJsonObject sendBody(const QString &invoiceId, const QString &month) {
        const auto invoice = m_services->plainDocument(invoicePath(month, invoiceId));
        return {{u"invoiceId"_s, invoiceId},
                {u"gymName"_s, demoGym},
                {u"gymCompanyUniqueRegistrationCode"_s, u"RO12345678"_s},
                {u"xmlDocumentUrl"_s,
                 invoice ? invoice->value("xmlDocumentUrl"_L1).toString() : QString()},
                {u"monthKey"_s, month}};
    }

    // The "no token" row passes an empty token here and expects 401.
    LocalServicesFixture::Response send(const QJsonObject &body, const QString &token) {
        return m_services->request("POST", m_services->backendUrl(sendPath), body, token);
    }

    /// An authorisation request as the application records it.
    QString recordRequest(const QString &gym) {
        // One random UUID is both the request's document id and the state that authorizeUrl sends,
        // so every call yields a state that no other row shares.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The request time is a fixed text. The tests make a request stale with age(), which
        // shifts the row's create_time, not with this field.
        m_services->writeDocument(u"anaf-requests/"_s + id,
                                  {{u"id"_s, id},
                                   {u"requestTime"_s, u"2025-03-07T10:15:00.000"_s},
                                   {u"gymName"_s, gym},
                                   {u"isDevelopment"_s, false}});
        return id;
    }

    // Builds the authorize URL with defaults that pass every check: the registered client id,
    // response_type code, and a redirect_uri equal to the base URL plus anafOAuthPath. An empty
    // redirect selects that default, so refusal rows can leave the redirect empty.
    QUrl authorizeUrl(const QString &state, const QString &clientId = u"local-anaf-client"_s,
                      const QString &responseType = u"code"_s, QString redirect = {}) {
        if (redirect.isEmpty())
            redirect = m_services->baseUrl().toString() +
                       QLatin1StringView(tavrix::local_services::invoices_stand_in::anafOAuthPath);
        QUrl url = m_services->baseUrl();
        url.setPath(u"/anaf-oauth2/v1/authorize"_s);
        QUrlQuery query;
        query.addQueryItem(u"client_id"_s, clientId);
        // The redirect is percent-encoded before it is added, so its own ?, & and = stay inside
        // the redirect_uri value and do not split into separate query items. The "extra query" row
        // depends on this.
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
        // A named connection keeps this test access apart from Qt's default connection and from
        // the connection onDatabase uses.
        const QString connection = u"aging"_s;
        bool ok = false;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            database.setDatabaseName(m_services->dataDir() + u"/data/local_services.sqlite"_s);
            QSqlQuery query(database);
            ok = database.open() &&
                 query.prepare(
                     u"UPDATE documents SET create_time = create_time - ? WHERE path = ?"_s);
            // create_time is scaled here by a million, so it counts microseconds. Subtracting
            // moves the document's timestamp into the past.
            query.addBindValue(seconds * 1000000);
            query.addBindValue(path);
            // Exactly one changed row is required, so a wrong path fails the caller's QVERIFY
            // instead of quietly aging nothing.
            ok = ok && query.exec() && query.numRowsAffected() == 1;
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    /// Runs `sql` with `values` on the services' database from a connection of the test's own;
    /// the number of changed rows, or of the first column of the first row of a SELECT.
    int onDatabase(const QString &sql, const QVariantList &values) {
        const QString connection = u"codes"_s;
        // -1 stands for any failure: the database did not open, the SQL did not prepare, the exec
        // failed, or a SELECT returned no row.
        int result = -1;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            database.setDatabaseName(m_services->dataDir() + u"/data/local_services.sqlite"_s);
            QSqlQuery query(database);
            if (database.open() && query.prepare(sql)) {
                for (const QVariant &value : values)
                    query.addBindValue(value);
                if (query.exec())
                    result = query.isSelect() ? (query.next() ? query.value(0).toInt() : -1)
                                              : query.numRowsAffected();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return result;
    }

    /// The codes the authorisation page keeps, for `state` or for all.
    int storedCodes(const QString &state = {}) {
        // Before the page issued its first code, there is no table of codes.
        if (onDatabase(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'anaf_codes'"_s, {}) == 0)
            return 0;
        // A null state counts every code. QString::clear() leaves a null string, so the "none" row
        // of authorizePageRefusals checks the total of all codes.
        return state.isNull()
                   ? onDatabase(u"SELECT COUNT(*) FROM anaf_codes"_s, {})
                   : onDatabase(u"SELECT COUNT(*) FROM anaf_codes WHERE state = ?"_s, {state});
    }

    /// Makes the codes of `state` look `seconds` older than they are.
    bool ageCodes(const QString &state, qint64 seconds) {
        // issued_at is shifted by the plain seconds, with none of the scaling that age() applies.
        // The call succeeds only if at least one code of that state existed.
        return onDatabase(u"UPDATE anaf_codes SET issued_at = issued_at - ? WHERE state = ?"_s,
                          {seconds, state}) > 0;
    }

private Q_SLOTS:
    void init() {
        m_services = std::make_unique<LocalServicesFixture>();
        // When the services fail to start, the slot stops here and reports the fixture's error
        // text.
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_token = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
    }

    void cleanup() { m_services.reset(); }

    // The expected months are 0, 1 and 2 back, plus 12 and 13 back, which always fall in an
    // earlier year, and one "summary" document that is not a month. Names arrive as full resource
    // paths, so section('/', -1) keeps only the last segment. Both lists are sorted, so the order
    // of the listing is not checked.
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
        // The seeded documentUrl must start with this run's base URL, so the PDF route of the same
        // process serves it.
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
        // QPdfDocument::load from a device completes asynchronously, so QTRY_COMPARE polls the
        // status until it is Ready.
        document.load(&buffer);
        QTRY_COMPARE(document.status(), QPdfDocument::Status::Ready);
        QCOMPARE(document.pageCount(), 1);
        // The text check shows that the bytes are a rendered invoice for the seeded client, not
        // just any PDF.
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

    // restart() can bring the services up on another port. The address read afterwards must start
    // with the new base URL and must still be served, so documentUrl follows the current port and
    // not the one of the first start.
    void fileAddressesFollowThePortAfterARestart() {
        QVERIFY(m_services->restart());
        const auto invoice = m_services->plainDocument(invoicePath(monthKey(1), u"inv-0011"_s));
        QVERIFY(invoice);
        const QString address = invoice->value("documentUrl"_L1).toString();
        QVERIFY2(address.startsWith(m_services->baseUrl().toString() + u"/files/"_s),
                 qPrintable(address));
        QCOMPARE(rawGet(QUrl(address)).status, 200);
    }

    // Each row gives a body key to change and a value, where <remove> deletes the key and <number>
    // stores 12. The caller is demo, other, or empty for no token, and the last column is the
    // expected status. An empty change leaves the body as sendBody built it.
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
            // Every required key is tried both missing and as an empty string, and both forms give
            // 400.
            QTest::addRow("%s missing", qPrintable(key)) << key << u"<remove>"_s << demo << 400;
            QTest::addRow("%s empty", qPrintable(key)) << key << QString() << demo << 400;
        }
        QTest::newRow("invoiceId not a text") << u"invoiceId"_s << u"<number>"_s << demo << 400;
        QTest::newRow("administrator of another gym")
            << QString() << QString() << u"other"_s << 403;
        // An unknown gym gets 403, not 404, so authorisation is checked before the invoice is
        // looked up.
        QTest::newRow("gym nobody administers") << u"gymName"_s << u"Elsewhere"_s << demo << 403;
        QTest::newRow("unknown invoice") << u"invoiceId"_s << u"inv-9999"_s << demo << 404;
        // An id with a '/' names no invoice and gets 404, like an unknown id.
        QTest::newRow("invoice id with a separator")
            << u"invoiceId"_s << u"../inv-0002"_s << demo << 404;
        // inv-0002 exists only under the current month, so last month's key gives 404.
        QTest::newRow("wrong month") << u"monthKey"_s << monthKey(1) << demo << 404;
        QTest::newRow("another registration code")
            << u"gymCompanyUniqueRegistrationCode"_s << u"RO999"_s << demo << 400;
        QTest::newRow("another XML")
            << u"xmlDocumentUrl"_s << u"http://elsewhere/x.xml"_s << demo << 400;
        // No authorisation document has been written in this slot, so an untouched body fails with
        // 412.
        QTest::newRow("no certificate yet") << QString() << QString() << demo << 412;
    }

    void sendToSpvRefusals() {
        QFETCH(QString, change);
        QFETCH(QString, value);
        QFETCH(QString, caller);
        QFETCH(int, status);

        // Every row starts from a valid body for inv-0002 of the current month.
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
        // spvUploadIndex stays null, which shows that no refusal, whatever its status, changed the
        // stored invoice.
        QCOMPARE(invoice->value("spvUploadIndex"_L1), QJsonValue(QJsonValue::Null));
    }

    void sendToSpvUpdatesTheInvoiceOnceTheGymIsConnected() {
        // Writing this document is enough for the route to treat the gym as connected; the request
        // id is arbitrary.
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
        // spvUpdatedAt is serialised as an object with exactly _seconds and _nanoseconds.
        // QJsonObject::keys() returns the keys sorted, hence this order.
        QCOMPARE(updatedAt.keys(), (QStringList{u"_nanoseconds"_s, u"_seconds"_s}));
        // The upload time must be within a minute of now, which leaves room for a slow run.
        QVERIFY(qAbs(updatedAt.value("_seconds"_L1).toDouble() -
                     double(QDateTime::currentSecsSinceEpoch())) < 60);
        QVERIFY(data.value("date"_L1).toObject().contains("_seconds"_L1));

        const auto stored = m_services->plainDocument(invoicePath(monthKey(0), u"inv-0002"_s));
        QCOMPARE(stored->value("spvUploadIndex"_L1), data.value("spvUploadIndex"_L1));

        // Sent once only.
        const auto again = send(sendBody(u"inv-0002"_s, monthKey(0)), m_token);
        // A second send of an invoice that was already uploaded gets 409, and the stored index
        // stays the one from the first send.
        QCOMPARE(again.status, 409);
        QCOMPARE(m_services->plainDocument(invoicePath(monthKey(0), u"inv-0002"_s))
                     ->value("spvUploadIndex"_L1),
                 data.value("spvUploadIndex"_L1));
        // An invoice without an e-invoice has nothing to send.
        QJsonObject withoutXml = sendBody(u"inv-0003"_s, monthKey(0));
        // For inv-0003, sendBody yields an empty URL, which is already refused as empty. Setting
        // it to "x" makes the value non-empty, so the 400 comes from the invoice having no XML.
        withoutXml.insert(u"xmlDocumentUrl"_s, u"x"_s);
        QCOMPARE(send(withoutXml, m_token).status, 400);
    }

    void authorizationThroughTheStandInConnectsTheGym() {
        const QString state = recordRequest(demoGym);
        // Sequence: record a request, then open the authorize page, which answers 302 to the
        // backend's anaf-oauth address with a code and the state.
        const RawReply page = rawGet(authorizeUrl(state));
        QCOMPARE(page.status, 302);
        const QUrl back(QString::fromLatin1(page.location));
        // RemoveQuery compares only the scheme, host, port and path; code and state are read
        // separately below.
        QCOMPARE(back.adjusted(QUrl::RemoveQuery).toString(),
                 m_services->baseUrl().toString() + u"/backend/gym/v1/tavrix/anaf-oauth"_s);
        const QUrlQuery answer(back);
        QCOMPARE(answer.queryItemValue(u"state"_s), state);
        QVERIFY(!answer.queryItemValue(u"code"_s).isEmpty());

        // The browser follows, without any token.
        const RawReply connected = rawGet(back);
        // Following the redirect without a bearer token stores gyms/<gym>/anaf/authorization,
        // whose requestId equals the state.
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

    // The page refuses what ANAF's would, and needs no sign-in: it answers only a pending
    // authorisation request, which an administrator of its gym recorded.
    void authorizePageRefusals_data() {
        // The state column names a scenario that authorizePageRefusals turns into a real state
        // before the request. In redirect, <own> is replaced there with the base URL, and an empty
        // redirect means the default of authorizeUrl.
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("responseType");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QString>("state"); // "recorded", "none", or a problem of the request

        const QString path =
            QLatin1StringView(tavrix::local_services::invoices_stand_in::anafOAuthPath);
        const QString client = u"local-anaf-client"_s;
        const QString recorded = u"recorded"_s;
        QTest::newRow("unknown client") << u"other-client"_s << u"code"_s << QString() << recorded;
        QTest::newRow("empty client") << QString() << u"code"_s << QString() << recorded;
        QTest::newRow("token response") << client << u"token"_s << QString() << recorded;
        QTest::newRow("no state") << client << u"code"_s << QString() << u"none"_s;
        // A redirect passes only with the services' own host, port and path and no extra query.
        // Each of these rows changes exactly one of these.
        QTest::newRow("another host")
            << client << u"code"_s << u"http://evil.example"_s + path << recorded;
        QTest::newRow("another port")
            << client << u"code"_s << u"http://127.0.0.1:1"_s + path << recorded;
        QTest::newRow("another path") << client << u"code"_s << u"<own>/elsewhere"_s << recorded;
        QTest::newRow("extra query")
            << client << u"code"_s << u"<own>"_s + path + u"?next=http://evil.example"_s
            << recorded;
        QTest::newRow("a state no request has") << client << u"code"_s << QString() << u"unknown"_s;
        QTest::newRow("a state of 200 characters") << client << u"code"_s << QString() << u"long"_s;
        QTest::newRow("a request of a gym that does not exist")
            << client << u"code"_s << QString() << u"no gym"_s;
        // Aged past requestLifetimeSeconds, so the request is no longer pending.
        QTest::newRow("a stale request") << client << u"code"_s << QString() << u"stale"_s;
        QTest::newRow("an answered request") << client << u"code"_s << QString() << u"answered"_s;
    }

    void authorizePageRefusals() {
        QFETCH(QString, clientId);
        QFETCH(QString, responseType);
        QFETCH(QString, redirect);
        QFETCH(QString, state);
        // kind keeps the scenario name because state is overwritten below.
        const QString kind = state;
        redirect.replace(u"<own>"_s, m_services->baseUrl().toString());
        if (state == "recorded"_L1) {
            state = recordRequest(demoGym);
        } else if (state == "none"_L1) {
            state.clear();
        } else if (state == "unknown"_L1) {
            state = QUuid::createUuid().toString(QUuid::WithoutBraces);
        } else if (state == "long"_L1) {
            state = QString(200, u'a');
        } else if (state == "no gym"_L1) {
            state = recordRequest(u"Nowhere Gym"_s);
        } else if (state == "stale"_L1) {
            state = recordRequest(demoGym);
            // Aging the request by its lifetime plus one minute makes it stale without waiting.
            QVERIFY(age(u"anaf-requests/"_s + state,
                        tavrix::local_services::invoices_stand_in::requestLifetimeSeconds + 60));
        } else if (state == "answered"_L1) {
            // The full flow runs first and connects the gym, so this request is answered before
            // the refused call.
            state = recordRequest(demoGym);
            const RawReply page = rawGet(authorizeUrl(state));
            QCOMPARE(page.status, 302);
            QCOMPARE(rawGet(QUrl(QString::fromLatin1(page.location))).status, 200);
        }
        const RawReply page = rawGet(authorizeUrl(state, clientId, responseType, redirect));
        QCOMPARE(page.status, 400);
        QVERIFY(page.location.isEmpty());
        // Nothing that could be taken is kept for a refused request.
        if (kind != "answered"_L1)
            QCOMPARE(storedCodes(state), 0);
    }

    // The page needs no sign-in, so clients that open it over and over keep few codes: none for
    // a state without a pending request, a handful for one with, none that can no longer be
    // taken; and the newest code still connects the gym.
    void authorizePageKeepsFewCodes() {
        // Two pending requests of the same gym: pending is opened again and again, and other shows
        // that expired codes are dropped.
        const QString pending = recordRequest(demoGym);
        const QString other = recordRequest(demoGym);
        QUrl newest;
        QUrl oldest;
        // Each of the 200 rounds sends an unknown UUID state and a 200-character state, both
        // refused. The letter of the long state cycles through 26, so distinct states repeat after
        // 26 rounds. Each round also sends one valid request for pending, whose redirect is kept.
        // oldest keeps the very first redirect.
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(
                rawGet(authorizeUrl(QUuid::createUuid().toString(QUuid::WithoutBraces))).status,
                400);
            QCOMPARE(rawGet(authorizeUrl(QString(200, QChar(u'a' + i % 26)))).status, 400);
            const RawReply page = rawGet(authorizeUrl(pending));
            QCOMPARE(page.status, 302);
            newest = QUrl(QString::fromLatin1(page.location));
            if (oldest.isEmpty())
                oldest = newest;
        }
        constexpr int bound = tavrix::local_services::invoices_stand_in::maxCodesPerRequest;
        // After 200 codes for pending, both the total and pending's count equal
        // maxCodesPerRequest, so older codes were dropped and the refused states kept none.
        QCOMPARE(storedCodes(), bound);
        QCOMPARE(storedCodes(pending), bound);

        // A code past its time goes when the next one is issued.
        QCOMPARE(rawGet(authorizeUrl(other)).status, 302);
        // other's first code brings the total to bound + 1, so the cap applies per request, not to
        // all codes together.
        QCOMPARE(storedCodes(), bound + 1);
        // Once other's code is aged past the lifetime, issuing one more code for pending removes
        // it: expired codes go when a code is issued, and pending stays at its cap.
        QVERIFY(ageCodes(other,
                         tavrix::local_services::invoices_stand_in::requestLifetimeSeconds + 60));
        QCOMPARE(rawGet(authorizeUrl(pending)).status, 302);
        QCOMPARE(storedCodes(other), 0);
        QCOMPARE(storedCodes(), bound);

        // The first code gave way to newer ones; the newest connects the gym.
        QCOMPARE(rawGet(oldest).status, 400);
        QVERIFY(!m_services->plainDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym)));
        // A fresh code redeems and connects the gym, which answers pending.
        const RawReply page = rawGet(authorizeUrl(pending));
        QCOMPARE(rawGet(QUrl(QString::fromLatin1(page.location))).status, 200);
        QVERIFY(m_services->plainDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym)));
        // Answered: no more codes for it.
        QCOMPARE(rawGet(authorizeUrl(pending)).status, 400);
    }

    void anafOAuthRefusals_data() {
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown state") << u"unknown state"_s;
        QTest::newRow("code not issued") << u"code not issued"_s;
        QTest::newRow("code of another request") << u"code of another request"_s;
        QTest::newRow("stale request") << u"stale request"_s;
    }

    // Each row starts from a properly issued redirect and changes one part of it: the state, a
    // code that was never issued, the code issued for a second request of the same gym, or the
    // request aged past its lifetime.
    void anafOAuthRefusals() {
        QFETCH(QString, problem);
        const QString gym = demoGym;
        const QString state = recordRequest(gym);
        const QUrl back(QString::fromLatin1(rawGet(authorizeUrl(state)).location));
        QUrlQuery answer(back);
        if (problem == "unknown state"_L1) {
            // Removing before adding keeps one value per key; addQueryItem alone would add a
            // second state item.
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
        // In every row the gym is left without an authorisation document.
        QVERIFY(!m_services->plainDocument(u"gyms/%1/anaf/authorization"_s.arg(gym)));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceRoutes)
#include "tst_invoice_routes.moc"
