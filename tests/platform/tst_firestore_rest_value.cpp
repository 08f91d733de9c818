// Firestore's REST value form as the plug-in and the local services share it: values both ways,
// timestamps, field paths and the bad input a reply or a request may hold.

#include "firestore_rest_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
namespace rest = tavrix::platform::firestore_rest;
using tavrix::platform::DocumentArray;
using tavrix::platform::DocumentData;
using tavrix::platform::DocumentReferenceValue;
using tavrix::platform::DocumentValue;
using tavrix::platform::GeoPoint;
using tavrix::platform::IncrementMarker;
using tavrix::platform::ServerTimestampMarker;
using tavrix::platform::Timestamp;

namespace {

// The database root passed to every encode and used to build document names; a reference is
// encoded as this root, a slash and the document path, as the "reference" row shows.
const QString root = u"projects/p/databases/(default)/documents"_s;

// Parses a JSON literal into its top-level object; QJsonDocument::object() gives an empty object
// when the text is not a JSON object.
QJsonObject parse(const char *json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Data-driven tests of the shared REST value helpers. Each slot ending in `_data` builds rows, and
// Qt Test runs them through the slot of the same name without the suffix.
class TestFirestoreRestValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every value the application stores survives encoding and decoding, in the canonical form
    // the hosted service writes.
    void roundTrip_data() {
        // Each row pairs a value with the JSON object it must encode to. The literal is parsed
        // before the comparison, so its key order and spacing do not matter.
        QTest::addColumn<DocumentValue>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("null") << DocumentValue(nullptr) << QByteArray(R"({"nullValue":null})");
        QTest::newRow("false") << DocumentValue(false) << QByteArray(R"({"booleanValue":false})");
        // 64-bit integers are written as decimal text, and both ends of the qint64 range must come
        // back with every digit.
        QTest::newRow("largest integer as text")
            << DocumentValue(std::numeric_limits<qint64>::max())
            << QByteArray(R"({"integerValue":"9223372036854775807"})");
        QTest::newRow("smallest integer as text")
            << DocumentValue(std::numeric_limits<qint64>::min())
            << QByteArray(R"({"integerValue":"-9223372036854775808"})");
        QTest::newRow("double") << DocumentValue(-0.25) << QByteArray(R"({"doubleValue":-0.25})");
        // NaN and the two infinities have no JSON number form, so they travel inside doubleValue
        // as the strings "NaN", "Infinity" and "-Infinity".
        QTest::newRow("NaN") << DocumentValue(std::numeric_limits<double>::quiet_NaN())
                             << QByteArray(R"({"doubleValue":"NaN"})");
        QTest::newRow("infinity") << DocumentValue(std::numeric_limits<double>::infinity())
                                  << QByteArray(R"({"doubleValue":"Infinity"})");
        QTest::newRow("minus infinity") << DocumentValue(-std::numeric_limits<double>::infinity())
                                        << QByteArray(R"({"doubleValue":"-Infinity"})");
        // The fraction uses the shortest of 9, 6 or 3 digits that holds the nanoseconds. For
        // example, 123456789 keeps nine digits, 123456000 trims to .123456 and 500000000 to .500.
        // Zero nanoseconds drop the fraction.
        QTest::newRow("timestamp with nanoseconds")
            << DocumentValue(Timestamp{1741342500, 123456789})
            << QByteArray(R"({"timestampValue":"2025-03-07T10:15:00.123456789Z"})");
        QTest::newRow("timestamp with microseconds")
            << DocumentValue(Timestamp{1741342500, 123456000})
            << QByteArray(R"({"timestampValue":"2025-03-07T10:15:00.123456Z"})");
        // Negative seconds with positive nanoseconds: {-1, 500000000} is half a second before the
        // epoch, so it prints as the last second before it with .500.
        QTest::newRow("timestamp before 1970")
            << DocumentValue(Timestamp{-1, 500000000})
            << QByteArray(R"({"timestampValue":"1969-12-31T23:59:59.500Z"})");
        // Non-ASCII text, including a character outside the Basic Multilingual Plane, must survive
        // unchanged.
        QTest::newRow("text") << DocumentValue(u"Sală „Nord” 💪"_s)
                              << QByteArray(R"({"stringValue":"Sală „Nord” 💪"})");
        QTest::newRow("bytes") << DocumentValue(QByteArray("\x00\xff\x10", 3))
                               << QByteArray(R"({"bytesValue":"AP8Q"})");
        // A reference holds only the path below the root. Encoding prefixes `root`, and decoding
        // strips the prefix again.
        QTest::newRow("reference")
            << DocumentValue(DocumentReferenceValue{u"gyms/demo/inventory/p1"_s})
            << QByteArray(R"({"referenceValue":)"
                          R"("projects/p/databases/(default)/documents/gyms/demo/inventory/p1"})");
        QTest::newRow("geo point")
            << DocumentValue(GeoPoint{46.77, -23.5})
            << QByteArray(R"({"geoPointValue":{"latitude":46.77,"longitude":-23.5}})");
        // An empty array and an empty map encode with no "values" or "fields" key at all, rather
        // than an empty list or object.
        QTest::newRow("empty array")
            << DocumentValue(DocumentArray{}) << QByteArray(R"({"arrayValue":{}})");
        QTest::newRow("empty map")
            << DocumentValue(DocumentData{}) << QByteArray(R"({"mapValue":{}})");
        // minTimestampSeconds and maxTimestampSeconds bound the encodable range. The text of these
        // rows shows it runs from the first second of year 1 to the last nanosecond of year 9999.
        QTest::newRow("first instant stored")
            << DocumentValue(Timestamp{rest::minTimestampSeconds, 0})
            << QByteArray(R"({"timestampValue":"0001-01-01T00:00:00Z"})");
        QTest::newRow("last instant stored")
            << DocumentValue(Timestamp{rest::maxTimestampSeconds, 999999999})
            << QByteArray(R"({"timestampValue":"9999-12-31T23:59:59.999999999Z"})");
        // Arrays and maps may nest through each other. A null element in an array is kept as
        // nullValue, and the integer 30 inside is written as text.
        QTest::newRow("nested")
            << DocumentValue(DocumentData{
                   {u"plans"_s, DocumentArray{DocumentData{{u"days"_s, 30}}, nullptr}}})
            << QByteArray(R"({"mapValue":{"fields":{"plans":{"arrayValue":{"values":[)"
                          R"({"mapValue":{"fields":{"days":{"integerValue":"30"}}}},)"
                          R"({"nullValue":null}]}}}}})");
    }
    // Every row tests both directions: encode against `root`, check the exact JSON, then decode
    // that JSON and require the original value back.
    void roundTrip() {
        QFETCH(DocumentValue, value);
        QFETCH(QByteArray, json);
        const auto encoded = rest::encodeValue(value, root);
        QVERIFY(encoded.hasValue());
        QCOMPARE(*encoded, QJsonDocument::fromJson(json).object());
        const auto decoded = rest::decodeValue(*encoded);
        // The ternary keeps error() from being read on a success, because QVERIFY2 evaluates its
        // message even when the check passes.
        QVERIFY2(decoded.hasValue(), qPrintable(decoded ? QString() : decoded.error().message));
        QCOMPARE(*decoded, value);
    }

    // What a reader takes beyond the canonical form, and what it refuses with an error.
    void decode_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<DocumentValue>("value");
        // A bad row carries a default DocumentValue that decode() never compares, since it only
        // reads the value when the row is valid.
        const auto ok = [](const char *name, const char *json, DocumentValue value) {
            QTest::newRow(name) << QByteArray(json) << true << value;
        };
        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << DocumentValue();
        };
        // A JSON number is accepted for integerValue too. Text with leading zeros is still
        // decimal, so "007" reads as 7.
        ok("integer as a number", R"({"integerValue": -7})", DocumentValue(qint64(-7)));
        ok("integer text with leading zero", R"({"integerValue": "007"})", DocumentValue(7));
        // Integer text must be an optional minus followed by digits and must fit in qint64. One
        // past the largest value is refused rather than wrapped.
        bad("integer text with a plus", R"({"integerValue": "+5"})");
        bad("integer text with spaces", R"({"integerValue": " 5"})");
        bad("integer text with a fraction", R"({"integerValue": "1.5"})");
        bad("integer text past 64 bits", R"({"integerValue": "9223372036854775808"})");
        bad("integer number with a fraction", R"({"integerValue": 1.5})");
        bad("integer number rounded on the way", R"({"integerValue": 9007199254740993})");
        bad("integer as a word", R"({"integerValue": "twelve"})");
        bad("integer as a lone minus", R"({"integerValue": "-"})");
        bad("integer as empty text", R"({"integerValue": ""})");
        // A double may come as numeric text or as a whole JSON number, but not as a word or a
        // boolean.
        ok("double as text", R"({"doubleValue": "12.5"})", DocumentValue(12.5));
        ok("whole double", R"({"doubleValue": 3})", DocumentValue(3.0));
        bad("double as a word", R"({"doubleValue": "lots"})");
        bad("double as a boolean", R"({"doubleValue": true})");
        // The offset is subtracted to reach UTC. 00:30 at +05:30 is 19:00 UTC the day before,
        // 54900 seconds below 1741342500, giving 1741287600. The single fraction digit .5 means
        // 500000000 nanoseconds.
        ok("timestamp with an offset", R"({"timestampValue": "2025-03-07T00:30:00.5+05:30"})",
           DocumentValue(Timestamp{1741287600, 500000000}));
        // The T and Z separators are matched in any case.
        ok("timestamp in lower case", R"({"timestampValue": "2025-03-07t10:15:00z"})",
           DocumentValue(Timestamp{1741342500, 0}));
        // A zone is required, the calendar day must exist, offset hours must stay below 24, and
        // the fraction may have at most nine digits.
        bad("timestamp without a zone", R"({"timestampValue": "2025-03-07T10:15:00"})");
        bad("timestamp on 31 February", R"({"timestampValue": "2025-02-31T10:15:00Z"})");
        bad("timestamp with a 24-hour offset",
            R"({"timestampValue": "2025-03-07T10:15:00+24:00"})");
        bad("timestamp with ten fraction digits",
            R"({"timestampValue": "2025-03-07T10:15:00.1234567891Z"})");
        bad("timestamp as a number", R"({"timestampValue": 1741342500})");
        // The range is checked after the offset is applied. 23:59:59 at -23:59 is 23:58:59 UTC the
        // next day, past year 9999. Midnight of year 1 at +01:00 falls an hour before year 1.
        bad("timestamp carried past 9999 by its offset",
            R"({"timestampValue": "9999-12-31T23:59:59-23:59"})");
        bad("timestamp carried before year 1 by its offset",
            R"({"timestampValue": "0001-01-01T00:00:00+01:00"})");
        bad("timestamp with a five-digit year", R"({"timestampValue": "10000-01-01T00:00:00Z"})");
        // Only ASCII digits count, so full-width digits are refused.
        bad("timestamp with non-ASCII digits", R"({"timestampValue": "２０２５-03-07T10:15:00Z"})");
        // Base64 input may omit padding and may use the URL-safe alphabet.
        ok("bytes unpadded", R"({"bytesValue": "aGk"})", DocumentValue(QByteArray("hi")));
        ok("bytes URL-safe", R"({"bytesValue": "-_8"})", DocumentValue(QByteArray("\xfb\xff")));
        // A single base64 character carries six bits, too few for one byte, so that length is
        // refused.
        bad("bytes of impossible length", R"({"bytesValue": "a"})");
        bad("bytes with a space", R"({"bytesValue": "a GVs"})");
        bad("bytes as a number", R"({"bytesValue": 5})");
        // nullValue accepts JSON null or the enum name as text, but not the number 0.
        ok("null by its enum name", R"({"nullValue": "NULL_VALUE"})", DocumentValue(nullptr));
        bad("null as a number", R"({"nullValue": 0})");
        bad("boolean as text", R"({"booleanValue": "true"})");
        bad("text as a number", R"({"stringValue": 12})");
        // A missing coordinate reads as 0. A latitude beyond 90, a text coordinate or a list
        // instead of an object is refused.
        ok("geo point without zero coordinates", R"({"geoPointValue": {"latitude": 10}})",
           DocumentValue(GeoPoint{10, 0}));
        bad("geo point out of range", R"({"geoPointValue": {"latitude": 91}})");
        bad("geo point with a text coordinate", R"({"geoPointValue": {"longitude": "3"}})");
        bad("geo point as a list", R"({"geoPointValue": [1, 2]})");
        // The project and database of a reference are not matched against `root`; only the path
        // after "documents/" is kept. That path must name a document, not a single collection
        // segment, and may not contain "..".
        ok("reference in another database",
           R"({"referenceValue": "projects/x/databases/other/documents/a/b"})",
           DocumentValue(DocumentReferenceValue{u"a/b"_s}));
        bad("reference to a collection",
            R"({"referenceValue": "projects/p/databases/(default)/documents/a"})");
        bad("reference climbing out",
            R"({"referenceValue": "projects/p/databases/(default)/documents/a/.."})");
        bad("reference that is no name", R"({"referenceValue": "a/b"})");
        // Not a raw string: moc 6.4 reads the two slashes in one as a comment.
        bad("reference without a project",
            "{\"referenceValue\": \"projects//databases/(default)/documents/a/b\"}");
        bad("reference with a project of two segments",
            R"({"referenceValue": "projects/p/q/databases/(default)/documents/a/b"})");
        // An empty path after "documents/" names the root, not a document, and is refused.
        bad("reference to the root", R"({"referenceValue": "projects/p/databases/d/documents/"})");
        bad("reference as a number", R"({"referenceValue": 12})");
        // "values": null reads as an empty array. A non-list, or any element that fails to decode,
        // fails the whole array.
        ok("array with null values", R"({"arrayValue": {"values": null}})",
           DocumentValue(DocumentArray{}));
        bad("array values not a list", R"({"arrayValue": {"values": {}}})");
        bad("array with a bad element", R"({"arrayValue": {"values": [{"integerValue": "x"}]}})");
        // An array may not hold another array directly, even an empty one. One wrapped in a map
        // inside the array is accepted, matching the refusal in encodeRefusesWhatIsNoStoredValue.
        bad("array directly in an array", R"({"arrayValue": {"values": [{"arrayValue": {}}]}})");
        ok("array in a map in an array",
           R"({"arrayValue": {"values": [{"mapValue": {"fields": {"a": {"arrayValue": {}}}}}]}})",
           DocumentValue(DocumentArray{
               DocumentValue(DocumentData{{u"a"_s, DocumentValue(DocumentArray{})}})}));
        bad("map fields not an object", R"({"mapValue": {"fields": []}})");
        bad("map with a bad field", R"({"mapValue": {"fields": {"a": {"booleanValue": 1}}}})");
        // A key with an unknown kind is skipped when a known kind sits beside it. An object
        // holding only unknown kinds, or no kind at all, is refused.
        ok("unknown kind beside a known one", R"({"vectorValue": {}, "stringValue": "x"})",
           DocumentValue(u"x"_s));
        bad("unknown kind alone", R"({"colourValue": "red"})");
        bad("no kind at all", R"({})");
    }
    // Every decoding failure must carry the code "internal" and a non-empty message.
    void decode() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(DocumentValue, value);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // Checks the test data itself: each literal must parse as a JSON object before decodeValue
        // sees it.
        QVERIFY(document.isObject());
        const auto decoded = rest::decodeValue(document.object());
        QCOMPARE(decoded.hasValue(), valid);
        if (valid) {
            QCOMPARE(*decoded, value);
        } else {
            QCOMPARE(decoded.error().code, u"internal"_s);
            QVERIFY(!decoded.error().message.isEmpty());
        }
    }

    // decodeFields names the failing field, so "when" must appear in the message. A bare JSON
    // string is no value object. An undefined QJsonValue, as an absent "fields" key gives, decodes
    // to an empty map rather than an error.
    void decodeNamesTheBadField() {
        const auto decoded = rest::decodeFields(parse(R"({"ok": {"nullValue": null},
                                                          "when": {"timestampValue": "soon"}})"));
        QVERIFY(!decoded.hasValue());
        QVERIFY2(decoded.error().message.contains(u"when"_s), qPrintable(decoded.error().message));
        QVERIFY(!rest::decodeValue(QJsonValue(u"text"_s)).hasValue());
        const auto missing = rest::decodeFields(QJsonValue());
        QVERIFY(missing.hasValue() && missing->isEmpty());
    }

    // Values the application can hold but may not store: markers, arrays in arrays, collection
    // references, out-of-range timestamps and ".." paths. Each must be refused with
    // "invalid-argument", even when nested in a map.
    void encodeRefusesWhatIsNoStoredValue_data() {
        QTest::addColumn<DocumentValue>("value");
        // The inner array is wrapped by name: clang reads Array{Array{1}} as a copy of the inner.
        QTest::newRow("array in an array")
            << DocumentValue(DocumentArray{DocumentValue(DocumentArray{1})});
        QTest::newRow("server time in a map")
            << DocumentValue(DocumentData{{u"at"_s, ServerTimestampMarker{}}});
        QTest::newRow("increment") << DocumentValue(IncrementMarker{qint64(1)});
        QTest::newRow("reference to a collection")
            << DocumentValue(DocumentReferenceValue{u"gyms"_s});
        QTest::newRow("timestamp after 9999")
            << DocumentValue(Timestamp{rest::maxTimestampSeconds + 1, 0});
        // 1000000000 nanoseconds make a whole second, so at the last second of the range they
        // carry past it. Likewise -1 nanosecond at the first second falls before it.
        QTest::newRow("nanoseconds carrying past 9999")
            << DocumentValue(Timestamp{rest::maxTimestampSeconds, 1000000000});
        QTest::newRow("timestamp before year 1")
            << DocumentValue(Timestamp{rest::minTimestampSeconds, -1});
        // Both ends of qint64, with nearly a full second of nanoseconds in the same direction,
        // must be refused too.
        QTest::newRow("largest seconds")
            << DocumentValue(Timestamp{std::numeric_limits<qint64>::max(), 999999999});
        QTest::newRow("smallest seconds")
            << DocumentValue(Timestamp{std::numeric_limits<qint64>::min(), -999999999});
        QTest::newRow("out-of-range timestamp in a map")
            << DocumentValue(DocumentData{{u"at"_s, Timestamp{rest::minTimestampSeconds - 1, 0}}});
        QTest::newRow("reference climbing out")
            << DocumentValue(DocumentReferenceValue{u"gyms/../x/y"_s});
    }
    void encodeRefusesWhatIsNoStoredValue() {
        QFETCH(DocumentValue, value);
        const auto encoded = rest::encodeValue(value, root);
        QVERIFY(!encoded.hasValue());
        QCOMPARE(encoded.error().code, u"invalid-argument"_s);
    }

    // A new id must be exactly 20 ASCII letters or digits. documentName joins the root and the
    // path with one slash, and two calls in a row must give different ids.
    void newDocumentIdsNameDocuments() {
        const QString first = rest::newDocumentId();
        QVERIFY2(QRegularExpression(u"^[A-Za-z0-9]{20}$"_s).match(first).hasMatch(),
                 qPrintable(first));
        QCOMPARE(rest::documentName(root, u"gyms/"_s + first), root + u"/gyms/"_s + first);
        QVERIFY(rest::newDocumentId() != first);
    }

    // Each input is parsed and formatted back. Output is always UTC with Z, and an empty expected
    // output means parseTimestamp must return nothing.
    void timestamps_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output"); // empty: rejected
        QTest::newRow("whole seconds") << u"2025-03-07T10:15:00Z"_s << u"2025-03-07T10:15:00Z"_s;
        QTest::newRow("milliseconds")
            << u"2025-03-07T10:15:00.120Z"_s << u"2025-03-07T10:15:00.120Z"_s;
        QTest::newRow("nanoseconds")
            << u"2025-03-07T10:15:00.000000001Z"_s << u"2025-03-07T10:15:00.000000001Z"_s;
        // 23:00 at -01:30 adds an hour and a half, giving 00:30 UTC on the next day.
        QTest::newRow("negative offset")
            << u"2025-03-06T23:00:00-01:30"_s << u"2025-03-07T00:30:00Z"_s;
        // One fraction digit, .5, is written back in the three-digit form .500.
        QTest::newRow("before 1970")
            << u"1969-12-31T23:59:59.5Z"_s << u"1969-12-31T23:59:59.500Z"_s;
        QTest::newRow("first day of year 1")
            << u"0001-01-01T00:00:00Z"_s << u"0001-01-01T00:00:00Z"_s;
        // Offsets move year-1 midnight in or out of range: -01:00 lands an hour later inside it,
        // and +01:00 lands an hour before year 1.
        QTest::newRow("year 1 by a negative offset")
            << u"0001-01-01T00:00:00-01:00"_s << u"0001-01-01T01:00:00Z"_s;
        QTest::newRow("year 1 left by a positive offset")
            << u"0001-01-01T00:00:00+01:00"_s << QString();
        QTest::newRow("last nanosecond of 9999")
            << u"9999-12-31T23:59:59.999999999Z"_s << u"9999-12-31T23:59:59.999999999Z"_s;
        // +23:59 moves 23:59:59 back to 00:00:59 UTC on the same day, which stays inside year
        // 9999.
        QTest::newRow("year 9999 by a positive offset")
            << u"9999-12-31T23:59:59+23:59"_s << u"9999-12-31T00:00:59Z"_s;
        QTest::newRow("year 10000 by a negative offset")
            << u"9999-12-31T23:59:59-23:59"_s << QString();
        // 23:00:00 at -01:00 is midnight starting year 10000, one second after the last whole
        // second allowed.
        QTest::newRow("year 10000 by one second") << u"9999-12-31T23:00:00-01:00"_s << QString();
        QTest::newRow("year 0") << u"0000-12-31T00:00:00Z"_s << QString();
        QTest::newRow("offset minutes past 59") << u"2025-03-07T10:15:00+01:60"_s << QString();
        QTest::newRow("date only") << u"2025-03-07"_s << QString();
        QTest::newRow("trailing text") << u"2025-03-07T10:15:00Z!"_s << QString();
    }
    // Requiring the formatted text to equal `output` ties parseTimestamp and formatTimestamp to
    // one canonical form.
    void timestamps() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        const auto parsed = rest::parseTimestamp(input);
        QCOMPARE(parsed.has_value(), !output.isEmpty());
        if (parsed)
            QCOMPARE(rest::formatTimestamp(*parsed), output);
    }

    // Strict paths allow unquoted names that do not start with a digit, or backtick-quoted names
    // with backslash escapes. Lenient paths take any character in unquoted segments.
    void fieldPaths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<rest::FieldPathSyntax>("syntax");
        QTest::addColumn<QStringList>("segments"); // empty: malformed
        const auto strict = rest::FieldPathSyntax::Strict;
        const auto lenient = rest::FieldPathSyntax::Lenient;
        QTest::newRow("simple") << u"name"_s << strict << QStringList{u"name"_s};
        QTest::newRow("nested") << u"stats.operations"_s << strict
                                << QStringList{u"stats"_s, u"operations"_s};
        QTest::newRow("quoted") << u"`x&y`"_s << strict << QStringList{u"x&y"_s};
        QTest::newRow("quoted with dot") << u"a.`b.c`"_s << strict << QStringList{u"a"_s, u"b.c"_s};
        QTest::newRow("escaped backtick")
            << u"`bak\\`tik`"_s << strict << QStringList{u"bak`tik"_s};
        // A quoted empty name gives one empty segment, while an empty unquoted segment, as in
        // "a..b", makes the path malformed.
        QTest::newRow("quoted empty") << u"``"_s << strict << QStringList{QString()};
        QTest::newRow("name pseudo-field") << u"__name__"_s << strict << QStringList{u"__name__"_s};
        QTest::newRow("strict: leading digit unquoted") << u"2024"_s << strict << QStringList();
        QTest::newRow("strict: text after a quote") << u"`a`b"_s << strict << QStringList();
        QTest::newRow("strict: quote inside a name") << u"a`b`"_s << strict << QStringList();
        QTest::newRow("empty segment") << u"a..b"_s << strict << QStringList();
        // A trailing dot, an unclosed quote, an escape at the end and empty text are malformed in
        // the mode each row names.
        QTest::newRow("trailing dot") << u"a."_s << lenient << QStringList();
        QTest::newRow("unclosed quote") << u"`abc"_s << lenient << QStringList();
        QTest::newRow("escape at the end") << u"`abc\\"_s << strict << QStringList();
        QTest::newRow("empty") << QString() << lenient << QStringList();
        QTest::newRow("lenient: any character")
            << u"field with spaces.2024-01"_s << lenient
            << QStringList{u"field with spaces"_s, u"2024-01"_s};
        QTest::newRow("lenient: quoted dot")
            << u"`a.b`.c"_s << lenient << QStringList{u"a.b"_s, u"c"_s};
    }
    // A path that fails to split must give nothing. A parsed path must survive joinFieldPath and a
    // Strict split, so the join has to quote whatever Lenient accepted, such as spaces or a
    // leading digit.
    void fieldPaths() {
        QFETCH(QString, text);
        QFETCH(rest::FieldPathSyntax, syntax);
        QFETCH(QStringList, segments);
        const auto parsed = rest::splitFieldPath(text, syntax);
        QCOMPARE(parsed.has_value(), !segments.isEmpty());
        if (parsed) {
            QCOMPARE(*parsed, segments);
            // What the plug-in joins, the local services read back.
            const QString joined = rest::joinFieldPath(*parsed);
            QCOMPARE(rest::splitFieldPath(joined, rest::FieldPathSyntax::Strict), parsed);
        }
    }
};

// Runs the slots without a GUI application. The moc include supplies the meta-object for the
// Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestFirestoreRestValue)
#include "tst_firestore_rest_value.moc"
