#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/current_gym/current_gym.h"
#include "core/dates/transform_date_controller.h"
#include "fault_proxy.h"
#include "features/point_of_sale/data/point_of_sale_datasource.h"
#include "features/point_of_sale/data/point_of_sale_repository_impl.h"
#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"
#include "local_services_fixture.h"
#include "sale_desks.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using namespace InventoryTestData;
using namespace tavrix::platform;

/// A sale when the local services die under it: the services run as a program of their own,
/// behind a proxy that notices the sale's commit, and are killed (SIGKILL) before the commit
/// reaches them, right after they applied it (before the receipt is moved in), or after the
/// receipt was moved in; then started again on the same folder, and the program's start settles
/// the receipts. Either the whole sale is stored, with its counters, its stock and exactly one
/// receipt, or none of it and no receipt; pressed again, the sale ends stored once.
class TestPointOfSaleCrash : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_services;
    FaultProxy m_proxy;
    SaleDesks m_desks;

    QStringList m_waitingAtKill;

    /// Every file in the side folder of the receipts, by its path inside it.
    QStringList waitingReceipts() const {
        const QString side = m_home.filePath(u"Bonuri.partial"_s);
        QStringList files;
        QDirIterator it(side, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(side).relativeFilePath(it.next()));
        return files;
    }

    /// What a new start of the program does with the receipt folders: a data source of its own
    /// (nothing of this run's memory), settled when the administrator's gym is known.
    void restartReceipts() {
        PointOfSaleDatasource datasource(&m_desks.database(),
                                         injector().get<TransformDateController>(),
                                         [this] { return m_home.filePath(u"Bonuri"_s); });
        PointOfSaleRepositoryImpl repository(datasource);
        QVERIFY(!injector().get<CurrentGym>().name().isEmpty());
        FiscalReceiptRecovery recovery(
            [&repository]() -> PointOfSaleRepository & { return repository; },
            injector().get<CurrentGym>());
        QSignalSpy recovered(&recovery, &FiscalReceiptRecovery::recovered);
        QVERIFY(recovered.wait(20000));
    }

    /// Each sale document of the month has exactly one receipt file, and each receipt file is a
    /// stored sale's.
    bool everyStoredSaleHasOneReceipt(const QString &monthKey) {
        Query query;
        query.collectionPath = SaleDesks::monthPath(monthKey) + u"/statistics"_s;
        const auto sales = taskResult(m_desks.database().query(query));
        if (!sales)
            return false;
        bool isOne = true;
        for (const auto &document : sales->documents) {
            const QString saleId = document.data.value(u"saleId"_s).toString();
            const int files = m_desks.receipts(saleId).size();
            if (files != 1) {
                qWarning().noquote() << "sale" << saleId << "has" << files << "receipts";
                isOne = false;
            }
        }
        return isOne;
    }

    /// Starts the services' program on the data folder; gives its port, 0 when it failed.
    quint16 startServices() {
        m_services = std::make_unique<QProcess>();
        m_services->setProgram(QStringLiteral(TAVRIX_LOCAL_SERVICES_PROGRAM));
        // Few password rounds, as the in-process services of the other tests take: the demo
        // passwords are hashed at the first start and checked at every sign-in, and 600,000
        // rounds under the sanitizers outlast the application's own request time-out.
        m_services->setArguments({u"--data-dir"_s, m_data.path(), u"--port"_s, u"0"_s,
                                  u"--project"_s, u"tavrix-local"_s, u"--password-hash-rounds"_s,
                                  u"1000"_s});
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
            // The program tells its port once the demo gym is stored: slower in the sanitizer
            // build.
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
        QTest::newRow("killed before the commit reaches them")
            << 9 << FaultProxy::Fault::HoldRequest << false;
        QTest::newRow("killed between the commit and the receipt's move")
            << 10 << FaultProxy::Fault::SwallowReply << true;
        QTest::newRow("killed after the receipt's move") << 11 << FaultProxy::Fault::None << true;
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
                // The receipt waits beside the bridge's folder before the commit leaves.
                m_waitingAtKill = waitingReceipts();
                m_services->kill();
                m_services->waitForFinished();
            },
            Qt::SingleShotConnection);
        QSignalSpy killed(&m_proxy, &FaultProxy::faultHit);
        m_waitingAtKill.clear();
        if (fault == FaultProxy::Fault::None) {
            QVERIFY(QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Card)));
            QCOMPARE(m_desks.receipts().size(), before.size() + 1);
            m_services->kill();
            m_services->waitForFinished();
        } else {
            m_proxy.arm(fault, ":commit");
            QVERIFY(!QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Card)));
            QCOMPARE(killed.count(), 1);
            QCOMPARE(m_waitingAtKill.size(), 1);
            QCOMPARE(desk.state()->selectedProducts().size(), 2);
            QCOMPARE(m_desks.receipts(), before);
        }
        QCOMPARE(m_services->state(), QProcess::NotRunning);

        const quint16 port = startServices();
        QVERIFY(port != 0);
        m_proxy.setUpstreamPort(port);
        m_proxy.resume();
        // The whole sale with its stock, or none of it.
        SaleDesks::Totals totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, isApplied ? 1 : 0);
        QCOMPARE(m_desks.stock(id), isApplied ? 7 : 10);

        // The program starts again on the same folders: one receipt per stored sale, none for
        // a sale not stored, nothing left waiting.
        restartReceipts();
        QCOMPARE(m_desks.receipts().size(), before.size() + (isApplied ? 1 : 0));
        QVERIFY2(waitingReceipts().isEmpty(), qPrintable(waitingReceipts().join(u", "_s)));
        QVERIFY(everyStoredSaleHasOneReceipt(monthKey));

        // Pressed again where the desk was told it failed: the same sale, stored once, with one
        // receipt.
        if (fault != FaultProxy::Fault::None)
            QVERIFY(QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Card)));
        QVERIFY(desk.state()->selectedProducts().isEmpty());
        totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, 1);
        QCOMPARE(totals.grossSales, 3 * 9.5 + 35);
        QCOMPARE(totals.unitsSold.value(id), 3);
        QCOMPARE(m_desks.stock(id), 7);
        QCOMPARE(m_desks.receipts().size(), before.size() + 1);
        QVERIFY(waitingReceipts().isEmpty());
        QVERIFY(everyStoredSaleHasOneReceipt(monthKey));
    }

    // A temporary receipt that a failed or cut-off write left in the side folder (empty, as
    // after a full disk) is removed at the next start; the bridge's folder never sees it.
    void temporaryReceiptRemovedAtStart() {
        const QString side = m_home.filePath(u"Bonuri.partial"_s);
        QVERIFY(QDir().mkpath(side));
        QFile leftover(QDir(side).filePath(u"bon_0a1b_1744020900000.txt.k3j9x2"_s));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        QCOMPARE(leftover.size(), 0);
        const QStringList before = m_desks.receipts();
        restartReceipts();
        QVERIFY(!leftover.exists());
        QCOMPARE(m_desks.receipts(), before);
    }
};

QTEST_GUILESS_MAIN(TestPointOfSaleCrash)
#include "tst_point_of_sale_crash.moc"
