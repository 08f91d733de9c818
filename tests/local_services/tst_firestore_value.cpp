// Field paths, timestamps and transforms of the local Firestore values.

#include "firestore_value.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

class TestFirestoreValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldPaths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("segments"); // empty: malformed
        QTest::newRow("simple") << u"name"_s << QStringList{u"name"_s};
        QTest::newRow("nested") << u"stats.operations"_s
                                << QStringList{u"stats"_s, u"operations"_s};
        QTest::newRow("quoted") << u"`x&y`"_s << QStringList{u"x&y"_s};
        QTest::newRow("quoted with dot") << u"a.`b.c`"_s << QStringList{u"a"_s, u"b.c"_s};
        QTest::newRow("escaped backtick") << u"`bak\\`tik`"_s << QStringList{u"bak`tik"_s};
        QTest::newRow("name pseudo-field") << u"__name__"_s << QStringList{u"__name__"_s};
        QTest::newRow("leading digit unquoted") << u"2024"_s << QStringList();
        QTest::newRow("empty segment") << u"a..b"_s << QStringList();
        QTest::newRow("unclosed quote") << u"`abc"_s << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }
    void fieldPaths() {
        QFETCH(QString, text);
        QFETCH(QStringList, segments);
        const auto parsed = fv::parseFieldPath(text);
        QCOMPARE(parsed.has_value(), !segments.isEmpty());
        if (parsed) {
            QCOMPARE(*parsed, segments);
            QCOMPARE(fv::parseFieldPath(fv::formatFieldPath(*parsed)), parsed);
        }
    }

    void timestamps_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output"); // empty: rejected
        QTest::newRow("whole seconds") << u"2025-03-07T10:15:00Z"_s << u"2025-03-07T10:15:00Z"_s;
        QTest::newRow("milliseconds")
            << u"2025-03-07T10:15:00.120Z"_s << u"2025-03-07T10:15:00.120Z"_s;
        QTest::newRow("nanoseconds truncated")
            << u"2025-03-07T10:15:00.123456789Z"_s << u"2025-03-07T10:15:00.123456Z"_s;
        QTest::newRow("offset") << u"2025-03-07T00:30:00+05:30"_s << u"2025-03-06T19:00:00Z"_s;
        QTest::newRow("before 1970")
            << u"1969-12-31T23:59:59.5Z"_s << u"1969-12-31T23:59:59.500Z"_s;
        QTest::newRow("no zone") << u"2025-03-07T10:15:00"_s << QString();
        QTest::newRow("31 February") << u"2025-02-31T10:15:00Z"_s << QString();
        QTest::newRow("date only") << u"2025-03-07"_s << QString();
    }
    void timestamps() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        const auto micros = fv::parseTimestamp(input);
        QCOMPARE(micros.has_value(), !output.isEmpty());
        if (micros)
            QCOMPARE(fv::formatTimestamp(*micros), output);
    }

    void increments_data() {
        QTest::addColumn<QJsonObject>("current"); // empty: field missing
        QTest::addColumn<QJsonObject>("operand");
        QTest::addColumn<QJsonObject>("result");
        const auto integer = [](qint64 n) { return fv::integerValue(n); };
        const auto real = [](double d) { return QJsonObject{{u"doubleValue"_s, d}}; };
        QTest::newRow("missing field") << QJsonObject() << integer(3) << integer(3);
        QTest::newRow("text field") << fv::stringValue(u"x"_s) << integer(3) << integer(3);
        QTest::newRow("integers") << integer(4) << integer(-6) << integer(-2);
        QTest::newRow("mixed") << integer(4) << real(0.5) << real(4.5);
        QTest::newRow("saturates") << integer(std::numeric_limits<qint64>::max() - 1) << integer(5)
                                   << integer(std::numeric_limits<qint64>::max());
    }
    void increments() {
        QFETCH(QJsonObject, current);
        QFETCH(QJsonObject, operand);
        QFETCH(QJsonObject, result);
        QCOMPARE(fv::increment(current.isEmpty() ? std::nullopt : std::optional(current), operand),
                 result);
    }

    void nestedFields() {
        QJsonObject fields;
        fv::setValueAt(fields, {u"a"_s, u"b"_s}, fv::integerValue(1));
        fv::setValueAt(fields, {u"a"_s, u"c"_s}, fv::stringValue(u"x"_s));
        QCOMPARE(fv::valueAt(fields, {u"a"_s, u"b"_s}), std::optional(fv::integerValue(1)));
        fv::removeValueAt(fields, {u"a"_s, u"b"_s});
        QVERIFY(!fv::valueAt(fields, {u"a"_s, u"b"_s}));
        QCOMPARE(fv::project(fields, {{u"a"_s, u"c"_s}, {u"missing"_s}}), fields);
    }

    void deepNestingIsRefused() {
        QJsonObject value = fv::stringValue(u"leaf"_s);
        for (int i = 0; i < fv::maxDepth + 5; ++i)
            value = QJsonObject{
                {u"mapValue"_s, QJsonObject{{u"fields"_s, QJsonObject{{u"x"_s, value}}}}}};
        QString error;
        QVERIFY(!fv::normalize(value, error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFirestoreValue)
#include "tst_firestore_value.moc"
