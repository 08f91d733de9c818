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
#include <QThreadPool>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <unistd.h>

#include "beside_the_receipts.h"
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
#include "plugins_fixture.h"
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
        // The steps of the run, which keep its journals while they end on their threads, let go
        // of them: the run has ended as a program does.
        if (!QThreadPool::globalInstance()->waitForDone(tavrix::test::scaledMs(10000)))
            qWarning("The steps of the last run did not end");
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

/// The environment variable that makes this program a program of the receipt kills
/// (`receiptChild`): what it does, "sell", "leave" or "recover".
constexpr const char *receiptChildMode = "TAVRIX_TEST_RECEIPT_CHILD";

/// The steps that change the disk still to come before the child is killed.
std::atomic<int> stepsUntilKill{0};

void killAtStep(const char *) {
    // SIGKILL, as a power cut: nothing of the program runs after the step.
    if (--stepsUntilKill == 0)
        ::kill(::getpid(), SIGKILL);
}

/// A program of the receipt kills, selling or settling at the receipt folder `receipts` against
/// the services at `origin`, killed (SIGKILL) right after its `killAt`-th step that changes the
/// disk (never when 0). Its sales are cash or card sales of the other program's month, their ids
/// starting with `prefix`:
/// - "sell": sale "a" prepared as paid by card and stored as paid in cash (as when an earlier
///   attempt was paid so), then filed; sale "b" prepared, stored and filed; sale "c" prepared and
///   never stored.
/// - "leave": the same, but none filed, and sale "d" stored while its folder is a file, so that
///   its receipt waits as ready; then it ends as a power cut would end it.
/// - "recover": one recovery of the receipts.
/// Says "done" on its output when it ran to its end.
int receiptChild(const QString &mode, const QStringList &arguments) {
    if (arguments.size() != 4)
        return 20;
    const QString receipts = arguments.at(0);
    const QUrl origin(arguments.at(1));
    const int killAt = arguments.at(2).toInt();
    const QString prefix = arguments.at(3);
    const TemporaryHome home;
    PluginsFixture plugins(origin, u"tavrix-local"_s);
    if (!plugins.signIn(LocalServicesFixture::demoEmail(), LocalServicesFixture::demoPassword()))
        return 21;
    const FixedClock clock(QDateTime(QDate(2025, 6, 7), QTime(10, 15)));
    const TransformDateController dates(clock);
    PointOfSaleDatasource datasource(&plugins.database(), dates, [receipts] { return receipts; });
    stepsUntilKill = killAt;
    if (killAt > 0)
        FiscalReceiptJournal::setStepHook(&killAtStep);
    const QString gym = LocalServicesFixture::demoGym();
    const auto sale = [&prefix](const char *name, ProductSalePaymentType type) {
        ProductSale made = otherProgramSale(prefix + QLatin1StringView(name));
        made.paymentType = type;
        return made;
    };
    const auto prepareAndStore = [&](const ProductSale &prepared, const ProductSale &stored) {
        return taskResult(datasource.prepareFiscalReceipt(gym, true, prepared)).hasValue() &&
               taskResult(datasource.sellProduct(gym, stored, {})).hasValue();
    };
    const ProductSale aAsCard = sale("a", ProductSalePaymentType::Card);
    const ProductSale aAsCash = sale("a", ProductSalePaymentType::Cash);
    const ProductSale b = sale("b", ProductSalePaymentType::Cash);
    const ProductSale c = sale("c", ProductSalePaymentType::Card);
    const ProductSale d = sale("d", ProductSalePaymentType::Card);
    if (mode == u"sell"_s || mode == u"leave"_s) {
        const bool isFiling = mode == u"sell"_s;
        if (!prepareAndStore(aAsCard, aAsCash) ||
            (isFiling && !taskResult(datasource.saveFiscalReceipt(true, aAsCash))))
            return 22;
        if (!prepareAndStore(b, b) ||
            (isFiling && !taskResult(datasource.saveFiscalReceipt(true, b))))
            return 23;
        if (!taskResult(datasource.prepareFiscalReceipt(gym, true, c)))
            return 24;
        if (!isFiling) {
            if (!prepareAndStore(d, d) || !QDir().mkpath(receipts) ||
                !QDir().rename(receipts, receipts + u".away"_s))
                return 25;
            QFile blocking(receipts);
            if (!blocking.open(QIODevice::WriteOnly))
                return 26;
            blocking.close();
            const bool isFiled = taskResult(datasource.saveFiscalReceipt(true, d)).hasValue();
            if (isFiled || !blocking.remove() || !QDir().rename(receipts + u".away"_s, receipts))
                return 27;
            std::printf("done\n");
            std::fflush(stdout);
            ::_exit(0);
        }
    } else if (mode == u"recover"_s) {
        if (!taskResult(datasource.recoverFiscalReceipts()))
            return 28;
    } else {
        return 29;
    }
    std::printf("done\n");
    std::fflush(stdout);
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
    /// The last receipt the bridge took, by sale id.
    QHash<QString, QByteArray> m_printedBytes;
    quint16 m_servicesPort = 0;
    /// Where the programs of the receipt kills make their homes.
    QTemporaryDir m_childHomes;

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

    /// The bridge takes every receipt the folder (the test's own when none is named) holds, and
    /// the cash register prints it.
    void takeReceipts(const QString &from = {}) {
        QDir folder(from.isEmpty() ? m_home.filePath(u"Bonuri"_s) : from);
        for (const QString &name : folder.entryList({u"bon_*.txt"_s}, QDir::Files)) {
            QFile file(folder.filePath(name));
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            if (folder.remove(name)) {
                const QString saleId = name.section(u'_', 1, 1);
                ++m_printed[saleId];
                m_printedBytes.insert(saleId, bytes);
            }
        }
    }

    /// Starts another program at the test's receipt folder (`otherProgram`), which prepares
    /// the receipt of its sale `saleId`; gives the path of it waiting, empty when that failed.
    QString startOtherProgram(QProcess &other, const QString &saleId) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(otherProgramFolder), m_home.filePath(u"Bonuri"_s));
        other.setProcessEnvironment(environment);
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), {saleId});
        QByteArray output;
        const bool said = QTest::qWaitFor(
            [&] {
                output += other.readAllStandardOutput();
                return output.contains('\n') || other.state() == QProcess::NotRunning;
            },
            tavrix::test::scaledMs(20000));
        if (!said || !output.startsWith("prepared ")) {
            qWarning() << "The other program said" << output;
            return {};
        }
        return QString::fromUtf8(output.mid(9).trimmed());
    }
    /// Has the other program file its receipt and end; the file name it filed, empty when it
    /// failed.
    static QString tellOtherToFile(QProcess &other) {
        other.write("file\n");
        if (!other.waitForFinished(tavrix::test::scaledMs(20000)) || other.exitCode() != 0)
            return {};
        const QByteArray output = other.readAllStandardOutput();
        if (!output.startsWith("filed "))
            return {};
        return QFileInfo(QString::fromUtf8(output.mid(6).trimmed())).fileName();
    }
    static void endProgram(QProcess &program) {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    /// The receipt folder of the kills: no program sells at it but the test's children.
    QString killsFolder() const { return m_home.filePath(u"Bonuri-kills"_s); }

    struct ChildRun {
        bool isDone = false;
        bool isKilled = false;
    };
    /// Runs this test program as a program of the receipt kills (`receiptChild`) at the kills'
    /// folder, to its end or its kill.
    ChildRun runReceiptChild(const QString &mode, const QString &prefix, int killAt) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(receiptChildMode), mode);
        // A killed child leaves its own home behind: in a folder of the test's.
        environment.insert(u"TMPDIR"_s, m_childHomes.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {killsFolder(), u"http://127.0.0.1:%1"_s.arg(m_servicesPort),
                     QString::number(killAt), prefix});
        ChildRun run;
        if (!child.waitForFinished(tavrix::test::scaledMs(60000))) {
            child.kill();
            child.waitForFinished();
            return run;
        }
        run.isKilled = child.exitStatus() == QProcess::CrashExit;
        run.isDone = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                     child.readAllStandardOutput().contains("done");
        if (!run.isKilled && !run.isDone)
            qWarning() << "The receipt program" << mode << "ended with" << child.exitCode();
        return run;
    }

    /// Whether the sale `saleId` of the other program's month is stored.
    bool isStored(const QString &saleId) {
        return m_desks.stored(SaleDesks::monthPath(otherProgramMonth) + u"/statistics/"_s + saleId)
            .has_value();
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
        m_servicesPort = ready && match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
        return m_servicesPort;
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

    // A program killed (SIGKILL) right after each step of its sales that changes the disk, one
    // kill per run: a receipt waits (sale "a", prepared as paid by card), it is corrected to the
    // way its sale was stored (cash), it is filed; the same for sale "b" without the correction;
    // sale "c" waits and is never stored. The bridge takes what was filed, a program starts
    // and settles, the bridge takes again: each stored sale's receipt reached the register once,
    // paid as stored, the others never, and nothing is left beside the folder.
    void aKillAtEachStepOfASaleFilesEachReceiptOnce() {
        int kills = 0;
        for (int step = 1; step <= 20; ++step) {
            const QString prefix = u"sell%1-"_s.arg(step);
            const ChildRun sold = runReceiptChild(u"sell"_s, prefix, step);
            QVERIFY(sold.isDone || sold.isKilled);
            takeReceipts(killsFolder());
            QVERIFY(runReceiptChild(u"recover"_s, prefix, 0).isDone);
            takeReceipts(killsFolder());
            QVERIFY2(besideTheReceiptFolder(killsFolder()).isEmpty(),
                     qPrintable(besideTheReceiptFolder(killsFolder()).join(u", "_s)));
            for (const QString &name : {u"a"_s, u"b"_s, u"c"_s}) {
                const QString saleId = prefix + name;
                const int owed = name != u"c"_s && isStored(saleId) ? 1 : 0;
                QVERIFY2(m_printed.value(saleId) == owed,
                         qPrintable(u"%1 printed %2 times, owed %3 (killed at step %4)"_s.arg(
                             saleId, QString::number(m_printed.value(saleId)),
                             QString::number(owed), QString::number(step))));
            }
            if (m_printed.value(prefix + u"a"_s) == 1)
                QVERIFY(m_printedBytes.value(prefix + u"a"_s).endsWith("\r\nP^1^3500"));
            if (sold.isDone)
                break;
            ++kills;
        }
        // a waits, is corrected and filed; b waits and is filed; c waits.
        QCOMPARE(kills, 6);
    }

    // A program killed right after each step of a recovery that changes the disk, one kill per
    // run, with the bridge taking what was filed: what it settles was left by a program that
    // ended as in a power cut after storing its sales (sale "a" prepared as paid by card, twice,
    // and stored as paid in cash, "b" as prepared, "c" never stored, "d" stored while its folder
    // was a file: ready to be filed) and by an earlier version (sale "e", prepared as paid by card
    // and stored as paid in cash, under that version's lock left empty). A program starting
    // after the kill settles the rest: each stored sale's receipt reached the register once,
    // paid as stored, "c" never, and nothing is left beside the folder.
    void aKillAtEachStepOfARecoveryFilesEachReceiptOnce() {
        int kills = 0;
        const QString side = killsFolder() + u".partial"_s;
        for (int step = 1; step <= 40; ++step) {
            const QString prefix = u"recover%1-"_s.arg(step);
            const QString earlierFolder =
                side + u'/' + QString::fromLatin1(SaleDesks::demoGym().toUtf8().toHex()) + u'/' +
                otherProgramMonth;
            QVERIFY(QDir().mkpath(earlierFolder));
            QFile earlier(earlierFolder + u"/bon_"_s + prefix + u"e_1749290100000.txt"_s);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            QVERIFY(earlier.write("S^Day pass^3500^1000^buc^1^1\r\nP^2^3500") > 0);
            earlier.close();
            QFile earlierLock(side + u"/journal.lock"_s);
            QVERIFY(earlierLock.open(QIODevice::WriteOnly));
            earlierLock.close();
            ProductSale e = otherProgramSale(prefix + u"e"_s);
            QVERIFY(taskResult(m_desks.database().set(SaleDesks::monthPath(otherProgramMonth) +
                                                          u"/statistics/"_s + e.saleId,
                                                      e.toDocument())));

            QVERIFY(runReceiptChild(u"leave"_s, prefix, 0).isDone);
            QCOMPARE(QDir(killsFolder()).entryList({u"bon_*.txt"_s}, QDir::Files), QStringList());
            // A second copy of sale "a", as a power cut leaves it when it comes while a new
            // attempt's copy is written and before the earlier one is removed.
            QDirIterator waitingA(side, {u"bon_"_s + prefix + u"a_*.txt"_s}, QDir::Files,
                                  QDirIterator::Subdirectories);
            QVERIFY(waitingA.hasNext());
            const QString copyOfA = waitingA.next();
            QVERIFY(QFile::copy(copyOfA, QFileInfo(copyOfA).dir().filePath(
                                             u"bon_"_s + prefix + u"a_1749290100001.txt"_s)));
            const ChildRun killed = runReceiptChild(u"recover"_s, prefix, step);
            QVERIFY(killed.isDone || killed.isKilled);
            takeReceipts(killsFolder());
            QVERIFY(runReceiptChild(u"recover"_s, prefix, 0).isDone);
            takeReceipts(killsFolder());
            QVERIFY2(besideTheReceiptFolder(killsFolder()).isEmpty(),
                     qPrintable(besideTheReceiptFolder(killsFolder()).join(u", "_s)));
            for (const QString &name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}) {
                const QString saleId = prefix + name;
                const int owed = name == u"c"_s ? 0 : 1;
                QVERIFY2(m_printed.value(saleId) == owed,
                         qPrintable(u"%1 printed %2 times, owed %3 (killed at step %4)"_s.arg(
                             saleId, QString::number(m_printed.value(saleId)),
                             QString::number(owed), QString::number(step))));
            }
            QVERIFY(!isStored(prefix + u"c"_s));
            for (const QString &cash : {u"a"_s, u"b"_s, u"e"_s})
                QVERIFY(m_printedBytes.value(prefix + cash).endsWith("\r\nP^1^3500"));
            QVERIFY(m_printedBytes.value(prefix + u"d"_s).endsWith("\r\nP^2^3500"));
            if (killed.isDone)
                break;
            ++kills;
        }
        // Six receipts taken over; a's second copy dropped; d filed; a corrected, ready, filed; b
        // ready, filed; c dropped; e corrected, ready, filed.
        QCOMPARE(kills, 17);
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

    // Two programs at one receipt folder (two accounts of one desk PC, two desks at one
    // register): while the other runs with a receipt of its own waiting, this one sells in cash
    // and by card, each sale stored with its receipt filed once, and leaves the other's receipt
    // alone; the other files its own.
    void twoProgramsAtOneFolderBothSellCashAndCard() {
        m_program->restart();
        takeReceipts();
        m_printed.clear();
        QProcess other;
        const auto cleanUp = qScopeGuard([&other] { endProgram(other); });
        const QString waiting = startOtherProgram(other, u"other-beside"_s);
        QVERIFY2(QFileInfo::exists(waiting), qPrintable(waiting));

        const QString monthKey = m_desks.useMonth(8);
        PointOfSaleController &desk = m_desks.newDesk(m_program.get());
        for (const ProductSalePaymentType payment :
             {ProductSalePaymentType::Cash, ProductSalePaymentType::Card}) {
            QVERIFY(SaleDesks::select(desk, u"Day pass"_s));
            QVERIFY(QCoro::waitFor(desk.sellProduct(payment)));
        }
        QCOMPARE(m_desks.totals(monthKey).saleDocuments, 2);
        QVERIFY(everyStoredSaleHasOneReceipt(monthKey));
        takeReceipts();
        QCOMPARE(m_printed.size(), 2);
        QVERIFY(QFileInfo::exists(waiting));

        QCOMPARE(tellOtherToFile(other), QFileInfo(waiting).fileName());
        takeReceipts();
        QCOMPARE(m_printed.value(u"other-beside"_s), 1);
        restartReceipts();
        takeReceipts();
        QCOMPARE(m_printed.size(), 3);
        for (const int printed : std::as_const(m_printed))
            QCOMPARE(printed, 1);
        QVERIFY2(waitingReceipts().isEmpty(), qPrintable(waitingReceipts().join(u", "_s)));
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
        QProcess other;
        const auto cleanUp = qScopeGuard([&other] { endProgram(other); });
        const QString waiting = startOtherProgram(other, saleId);
        QVERIFY2(QFileInfo::exists(waiting), qPrintable(waiting));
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
        QCOMPARE(tellOtherToFile(other), QFileInfo(waiting).fileName());
        takeReceipts();
        restartReceipts();
        takeReceipts();
        QCOMPARE(m_printed.value(saleId), 1);
        QVERIFY(waitingReceipts().isEmpty());
    }
};

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(receiptChildMode))
        return receiptChild(qEnvironmentVariable(receiptChildMode), application.arguments().mid(1));
    if (qEnvironmentVariableIsSet(otherProgramFolder) && argc > 1)
        return otherProgram(qEnvironmentVariable(otherProgramFolder),
                            QString::fromLocal8Bit(argv[1]));
    TestPointOfSaleCrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_point_of_sale_crash.moc"
