#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/json/date_only_converter.h"
#include "core/json/date_time.h"
#include "core/json/iso8601_text_converter.h"
#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentArray;
using tavrix::platform::DocumentData;
using tavrix::platform::DocumentValue;
using tavrix::platform::Timestamp;

namespace {

// QJsonDocument's top level must be an array or an object, so a lone value is wrapped in an array
// and taken out again. For example, "null" becomes "[null]" and yields a null value.
QJsonValue jsonValue(const QByteArray &text) {
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// These helpers dereference the optional from fromParts, so they must only be given parts inside
// the stored range.
DateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0, int us = 0) {
    return *DateTime::fromParts(false, y, m, d, h, min, s, ms, us);
}

DateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0, int us = 0) {
    return *DateTime::fromParts(true, y, m, d, h, min, s, ms, us);
}

enum class Colour { Red, DeepBlue };
// Both functions take an unused Colour argument so the layer can find them for that type. The
// names follow enumerator order, and the type name appears in toString as "Colour.red".
constexpr auto jsonEnumNames(Colour) {
    return std::array{QStringView(u"red"), QStringView(u"deepBlue")};
}
constexpr QStringView jsonEnumTypeName(Colour) {
    return u"Colour";
}

// A record exercising every kind of field the layer offers.
struct Sample : JsonRecordBase<Sample> {
    QString id;
    std::optional<qint64> count;
    std::optional<double> ratio;
    std::optional<bool> active;
    std::optional<DateTime> seen;
    std::optional<DateTime> born;
    std::optional<QList<QJsonObject>> notes;
    std::optional<QList<qint64>> codes;
    // Not optional and given no default, so a missing or unknown colour fails the read.
    Colour colour = Colour::Red;
    // 5 is both the member's start value and the default passed to jsonField; a record read
    // without "group" holds 5.
    qint64 group = 5;

    static constexpr QStringView jsonName = u"Sample";
    static auto jsonFields() {
        using R = Sample;
        // toString prints the fields in tuple order. The seen and born fields use explicit
        // converters: a timestamp or null, and a date alone.
        return std::tuple{
            jsonField(u"id"_s, &R::id),
            jsonField(u"count"_s, &R::count),
            jsonField(u"ratio"_s, &R::ratio),
            jsonField(u"active"_s, &R::active),
            jsonField<TimestampOrNullConverter>(u"seen"_s, &R::seen),
            jsonField<DateOnlyConverter>(u"born"_s, &R::born),
            jsonField(u"notes"_s, &R::notes),
            jsonField(u"codes"_s, &R::codes),
            jsonField(u"colour"_s, &R::colour),
            jsonField(u"group"_s, &R::group, 5),
        };
    }
    // Defaulted equality compares every field, so a DateTime's zone and microseconds take part.
    bool operator==(const Sample &) const = default;
};

struct Holder : JsonRecordBase<Holder> {
    std::optional<Sample> sample;
    std::optional<QList<Sample>> samples;

    static constexpr QStringView jsonName = u"Holder";
    static auto jsonFields() {
        // Nested records are read through their own fields, and their errors gain the outer
        // field's name in front.
        return std::tuple{jsonField(u"sample"_s, &Holder::sample),
                          jsonField(u"samples"_s, &Holder::samples)};
    }
    bool operator==(const Holder &) const = default;
};

// Malformed text gives an empty object, since QJsonDocument::fromJson returns a null document on a
// parse error.
QJsonObject object(const QByteArray &text) {
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestJsonLayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A zone with daylight saving time, so local and UTC differ and local midnight matters.
        qputenv("TZ", "Europe/Bucharest");
    }

    void iso8601Parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<std::optional<DateTime>>("expected");
        // Text with milliseconds and Z reads as UTC.
        QTest::newRow("utc with millis")
            << u"2025-03-07T10:15:00.000Z"_s << true << std::optional(utc(2025, 3, 7, 10, 15));
        // A blank may stand for T, and text without a zone reads as local time.
        QTest::newRow("blank instead of T, local")
            << u"2025-03-07 10:15:00"_s << true << std::optional(local(2025, 3, 7, 10, 15));
        QTest::newRow("date alone is local midnight")
            << u"2025-03-07"_s << true << std::optional(local(2025, 3, 7));
        // Of seven fraction digits, the first six give 123 ms and 456 µs and the seventh is
        // dropped.
        QTest::newRow("six fraction digits kept, more ignored")
            << u"2025-03-07T10:15:00.1234567Z"_s << true
            << std::optional(utc(2025, 3, 7, 10, 15, 0, 123, 456));
        // 12:15 at +02:00 is 10:15 UTC; text with an offset yields a UTC instant.
        QTest::newRow("offset gives utc")
            << u"2025-03-07T12:15+02:00"_s << true << std::optional(utc(2025, 3, 7, 10, 15));
        QTest::newRow("basic form")
            << u"20250307T101500Z"_s << true << std::optional(utc(2025, 3, 7, 10, 15));
        // Month 13 of 2024 rolls over to January 2025 rather than failing.
        QTest::newRow("month 13 rolls over")
            << u"2024-13-01"_s << true << std::optional(local(2025, 1, 1));
        // Text that is not an ISO date still succeeds, with an empty optional rather than an
        // error; the next rows do the same.
        QTest::newRow("day first") << u"07-03-2025"_s << true << std::optional<DateTime>();
        QTest::newRow("words") << u"yesterday"_s << true << std::optional<DateTime>();
        QTest::newRow("trailing text")
            << u"2025-03-07T10:15:00Zx"_s << true << std::optional<DateTime>();
        QTest::newRow("digits of another script")
            << u"٢٠٢٥-03-07"_s << true << std::optional<DateTime>();
        // The bounds themselves are accepted: the first instant of year 1 and the last microsecond
        // of 9999.
        QTest::newRow("first instant stored")
            << u"0001-01-01T00:00:00Z"_s << true << std::optional(utc(1, 1, 1));
        QTest::newRow("last microsecond stored")
            << u"9999-12-31T23:59:59.999999Z"_s << true
            << std::optional(utc(9999, 12, 31, 23, 59, 59, 999, 999));
        // Dates the database cannot hold are refused, not read as no date.
        QTest::newRow("ten digits: the year 374000")
            << u"3740000101"_s << false << std::optional<DateTime>();
        // Years longer than four digits are refused, whether written plainly or in the signed
        // six-digit form.
        QTest::newRow("five-digit year") << u"10000-01-01"_s << false << std::optional<DateTime>();
        QTest::newRow("six-digit year with a sign")
            << u"+002025-03-07"_s << false << std::optional<DateTime>();
        QTest::newRow("year 0") << u"0000-06-01T00:00:00Z"_s << false << std::optional<DateTime>();
        // Applying -01:00 to 23:59:59 on the last day of 9999 lands in year 10000 UTC, so the
        // range is checked after the offset is applied.
        QTest::newRow("offset carries past 9999")
            << u"9999-12-31T23:59:59-01:00"_s << false << std::optional<DateTime>();
        // 00:30 at +01:00 is 23:30 UTC on the day before year 1 begins, which lies below the
        // range.
        QTest::newRow("offset carries before year 1")
            << u"0001-01-01T00:30:00+01:00"_s << false << std::optional<DateTime>();
    }
    void iso8601Parsing() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(std::optional<DateTime>, expected);
        const auto parsed = DateTime::parseIso8601(text);
        // hasValue separates refused text from text read as no date; only refusals carry an error.
        QCOMPARE(parsed.hasValue(), reads);
        if (reads)
            QCOMPARE(parsed.value(), expected);
        else
            QCOMPARE(parsed.error().kind, AppError::Kind::BadData);
    }

    // The accepted range holds for every way of making a date-time from parts or a count.
    void dateTimesKeepToTheStoredRange() {
        // Parts that lead past either end of the range give an empty optional, and so do very
        // large parts such as a billion days.
        QVERIFY(!DateTime::fromParts(true, 10000, 1, 1));
        QVERIFY(!DateTime::fromParts(true, 0, 12, 31, 23, 59, 59, 999, 999));
        QVERIFY(!DateTime::fromParts(true, 400'000, 1, 1));
        QVERIFY(!DateTime::fromParts(false, 1'000'000'000, 1, 1));
        QVERIFY(!DateTime::fromParts(true, 2025, 1, 1'000'000'000));
        QVERIFY(DateTime::fromParts(true, 9999, 12, 31, 23, 59, 59, 999, 999));
        QVERIFY(DateTime::fromParts(true, 10000, 0, 1)); // month 0 rolls back into 9999
        // Millisecond counts are bounded the same way, and the qint64 extremes are refused.
        QVERIFY(!DateTime::fromMillisecondsSinceEpoch(std::numeric_limits<qint64>::max()));
        QVERIFY(!DateTime::fromMillisecondsSinceEpoch(std::numeric_limits<qint64>::min()));
        // This is the first millisecond after the last one stored, so it is refused. One less is
        // kept, with its microseconds equal to the milliseconds times 1000.
        QVERIFY(!DateTime::fromMillisecondsSinceEpoch(253'402'300'800'000));
        QCOMPARE(DateTime::fromMillisecondsSinceEpoch(253'402'300'799'999)->microsecondsSinceEpoch,
                 253'402'300'799'999'000);
        // One millisecond before 0001-01-01T00:00Z is refused too.
        QVERIFY(!DateTime::fromMillisecondsSinceEpoch(-62'135'596'800'001));
    }

    void dateTimeTexts() {
        // UTC text ends in Z and shows at least three fraction digits, while local text has no
        // zone mark.
        QCOMPARE(utc(2025, 3, 7, 10, 15).toIso8601String(), u"2025-03-07T10:15:00.000Z"_s);
        QCOMPARE(local(2025, 3, 7, 10, 15).toIso8601String(), u"2025-03-07T10:15:00.000"_s);
        // Non-zero microseconds widen the fraction to six digits, so 2 ms and 3 µs print as
        // .002003.
        QCOMPARE(local(2025, 3, 7, 10, 15, 1, 2, 3).toIso8601String(),
                 u"2025-03-07T10:15:01.002003"_s);
        // toString puts a blank where the ISO form has T.
        QCOMPARE(utc(2025, 3, 7, 10, 15).toString(), u"2025-03-07 10:15:00.000Z"_s);
        // Before the epoch the fraction still counts forward within its second.
        QCOMPARE(DateTime::fromMicrosecondsSinceEpoch(-1, true).toIso8601String(),
                 u"1969-12-31T23:59:59.999999Z"_s);
    }

    void dateTimeEqualityKeepsZoneAndMicroseconds() {
        const DateTime instant = local(2025, 3, 7, 10, 15);
        // Equality compares the zone as well as the instant: the same moment in local and in UTC
        // form differs, and converting back restores equality.
        QVERIFY(instant != instant.toUtc());
        QCOMPARE(instant.toUtc().toLocal(), instant);
        QVERIFY(instant !=
                DateTime::fromMicrosecondsSinceEpoch(instant.microsecondsSinceEpoch + 1, false));
        // The hash also changes with the zone, as equality does.
        QVERIFY(qHash(instant) != qHash(instant.toUtc()));
    }

    void timestampConverterReadsJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<std::optional<DateTime>>("expected");
        const auto millis = [](qint64 ms) {
            return std::optional(*DateTime::fromMillisecondsSinceEpoch(ms));
        };
        QTest::newRow("null") << "null"_ba << true << std::optional<DateTime>();
        // 1,500,000 ns is 1.5 ms, which rounds half away from zero to 2, giving 10,002 ms.
        QTest::newRow("1.5 ms rounds to 2")
            << R"({"_seconds": 10, "_nanoseconds": 1500000})"_ba << true << millis(10'002);
        QTest::newRow("2.5 ms rounds away from zero")
            << R"({"_seconds": 10, "_nanoseconds": 2500000})"_ba << true << millis(10'003);
        // -1.5 ms rounds to -2, so 10 s becomes 9,998 ms.
        QTest::newRow("negative nanoseconds")
            << R"({"_seconds": 10, "_nanoseconds": -1500000})"_ba << true << millis(9'998);
        // Without _nanoseconds the object reads as no date, not as an error.
        QTest::newRow("only seconds")
            << R"({"_seconds": 10})"_ba << true << std::optional<DateTime>();
        // Seconds that are present but have the wrong type, a fraction or text, are errors.
        QTest::newRow("fractional seconds")
            << R"({"_seconds": 1.5, "_nanoseconds": 0})"_ba << false << std::optional<DateTime>();
        QTest::newRow("seconds as text")
            << R"({"_seconds": "10", "_nanoseconds": 0})"_ba << false << std::optional<DateTime>();
        QTest::newRow("out of range") << R"({"_seconds": 9000000000000000, "_nanoseconds": 0})"_ba
                                      << false << std::optional<DateTime>();
        QTest::newRow("one second into the year 10000")
            << R"({"_seconds": 253402300800, "_nanoseconds": 0})"_ba << false
            << std::optional<DateTime>();
        // 1,000,000,000 ns carries a whole second and reaches the same refused instant.
        QTest::newRow("nanoseconds carrying into the year 10000")
            << R"({"_seconds": 253402300799, "_nanoseconds": 1000000000})"_ba << false
            << std::optional<DateTime>();
        QTest::newRow("last millisecond stored")
            << R"({"_seconds": 253402300799, "_nanoseconds": 999000000})"_ba << true
            << millis(253'402'300'799'999);
        // Text goes through the ISO parser: its range refusals become read errors, and text that
        // is no date reads as null.
        QTest::newRow("text of the year 374000")
            << R"("3740000101")"_ba << false << std::optional<DateTime>();
        QTest::newRow("text with a five-digit year")
            << R"("10000-01-01T00:00:00Z")"_ba << false << std::optional<DateTime>();
        QTest::newRow("date text")
            << R"("2025-03-07T10:15:00.000Z")"_ba << true << std::optional(utc(2025, 3, 7, 10, 15));
        QTest::newRow("text that is no date")
            << R"("soon")"_ba << true << std::optional<DateTime>();
        // A bare number or a list matches neither form and reads as no date.
        QTest::newRow("number") << "1741342500000"_ba << true << std::optional<DateTime>();
        QTest::newRow("list") << "[1, 2]"_ba << true << std::optional<DateTime>();
    }
    void timestampConverterReadsJson() {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(std::optional<DateTime>, expected);
        const auto read = TimestampOrNullConverter::fromJson(jsonValue(json));
        QCOMPARE(read.hasValue(), reads);
        if (reads)
            QCOMPARE(read.value(), expected);
        else
            QCOMPARE(read.error().kind, AppError::Kind::BadData);
    }

    void timestampConverterReadsDocuments() {
        // A database timestamp keeps its microseconds and reads as local.
        const auto fromTimestamp =
            TimestampOrNullConverter::fromDocument(Timestamp{1'741'342'500, 123'456'789});
        QVERIFY(fromTimestamp);
        // 123,456,789 ns keeps 123,456 µs; the last 789 ns are dropped, not rounded.
        QCOMPARE(fromTimestamp.value(),
                 DateTime::fromMicrosecondsSinceEpoch(1'741'342'500'123'456, false));

        // A map with the timestamp keys reads like the JSON object, with the same rounding: 1.5 ms
        // adds 2.
        const auto fromMap = TimestampOrNullConverter::fromDocument(
            DocumentData{{u"_seconds"_s, qint64(10)}, {u"_nanoseconds"_s, 1'500'000}});
        QVERIFY(fromMap);
        QCOMPARE(fromMap.value(), DateTime::fromMillisecondsSinceEpoch(10'002));
        // The smallest qint64 count of seconds is refused.
        const auto fromSmallestSeconds = TimestampOrNullConverter::fromDocument(DocumentData{
            {u"_seconds"_s, std::numeric_limits<qint64>::min()}, {u"_nanoseconds"_s, 0}});
        QVERIFY(!fromSmallestSeconds);

        // A document string goes through the ISO parser, and a date alone becomes local midnight.
        const auto fromText = TimestampOrNullConverter::fromDocument(u"2025-03-07"_s);
        QVERIFY(fromText);
        QCOMPARE(fromText.value(), local(2025, 3, 7));

        // A timestamp made in memory may lie anywhere; the reader keeps to the stored range.
        for (const Timestamp outside :
             {Timestamp{std::numeric_limits<qint64>::max(), 0},
              Timestamp{std::numeric_limits<qint64>::min(), 0}, Timestamp{253'402'300'800, 0}}) {
            const auto refused = TimestampOrNullConverter::fromDocument(outside);
            QVERIFY(!refused);
            QCOMPARE(refused.error().kind, AppError::Kind::BadData);
        }
    }

    void timestampConverterWrites() {
        // No date writes as JSON null and as an empty DocumentValue.
        QCOMPARE(TimestampOrNullConverter::toJson(std::nullopt), QJsonValue(QJsonValue::Null));
        QCOMPARE(TimestampOrNullConverter::toDocument(std::nullopt), DocumentValue());
        const DateTime moment = DateTime::fromMicrosecondsSinceEpoch(1'741'342'500'123'456);
        // Microseconds are written as nanoseconds times 1000, in the document form and in the JSON
        // form alike.
        QCOMPARE(TimestampOrNullConverter::toDocument(moment),
                 DocumentValue(Timestamp{1'741'342'500, 123'456'000}));
        QCOMPARE(TimestampOrNullConverter::toJson(moment).toObject(),
                 object(R"({"_seconds": 1741342500, "_nanoseconds": 123456000})"));
        // Before the epoch the nanoseconds stay positive, as the database keeps them.
        QCOMPARE(TimestampOrNullConverter::toTimestamp(DateTime::fromMicrosecondsSinceEpoch(-1)),
                 std::optional(Timestamp{-1, 999'999'000}));
    }

    void dateOnlyConverter_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<std::optional<DateTime>>("expected");
        // Only the date is kept, as a local midnight.
        QTest::newRow("date-time text gives its date")
            << R"("2025-03-07T10:00:00Z")"_ba << true << std::optional(local(2025, 3, 7));
        // A time close to midnight does not move the day.
        QTest::newRow("date of birth with a time")
            << R"("1990-05-07T23:30:00.000")"_ba << true << std::optional(local(1990, 5, 7));
        // Other date orders and separators read as no date, not as errors.
        QTest::newRow("day first") << R"("07-03-2025")"_ba << true << std::optional<DateTime>();
        QTest::newRow("dots") << R"("07.05.1990")"_ba << true << std::optional<DateTime>();
        // Month 13 rolls over here too, so 2025-13-01 becomes 1 January 2026.
        QTest::newRow("month 13") << R"("2025-13-01")"_ba << true
                                  << std::optional(local(2026, 1, 1));
        QTest::newRow("null") << "null"_ba << true << std::optional<DateTime>();
        // A number is an error here, whereas the timestamp converter reads one as no date.
        QTest::newRow("number") << "20250307"_ba << false << std::optional<DateTime>();
        QTest::newRow("year 0") << R"("0000-06-01")"_ba << false << std::optional<DateTime>();
        // Unlike the ISO parser, this converter reads a five-digit year as no date, while year 0
        // is still an error.
        QTest::newRow("five-digit year")
            << R"("10000-01-01")"_ba << true << std::optional<DateTime>();
    }
    void dateOnlyConverter() {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QFETCH(std::optional<DateTime>, expected);
        const auto read = DateOnlyConverter::fromJson(jsonValue(json));
        QCOMPARE(read.hasValue(), reads);
        if (reads)
            QCOMPARE(read.value(), expected);
    }

    void dateOnlyConverterWritesTheDay() {
        // Writing keeps only the local day and drops the time.
        QCOMPARE(DateOnlyConverter::toJson(local(2025, 1, 5, 18, 30)), QJsonValue(u"2025-01-05"_s));
        QCOMPARE(DateOnlyConverter::toJson(std::nullopt), QJsonValue(QJsonValue::Null));
        // Years below 1000 are padded with zeros to four digits.
        QCOMPARE(DateOnlyConverter::toText(local(987, 11, 30)), u"0987-11-30"_s);
    }

    void isoTextConverterFailsOnBadText() {
        // Text that is no date, text out of range and non-text values all fail, while a null value
        // reads as no date.
        QVERIFY(!Iso8601TextConverter::read(QJsonValue(u"not a date"_s)));
        QVERIFY(!Iso8601TextConverter::read(QJsonValue(u"+012345-01-01T00:00:00.000Z"_s)));
        QVERIFY(!Iso8601TextConverter::read(QJsonValue(42)));
        QCOMPARE(Iso8601TextConverter::read(QJsonValue()).value(), std::nullopt);
    }

    void recordRoundTripWritesEveryKey() {
        // Every field is given, including a list with the integral float 4.0, so both round trips
        // pass through each converter.
        const QJsonObject json = object(R"({"id": "a", "count": 3, "ratio": 0.5, "active": true,
            "seen": {"_seconds": 10, "_nanoseconds": 0}, "born": "1990-05-07",
            "notes": [{"b": 1, "a": [true]}], "codes": [3, 4.0], "colour": "deepBlue",
            "group": 2})");
        const auto sample = Sample::fromJson(json);
        QVERIFY2(sample, qPrintable(sample ? QString() : sample.error().message));
        // 4.0 reads as the integer 4.
        QCOMPARE(sample->codes, std::optional(QList<qint64>{3, 4}));
        QCOMPARE(sample->colour, Colour::DeepBlue);
        // The JSON form and the document form must each give back an equal record.
        QCOMPARE(Sample::fromJson(sample->toJson()).value(), sample.value());
        QCOMPARE(Sample::fromDocument(sample->toDocument()).value(), sample.value());

        // Only the required fields are given, yet toJson writes all 10 keys, with null for empty
        // optionals and 5 for group.
        const QJsonObject empty =
            Sample::fromJson(object(R"({"id": "x", "colour": "red"})"))->toJson();
        QCOMPARE(empty.keys().size(), 10);
        for (const QString &key :
             {u"count"_s, u"ratio"_s, u"active"_s, u"seen"_s, u"born"_s, u"notes"_s, u"codes"_s})
            QVERIFY2(empty.value(key).isNull(), qPrintable(key));
        QCOMPARE(empty.value(u"group"_s), QJsonValue(5));
    }

    void recordReadFailures_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("where");
        // Each message starts with "Record: field", and list faults add the element index, as in
        // "Sample: notes: [1]" for the second element.
        QTest::newRow("missing required text") << R"({"colour": "red"})"_ba << u"Sample: id"_s;
        QTest::newRow("null required text")
            << R"({"id": null, "colour": "red"})"_ba << u"Sample: id"_s;
        // Enumeration names must match exactly, so "Red" does not match "red".
        QTest::newRow("unknown enumeration name")
            << R"({"id": "a", "colour": "Red"})"_ba << u"Sample: colour"_s;
        QTest::newRow("missing enumeration") << R"({"id": "a"})"_ba << u"Sample: colour"_s;
        QTest::newRow("text for a number")
            << R"({"id": "a", "colour": "red", "count": "3"})"_ba << u"Sample: count"_s;
        // A flag takes only true or false, not 1.
        QTest::newRow("number for a flag")
            << R"({"id": "a", "colour": "red", "active": 1})"_ba << u"Sample: active"_s;
        QTest::newRow("list element not an object")
            << R"({"id": "a", "colour": "red", "notes": [{}, 3]})"_ba << u"Sample: notes: [1]"_s;
        QTest::newRow("list element not a number")
            << R"({"id": "a", "colour": "red", "codes": [1, "2"]})"_ba << u"Sample: codes: [1]"_s;
        QTest::newRow("object for a list")
            << R"({"id": "a", "colour": "red", "codes": {}})"_ba << u"Sample: codes"_s;
        // A converter's error carries the field's path like any other error.
        QTest::newRow("bad timestamp")
            << R"({"id": "a", "colour": "red", "seen": {"_seconds": 0.5, "_nanoseconds": 0}})"_ba
            << u"Sample: seen"_s;
        QTest::newRow("number for a date text")
            << R"({"id": "a", "colour": "red", "born": 1990})"_ba << u"Sample: born"_s;
    }
    void recordReadFailures() {
        QFETCH(QByteArray, json);
        QFETCH(QString, where);
        const auto sample = Sample::fromJson(object(json));
        QVERIFY(!sample);
        QCOMPARE(sample.error().kind, AppError::Kind::BadData);
        QVERIFY2(sample.error().message.startsWith(where), qPrintable(sample.error().message));
    }

    // Integer fields take the integral part of a JSON number, so -12.7 gives -12, and double
    // fields take whole numbers, so 45 gives 45.0.
    void numbersTruncateAndWiden() {
        const auto sample = Sample::fromJson(
            object(R"({"id": "a", "colour": "red", "count": -12.7, "ratio": 45})"));
        QVERIFY(sample);
        QCOMPARE(sample->count, std::optional<qint64>(-12));
        QCOMPARE(sample->ratio, std::optional<double>(45.0));
    }

    void documentsReadTimestampsAndNumbers() {
        // A document holds native timestamps where JSON has objects or text.
        DocumentData data{{u"id"_s, u"a"_s},
                          {u"colour"_s, u"red"_s},
                          {u"count"_s, 12.9},
                          {u"seen"_s, Timestamp{1, 500'000}},
                          {u"notes"_s, DocumentArray{DocumentData{{u"at"_s, Timestamp{2, 0}}}}}};
        const auto sample = Sample::fromDocument(data);
        QVERIFY2(sample, qPrintable(sample ? QString() : sample.error().message));
        QCOMPARE(sample->count, std::optional<qint64>(12));
        // 1 s and 500,000 ns make 1,000,500 µs.
        QCOMPARE(sample->seen, std::optional(DateTime::fromMicrosecondsSinceEpoch(1'000'500)));
        // Free-form objects hold a timestamp in the form the timestamp converter reads.
        QCOMPARE(sample->notes->first(), object(R"({"at": {"_seconds": 2, "_nanoseconds": 0}})"));

        data.insert(u"id"_s, Timestamp{1, 0});
        QVERIFY(!Sample::fromDocument(data));
        // Restored so that the loop below fails only on ratio.
        data.insert(u"id"_s, u"a"_s);

        // A document may hold what JSON cannot: no real field takes NaN or an infinity.
        for (const double notFinite :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()}) {
            // Each pass overwrites the same key, so each read sees only one non-finite value.
            data.insert(u"ratio"_s, notFinite);
            const auto refused = Sample::fromDocument(data);
            QVERIFY2(!refused, qPrintable(QString::number(notFinite)));
            QCOMPARE(refused.error().kind, AppError::Kind::BadData);
            QVERIFY2(refused.error().message.startsWith(u"Sample: ratio"_s),
                     qPrintable(refused.error().message));
        }
    }

    void nestedRecordsReadWriteAndCompare() {
        // Nested records round-trip through JSON and compare by value.
        const auto holder = Holder::fromJson(object(
            R"({"sample": {"id": "a", "colour": "red"}, "samples": [{"id": "b", "colour": "red"}]})"));
        QVERIFY(holder);
        QCOMPARE(holder->samples->first().id, u"b"_s);
        QCOMPARE(Holder::fromJson(holder->toJson()).value(), holder.value());

        // A fault inside a list of records gives the full path: outer record, field, index, then
        // the inner field.
        const auto broken = Holder::fromJson(object(R"({"samples": [{"id": "b"}]})"));
        QVERIFY(!broken);
        QVERIFY2(broken.error().message.startsWith(u"Holder: samples: [0]: colour"_s),
                 qPrintable(broken.error().message));
    }

    void equalityHashAndTextForm() {
        // 90 and 90.0, and keys in another order, read to equal records with equal hashes of both
        // kinds.
        const QJsonObject json = object(R"({"id": "a", "colour": "red", "ratio": 90,
            "notes": [{"x": 1, "y": 2}], "seen": "2025-03-07T10:15:00Z"})");
        const Sample a = Sample::fromJson(json).value();
        Sample b = Sample::fromJson(object(R"({"id": "a", "colour": "red", "ratio": 90.0,
            "notes": [{"y": 2, "x": 1}], "seen": "2025-03-07T10:15:00Z"})"))
                       .value();
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(std::hash<Sample>{}(a), std::hash<Sample>{}(b));

        b.notes = QList<QJsonObject>{object(R"({"x": 1, "y": 3})")};
        QVERIFY(a != b);
        // b is made equal again so that only the zone of seen differs below.
        b = a;
        // The same instant in local form is enough to break equality.
        b.seen = a.seen->toLocal();
        QVERIFY(a != b);

        // toString prints fields in jsonFields order, doubles with a decimal point, DateTime in
        // its toString form, enumerations as Type.name and empty optionals as null.
        QCOMPARE(a.toString(),
                 u"Sample(id: a, count: null, ratio: 90.0, active: null, seen: 2025-03-07 "
                 "10:15:00.000Z, born: null, notes: [{x: 1, y: 2}], codes: null, colour: "
                 "Colour.red, group: 5)"_s);
    }
};

QTEST_GUILESS_MAIN(TestJsonLayer)
#include "tst_json_layer.moc"
