// Transforms, nested fields and nesting limits of the local Firestore values.

#include "firestore/firestore_index.h"
#include "firestore/firestore_value.h"

#include <QJsonDocument>
#include <QTest>

#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;
namespace fi = tavrix::local_services::firestore_index;

namespace {

// Qt Test cases for the local Firestore value helpers: numeric increments, nested field access,
// update and read masks, index sort keys, field-key listing and the nesting limit. Small helpers
// build `mapValue` and `arrayValue` wrappers and compare byte keys. Each `_data` slot adds rows
// that QTest feeds, one at a time, to the slot of the same name through QFETCH. The sort-key test
// first normalizes every value and then checks that keys and `fv::compare` agree on every ordered
// pair.
int sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders keys as unsigned bytes, like memcmp over the shared prefix, with the shorter key first on
// a tie, and returns only -1, 0 or 1. For example, "ab" against "abc" compares 2 equal bytes, then
// the size difference 2 - 3 gives -1.
int compareKeys(const QByteArray &a, const QByteArray &b) {
    const int c = std::memcmp(a.constData(), b.constData(), std::min(a.size(), b.size()));
    return c != 0 ? sign(c) : sign(int(a.size() - b.size()));
}

// Wraps a fields object as a map value `{"mapValue": {"fields": ...}}`.
QJsonObject map(const QJsonObject &fields) {
    return {{u"mapValue"_s, QJsonObject{{u"fields"_s, fields}}}};
}

// Wraps a list as an array value `{"arrayValue": {"values": ...}}`.
QJsonObject array(const QJsonArray &values) {
    return {{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}};
}

} // namespace

class TestFirestoreValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A text field counts as no number, so its row yields the operand alone. An integer plus a
    // double gives a double (4 + 0.5 = 4.5). An overflowing sum clamps to the largest qint64
    // instead of wrapping: (max - 1) + 5 gives max.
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
        // An empty row object becomes nullopt, so increment sees a missing field rather than an
        // empty value.
        QCOMPARE(fv::increment(current.isEmpty() ? std::nullopt : std::optional(current), operand),
                 result);
    }

    // Both setValueAt calls build the map under "a" on demand. After a.b is removed only a.c is
    // left, so projecting a.c plus an absent path must return the whole object unchanged.
    void nestedFields() {
        QJsonObject fields;
        fv::setValueAt(fields, {u"a"_s, u"b"_s}, fv::integerValue(1));
        fv::setValueAt(fields, {u"a"_s, u"c"_s}, fv::stringValue(u"x"_s));
        QCOMPARE(fv::valueAt(fields, {u"a"_s, u"b"_s}), std::optional(fv::integerValue(1)));
        fv::removeValueAt(fields, {u"a"_s, u"b"_s});
        QVERIFY(!fv::valueAt(fields, {u"a"_s, u"b"_s}));
        QCOMPARE(fv::project(fields, {{u"a"_s, u"c"_s}, {u"missing"_s}}), fields);
    }

    // An update mask applied at once leaves what its paths applied one after another leave, and
    // a read mask keeps what they name.
    void masksApplyAsPathByPath_data() {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QJsonObject>("given");
        QTest::addColumn<QStringList>("paths"); // dotted
        const QJsonObject one = fv::integerValue(1);
        const QJsonObject two = fv::integerValue(2);
        const QJsonObject text = fv::stringValue(u"x"_s);
        // "t" holds text and "n" holds two levels of maps, so rows can reach paths that run
        // through a non-map and through nested maps.
        const QJsonObject stored{{u"a"_s, map({{u"b"_s, one}, {u"c"_s, one}, {u"d"_s, one}})},
                                 {u"t"_s, text},
                                 {u"n"_s, map({{u"m"_s, map({{u"k"_s, one}})}})}};
        const QJsonObject given{{u"a"_s, map({{u"b"_s, two}, {u"e"_s, two}})},
                                {u"t"_s, map({{u"u"_s, two}})},
                                {u"n"_s, map({{u"m"_s, map({{u"j"_s, two}})}})},
                                {u"z"_s, two}};
        // Paths are given out of order and mix setting, adding and removing, so the order of
        // application is part of what is checked.
        QTest::newRow("fields of one map set, added and removed")
            << stored << given << QStringList{u"a.b"_s, u"a.e"_s, u"a.c"_s};
        QTest::newRow("every field of a map removed")
            << stored << given << QStringList{u"a.c"_s, u"a.d"_s, u"a.x"_s, u"a.b"_s};
        // With empty given fields, every path is a removal, here below a text value.
        QTest::newRow("removals below a text") << stored << QJsonObject() << QStringList{u"t.u"_s};
        QTest::newRow("a text replaced by a map") << stored << given << QStringList{u"t.u"_s};
        QTest::newRow("removals below nothing")
            << stored << QJsonObject() << QStringList{u"q.r"_s, u"q.s.t"_s};
        // A whole-field path between two paths below it checks that a later path still applies
        // inside the field the earlier path replaced.
        QTest::newRow("a whole field and a path below it")
            << stored << given << QStringList{u"a.c"_s, u"a"_s, u"a.b"_s};
        QTest::newRow("a whole field the given fields lack, and one below it")
            << stored << QJsonObject() << QStringList{u"a.b"_s, u"a"_s};
        QTest::newRow("two levels down")
            << stored << given << QStringList{u"n.m.j"_s, u"n.m.k"_s, u"z"_s, u"n.p"_s};
        QTest::newRow("into nothing stored")
            << QJsonObject() << given << QStringList{u"a.b"_s, u"n.m.j"_s, u"t.u"_s};
    }
    // This is the reference behaviour. Each path in turn is copied from the given fields if
    // present there, or removed from the stored copy otherwise. applyMask must leave the same
    // result, and project must keep only the paths present in the given fields.
    void masksApplyAsPathByPath() {
        QFETCH(QJsonObject, stored);
        QFETCH(QJsonObject, given);
        QFETCH(QStringList, paths);
        QList<QStringList> split;
        // A plain split on '.' means these test paths contain no quoted segments.
        for (const QString &path : paths)
            split.append(path.split(u'.'));
        QJsonObject pathByPath = stored;
        QJsonObject projected;
        for (const QStringList &path : split) {
            if (const auto value = fv::valueAt(given, path)) {
                fv::setValueAt(pathByPath, path, *value);
                fv::setValueAt(projected, path, *value);
            } else {
                fv::removeValueAt(pathByPath, path);
            }
        }
        QJsonObject atOnce = stored;
        fv::applyMask(atOnce, given, split);
        QCOMPARE(atOnce, pathByPath);
        QCOMPARE(fv::project(given, split), projected);
    }

    // SQLite orders and filters by the keys alone, so their byte order must be the values' order
    // for every pair, across types and at the edges of each type.
    void sortKeysOrderAsValuesDo() {
        const QJsonObject text = fv::stringValue(u"a"_s);
        QList<QJsonObject> raw{
            fv::nullValue(),
            {{u"booleanValue"_s, false}},
            {{u"booleanValue"_s, true}},
            {{u"doubleValue"_s, u"NaN"_s}},
            {{u"doubleValue"_s, u"-Infinity"_s}},
            fv::integerValue(std::numeric_limits<qint64>::min()),
            {{u"doubleValue"_s, -9223372036854775808.0}},
            fv::integerValue(-9007199254740993),
            {{u"doubleValue"_s, -9007199254740992.0}},
            fv::integerValue(-1),
            {{u"doubleValue"_s, -0.5}},
            {{u"doubleValue"_s, -0.0}},
            fv::integerValue(0),
            {{u"doubleValue"_s, 5e-324}},
            {{u"doubleValue"_s, 1.0}},
            fv::integerValue(1),
            {{u"doubleValue"_s, 1.5}},
            fv::integerValue(9007199254740992),
            {{u"doubleValue"_s, 9007199254740992.0}},
            fv::integerValue(9007199254740993),
            fv::integerValue(std::numeric_limits<qint64>::max() - 1),
            fv::integerValue(std::numeric_limits<qint64>::max()),
            {{u"doubleValue"_s, 9223372036854775808.0}},
            {{u"doubleValue"_s, u"Infinity"_s}},
            {{u"timestampValue"_s, u"0001-01-01T00:00:00Z"_s}},
            {{u"timestampValue"_s, u"1969-12-31T23:59:59.999999Z"_s}},
            {{u"timestampValue"_s, u"1970-01-01T00:00:00Z"_s}},
            {{u"timestampValue"_s, u"2025-03-07T10:00:00.000001Z"_s}},
            {{u"timestampValue"_s, u"9999-12-31T23:59:59.999999Z"_s}},
            fv::stringValue(QString()),
            fv::stringValue(QString(QChar(0))),
            fv::stringValue(QString(QChar(0)) + QChar(0)),
            fv::stringValue(u"10"_s),
            fv::stringValue(u"9"_s),
            text,
            fv::stringValue(QString(QChar(u'a')) + QChar(0)),
            fv::stringValue(u"a-b"_s),
            fv::stringValue(u"ab"_s),
            // UTF-8 byte order: U+FFFD sorts before U+1F600, unlike UTF-16 order.
            fv::stringValue(u"\uFFFD"_s),
            fv::stringValue(u"\U0001F600"_s),
            {{u"bytesValue"_s, u""_s}},
            {{u"bytesValue"_s, u"AA=="_s}},
            {{u"bytesValue"_s, u"AAA="_s}},
            {{u"bytesValue"_s, u"/w=="_s}},
            {{u"referenceValue"_s, u"projects/p/databases/(default)/documents/a/b"_s}},
            {{u"referenceValue"_s, u"projects/p/databases/(default)/documents/a/b/c/d"_s}},
            {{u"referenceValue"_s, u"projects/p/databases/(default)/documents/a-b/c"_s}},
            {{u"geoPointValue"_s, QJsonObject{{u"latitude"_s, -10.0}, {u"longitude"_s, 5.0}}}},
            {{u"geoPointValue"_s, QJsonObject{{u"latitude"_s, 0.0}, {u"longitude"_s, -5.0}}}},
            {{u"geoPointValue"_s, QJsonObject{{u"latitude"_s, 0.0}}}},
            array({}),
            array({fv::nullValue()}),
            array({fv::integerValue(1)}),
            array({fv::integerValue(1), fv::nullValue()}),
            array({fv::integerValue(1), fv::integerValue(2)}),
            array({fv::integerValue(2)}),
            array({text}),
            map({}),
            map({{u"a"_s, fv::integerValue(1)}}),
            map({{u"a"_s, fv::integerValue(1)}, {u"b"_s, fv::nullValue()}}),
            map({{u"a"_s, fv::integerValue(2)}}),
            map({{u"a"_s, map({{u"x"_s, text}})}}),
            map({{u"ab"_s, fv::nullValue()}}),
            map({{u"b"_s, fv::nullValue()}}),
        };
        // Every raw value is normalized first. A failure stops the test and reports normalize's
        // error message.
        QList<QJsonObject> values;
        for (const auto &value : raw) {
            QString error;
            const auto normalized = fv::normalize(value, error);
            QVERIFY2(normalized, qPrintable(error));
            values.append(*normalized);
        }
        // Each ordered pair is checked, including each value with itself, so equal values need
        // equal keys. Only agreement between compare and the keys is asserted, not the order of
        // the list.
        for (const auto &a : values) {
            for (const auto &b : values) {
                const int expected = sign(fv::compare(a, b));
                // The failure message prints both values as compact JSON and the expected sign.
                if (compareKeys(fi::sortKey(a), fi::sortKey(b)) != expected)
                    QFAIL(qPrintable(
                        u"keys of %1 and %2 do not compare as %3"_s
                            .arg(QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)),
                                 QString::fromUtf8(QJsonDocument(b).toJson(QJsonDocument::Compact)))
                            .arg(expected)));
            }
        }
        // The range of a type holds its values and nothing else (numbers without NaN).
        for (const auto &value : values) {
            // A key must lie in the half-open range from the type's lower bound up to, but not
            // including, its upper bound. Only NaN is expected to fall outside its range.
            const QByteArray key = fi::sortKey(value);
            const bool inRange = compareKeys(key, fi::typeLowerBound(value)) >= 0 &&
                                 compareKeys(key, fi::typeUpperBound(value)) < 0;
            QCOMPARE(inRange, !fv::isNaN(value));
        }
        // Names order segment by segment, not as plain text ('-' sorts before '/').
        QCOMPARE(compareKeys(fi::nameKey(u"a/x"_s), fi::nameKey(u"a-b/x"_s)), -1);
        // A name that is a segment prefix of another sorts before it.
        QCOMPARE(compareKeys(fi::nameKey(u"c/a"_s), fi::nameKey(u"c/a/d/e"_s)), -1);
    }

    void fieldKeysReachNestedMaps() {
        // The key "b c" contains a space, and the "list" array holds a map.
        const QJsonObject fields{{u"a"_s, map({{u"b c"_s, fv::integerValue(1)}})},
                                 {u"list"_s, array({map({{u"x"_s, fv::nullValue()}})})}};
        QStringList paths;
        for (const auto &key : fi::fieldKeys(fields))
            paths.append(key.field);
        paths.sort();
        // The nested map under "a" adds the backquoted path a.`b c`. The map inside the array adds
        // no key of its own, so "list" appears only once. The paths are sorted first because the
        // test does not rely on the order fieldKeys returns.
        QCOMPARE(paths, (QStringList{u"a"_s, u"a.`b c`"_s, u"list"_s}));
    }

    void deepNestingIsRefused() {
        // Five more map levels than fv::maxDepth are wrapped around a text leaf.
        QJsonObject value = fv::stringValue(u"leaf"_s);
        for (int i = 0; i < fv::maxDepth + 5; ++i)
            value = QJsonObject{
                {u"mapValue"_s, QJsonObject{{u"fields"_s, QJsonObject{{u"x"_s, value}}}}}};
        QString error;
        // Normalization must refuse the value and leave a non-empty error message.
        QVERIFY(!fv::normalize(value, error));
        QVERIFY(!error.isEmpty());
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestFirestoreValue)
#include "tst_firestore_value.moc"
