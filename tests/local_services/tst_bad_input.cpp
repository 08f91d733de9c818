// Bad requests get the hosted API's error form, change nothing, and the server keeps serving.

#include "local_services_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The one gym the administrator manages. Every item these tests read or write lies under it.
const QString gym = u"Gym A"_s;

} // namespace

// init builds fresh services before each test function and each data row, and cleanup drops them
// afterwards, so no bad request can carry over. verifyStillServing after each request checks that
// the kept item was neither changed nor made unreadable.
class TestBadInput : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    // Administrator of Gym A only. Its ID token signs every request except the authentication ones
    // and the unapproved-administrator test.
    LocalServicesFixture::User m_admin;
    // The updateTime returned by init's write of the kept item. Any later write to the item, even
    // of the same value, would change it.
    QByteArray m_databaseBefore;

    // For example, "gyms/Gym A/inventory/kept".
    QString itemPath() const { return u"gyms/%1/inventory/kept"_s.arg(gym); }

    // A field path of count nested keys joined by dots. For example, segments(3) is "a.a.a".
    static QString segments(int count) { return QStringList(count, u"a"_s).join(u'.'); }
    /// A commit of one write, given with "%1" where the kept item's name goes (filled in when
    /// the test runs: the services do not exist yet when the rows are made).
    static QByteArray commitBody(const QString &write) {
        // The write's lowest remaining "%1" becomes "@item@", and badBodies swaps that for the
        // full document name. Rows that already use "%2" pass "%1" through their own arg() so that
        // it is left for this step.
        return u"{\"writes\": [%1]}"_s.arg(write.arg(u"@item@"_s)).toUtf8();
    }

    /// A query of the kept item's collection with an equality filter on (`filtering`), or an
    /// ordering by, each of `count` fields.
    static QByteArray queryOnFields(int count, bool filtering) {
        // Fields are f0, f1, … f(count−1). Filtering gives one EQUAL-to-integer-1 filter per
        // field, joined by an AND; otherwise each field becomes one orderBy entry.
        QJsonArray parts;
        for (int i = 0; i < count; ++i) {
            const QJsonObject field{{u"fieldPath"_s, u"f%1"_s.arg(i)}};
            if (filtering)
                parts.append(QJsonObject{
                    {u"fieldFilter"_s,
                     QJsonObject{{u"field"_s, field},
                                 {u"op"_s, u"EQUAL"_s},
                                 {u"value"_s, QJsonObject{{u"integerValue"_s, u"1"_s}}}}}});
            else
                parts.append(QJsonObject{{u"field"_s, field}});
        }
        // The query asks for the "inventory" collection. badBodies and boundsStillAnswer run it
        // under "gyms/Gym A", the kept item's parent.
        QJsonObject query{
            {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}}};
        if (filtering)
            query.insert(u"where"_s,
                         QJsonObject{{u"compositeFilter"_s,
                                      QJsonObject{{u"op"_s, u"AND"_s}, {u"filters"_s, parts}}}});
        else
            query.insert(u"orderBy"_s, parts);
        return QJsonDocument(QJsonObject{{u"structuredQuery"_s, query}})
            .toJson(QJsonDocument::Compact);
    }

    // Reads the kept item as the administrator. The request must still succeed, v must still be
    // "original", and updateTime must equal the one init recorded, so a partly applied refused
    // write would show.
    void verifyStillServing() {
        const auto read = m_services->request("GET", m_services->documentUrl(itemPath()),
                                              QByteArray(), m_admin.idToken);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.object().value("fields"_L1).toObject().value("v"_L1).toObject(),
                 (QJsonObject{{u"stringValue"_s, u"original"_s}}));
        QCOMPARE(read.object().value("updateTime"_L1).toString(),
                 m_databaseBefore.isEmpty() ? QString() : QString::fromLatin1(m_databaseBefore));
    }

private Q_SLOTS:
    // Without the demo seed, the database holds only what init writes. The item is written through
    // the REST PATCH so that its updateTime comes back in the reply for verifyStillServing.
    void init() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        QVERIFY(m_services->isValid());
        m_admin = m_services->createAdmin(u"admin@example.com"_s, {gym});
        // The gym's own document is written before the item under it.
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
        const auto written = m_services->request(
            "PATCH", m_services->documentUrl(itemPath()),
            QJsonObject{{u"fields"_s,
                         QJsonObject{{u"v"_s, QJsonObject{{u"stringValue"_s, u"original"_s}}}}}},
            m_admin.idToken);
        QCOMPARE(written.status, 200);
        m_databaseBefore = written.object().value("updateTime"_L1).toString().toLatin1();
    }
    // Dropping the fixture between tests makes init start the next test on new services.
    void cleanup() { m_services.reset(); }

    // Every row must be refused with 400 and INVALID_ARGUMENT, and leave the kept item as it was.
    void badBodies_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("method"); // ":method" suffix, or empty for the document
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("malformed JSON")
            << QByteArray("PATCH") << QString() << QByteArray("{\"fields\": {\"v\": ");
        QTest::newRow("array instead of object")
            << QByteArray("PATCH") << QString() << QByteArray("[1, 2]");
        QTest::newRow("text as integer")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"integerValue\": \"twelve\"}}}");
        QTest::newRow("number as string value")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"stringValue\": 12}}}");
        QTest::newRow("two kinds in one value")
            << QByteArray("PATCH") << QString()
            << QByteArray(
                   "{\"fields\": {\"v\": {\"stringValue\": \"a\", \"booleanValue\": true}}}");
        QTest::newRow("unknown value kind")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"colourValue\": \"red\"}}}");
        // February has no 30th day, so the timestamp is not a date even though its form is right.
        QTest::newRow("bad timestamp")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"timestampValue\": \"2025-02-30T10:00:00Z\"}}}");
        QTest::newRow("array in array")
            << QByteArray("PATCH") << QString()
            << QByteArray(
                   "{\"fields\": {\"v\": {\"arrayValue\": {\"values\": [{\"arrayValue\": {}}]}}}}");
        // Names wrapped in double underscores are refused as field names.
        QTest::newRow("reserved field name")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"__secret__\": {\"stringValue\": \"x\"}}}");
        QTest::newRow("commit with a write of two kinds")
            << QByteArray("POST") << u"commit"_s
            << QByteArray("{\"writes\": [{\"delete\": \"x\", \"update\": {}}]}");
        // The delete names a document of another project, not of this one.
        QTest::newRow("commit outside the project")
            << QByteArray("POST") << u"commit"_s
            << QByteArray("{\"writes\": [{\"delete\": "
                          "\"projects/other/databases/(default)/documents/a/b\"}]}");
        QTest::newRow("query with an unknown operator")
            << QByteArray("POST") << u"runQuery"_s
            << QByteArray("{\"structuredQuery\": {\"from\": [{\"collectionId\": \"inventory\"}], "
                          "\"where\": {\"fieldFilter\": {\"field\": {\"fieldPath\": \"v\"}, "
                          "\"op\": \"LIKE\", \"value\": {\"stringValue\": \"x\"}}}}}");
        // Firestore's timestamps lie in years 0001 to 9999, offsets applied.
        QTest::newRow("timestamp past year 9999 by its offset")
            << QByteArray("PATCH") << QString()
            << QByteArray(
                   "{\"fields\": {\"v\": {\"timestampValue\": \"9999-12-31T23:59:59-23:59\"}}}");
        // Offsets are applied before the range is checked. 00:00 on 0001-01-01 at +01:00 is 23:00
        // UTC on the day before year 1. Likewise, 23:59:59 at −23:59 on 9999-12-31 falls in year
        // 10000.
        QTest::newRow("timestamp before year 1 by its offset")
            << QByteArray("PATCH") << QString()
            << QByteArray(
                   "{\"fields\": {\"v\": {\"timestampValue\": \"0001-01-01T00:00:00+01:00\"}}}");
        // The same out-of-range time, here as a query's comparison value rather than a stored one.
        QTest::newRow("query value past year 9999")
            << QByteArray("POST") << u"runQuery"_s
            << QByteArray("{\"structuredQuery\": {\"from\": [{\"collectionId\": \"inventory\"}], "
                          "\"where\": {\"fieldFilter\": {\"field\": {\"fieldPath\": \"v\"}, "
                          "\"op\": \"LESS_THAN\", \"value\": {\"timestampValue\": "
                          "\"9999-12-31T23:59:59-23:59\"}}}}}");
        // The same time again, as the updateTime precondition of a commit on the kept item.
        QTest::newRow("precondition time past year 9999")
            << QByteArray("POST") << u"commit"_s
            << commitBody(u"{\"update\": {\"name\": \"%1\"}, \"currentDocument\": "
                          "{\"updateTime\": \"9999-12-31T23:59:59-23:59\"}}"_s);
        // Field paths as deep as no document may be: once a crash, once a document that read
        // back empty.
        QTest::newRow("transform path of 400 segments")
            << QByteArray("POST") << u"commit"_s
            << commitBody(u"{\"transform\": {\"document\": \"%1\", \"fieldTransforms\": "
                          "[{\"fieldPath\": \"%2\", \"increment\": {\"integerValue\": "
                          "\"1\"}}]}}"_s.arg(u"%1"_s, segments(400)));
        // 22 segments is one more than the 21 that deepestFieldPathIsKept shows accepted.
        QTest::newRow("mask path of 22 segments")
            << QByteArray("POST") << u"commit"_s
            << commitBody(u"{\"update\": {\"name\": \"%1\"}, \"updateMask\": "
                          "{\"fieldPaths\": [\"%2\"]}}"_s.arg(u"%1"_s, segments(22)));
        // 21 segments is accepted for an increment. Appending a list there puts the list's element
        // one level deeper, past what a document may hold.
        QTest::newRow("transform that nests a list too deep")
            << QByteArray("POST") << u"commit"_s
            << commitBody(
                   u"{\"transform\": {\"document\": \"%1\", \"fieldTransforms\": "
                   "[{\"fieldPath\": \"%2\", \"appendMissingElements\": "
                   "{\"values\": [{\"integerValue\": \"1\"}]}}]}}"_s.arg(u"%1"_s, segments(21)));
        // A negative limit is refused rather than treated as no limit.
        QTest::newRow("query with a negative limit")
            << QByteArray("POST") << u"runQuery"_s
            << QByteArray("{\"structuredQuery\": {\"from\": [{\"collectionId\": \"inventory\"}], "
                          "\"limit\": -1}}");
        // The reserved name is checked inside a transform's path too, not only in document fields.
        QTest::newRow("transform of a reserved field name")
            << QByteArray("POST") << u"commit"_s
            << commitBody(u"{\"transform\": {\"document\": \"%1\", \"fieldTransforms\": "
                          "[{\"fieldPath\": \"stock.__total__\", \"increment\": "
                          "{\"integerValue\": \"1\"}}]}}"_s);
        // Once a document stored with a field of no name, which no write could then repeat.
        QTest::newRow("transform of an empty quoted field name")
            << QByteArray("POST") << u"commit"_s
            << commitBody(u"{\"transform\": {\"document\": \"%1\", \"fieldTransforms\": "
                          "[{\"fieldPath\": \"stock.``.x\", \"maximum\": "
                          "{\"integerValue\": \"1\"}}]}}"_s);
        // An empty backquoted name is refused in an update mask as well as in a transform path.
        QTest::newRow("mask naming an empty quoted field")
            << QByteArray("POST") << u"commit"_s
            << commitBody(u"{\"update\": {\"name\": \"%1\"}, \"updateMask\": "
                          "{\"fieldPaths\": [\"stock.``\"]}}"_s);
        // Once a cast of a number no 64-bit integer holds (undefined behaviour).
        QTest::newRow("query with an offset beyond 64 bits")
            << QByteArray("POST") << u"runQuery"_s
            << QByteArray("{\"structuredQuery\": {\"from\": [{\"collectionId\": \"inventory\"}], "
                          "\"offset\": 1e300}}");
        // One commit holds at most 500 writes, as the hosted service's does: a larger one held
        // every other writer for as long as it took.
        QStringList writes(501, u"{\"update\": {\"name\": \"@item@\", \"fields\": {\"v\": "
                                "{\"stringValue\": \"overwritten\"}}}}"_s);
        // One write over the 500 that boundsStillAnswer shows accepted. Each write would overwrite
        // the kept item, so verifyStillServing proves none of them was applied.
        QTest::newRow("commit of 501 writes")
            << QByteArray("POST") << u"commit"_s
            << u"{\"writes\": [%1]}"_s.arg(writes.join(u", "_s)).toUtf8();
        // Each field a query filters or orders on is one more table of its SQL join: 64 were
        // once an internal error.
        QTest::newRow("query filtering on 64 fields")
            << QByteArray("POST") << u"runQuery"_s << queryOnFields(64, true);
        // The same bound holds for ordering.
        QTest::newRow("query ordering on 64 fields")
            << QByteArray("POST") << u"runQuery"_s << queryOnFields(64, false);
    }
    // The URL depends on the method. No method targets the kept item itself. runQuery runs under
    // the gym document and commit under the database root, each with ":method" added.
    void badBodies() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        // Puts the kept item's full document name in the bodies built by commitBody and in the
        // 501-write row.
        body.replace("@item@", m_services->documentName(itemPath()).toUtf8());
        QUrl url = method.isEmpty()
                       ? m_services->documentUrl(itemPath())
                       : m_services->documentUrl(
                             method == "runQuery"_L1 ? u"gyms/"_s + gym : QString(), method);
        const auto reply = m_services->request(verb, url, body, m_admin.idToken);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.errorStatus(), u"INVALID_ARGUMENT"_s);
        // The error body must carry the numeric code as well as the status text.
        QCOMPARE(reply.object().value("error"_L1).toObject().value("code"_L1).toInt(), 400);
        QVERIFY(!reply.errorMessage().isEmpty());
        verifyStillServing();
    }

    // The bounds next to their refusals: 63 fields of a query and 500 writes of a commit are
    // taken; a listing's page size is clamped, so that the largest one still answers.
    void boundsStillAnswer() {
        // 63 filtered or ordered fields still answer, one below the refused 64.
        const auto query =
            m_services->request("POST", m_services->documentUrl(u"gyms/"_s + gym, u"runQuery"_s),
                                queryOnFields(63, true), m_admin.idToken);
        QCOMPARE(query.status, 200);
        const auto ordered =
            m_services->request("POST", m_services->documentUrl(u"gyms/"_s + gym, u"runQuery"_s),
                                queryOnFields(63, false), m_admin.idToken);
        QCOMPARE(ordered.status, 200);

        // Exactly 500 writes in one commit are accepted. They add item-0 … item-499 beside the
        // kept item, giving 501 documents for the paging below.
        QJsonArray writes;
        for (int i = 0; i < 500; ++i)
            writes.append(QJsonObject{
                {u"update"_s,
                 QJsonObject{
                     {u"name"_s,
                      m_services->documentName(u"gyms/%1/inventory/item-%2"_s.arg(gym).arg(i))},
                     {u"fields"_s, QJsonObject{{u"v"_s, QJsonObject{{u"integerValue"_s,
                                                                     QString::number(i)}}}}}}}});
        const auto committed =
            m_services->request("POST", m_services->documentUrl({}, u"commit"_s),
                                QJsonObject{{u"writes"_s, writes}}, m_admin.idToken);
        QCOMPARE(committed.status, 200);

        // The page size is taken as the largest 64-bit value, the largest 32-bit value, and 301.
        // Each must still answer, with pages of 300 documents.
        for (const QString &size : {u"9223372036854775807"_s, u"2147483647"_s, u"301"_s}) {
            QUrl url = m_services->documentUrl(u"gyms/%1/inventory"_s.arg(gym));
            url.setQuery(u"pageSize="_s + size);
            const auto page = m_services->request("GET", url, QByteArray(), m_admin.idToken);
            QCOMPARE(page.status, 200);
            // The kept item and the 500 written: a page of 300, then the rest.
            QCOMPARE(page.object().value("documents"_L1).toArray().size(), 300);
            // The second page repeats the page size with the token. It holds the remaining 501 −
            // 300 = 201 documents and no further token, since it is the last page.
            QUrl next = url;
            next.setQuery(u"pageSize=%1&pageToken=%2"_s.arg(
                size, page.object().value("nextPageToken"_L1).toString()));
            const auto rest = m_services->request("GET", next, QByteArray(), m_admin.idToken);
            QCOMPARE(rest.status, 200);
            QCOMPARE(rest.object().value("documents"_L1).toArray().size(), 201);
            QVERIFY(!rest.object().contains("nextPageToken"_L1));
        }
        // A listing's orderBy of 64 comma-separated fields is refused, like the runQuery rows.
        QUrl ordered64 = m_services->documentUrl(u"gyms/%1/inventory"_s.arg(gym));
        QStringList fields;
        for (int i = 0; i < 64; ++i)
            fields.append(u"f%1"_s.arg(i));
        ordered64.setQuery(u"orderBy="_s + fields.join(u','));
        const auto refused = m_services->request("GET", ordered64, QByteArray(), m_admin.idToken);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.errorStatus(), u"INVALID_ARGUMENT"_s);
    }

    // The increment on the absent path creates every map on the way. Reading back goes down 20
    // levels of a → mapValue → fields; the 21st "a" holds the integer 5, which the REST form
    // writes as text.
    void deepestFieldPathIsKept() {
        // 21 segments: a value as deep as a document may hold it.
        const auto reply = m_services->request(
            "POST", m_services->documentUrl({}, u"commit"_s),
            commitBody(u"{\"transform\": {\"document\": \"%1\", \"fieldTransforms\": "
                       "[{\"fieldPath\": \"%2\", \"increment\": {\"integerValue\": "
                       "\"5\"}}]}}"_s.arg(u"%1"_s, segments(21)))
                .replace("@item@", m_services->documentName(itemPath()).toUtf8()),
            m_admin.idToken);
        QCOMPARE(reply.status, 200);
        const auto read = m_services->request("GET", m_services->documentUrl(itemPath()),
                                              QByteArray(), m_admin.idToken);
        QJsonObject level = read.object().value("fields"_L1).toObject();
        for (int i = 0; i < 20; ++i)
            level = level.value("a"_L1)
                        .toObject()
                        .value("mapValue"_L1)
                        .toObject()
                        .value("fields"_L1)
                        .toObject();
        QCOMPARE(level.value("a"_L1).toObject(), (QJsonObject{{u"integerValue"_s, u"5"_s}}));
    }

    void deepPathOnOwnDocumentOfAnUnapprovedAdministrator() {
        // The third argument false makes this an administrator of Gym A who is not approved.
        const auto pending = m_services->createAdmin(u"pending@example.com"_s, {gym}, false);
        const QString name = m_services->documentName(u"admins/"_s + pending.uid);
        // A 10000-segment path in a transform of the caller's own admin document.
        const auto reply = m_services->request(
            "POST", m_services->documentUrl({}, u"commit"_s),
            u"{\"writes\": [{\"transform\": {\"document\": \"%1\", \"fieldTransforms\": "
            "[{\"fieldPath\": \"%2\", \"setToServerValue\": \"REQUEST_TIME\"}]}}]}"_s
                .arg(name, segments(10000))
                .toUtf8(),
            pending.idToken);
        QCOMPARE(reply.status, 400);
        // The admin document must still have its email after the refusal, so the refused write
        // replaced nothing.
        QVERIFY(m_services->plainDocument(u"admins/"_s + pending.uid)->contains("email"_L1));
        verifyStillServing();
    }

    void refusalComesBeforePreconditions() {
        // Another gym's document: refused alike whether it exists or not, so the refusal tells
        // nothing about it.
        QVERIFY(m_services->writeDocument(u"gyms/Gym B/inventory/there"_s, {{u"v"_s, 1}}));
        // One document exists and one does not. The commit's exists precondition would tell them
        // apart if it were checked before permission, so both must get the same 403.
        for (const auto *id : {"there", "absent"}) {
            const QString name =
                m_services->documentName(u"gyms/Gym B/inventory/"_s + QLatin1String(id));
            const auto reply = m_services->request(
                "POST", m_services->documentUrl({}, u"commit"_s),
                u"{\"writes\": [{\"update\": {\"name\": \"%1\"}, \"currentDocument\": "
                "{\"exists\": true}}]}"_s.arg(name)
                    .toUtf8(),
                m_admin.idToken);
            QCOMPARE(reply.status, 403);
            QCOMPARE(reply.errorStatus(), u"PERMISSION_DENIED"_s);
        }
    }

    // Targets that would lead out of their collection: dot segments, whether plain or
    // percent-encoded, an encoded slash inside an id, and an empty segment.
    void pathsThatLeaveTheirPlace_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot-dot segment")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms/Gym%20A/"
                          "items/../../../admins/x");
        QTest::newRow("encoded slash in an id")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms/"
                          "Gym%20A%2Finventory/kept");
        QTest::newRow("encoded dot-dot")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms/%2E%2E/"
                          "x");
        QTest::newRow("empty segment")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms//x");
    }
    // The request is written by hand, so the path is not normalised on the way. The status line
    // must be a 400, and the JSON after the blank line ("\r\n\r\n", 4 bytes) must say
    // INVALID_ARGUMENT.
    void pathsThatLeaveTheirPlace() {
        QFETCH(QByteArray, target);
        // The request line as given, so that dot segments reach the server unchanged.
        const QByteArray answer = m_services->rawExchange(
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
            m_admin.idToken.toUtf8() + "\r\nConnection: close\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        const QJsonObject body =
            QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        QCOMPARE(body.value("error"_L1).toObject().value("status"_L1).toString(),
                 u"INVALID_ARGUMENT"_s);
        verifyStillServing();
    }

    // Both bodies are one string field of size 'x' bytes. 10,000,000 bytes is read and refused as
    // a document's content (400). 11 × 1024 × 1024 = 11,534,336 bytes is refused with 413, still
    // with INVALID_ARGUMENT.
    void hugeBodies_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::newRow("10 MB string in one document") << 10 * 1000 * 1000 << 400;
        // Refused by its length before it is read.
        QTest::newRow("beyond the request limit") << 11 * 1024 * 1024 << 413;
    }
    void hugeBodies() {
        QFETCH(int, size);
        QFETCH(int, status);
        const QByteArray body =
            "{\"fields\": {\"v\": {\"stringValue\": \"" + QByteArray(size, 'x') + "\"}}}";
        const auto reply = m_services->request("PATCH", m_services->documentUrl(itemPath()), body,
                                               m_admin.idToken);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.errorStatus(), u"INVALID_ARGUMENT"_s);
        verifyStillServing();
    }

    // The sign-in endpoint refuses malformed JSON and wrongly typed fields with 400. The third URL
    // is built from the base URL by hand, not with identityToolkitUrl, and is refused with 403
    // PERMISSION_DENIED even though the address and password are right.
    void badAuthenticationBodies() {
        const auto malformed = m_services->request(
            "POST", m_services->identityToolkitUrl(u"signInWithPassword"_s), "{email:");
        QCOMPARE(malformed.status, 400);
        QCOMPARE(malformed.errorStatus(), u"INVALID_ARGUMENT"_s);
        const auto wrongType =
            m_services->request("POST", m_services->identityToolkitUrl(u"signInWithPassword"_s),
                                QJsonObject{{u"email"_s, 42}, {u"password"_s, true}});
        QCOMPARE(wrongType.status, 400);
        QCOMPARE(wrongType.errorStatus(), u"INVALID_ARGUMENT"_s);
        const auto noKey = m_services->request(
            "POST",
            QUrl(m_services->services().identityToolkitUrl().toString() +
                 u"/v1/accounts:signInWithPassword"_s),
            QJsonObject{{u"email"_s, u"admin@example.com"_s}, {u"password"_s, u"secret-pw"_s}});
        QCOMPARE(noKey.status, 403);
        QCOMPARE(noKey.errorStatus(), u"PERMISSION_DENIED"_s);
        verifyStillServing();
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_bad_input.moc"
