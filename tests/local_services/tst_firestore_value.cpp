// Transforms, nested fields and nesting limits of the local Firestore values.

#include "firestore/firestore_value.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

class TestFirestoreValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
