#include <QCoro/QCoroTask>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fault_proxy.h"
#include "local_services_fixture.h"
#include "sale_desks.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using namespace InventoryTestData;

/// A sale when the local services die under it: the services run as a program of their own,
/// behind a proxy that notices the sale's commit, and are killed (SIGKILL) either before the
/// commit reaches them or right after they applied it; then started again on the same folder.
/// Either the whole sale is stored, with its counters and its stock, or none of it; pressed
/// again, the sale ends stored once.
class TestPointOfSaleCrash : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_services;
    FaultProxy m_proxy;
    SaleDesks m_desks;

    /// Starts the services' program on the data folder; gives its port, 0 when it failed.
    quint16 startServices() {
        m_services = std::make_unique<QProcess>();
        m_services->setProgram(QStringLiteral(TAVRIX_LOCAL_SERVICES_PROGRAM));
        m_services->setArguments({u"--data-dir"_s, m_data.path(), u"--port"_s, u"0"_s,
                                  u"--project"_s, u"tavrix-local"_s});
        m_services->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_services->start();
        static const QRegularExpression listening(u"listening on 127\\.0\\.0\\.1:(\\d+)"_s);
        QString output;
        const bool ready = QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(m_services->readAllStandardOutput());
                return listening.match(output).hasMatch() ||
                       m_services->state() == QProcess::NotRunning;
            },
            // The program tells its port once the demo gym is stored, its passwords hashed: in
            // the sanitizer build that alone may take minutes.
            tavrix::test::scaledMs(30000));
        const auto match = listening.match(output);
        return ready && match.hasMatch() ? quint16(match.captured(1).toUInt()) : quint16(0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_data.isValid());
        const quint16 port = startServices();
        QVERIFY(port != 0);
        m_proxy.setUpstreamPort(port);
        QVERIFY(m_desks.start(m_proxy.url(), u"tavrix-local"_s, m_home.filePath(u"Bonuri"_s)));
    }

    void cleanupTestCase() {
        m_desks.stop();
        if (m_services) {
            m_services->kill();
            m_services->waitForFinished();
        }
    }

    void killedDuringSale_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<bool>("isApplied");
        QTest::newRow("killed before the sale reaches them")
            << 9 << FaultProxy::Fault::HoldRequest << false;
        QTest::newRow("killed right after they applied it")
            << 10 << FaultProxy::Fault::SwallowReply << true;
    }
    void killedDuringSale() {
        QFETCH(int, month);
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(bool, isApplied);
        const QString monthKey = m_desks.useMonth(month);
        const QString id = u"crash-%1"_s.arg(month);
        QVERIFY(m_desks.store(product(id, u"Protein bar"_s, 9.5, 10, 1)));
        PointOfSaleController &desk = m_desks.newDesk();
        QVERIFY(SaleDesks::select(desk, id));
        desk.onIncrementSelectedProduct(id);
        desk.onIncrementSelectedProduct(id);
        QVERIFY(SaleDesks::select(desk, u"Day pass"_s));
        const QStringList before = m_desks.receipts();

        connect(
            &m_proxy, &FaultProxy::faultHit, this,
            [this] {
                m_services->kill();
                m_services->waitForFinished();
            },
            Qt::SingleShotConnection);
        QSignalSpy killed(&m_proxy, &FaultProxy::faultHit);
        m_proxy.arm(fault, ":commit");
        QVERIFY(!QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Card)));
        QCOMPARE(killed.count(), 1);
        QCOMPARE(m_services->state(), QProcess::NotRunning);
        QCOMPARE(desk.state()->selectedProducts().size(), 2);

        const quint16 port = startServices();
        QVERIFY(port != 0);
        m_proxy.setUpstreamPort(port);
        m_proxy.resume();
        // The whole sale with its stock, or none of it.
        SaleDesks::Totals totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, isApplied ? 1 : 0);
        QCOMPARE(m_desks.stock(id), isApplied ? 7 : 10);
        QCOMPARE(m_desks.receipts(), before);

        // Pressed again: the same sale, stored once.
        QVERIFY(QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Card)));
        QVERIFY(desk.state()->selectedProducts().isEmpty());
        totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, 1);
        QCOMPARE(totals.grossSales, 3 * 9.5 + 35);
        QCOMPARE(totals.unitsSold.value(id), 3);
        QCOMPARE(m_desks.stock(id), 7);
        QCOMPARE(m_desks.receipts().size(), before.size() + 1);
    }
};

QTEST_GUILESS_MAIN(TestPointOfSaleCrash)
#include "tst_point_of_sale_crash.moc"
