/*
 * Checks three platform basics: document values compare by kind and by content, timestamps convert
 * to and from microseconds without loss, and the plugin registry keeps registration order and
 * refuses a name it already holds.
 */
#include <QTest>

#include "tavrix/platform/document_value.h"
#include "tavrix/platform/plugin_registry.h"

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentData;
using tavrix::platform::DocumentValue;
using tavrix::platform::Timestamp;

namespace {

// A plugin with no content beyond the name it is given, so the registry test can register two
// plugins under the same name.
class NamedPlugin : public tavrix::platform::Plugin {
public:
    explicit NamedPlugin(QString name)
        : m_name(std::move(name)) {}
    [[nodiscard]] QString pluginName() const override { return m_name; }

private:
    QString m_name;
};

} // namespace

class TestPlatformValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesCompareByKindAndContent() {
        // Equal numbers of different kinds still differ: an integer one is not a double one. A
        // default value counts the same as a null one.
        QVERIFY(DocumentValue(qint64(1)) != DocumentValue(1.0));
        QVERIFY(DocumentValue(u"1"_s) != DocumentValue(qint64(1)));
        QVERIFY(DocumentValue() == DocumentValue(nullptr));
        QVERIFY(DocumentValue(Timestamp{10, 5}) != DocumentValue(u"10"_s));

        const DocumentData a{
            {u"nested"_s,
             DocumentData{{u"list"_s, tavrix::platform::DocumentArray{1, u"x"_s, nullptr}}}}};
        // Equality goes through the nested map and the array inside it. Replacing the list changes
        // one element and the length, and either change makes the values unequal.
        DocumentData b = a;
        QVERIFY(DocumentValue(a) == DocumentValue(b));
        b[u"nested"_s] = DocumentData{{u"list"_s, tavrix::platform::DocumentArray{1, u"y"_s}}};
        QVERIFY(DocumentValue(a) != DocumentValue(b));
    }

    void timestampsKeepMicroseconds_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("nanos");
        QTest::newRow("epoch") << qint64(0) << qint64(0) << 0;
        QTest::newRow("positive") << qint64(1741305600123456) << qint64(1741305600) << 123456000;
        // The split floors rather than truncating. For example, -1 µs becomes seconds -1 plus
        // 999999 µs, that is 999999000 ns, which keeps nanoseconds non-negative and still converts
        // back to -1.
        QTest::newRow("before epoch") << qint64(-1) << qint64(-1) << 999999000;
    }
    void timestampsKeepMicroseconds() {
        QFETCH(qint64, micros);
        QFETCH(qint64, seconds);
        QFETCH(int, nanos);
        const auto timestamp = Timestamp::fromMicrosecondsSinceEpoch(micros);
        QCOMPARE(timestamp.seconds, seconds);
        QCOMPARE(timestamp.nanoseconds, nanos);
        QCOMPARE(timestamp.toMicrosecondsSinceEpoch(), micros);
    }

    void registryKeepsOrderAndRefusesDuplicates() {
        tavrix::platform::PluginRegistry registry;
        QVERIFY(registry.registerPlugin(std::make_unique<NamedPlugin>(u"first"_s)));
        QVERIFY(registry.registerPlugin(std::make_unique<NamedPlugin>(u"second"_s)));
        // The third registration reuses "first" and returns false. names() then shows each name
        // once, in the order the plugins were registered.
        QVERIFY(!registry.registerPlugin(std::make_unique<NamedPlugin>(u"first"_s)));
        QCOMPARE(registry.names(), QStringList({u"first"_s, u"second"_s}));
        QVERIFY(registry.find(u"third"_s) == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPlatformValues)
#include "tst_platform_values.moc"
