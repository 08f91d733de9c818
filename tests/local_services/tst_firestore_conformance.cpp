// Drives the local Firestore REST subset over HTTP the way the hosted API is documented.

#include "local_services_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The gym the administrator is created for in init. otherGym is stored too, but that administrator
// has no rights there, which is what the 403 cases rely on.
const QString gym = u"Gym A"_s;
const QString otherGym = u"Gym B"_s;

// Wraps text in the typed-value form the REST API uses, e.g. "x" becomes {"stringValue":"x"}.
QJsonObject str(const QString &text) {
    return {{u"stringValue"_s, text}};
}

// Takes the integer as decimal text because the REST encoding carries 64-bit integers as strings.
// This lets a value like 2^53 + 1 travel without passing through a double and being rounded.
QJsonObject integer(const QString &text) {
    return {{u"integerValue"_s, text}};
}

// Puts a field map into the document body shape {"fields": ...}, which PATCH and the create POST
// both expect.
QJsonObject documentBody(const QJsonObject &fields) {
    return {{u"fields"_s, fields}};
}

} // namespace

// Qt Test calls init before and cleanup after every slot and every data row, so each case starts
// on a fresh fixture and shares no stored documents with the others.
class TestFirestoreConformance : public QObject {
    Q_OBJECT

private:
    // Owned here, built anew in init and destroyed in cleanup, so documents, users and
    // transactions never carry over between cases.
    std::unique_ptr<LocalServicesFixture> m_services;
    // The administrator created in init for gym only. Its idToken is the bearer the helpers below
    // send unless told otherwise.
    LocalServicesFixture::User m_admin;

    // For example, id "typed" gives "gyms/Gym A/inventory/typed". Every test item lives in the one
    // gym the administrator may use.
    QString itemPath(const QString &id) const { return u"gyms/%1/inventory/%2"_s.arg(gym, id); }

    // Writes the given fields to a document with the administrator's token. The query carries
    // options such as updateMask.fieldPaths or currentDocument.exists; with no query the write
    // creates the document or replaces it whole.
    LocalServicesFixture::Response patch(const QString &path, const QJsonObject &fields,
                                         const QString &query = {}) {
        QUrl url = m_services->documentUrl(path);
        url.setQuery(query, QUrl::StrictMode);
        return m_services->request("PATCH", url, documentBody(fields), m_admin.idToken);
    }
    // A null token falls back to the administrator's. An empty but non-null string, as
    // accessStatus passes for "none", is forwarded as it is, so the request goes out with no
    // usable token.
    LocalServicesFixture::Response get(const QString &path, const QString &token = {}) {
        return m_services->request("GET", m_services->documentUrl(path), QByteArray(),
                                   token.isNull() ? m_admin.idToken : token);
    }
    // Sends one commit request built from documentUrl with an empty path and the method name. The
    // writes array goes in one body, so the service applies all of them or none.
    LocalServicesFixture::Response commit(const QJsonArray &writes) {
        return m_services->request("POST", m_services->documentUrl({}, u"commit"_s),
                                   QJsonObject{{u"writes"_s, writes}}, m_admin.idToken);
    }
    // Runs the query with the gym document as parent. A "from" of collectionId "inventory"
    // therefore reaches only that gym's items.
    LocalServicesFixture::Response query(const QJsonObject &structuredQuery) {
        return m_services->request("POST", m_services->documentUrl(u"gyms/"_s + gym, u"runQuery"_s),
                                   QJsonObject{{u"structuredQuery"_s, structuredQuery}},
                                   m_admin.idToken);
    }

private Q_SLOTS:
    // The demo seed is off, so only the two gym documents written here exist. This keeps query
    // results limited to what each test writes.
    void init() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        // Checked before use, since a fixture that failed to start would make every later request
        // meaningless.
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_admin = m_services->createAdmin(u"admin@example.com"_s, {gym});
        // Both gym documents exist, so the "other gym" access rows get 403 for a document that is
        // present, not a 404.
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
        QVERIFY(m_services->writeDocument(u"gyms/"_s + otherGym, {{u"name"_s, otherGym}}));
        // Checked again because createAdmin and writeDocument can leave an error on the fixture
        // that the QVERIFYs above do not report.
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
    }
    // Drops the fixture so the next case starts without this one's data.
    void cleanup() { m_services.reset(); }

    // Sends one field of each value type and checks the form it is read back in. Integers come
    // back as strings even when sent as a JSON number, and timestamps come back in UTC. Bytes come
    // back padded, and nested and empty maps come back unchanged.
    void typedValuesRoundTrip() {
        const QJsonObject sent{
            {u"big"_s, integer(u"9007199254740993"_s)},
            {u"negative"_s, QJsonObject{{u"integerValue"_s, -7}}},
            {u"real"_s, QJsonObject{{u"doubleValue"_s, 12.5}}},
            {u"flag"_s, QJsonObject{{u"booleanValue"_s, true}}},
            {u"nothing"_s, QJsonObject{{u"nullValue"_s, QJsonValue::Null}}},
            {u"when"_s, QJsonObject{{u"timestampValue"_s, u"2025-03-07T12:15:00.1234567+02:00"_s}}},
            {u"bytes"_s, QJsonObject{{u"bytesValue"_s, u"aGVsbG8"_s}}},
            {u"nested"_s,
             QJsonObject{
                 {u"mapValue"_s,
                  QJsonObject{
                      {u"fields"_s,
                       QJsonObject{
                           {u"list"_s,
                            QJsonObject{{u"arrayValue"_s,
                                         QJsonObject{{u"values"_s,
                                                      QJsonArray{str(u"a"_s), integer(u"1"_s)}}}}}},
                           {u"empty"_s, QJsonObject{{u"mapValue"_s, QJsonObject()}}}}}}}}},
        };
        // No mask and no precondition, so this creates the document.
        const auto written = patch(itemPath(u"typed"_s), sent);
        QCOMPARE(written.status, 200);
        const auto read = get(itemPath(u"typed"_s));
        QCOMPARE(read.status, 200);
        const QJsonObject fields = read.object().value("fields"_L1).toObject();
        // 2^53 + 1 has no exact double, so matching the exact string shows the value was stored as
        // a 64-bit integer.
        QCOMPARE(fields.value("big"_L1).toObject(), integer(u"9007199254740993"_s));
        // Sent as the JSON number -7 but read back as the string "-7", the canonical integer form.
        QCOMPARE(fields.value("negative"_L1).toObject(), integer(u"-7"_s));
        QCOMPARE(fields.value("real"_L1).toObject(), sent.value("real"_L1).toObject());
        QCOMPARE(fields.value("flag"_L1).toObject(), sent.value("flag"_L1).toObject());
        QCOMPARE(fields.value("nothing"_L1).toObject(), sent.value("nothing"_L1).toObject());
        // UTC, truncated to microseconds.
        QCOMPARE(fields.value("when"_L1).toObject().value("timestampValue"_L1).toString(),
                 u"2025-03-07T10:15:00.123456Z"_s);
        // Sent without trailing padding and read back with "=" appended, i.e. in standard padded
        // base64.
        QCOMPARE(fields.value("bytes"_L1).toObject().value("bytesValue"_L1).toString(),
                 u"aGVsbG8="_s);
        // The empty mapValue was sent as {} with no "fields" key and must come back in that same
        // shape.
        QCOMPARE(fields.value("nested"_L1).toObject(), sent.value("nested"_L1).toObject());
        // The name is the full resource name, which documentName builds for comparison.
        QCOMPARE(read.object().value("name"_L1).toString(),
                 m_services->documentName(itemPath(u"typed"_s)));
        // On a document's first write, its creation time and last update time are the same
        // instant.
        QCOMPARE(read.object().value("createTime"_L1), read.object().value("updateTime"_L1));
    }

    // Each row names a path, which token to send, the expected HTTP status and the error status
    // string.
    void accessStatus_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token"); // "admin", "none", "tampered", "stranger"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorStatus");
        // The administrator's own gym with a missing document: only here does existence decide,
        // giving 404.
        QTest::newRow("missing document of own gym")
            << u"gyms/Gym A/inventory/nope"_s << u"admin"_s << 404 << u"NOT_FOUND"_s;
        QTest::newRow("other gym")
            << u"gyms/Gym B"_s << u"admin"_s << 403 << u"PERMISSION_DENIED"_s;
        // Rights are checked before existence: a missing document in a foreign gym answers 403,
        // not 404.
        QTest::newRow("other gym, missing document")
            << u"gyms/Gym B/inventory/nope"_s << u"admin"_s << 403 << u"PERMISSION_DENIED"_s;
        // The token value "none" is mapped to an empty bearer in accessStatus.
        QTest::newRow("no token") << u"gyms/Gym A"_s << u"none"_s << 401 << u"UNAUTHENTICATED"_s;
        QTest::newRow("tampered token")
            << u"gyms/Gym A"_s << u"tampered"_s << 401 << u"UNAUTHENTICATED"_s;
        QTest::newRow("signed-in user who is no administrator")
            << u"gyms/Gym A"_s << u"stranger"_s << 403 << u"PERMISSION_DENIED"_s;
        // A path outside the gyms collection is refused even for an administrator.
        QTest::newRow("unknown collection")
            << u"secrets/one"_s << u"admin"_s << 403 << u"PERMISSION_DENIED"_s;
    }
    // Builds the bearer for the row, reads the path and checks the HTTP status, the status string
    // and the error code in the body.
    void accessStatus() {
        QFETCH(QString, path);
        QFETCH(QString, token);
        QFETCH(int, status);
        QFETCH(QString, errorStatus);
        // Starts from the valid administrator token, which the "admin" rows use unchanged.
        QString bearer = m_admin.idToken;
        if (token == "none"_L1) {
            // Empty but not null, so get() sends it instead of falling back to the administrator's
            // token.
            bearer = u""_s;
        } else if (token == "tampered"_L1) {
            // Another user id in the payload, signature kept.
            QStringList parts = bearer.split(u'.');
            // A JWT is three base64url parts joined by dots; parts[1] is the JSON payload holding
            // the user id claims.
            QJsonObject payload =
                QJsonDocument::fromJson(
                    QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
                    .object();
            // Both claims are changed so that neither can still name the administrator.
            payload.insert(u"sub"_s, u"someone-else"_s);
            payload.insert(u"user_id"_s, u"someone-else"_s);
            // Re-encoded compact and without padding, the way JWT parts are written. The header
            // and signature stay unchanged, so the signature no longer matches the payload and the
            // service must answer 401.
            parts[1] = QString::fromLatin1(
                QJsonDocument(payload)
                    .toJson(QJsonDocument::Compact)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            bearer = parts.join(u'.');
        } else if (token == "stranger"_L1) {
            // A signed-in user who has no administrator rights for any gym. The check stops the
            // row if the fixture failed, since an empty token here would turn it into the no-token
            // case.
            bearer = m_services->createUser(u"stranger@example.com"_s).idToken;
            QVERIFY2(!bearer.isEmpty(), qPrintable(m_services->errorString()));
        }
        const auto reply = get(path, bearer);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.errorStatus(), errorStatus);
        // The error body's code mirrors the HTTP status, e.g. 403 for PERMISSION_DENIED.
        QCOMPARE(reply.object().value("error"_L1).toObject().value("code"_L1).toInt(), status);
    }

    // Checks that an update mask limits a PATCH to the named fields: named fields take the body's
    // value or are deleted, and unnamed ones stay.
    void mergeKeepsOtherFields() {
        QCOMPARE(patch(itemPath(u"m"_s),
                       {{u"a"_s, str(u"1"_s)}, {u"b"_s, str(u"2"_s)}, {u"c"_s, str(u"3"_s)}})
                     .status,
                 200);
        // "a" changes, "c" is named in the mask but absent from the body: deleted.
        const auto merged = patch(itemPath(u"m"_s), {{u"a"_s, str(u"changed"_s)}},
                                  u"updateMask.fieldPaths=a&updateMask.fieldPaths=c"_s);
        // With a, b, c first stored as "1", "2", "3": a becomes "changed", b is kept because the
        // mask leaves it out, and c is removed.
        QCOMPARE(merged.status, 200);
        const QJsonObject fields = get(itemPath(u"m"_s)).object().value("fields"_L1).toObject();
        QCOMPARE(fields, (QJsonObject{{u"a"_s, str(u"changed"_s)}, {u"b"_s, str(u"2"_s)}}));
    }

    // currentDocument.exists=true turns the PATCH from create-or-replace into update-only, so a
    // missing document is an error.
    void updateOfMissingDocumentFails() {
        const auto reply =
            patch(itemPath(u"ghost"_s), {{u"a"_s, str(u"1"_s)}}, u"currentDocument.exists=true"_s);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.errorStatus(), u"NOT_FOUND"_s);
        // The message prefix is compared, not the whole text, since the document name that follows
        // depends on the fixture.
        QVERIFY(reply.errorMessage().startsWith("No document to update: "_L1));
        // The refused update must not have created the document.
        QCOMPARE(get(itemPath(u"ghost"_s)).status, 404);

        // POST to the collection with documentId creates the document under that id. The query is
        // appended as text to the collection URL.
        const auto create =
            m_services->request("POST",
                                QUrl(m_services->documentUrl(u"gyms/Gym A/inventory"_s).toString() +
                                     u"?documentId=once"_s),
                                documentBody({{u"a"_s, str(u"1"_s)}}), m_admin.idToken);
        QCOMPARE(create.status, 200);
        const auto again =
            m_services->request("POST",
                                QUrl(m_services->documentUrl(u"gyms/Gym A/inventory"_s).toString() +
                                     u"?documentId=once"_s),
                                documentBody({{u"a"_s, str(u"2"_s)}}), m_admin.idToken);
        // A second create with the same id is refused with 409 ALREADY_EXISTS.
        QCOMPARE(again.status, 409);
        QCOMPARE(again.errorStatus(), u"ALREADY_EXISTS"_s);
    }

    // Checks that increments on absent fields start from zero, keep the integer or double type of
    // the operand, and leave other fields alone.
    void incrementOnMissingFieldStartsAtZero() {
        // The document exists but has neither "visits" nor "total".
        QCOMPARE(patch(itemPath(u"counter"_s), {{u"name"_s, str(u"c"_s)}}).status, 200);
        // One transform write with three field transforms: an integer increment, a double
        // increment and the server request time.
        const QJsonArray writes{QJsonObject{
            {u"transform"_s,
             QJsonObject{
                 {u"document"_s, m_services->documentName(itemPath(u"counter"_s))},
                 {u"fieldTransforms"_s,
                  QJsonArray{
                      QJsonObject{{u"fieldPath"_s, u"visits"_s}, {u"increment"_s, integer(u"5"_s)}},
                      QJsonObject{{u"fieldPath"_s, u"total"_s},
                                  {u"increment"_s, QJsonObject{{u"doubleValue"_s, 2.5}}}},
                      QJsonObject{{u"fieldPath"_s, u"at"_s},
                                  {u"setToServerValue"_s, u"REQUEST_TIME"_s}}}}}}}};
        // First commit: missing fields count as 0, so visits = 0 + 5 = 5 and total = 0 + 2.5 =
        // 2.5.
        const auto first = commit(writes);
        QCOMPARE(first.status, 200);
        // writeResults has one entry per write. Its transformResults hold the new values in
        // fieldTransforms order.
        const QJsonArray results = first.object()
                                       .value("writeResults"_L1)
                                       .toArray()[0]
                                       .toObject()
                                       .value("transformResults"_L1)
                                       .toArray();
        // An integer increment yields an integerValue string and a double increment yields a
        // doubleValue.
        QCOMPARE(results[0].toObject(), integer(u"5"_s));
        QCOMPARE(results[1].toObject(), (QJsonObject{{u"doubleValue"_s, 2.5}}));
        // The same writes again: visits = 5 + 5 = 10 and total = 2.5 + 2.5 = 5.0.
        QVERIFY(commit(writes).status == 200);
        const QJsonObject fields =
            get(itemPath(u"counter"_s)).object().value("fields"_L1).toObject();
        QCOMPARE(fields.value("visits"_L1).toObject(), integer(u"10"_s));
        QCOMPARE(fields.value("total"_L1).toObject(), (QJsonObject{{u"doubleValue"_s, 5.0}}));
        // A transform-only write updates just the named fields; "name" from the PATCH is kept.
        QCOMPARE(fields.value("name"_L1).toObject(), str(u"c"_s));
        // Only the type is checked, since the value is the server's clock at request time.
        QVERIFY(fields.value("at"_L1).toObject().contains("timestampValue"_L1));
    }

    // appendMissingElements and removeAllFromArray find an element by its value, as the hosted
    // service does: numbers by their magnitude whatever their type, NaN equal to NaN, null to
    // null, maps by their fields. The stored order stays; the missing given elements are appended
    // in their order, each once; every stored element equal to a given one is removed. A field
    // that holds no array is an empty one.
    void arrayTransformsFindElementsByValue_data() {
        // An empty object means the document is written without a "tags" field.
        QTest::addColumn<QJsonObject>("stored"); // the field's value; none when empty
        QTest::addColumn<QString>("op");
        QTest::addColumn<QJsonArray>("given");
        QTest::addColumn<QJsonArray>("expected");

        const auto array = [](const QJsonArray &values) {
            return QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}};
        };
        const auto real = [](const QJsonValue &value) {
            return QJsonObject{{u"doubleValue"_s, value}};
        };
        const auto map = [](const QJsonObject &fields) {
            return QJsonObject{{u"mapValue"_s, QJsonObject{{u"fields"_s, fields}}}};
        };
        const QJsonObject null{{u"nullValue"_s, QJsonValue::Null}};
        // JSON has no NaN literal, so the REST form carries it as the string "NaN" in doubleValue.
        const QJsonObject nan = real(u"NaN"_s);
        const QString append = u"appendMissingElements"_s;
        const QString remove = u"removeAllFromArray"_s;
        // Shorthand, e.g. i(3) gives {"integerValue":"3"}.
        const auto i = [](int value) { return integer(QString::number(value)); };

        // Stored integer 1, given 1.0 and 2: 1.0 equals the stored 1, so only 2 is appended, and
        // the stored element keeps its integer form.
        QTest::newRow("1 and 1.0 are one")
            << array({i(1)}) << append << QJsonArray{real(1.0), i(2)} << QJsonArray{i(1), i(2)};
        QTest::newRow("1.0 removed by 1")
            << array({real(1.0), i(3)}) << remove << QJsonArray{i(1)} << QJsonArray{i(3)};
        // -0.0 equals 0.0 by magnitude, so nothing is appended.
        QTest::newRow("0.0 and -0.0 are one")
            << array({real(0.0)}) << append << QJsonArray{real(-0.0)} << QJsonArray{real(0.0)};
        // Converting 2^53 + 1 to a double would round it to 2^53 and make the two equal. The
        // expected result of two elements requires an exact comparison.
        QTest::newRow("2^53 + 1 and the double below it are two")
            << array({integer(u"9007199254740993"_s)}) << append
            << QJsonArray{real(9007199254740992.0)}
            << QJsonArray{integer(u"9007199254740993"_s), real(9007199254740992.0)};
        // The given NaN matches the stored NaN and is not appended; 2 is new and is appended.
        QTest::newRow("NaN found where NaN is stored")
            << array({nan, i(1)}) << append << QJsonArray{nan, i(2)} << QJsonArray{nan, i(1), i(2)};
        QTest::newRow("NaN removes every NaN")
            << array({nan, i(1), nan}) << remove << QJsonArray{nan} << QJsonArray{i(1)};
        // null matches the stored null. false is a different value and is appended.
        QTest::newRow("null and null are one")
            << array({null}) << append << QJsonArray{null, QJsonObject{{u"booleanValue"_s, false}}}
            << QJsonArray{null, QJsonObject{{u"booleanValue"_s, false}}};
        // Same fields in another order, with 1.0 against 1, count as one map. {a: 2} matches
        // nothing and is appended.
        QTest::newRow("maps by their fields")
            << array({map({{u"a"_s, i(1)}, {u"b"_s, str(u"x"_s)}})}) << append
            << QJsonArray{map({{u"b"_s, str(u"x"_s)}, {u"a"_s, real(1.0)}}), map({{u"a"_s, i(2)}})}
            << QJsonArray{map({{u"a"_s, i(1)}, {u"b"_s, str(u"x"_s)}}), map({{u"a"_s, i(2)}})};
        // Values of different types never match, even when they carry the same letters.
        QTest::newRow("a text and bytes of the same letters are two")
            << array({str(u"a"_s)}) << append
            << QJsonArray{QJsonObject{{u"bytesValue"_s, u"YQ=="_s}}}
            << QJsonArray{str(u"a"_s), QJsonObject{{u"bytesValue"_s, u"YQ=="_s}}};
        // The +02:00 time and the Z time are the same instant, so nothing is appended and the
        // stored form stays.
        QTest::newRow("one instant in two offsets is one")
            << array({QJsonObject{{u"timestampValue"_s, u"2025-01-01T00:00:00Z"_s}}}) << append
            << QJsonArray{QJsonObject{{u"timestampValue"_s, u"2025-01-01T02:00:00+02:00"_s}}}
            << QJsonArray{QJsonObject{{u"timestampValue"_s, u"2025-01-01T00:00:00Z"_s}}};
        // No stored field: 3, 1, 3, 2, 1 gives 3, 1, 2, each kept at its first position among the
        // given values.
        QTest::newRow("given elements appended in their order, each once")
            << QJsonObject() << append << QJsonArray{i(3), i(1), i(3), i(2), i(1)}
            << QJsonArray{i(3), i(1), i(2)};
        // Trace: removing 1 and 4 from 1, 2, 1, 3, 1, 4 leaves 2, 3. The given 9 matches nothing
        // and the repeated 1 changes nothing.
        QTest::newRow("every equal element removed, the others in their order")
            << array({i(1), i(2), i(1), i(3), i(1), i(4)}) << remove
            << QJsonArray{i(1), i(4), i(9), i(1)} << QJsonArray{i(2), i(3)};
        // A stored number counts as an empty array, so the result is the array [5] in place of the
        // number.
        QTest::newRow("a number is no array to append to")
            << i(5) << append << QJsonArray{i(5)} << QJsonArray{i(5)};
        // The stored text counts as an empty array, so the field becomes an empty array rather
        // than keeping the text.
        QTest::newRow("a text is no array to remove from")
            << str(u"x"_s) << remove << QJsonArray{str(u"x"_s)} << QJsonArray();
    }
    // Each row writes the document with the row's stored value, applies one array transform in a
    // commit, and compares the stored field with the expected array.
    void arrayTransformsFindElementsByValue() {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, op);
        QFETCH(QJsonArray, given);
        QFETCH(QJsonArray, expected);
        // The "name" field keeps the document non-empty when the row stores no tags.
        QJsonObject fields{{u"name"_s, str(u"tagged"_s)}};
        if (!stored.isEmpty())
            fields.insert(u"tags"_s, stored);
        QCOMPARE(patch(itemPath(u"tagged"_s), fields).status, 200);
        const QJsonObject transform{{u"fieldPath"_s, u"tags"_s},
                                    {op, QJsonObject{{u"values"_s, given}}}};
        // A commit holding a single transform write on the "tags" field.
        const auto reply = commit({QJsonObject{
            {u"transform"_s,
             QJsonObject{{u"document"_s, m_services->documentName(itemPath(u"tagged"_s))},
                         {u"fieldTransforms"_s, QJsonArray{transform}}}}}});
        QCOMPARE(reply.status, 200);
        // Array transforms report a null transform result, unlike increments, which report the new
        // value.
        QCOMPARE(reply.object()
                     .value("writeResults"_L1)
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("transformResults"_L1)
                     .toArray(),
                 (QJsonArray{QJsonObject{{u"nullValue"_s, QJsonValue::Null}}}));
        // The expected elements in the form the service stores values in.
        QCOMPARE(patch(itemPath(u"expected"_s),
                       {{u"tags"_s,
                         QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, expected}}}}}})
                     .status,
                 200);
        // Compares the whole field values, so each element's type, integer or double, must match
        // as well as its magnitude.
        const auto tags = [this](const QString &id) {
            return get(itemPath(id)).object().value("fields"_L1).toObject().value("tags"_L1);
        };
        QCOMPARE(tags(u"tagged"_s), tags(u"expected"_s));
    }

    // Checks that a commit is all-or-nothing: one failed precondition discards every write in it,
    // including the ones before it.
    void commitWithFailedPreconditionChangesNothing() {
        const auto written = patch(itemPath(u"p"_s), {{u"v"_s, str(u"before"_s)}});
        // The updateTime from the PATCH reply serves as the version the preconditions test.
        const QString version = written.object().value("updateTime"_L1).toString();
        QVERIFY(!version.isEmpty());
        // Three writes: an update whose version matches, a create of "new", and a second update of
        // "p" carrying the same, now outdated, version.
        const QJsonArray writes{
            QJsonObject{
                {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(itemPath(u"p"_s))},
                                          {u"fields"_s, QJsonObject{{u"v"_s, str(u"after"_s)}}}}},
                {u"currentDocument"_s, QJsonObject{{u"updateTime"_s, version}}}},
            QJsonObject{
                {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(itemPath(u"new"_s))},
                                          {u"fields"_s, QJsonObject{{u"v"_s, str(u"x"_s)}}}}}},
            QJsonObject{
                {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(itemPath(u"p"_s))},
                                          {u"fields"_s, QJsonObject{{u"v"_s, str(u"twice"_s)}}}}},
                // The first write changed the version: this one is stale.
                {u"currentDocument"_s, QJsonObject{{u"updateTime"_s, version}}}}};
        const auto reply = commit(writes);
        // A failed updateTime precondition in a commit answers 400 FAILED_PRECONDITION.
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.errorStatus(), u"FAILED_PRECONDITION"_s);
        // Neither "p" nor its updateTime changed, although the first write alone would have
        // passed.
        const auto after = get(itemPath(u"p"_s));
        QCOMPARE(after.object().value("fields"_L1).toObject().value("v"_L1).toObject(),
                 str(u"before"_s));
        QCOMPARE(after.object().value("updateTime"_L1).toString(), version);
        // The unconditional create in the same commit was discarded too.
        QCOMPARE(get(itemPath(u"new"_s)).status, 404);

        // An update of a missing document with exists=true fails as NOT_FOUND, not
        // FAILED_PRECONDITION. The update carries no fields.
        const QJsonArray mustExist{QJsonObject{
            {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(itemPath(u"x"_s))}}},
            {u"currentDocument"_s, QJsonObject{{u"exists"_s, true}}}}};
        QCOMPARE(commit(mustExist).errorStatus(), u"NOT_FOUND"_s);
    }

    // Each row gives the direction and the expected id order of the documents written in
    // orderByRules.
    void orderByRules_data() {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("expected");
        // Type order: null < booleans < numbers < timestamps < strings < bytes < references <
        // geo points < arrays < maps; "none" lacks the field and is left out; ties by name.
        QTest::newRow("ascending")
            << u"ASCENDING"_s
            << QStringList{u"null"_s,  u"false"_s, u"true"_s,  u"nan"_s,   u"int1"_s, u"dbl1"_s,
                           u"int2a"_s, u"int2b"_s, u"time"_s,  u"str10"_s, u"str9"_s, u"bytes"_s,
                           u"ref"_s,   u"geo"_s,   u"array"_s, u"map"_s};
        // Descending reverses the whole order, including the name tie-break: int2b comes before
        // int2a.
        QTest::newRow("descending")
            << u"DESCENDING"_s
            << QStringList{u"map"_s,   u"array"_s, u"geo"_s,   u"ref"_s,   u"bytes"_s, u"str9"_s,
                           u"str10"_s, u"time"_s,  u"int2b"_s, u"int2a"_s, u"dbl1"_s,  u"int1"_s,
                           u"nan"_s,   u"true"_s,  u"false"_s, u"null"_s};
    }
    // Writes one document per value under field "v", plus one without it, then queries ordered by
    // "v" with and without a limit.
    void orderByRules() {
        QFETCH(QString, direction);
        QFETCH(QStringList, expected);
        // Each pair is a document id and the value stored in "v". The id is the label the expected
        // lists use.
        const QList<std::pair<QString, QJsonObject>> values{
            {u"null"_s, {{u"nullValue"_s, QJsonValue::Null}}},
            {u"false"_s, {{u"booleanValue"_s, false}}},
            {u"true"_s, {{u"booleanValue"_s, true}}},
            {u"nan"_s, {{u"doubleValue"_s, u"NaN"_s}}},
            {u"int1"_s, integer(u"1"_s)},
            {u"dbl1"_s, {{u"doubleValue"_s, 1.5}}},
            {u"int2a"_s, integer(u"2"_s)},
            {u"int2b"_s, {{u"doubleValue"_s, 2.0}}},
            {u"time"_s, {{u"timestampValue"_s, u"2020-01-01T00:00:00Z"_s}}},
            {u"str10"_s, str(u"10"_s)},
            {u"str9"_s, str(u"9"_s)},
            {u"bytes"_s, {{u"bytesValue"_s, u"AA=="_s}}},
            {u"ref"_s, {{u"referenceValue"_s, m_services->documentName(u"gyms/Gym A"_s)}}},
            {u"geo"_s, {{u"geoPointValue"_s, QJsonObject{{u"latitude"_s, 1.0}}}}},
            {u"array"_s, {{u"arrayValue"_s, QJsonObject()}}},
            {u"map"_s, {{u"mapValue"_s, QJsonObject()}}},
        };
        for (const auto &[id, value] : values)
            QCOMPARE(patch(itemPath(id), {{u"v"_s, value}}).status, 200);
        // "none" lacks "v", so ordering by "v" leaves it out of both result lists.
        QCOMPARE(patch(itemPath(u"none"_s), {{u"other"_s, str(u"x"_s)}}).status, 200);

        const QJsonObject structured{
            {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}},
            {u"orderBy"_s,
             QJsonArray{QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, u"v"_s}}},
                                    {u"direction"_s, direction}}}}};
        // The full result must list every document that has "v", in the row's order.
        const auto reply = query(structured);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.queryIds(), expected);

        // limit 3 must keep the first three of that same order, not another selection.
        QJsonObject limited = structured;
        limited.insert(u"limit"_s, 3);
        QCOMPARE(query(limited).queryIds(), expected.mid(0, 3));
    }

    // Checks an AND of two field filters, the reply for a query that matches nothing, and the
    // refusal of an inequality whose field differs from the first orderBy field.
    void filtersAndEmptyResults() {
        // Six items f0 to f5: n equals the index, and kind is "odd" for odd indexes and "even" for
        // the rest.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(
                patch(itemPath(u"f%1"_s.arg(i)), {{u"n"_s, integer(QString::number(i))},
                                                  {u"kind"_s, str(i % 2 ? u"odd"_s : u"even"_s)}})
                    .status,
                200);
        // Builds one fieldFilter clause comparing a field path with a typed value.
        auto fieldFilter = [](const QString &field, const QString &op, const QJsonObject &value) {
            return QJsonObject{
                {u"fieldFilter"_s, QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, field}}},
                                               {u"op"_s, op},
                                               {u"value"_s, value}}}};
        };
        // kind == "odd" selects f1, f3 and f5; n > 1 then drops f1, leaving f3 and f5.
        const QJsonObject structured{
            {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}},
            {u"where"_s,
             QJsonObject{{u"compositeFilter"_s,
                          QJsonObject{{u"op"_s, u"AND"_s},
                                      {u"filters"_s,
                                       QJsonArray{fieldFilter(u"kind"_s, u"EQUAL"_s, str(u"odd"_s)),
                                                  fieldFilter(u"n"_s, u"GREATER_THAN"_s,
                                                              integer(u"1"_s))}}}}}}};
        QCOMPARE(query(structured).queryIds(), (QStringList{u"f3"_s, u"f5"_s}));

        // No match: one element carrying only the read time.
        QJsonObject none = structured;
        // Replaces the composite filter with a single filter that no document matches.
        none.insert(u"where"_s, fieldFilter(u"kind"_s, u"EQUAL"_s, str(u"none"_s)));
        // runQuery answers with an array of result elements. With no match there is still one
        // element, holding only readTime.
        const QJsonArray empty = query(none).array();
        QCOMPARE(empty.size(), 1);
        QVERIFY(empty[0].toObject().contains("readTime"_L1));
        QVERIFY(!empty[0].toObject().contains("document"_L1));

        // An inequality on another field than the first order is refused.
        QJsonObject bad = structured;
        // The where clause still holds the inequality on "n", while the first ordering is now on
        // "kind", with no direction given.
        bad.insert(u"orderBy"_s,
                   QJsonArray{QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, u"kind"_s}}}}});
        QCOMPARE(query(bad).errorStatus(), u"INVALID_ARGUMENT"_s);
    }

    // Checks batchGet inside a transaction, then that a commit in that transaction aborts once a
    // document it read has changed outside it.
    void batchGetAndTransactions() {
        QCOMPARE(patch(itemPath(u"t"_s), {{u"v"_s, integer(u"1"_s)}}).status, 200);
        // beginTransaction with an empty body. The returned transaction id ties the later reads
        // and the commit together.
        const auto begin =
            m_services->request("POST", m_services->documentUrl({}, u"beginTransaction"_s),
                                QJsonObject(), m_admin.idToken);
        QCOMPARE(begin.status, 200);
        const QString transaction = begin.object().value("transaction"_L1).toString();
        QVERIFY(!transaction.isEmpty());
        // Reads one existing and one missing document within the transaction.
        const auto batch = m_services->request(
            "POST", m_services->documentUrl({}, u"batchGet"_s),
            QJsonObject{
                {u"documents"_s, QJsonArray{m_services->documentName(itemPath(u"t"_s)),
                                            m_services->documentName(itemPath(u"absent"_s))}},
                {u"transaction"_s, transaction}},
            m_admin.idToken);
        QCOMPARE(batch.status, 200);
        // One entry per requested document, in request order: "found" for the first, "missing"
        // with its name for the second.
        QCOMPARE(batch.array().size(), 2);
        QVERIFY(batch.array()[0].toObject().contains("found"_L1));
        QCOMPARE(batch.array()[1].toObject().value("missing"_L1).toString(),
                 m_services->documentName(itemPath(u"absent"_s)));

        // Someone else changes the document read in the transaction: the commit aborts.
        QCOMPARE(patch(itemPath(u"t"_s), {{u"v"_s, integer(u"2"_s)}}).status, 200);
        // The commit carries the transaction id, so the outside change to "t" makes it fail
        // instead of overwriting.
        const auto aborted = m_services->request(
            "POST", m_services->documentUrl({}, u"commit"_s),
            QJsonObject{
                {u"writes"_s,
                 QJsonArray{QJsonObject{
                     {u"update"_s,
                      QJsonObject{{u"name"_s, m_services->documentName(itemPath(u"t"_s))},
                                  {u"fields"_s, QJsonObject{{u"v"_s, integer(u"3"_s)}}}}}}}},
                {u"transaction"_s, transaction}},
            m_admin.idToken);
        // Contention answers 409 ABORTED, and the outside value 2 stays stored.
        QCOMPARE(aborted.status, 409);
        QCOMPARE(aborted.errorStatus(), u"ABORTED"_s);
        QCOMPARE(get(itemPath(u"t"_s)).object().value("fields"_L1).toObject().value("v"_L1),
                 QJsonValue(integer(u"2"_s)));
    }

    // A verify write checks a document the transaction read but does not write.
    void verifyWrites_data() {
        QTest::addColumn<QString>("target");       // item id; "other" lies in another gym
        QTest::addColumn<QString>("precondition"); // "readTime", "exists", "missing", "none"
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorStatus");
        // readVersion is still the current updateTime, so the verify passes and the sale is
        // written.
        QTest::newRow("unchanged") << u"price"_s << u"readTime"_s << false << 200 << QString();
        QTest::newRow("changed after the read")
            << u"price"_s << u"readTime"_s << true << 400 << u"FAILED_PRECONDITION"_s;
        // Expected missing and still missing.
        QTest::newRow("still missing") << u"absent"_s << u"missing"_s << false << 200 << QString();
        QTest::newRow("created after the read")
            << u"absent"_s << u"missing"_s << true << 400 << u"FAILED_PRECONDITION"_s;
        // A verify whose exists=true fails answers FAILED_PRECONDITION, where an update of a
        // missing document in a commit answered NOT_FOUND.
        QTest::newRow("missing, expected to exist")
            << u"absent"_s << u"exists"_s << false << 400 << u"FAILED_PRECONDITION"_s;
        // A verify must carry a precondition; without one the commit is rejected as malformed.
        QTest::newRow("without a precondition")
            << u"price"_s << u"none"_s << false << 400 << u"INVALID_ARGUMENT"_s;
        // The foreign document exists, but rights are checked first, so the commit is refused with
        // 403.
        QTest::newRow("a document the caller may not read")
            << u"other"_s << u"exists"_s << false << 403 << u"PERMISSION_DENIED"_s;
    }
    // Each row commits a verify of its target together with a sale write, then checks the reply
    // and whether the sale was stored.
    void verifyWrites() {
        QFETCH(QString, target);
        QFETCH(QString, precondition);
        QFETCH(bool, changedMeanwhile);
        QFETCH(int, status);
        QFETCH(QString, errorStatus);
        // Writes "price" each row; its updateTime is the version the "readTime" rows expect.
        const QString readVersion = patch(itemPath(u"price"_s), {{u"v"_s, integer(u"100"_s)}})
                                        .object()
                                        .value("updateTime"_L1)
                                        .toString();
        const QString otherPath = u"gyms/%1/inventory/other"_s.arg(otherGym);
        // Written through the fixture instead of patch(), because the administrator's token is
        // refused in the other gym, as accessStatus shows.
        QVERIFY(m_services->writeDocument(otherPath, {{u"v"_s, 1}}));
        // For "price" this moves its updateTime past readVersion; for "absent" it creates the
        // document the row expects to be missing.
        if (changedMeanwhile)
            QCOMPARE(patch(itemPath(target), {{u"v"_s, integer(u"150"_s)}}).status, 200);

        // Only "other" maps to the foreign gym's path; the other targets are items of the own gym.
        QJsonObject verify{{u"verify"_s, m_services->documentName(
                                             target == "other"_L1 ? otherPath : itemPath(target))}};
        // "readTime" maps to an updateTime precondition, "exists" and "missing" to exists true and
        // false, and "none" adds no currentDocument.
        if (precondition == "readTime"_L1)
            verify.insert(u"currentDocument"_s, QJsonObject{{u"updateTime"_s, readVersion}});
        else if (precondition != "none"_L1)
            verify.insert(u"currentDocument"_s,
                          QJsonObject{{u"exists"_s, precondition == "exists"_L1}});
        // The write that must be stored only when the verify passes.
        const QJsonObject sale{
            {u"update"_s,
             QJsonObject{{u"name"_s, m_services->documentName(itemPath(u"sale"_s))},
                         {u"fields"_s, QJsonObject{{u"price"_s, integer(u"100"_s)}}}}}};
        const auto reply = commit({verify, sale});
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.errorStatus(), errorStatus);
        // A passing verify yields an empty write result; the update yields one with its
        // updateTime.
        if (status == 200) {
            const QJsonArray results = reply.object().value("writeResults"_L1).toArray();
            QCOMPARE(results.size(), 2);
            QCOMPARE(results[0].toObject(), QJsonObject());
            QVERIFY(results[1].toObject().contains("updateTime"_L1));
        }
        // Nothing of a refused commit is written.
        QCOMPARE(get(itemPath(u"sale"_s)).status, status == 200 ? 200 : 404);
    }

    // Checks that a verify is judged against the state left by the earlier writes of its own
    // commit, not the state before the commit.
    void verifySeesEarlierWritesOfItsCommit() {
        const QString version = patch(itemPath(u"p"_s), {{u"v"_s, integer(u"1"_s)}})
                                    .object()
                                    .value("updateTime"_L1)
                                    .toString();
        const QString name = m_services->documentName(itemPath(u"p"_s));
        // The update first changes "p", so the verify that follows sees a newer updateTime than
        // version.
        const QJsonArray writes{
            QJsonObject{
                {u"update"_s, QJsonObject{{u"name"_s, name},
                                          {u"fields"_s, QJsonObject{{u"v"_s, integer(u"2"_s)}}}}}},
            QJsonObject{{u"verify"_s, name},
                        {u"currentDocument"_s, QJsonObject{{u"updateTime"_s, version}}}}};
        // The verify fails, and with it the whole commit.
        QCOMPARE(commit(writes).errorStatus(), u"FAILED_PRECONDITION"_s);
        // The unchanged updateTime shows the update in front of the failed verify was not applied.
        QCOMPARE(get(itemPath(u"p"_s)).object().value("updateTime"_L1).toString(), version);
        // One write holding both a verify and a delete names two operations and is rejected.
        const QJsonArray both{
            QJsonObject{{u"verify"_s, name},
                        {u"delete"_s, name},
                        {u"currentDocument"_s, QJsonObject{{u"exists"_s, true}}}}};
        QCOMPARE(commit(both).errorStatus(), u"INVALID_ARGUMENT"_s);
    }

    // Two desks: one reads a price and sells at it, the other changes the price meanwhile.
    void transactionVerifiesWhatItOnlyRead() {
        // The price both desks start from.
        QCOMPARE(patch(itemPath(u"price"_s), {{u"v"_s, integer(u"100"_s)}}).status, 200);
        // A second administrator of the same gym. Its token makes a write from outside the
        // transaction.
        const auto otherDesk = m_services->createAdmin(u"desk2@example.com"_s, {gym});
        const auto begin =
            m_services->request("POST", m_services->documentUrl({}, u"beginTransaction"_s),
                                QJsonObject(), m_admin.idToken);
        const QString transaction = begin.object().value("transaction"_L1).toString();
        // The price is read within the transaction, so the service records this read for the
        // commit.
        const auto read = m_services->request(
            "POST", m_services->documentUrl({}, u"batchGet"_s),
            QJsonObject{
                {u"documents"_s, QJsonArray{m_services->documentName(itemPath(u"price"_s))}},
                {u"transaction"_s, transaction}},
            m_admin.idToken);
        // The read document supplies both the name and the updateTime the verify below checks.
        const QJsonObject price = read.array()[0].toObject().value("found"_L1).toObject();
        QCOMPARE(price.value("fields"_L1).toObject().value("v"_L1).toObject(), integer(u"100"_s));

        // A plain PATCH without a transaction, which moves the price to 150.
        QUrl url = m_services->documentUrl(itemPath(u"price"_s));
        QCOMPARE(m_services
                     ->request("PATCH", url, documentBody({{u"v"_s, integer(u"150"_s)}}),
                               otherDesk.idToken)
                     .status,
                 200);

        // Commits a verify of the price as it was read and the sale at that price, within the
        // transaction.
        const auto sold = m_services->request(
            "POST", m_services->documentUrl({}, u"commit"_s),
            QJsonObject{
                {u"transaction"_s, transaction},
                {u"writes"_s,
                 QJsonArray{
                     QJsonObject{{u"verify"_s, price.value("name"_L1)},
                                 {u"currentDocument"_s,
                                  QJsonObject{{u"updateTime"_s, price.value("updateTime"_L1)}}}},
                     QJsonObject{
                         {u"update"_s,
                          QJsonObject{
                              {u"name"_s, m_services->documentName(itemPath(u"sale"_s))},
                              {u"fields"_s, QJsonObject{{u"total"_s, integer(u"100"_s)}}}}}}}}},
            m_admin.idToken);
        // The read inside the transaction makes this contention (ABORTED); without the
        // transaction the verify alone refuses it.
        QCOMPARE(sold.status, 409);
        // The sale document was not created by the aborted commit.
        QCOMPARE(sold.errorStatus(), u"ABORTED"_s);
        QCOMPARE(get(itemPath(u"sale"_s)).status, 404);
    }

    // Checks that stored documents, their metadata and issued tokens survive a restart of the
    // service.
    void restartKeepsData() {
        const auto written = patch(itemPath(u"kept"_s), {{u"v"_s, str(u"x"_s)}});
        QCOMPARE(written.status, 200);
        // restart() is expected to keep the data folder, which the checks below read back from.
        QVERIFY2(m_services->restart(), qPrintable(m_services->errorString()));
        // Tokens stay valid: the signing key lives in the data folder.
        const auto read = get(itemPath(u"kept"_s));
        QCOMPARE(read.status, 200);
        // The updateTime is kept as stored, not rewritten on reload.
        QCOMPARE(read.object().value("updateTime"_L1), written.object().value("updateTime"_L1));
        QCOMPARE(read.object().value("fields"_L1).toObject(),
                 written.object().value("fields"_L1).toObject());
    }
};

// Runs the tests under a QCoreApplication, since they need an event loop but no GUI.
QTEST_GUILESS_MAIN(TestFirestoreConformance)
#include "tst_firestore_conformance.moc"
