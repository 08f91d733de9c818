#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "fault_proxy.h"
#include "features/point_of_sale/data/fiscal_receipt_journal.h"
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

namespace {

/// The point of sale's store of one run of the program: a data source of its own, as a start of
/// the program makes it (nothing of an earlier run's memory; the locks of its journals its
/// own), behind the repository the desks sell through. `restart` ends the run and starts the
/// next on the same folders; `end` ends it.
class ProgramRun : public PointOfSaleRepository {
public:
    ProgramRun(DocumentDatabase &database, QString receipts)
        : m_database(database)
        , m_receipts(std::move(receipts)) {}

    void restart() {
        end();
        m_datasource = std::make_unique<PointOfSaleDatasource>(
            &m_database, injector().get<TransformDateController>(),
            [receipts = m_receipts] { return receipts; });
        m_repository = std::make_unique<PointOfSaleRepositoryImpl>(*m_datasource);
    }
    void end() {
        m_repository.reset();
        m_datasource.reset();
    }

    QCoro::Task<Result<StoredSale>> sellProduct(QString gymName, ProductSale sale,
                                                QList<StockDecrement> sold) override {
        return m_repository->sellProduct(std::move(gymName), std::move(sale), std::move(sold));
    }
    QCoro::Task<Result<QString>> prepareFiscalReceipt(QString gymName, bool isVatRegistered,
                                                      ProductSale sale) override {
        return m_repository->prepareFiscalReceipt(std::move(gymName), isVatRegistered,
                                                  std::move(sale));
    }
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered,
                                                   ProductSale sale) override {
        return m_repository->saveFiscalReceipt(isVatRegistered, std::move(sale));
    }
    QCoro::Task<Result<SettledReceipts>> recoverFiscalReceipts() override {
        return m_repository->recoverFiscalReceipts();
    }

private:
    DocumentDatabase &m_database;
    QString m_receipts;
    std::unique_ptr<PointOfSaleDatasource> m_datasource;
    std::unique_ptr<PointOfSaleRepositoryImpl> m_repository;
};

/// The environment variable that makes this program another program selling at the same
/// receipt folder (`otherProgram`): the folder.
constexpr const char *otherProgramFolder = "TAVRIX_TEST_OTHER_PROGRAM_RECEIPTS";
/// The month the other program sells in.
const QString otherProgramMonth = u"6_2025"_s;

/// The cash sale the other program makes.
ProductSale otherProgramSale(const QString &saleId) {
    ProductSaleItem item;
    item.productId = u"Day pass"_s;
    item.name = u"Day pass"_s;
    item.type = ToSellProductType::Subscription;
    item.quantity = 1;
    item.unitPrice = 35;
    item.originalPrice = u"35 RON"_s;
    item.lineTotal = 35;
    item.vatGroup = 1;
    ProductSale sale;
    sale.saleId = saleId;
    sale.createdAt = DateTime::fromQDateTime(QDateTime(QDate(2025, 6, 7), QTime(10, 15)));
    sale.paymentType = ProductSalePaymentType::Cash;
    sale.total = 35;
    sale.currency = u"RON"_s;
    sale.items = {item};
    return sale;
}

/// Another program at the same receipt folder, as this test program runs itself with
/// `otherProgramFolder` set: its receipt of sale `saleId` (the first argument) waits beside the
/// folder ("prepared <path>" on its output) while its sale is being stored; it files it when
/// told "file" on its input ("filed <path>"), then ends.
int otherProgram(const QString &receipts, const QString &saleId) {
    const FixedClock clock(QDateTime(QDate(2025, 6, 7), QTime(10, 15)));
    const TransformDateController dates(clock);
    PointOfSaleDatasource datasource(nullptr, dates, [receipts] { return receipts; });
    const ProductSale sale = otherProgramSale(saleId);
    QTextStream out(stdout);
    const Result<QString> prepared =
        taskResult(datasource.prepareFiscalReceipt(LocalServicesFixture::demoGym(), true, sale));
    if (!prepared)
        return 1;
    out << "prepared " << *prepared << Qt::endl;
    QTextStream in(stdin);
    if (in.readLine() != u"file"_s)
        return 2;
    const Result<QString> filed = taskResult(datasource.saveFiscalReceipt(true, sale));
    if (!filed)
        return 3;
    out << "filed " << *filed << Qt::endl;
    return 0;
}

} // namespace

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
    std::unique_ptr<ProgramRun> m_program;
    /// The receipts the bridge took, by sale id.
    QHash<QString, int> m_printed;

    QStringList m_waitingAtKill;

    /// Every file in the side folder of the receipts, by its path inside it, but the locks of
    /// the journals that hold their folders.
    QStringList waitingReceipts() const {
        const QString side = m_home.filePath(u"Bonuri.partial"_s);
        QStringList files;
        QDirIterator it(side, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(side).relativeFilePath(it.next());
            if (QFileInfo(file).fileName() != QLatin1StringView(FiscalReceiptJournal::lockName))
                files.append(file);
        }
        return files;
    }

    /// What a new start of the program does with the receipt folders: the run before it ends,
    /// and the new one settles them with a data source of its own (nothing of the last run's
    /// memory) when the administrator's gym is known.
    void restartReceipts() {
        m_program->restart();
        QVERIFY(!injector().get<CurrentGym>().name().isEmpty());
        FiscalReceiptRecovery recovery([this]() -> PointOfSaleRepository & { return *m_program; },
                                       injector().get<CurrentGym>(), injector().get<Toasts>());
        QSignalSpy recovered(&recovery, &FiscalReceiptRecovery::recovered);
        QVERIFY(recovered.wait(20000));
    }

    /// The bridge takes every receipt the folder holds, and the cash register prints it.
    void takeReceipts() {
        QDir folder(m_home.filePath(u"Bonuri"_s));
        for (const QString &name : folder.entryList({u"bon_*.txt"_s}, QDir::Files)) {
            if (folder.remove(name))
                ++m_printed[name.section(u'_', 1, 1)];
        }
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
        m_program = std::make_unique<ProgramRun>(m_desks.database(), m_home.filePath(u"Bonuri"_s));
        m_program->restart();
    }

    void cleanupTestCase() {
        m_desks.stop();
        m_program.reset();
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
        PointOfSaleController &desk = m_desks.newDesk(m_program.get());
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

    // Another program sells at the same receipt folder (another account's copy of the program,
    // or one with another data folder): while it runs, the receipt of its sale is its own. A
    // start of this program settles none of it, neither drops it while its sale is being stored
    // (a power cut would lose it) nor files it before that program does (the cash register
    // would print it twice once the bridge took the first); that program files it, the file it
    // prepared moved in. Once that program was killed, its lock names a program that no longer
    // runs: the start takes its receipt over and files it.
    void anotherRunningProgramsReceiptIsItsOwn_data() {
        QTest::addColumn<QString>("saleId");
        QTest::addColumn<bool>("isStored");
        QTest::addColumn<bool>("isKilled");
        QTest::newRow("its sale being stored") << u"other-being-stored"_s << false << false;
        QTest::newRow("its sale stored, its receipt not filed yet")
            << u"other-stored"_s << true << false;
        QTest::newRow("killed after its sale was stored") << u"other-killed"_s << true << true;
    }
    void anotherRunningProgramsReceiptIsItsOwn() {
        QFETCH(QString, saleId);
        QFETCH(bool, isStored);
        QFETCH(bool, isKilled);
        // This program is not running meanwhile: the other one starts first.
        m_program->end();
        takeReceipts();
        m_printed.clear();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(otherProgramFolder), m_home.filePath(u"Bonuri"_s));
        QProcess other;
        other.setProcessEnvironment(environment);
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), {saleId});
        QVERIFY(other.waitForStarted());
        const auto cleanUp = qScopeGuard([&other] {
            if (other.state() != QProcess::NotRunning) {
                other.kill();
                other.waitForFinished();
            }
        });
        QByteArray output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += other.readAllStandardOutput();
                return output.contains('\n') || other.state() == QProcess::NotRunning;
            },
            tavrix::test::scaledMs(20000)));
        QVERIFY2(output.startsWith("prepared "), output.constData());
        const QString waiting = QString::fromUtf8(output.mid(9).trimmed());
        QVERIFY(QFileInfo::exists(waiting));
        if (isStored) {
            const ProductSale sale = otherProgramSale(saleId);
            QVERIFY(taskResult(m_desks.database().set(SaleDesks::monthPath(otherProgramMonth) +
                                                          u"/statistics/"_s + saleId,
                                                      sale.toDocument())));
        }
        if (isKilled) {
            other.kill();
            QVERIFY(other.waitForFinished());
        }

        restartReceipts();
        takeReceipts();
        if (isKilled) {
            QCOMPARE(m_printed.value(saleId), 1);
            QVERIFY(!QFileInfo::exists(waiting));
            return;
        }
        QVERIFY(QFileInfo::exists(waiting));
        QCOMPARE(m_printed.value(saleId), 0);

        // The other program files its receipt and ends; only then may this one settle there.
        other.write("file\n");
        QVERIFY(other.waitForFinished(tavrix::test::scaledMs(20000)));
        QCOMPARE(other.exitCode(), 0);
        output = other.readAllStandardOutput();
        QVERIFY2(output.startsWith("filed "), output.constData());
        QCOMPARE(QFileInfo(QString::fromUtf8(output.mid(6).trimmed())).fileName(),
                 QFileInfo(waiting).fileName());
        takeReceipts();
        restartReceipts();
        takeReceipts();
        QCOMPARE(m_printed.value(saleId), 1);
        QVERIFY(waitingReceipts().isEmpty());
    }
};

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(otherProgramFolder) && argc > 1)
        return otherProgram(qEnvironmentVariable(otherProgramFolder),
                            QString::fromLocal8Bit(argv[1]));
    TestPointOfSaleCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_point_of_sale_crash.moc"
