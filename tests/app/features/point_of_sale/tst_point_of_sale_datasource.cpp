#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <qplatformdefs.h>

#include <sys/stat.h>

#include "beside_the_receipts.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "features/point_of_sale/data/point_of_sale_datasource.h"
#include "local_services_fixture.h"
#include "log_capture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

ProductSaleItem line(const QString &id, const QString &name, qint64 quantity, double unitPrice,
                     qint64 vatGroup, ToSellProductType type = ToSellProductType::Product) {
    ProductSaleItem item;
    item.productId = id;
    item.name = name;
    item.type = type;
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.originalPrice = u"%1 RON"_s.arg(unitPrice);
    item.lineTotal = unitPrice * static_cast<double>(quantity);
    item.vatGroup = vatGroup;
    return item;
}

ProductSale sale(const QString &saleId, ProductSalePaymentType paymentType, double total,
                 const QDateTime &createdAt, QList<ProductSaleItem> items) {
    ProductSale model;
    model.saleId = saleId;
    model.createdAt = DateTime::fromQDateTime(createdAt);
    model.paymentType = paymentType;
    model.total = total;
    model.currency = u"RON"_s;
    model.soldByAdminId = LocalServicesFixture::demoAdminUid();
    model.soldByAdminName = u"Andrei Popescu"_s;
    model.items = std::move(items);
    return model;
}

} // namespace

// The sale's store against the local services (the month's counters and the sale in one commit)
// and the cash-register receipt written into a folder of a temporary home.
class TestPointOfSaleDatasource : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<PluginsFixture> m_plugins;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TransformDateController> m_dates;
    QString m_receiptFolder;
    std::unique_ptr<PointOfSaleDatasource> m_datasource;
    /// A running process that holds no lock, for the rows that name one.
    std::unique_ptr<QProcess> m_lockless;

    std::optional<DocumentData> stored(const QString &path) {
        const auto snapshot = taskResult(m_plugins->database().get(path));
        if (!snapshot || !snapshot->exists)
            return std::nullopt;
        return snapshot->data;
    }
    QString monthPath(const QString &monthKey, const QString &gym = demoGym) {
        return u"gyms/%1/product_sales_statistics/%2"_s.arg(gym, monthKey);
    }
    static QString productPath(const QString &id) {
        return u"gyms/%1/inventory/%2"_s.arg(demoGym, id);
    }
    bool storeProduct(const QString &id, qint64 quantity) {
        return m_services->writeDocument(productPath(id), {{u"id"_s, id},
                                                           {u"name"_s, u"Bar"_s},
                                                           {u"currency"_s, u"RON"_s},
                                                           {u"price"_s, 2.5},
                                                           {u"quantity"_s, quantity},
                                                           {u"vatGroup"_s, 1}});
    }
    qint64 storedStock(const QString &id) {
        const auto product = m_services->plainDocument(productPath(id));
        return product ? product->value(u"quantity"_s).toInteger() : -1;
    }
    /// A receipt of sale `saleId` in the layout of earlier versions, beside the receipt folder,
    /// as such a version left it waiting; gives its path.
    QString plantEarlierLayout(const QString &saleId, const QByteArray &bytes) {
        const QString folder = m_receiptFolder + u".partial/"_s +
                               QString::fromLatin1(demoGym.toUtf8().toHex()) + u"/3_2025"_s;
        QFile file(folder + u"/bon_"_s + saleId + u"_1741338900000.txt"_s);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) <= 0)
            return {};
        return file.fileName();
    }
    /// The receipts in the receipt folder, by name.
    QStringList filedReceipts() const {
        return QDir(m_receiptFolder).entryList({u"bon_*.txt"_s}, QDir::Files, QDir::Name);
    }
    QStringList besideTheFolder() const { return besideTheReceiptFolder(m_receiptFolder); }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TemporaryHome>();
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_plugins = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
        m_dates = std::make_unique<TransformDateController>(*m_clock);
        m_receiptFolder = m_home->filePath(u"Data/Tavrix_Admin/Bonuri"_s);
        m_datasource = std::make_unique<PointOfSaleDatasource>(&m_plugins->database(), *m_dates,
                                                               [this] { return m_receiptFolder; });
    }
    void cleanup() {
        m_datasource.reset();
        if (m_plugins)
            QVERIFY(m_plugins->signOutIfSignedIn());
        m_plugins.reset();
        m_services.reset();
        m_home.reset();
    }

    // The first sale of a month makes the month's document with all five counters; the next
    // ones add to them. The sale's own month counts, not the day it is written on.
    void salesAndTheirMonth() {
        const QDateTime february(QDate(2025, 2, 28), QTime(23, 59, 59));
        const ProductSale first = sale(u"sale-1"_s, ProductSalePaymentType::Cash, 25, february,
                                       {line(u"prod-0004"_s, u"Shaker"_s, 1, 25, 5)});
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, first, {})));
        QCOMPARE(stored(monthPath(u"3_2025"_s)), std::nullopt);
        auto month = stored(monthPath(u"2_2025"_s));
        QVERIFY(month);
        QCOMPARE(*month, (DocumentData{{u"monthKey"_s, u"2_2025"_s},
                                       {u"noOfSales"_s, qint64(1)},
                                       {u"grossSales"_s, 25.0},
                                       {u"cashSales"_s, 25.0},
                                       {u"cardSales"_s, qint64(0)},
                                       {u"otherSales"_s, qint64(0)}}));
        const auto storedSale = stored(monthPath(u"2_2025"_s) + u"/statistics/sale-1"_s);
        QVERIFY(storedSale);
        QCOMPARE(ProductSale::fromDocument(*storedSale).value(), first);

        const ProductSale second =
            sale(u"sale-2"_s, ProductSalePaymentType::Other, 0.3, february.addSecs(-60),
                 {line(u"plan"_s, u"Day pass"_s, 1, 0.3, 1, ToSellProductType::Subscription)});
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, second, {})));
        month = stored(monthPath(u"2_2025"_s));
        QCOMPARE(month->value(u"noOfSales"_s), DocumentValue(qint64(2)));
        QCOMPARE(month->value(u"grossSales"_s), DocumentValue(25.3));
        QCOMPARE(month->value(u"otherSales"_s), DocumentValue(0.3));
        QCOMPARE(month->value(u"cashSales"_s), DocumentValue(25.0));
    }

    // The sale, its counters and its stock in one transaction; a second attempt of the same
    // sale id finds it stored and changes nothing; a product the store no longer has is left
    // out, the sale still stands.
    void saleWithItsStockOnce() {
        QVERIFY(m_services->writeDocument(u"gyms/%1/inventory/stock-a"_s.arg(demoGym),
                                          {{u"id"_s, u"stock-a"_s},
                                           {u"name"_s, u"Bar"_s},
                                           {u"currency"_s, u"RON"_s},
                                           {u"price"_s, 2.5},
                                           {u"quantity"_s, 5},
                                           {u"vatGroup"_s, 1}}));
        const ProductSale once = sale(u"sale-once"_s, ProductSalePaymentType::Card, 20,
                                      m_clock->now(), {line(u"stock-a"_s, u"Bar"_s, 8, 2.5, 1)});
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"Inventory product gone was not found"_s));
        const auto first = taskResult(
            m_datasource->sellProduct(demoGym, once, {{u"stock-a"_s, 8}, {u"gone"_s, 1}}));
        QVERIFY(first);
        QVERIFY(!first->wasStoredBefore);
        QCOMPARE(first->stock, (QHash<QString, qint64>{{u"stock-a"_s, 0}}));
        const auto second = taskResult(
            m_datasource->sellProduct(demoGym, once, {{u"stock-a"_s, 8}, {u"gone"_s, 1}}));
        QVERIFY(second);
        QVERIFY(second->wasStoredBefore);
        QCOMPARE(second->sale, once);
        const auto month = stored(monthPath(u"3_2025"_s));
        QVERIFY(month);
        QCOMPARE(month->value(u"noOfSales"_s), DocumentValue(qint64(1)));
        QCOMPARE(month->value(u"cardSales"_s), DocumentValue(20.0));
        QCOMPARE(m_services->plainDocument(u"gyms/%1/inventory/stock-a"_s.arg(demoGym))
                     ->value(u"quantity"_s)
                     .toInteger(),
                 0);
    }

    // The lines of one product are summed and taken from the stock read in the transaction,
    // never below 0; of each product only "quantity" changes.
    void stockOfTheSoldProducts() {
        QVERIFY(storeProduct(u"a"_s, 10));
        QVERIFY(storeProduct(u"b"_s, 2));
        const ProductSale sold =
            sale(u"sale-stock"_s, ProductSalePaymentType::Cash, 25, m_clock->now(),
                 {line(u"a"_s, u"Bar"_s, 5, 2.5, 1), line(u"b"_s, u"Bar"_s, 5, 2.5, 1)});
        const auto stored = taskResult(
            m_datasource->sellProduct(demoGym, sold, {{u"a"_s, 3}, {u"b"_s, 5}, {u"a"_s, 2}}));
        QVERIFY(stored);
        QCOMPARE(stored->stock, (QHash<QString, qint64>{{u"a"_s, 5}, {u"b"_s, 0}}));
        QCOMPARE(storedStock(u"a"_s), 5);
        QCOMPARE(storedStock(u"b"_s), 0);
        const auto product = m_services->plainDocument(productPath(u"a"_s));
        QCOMPARE(product->value(u"name"_s).toString(), u"Bar"_s);
        QCOMPARE(product->value(u"price"_s).toDouble(), 2.5);
        QCOMPARE(product->value(u"vatGroup"_s).toInteger(), 1);
        QCOMPARE(product->size(), 6);
    }

    // Two desks sell the same product at once: each transaction lowers what it reads, so both
    // sales count, and the stock stops at 0.
    void twoDesksAtOnce_data() {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("both fit") << qint64(10) << qint64(3) << qint64(4) << qint64(3);
        QTest::newRow("more than the stock") << qint64(5) << qint64(3) << qint64(4) << qint64(0);
    }
    void twoDesksAtOnce() {
        QFETCH(qint64, stock);
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        QFETCH(qint64, expected);
        QVERIFY(storeProduct(u"shared"_s, stock));
        PluginsFixture otherDesk(*m_services);
        QVERIFY(otherDesk.signIn(LocalServicesFixture::demoEmail(),
                                 LocalServicesFixture::demoPassword()));
        PointOfSaleDatasource other(&otherDesk.database(), *m_dates,
                                    [this] { return m_receiptFolder; });
        const auto saleOf = [this](const QString &id, qint64 quantity) {
            return sale(id, ProductSalePaymentType::Cash, 2.5 * double(quantity), m_clock->now(),
                        {line(u"shared"_s, u"Bar"_s, quantity, 2.5, 1)});
        };

        std::optional<Result<StoredSale>> mine;
        std::optional<Result<StoredSale>> theirs;
        // GCC 12 miscompiles string literals inside coroutine lambdas: the lines come in.
        auto run = [](PointOfSaleDatasource &datasource, ProductSale sold,
                      QList<StockDecrement> lines,
                      std::optional<Result<StoredSale>> &out) -> QCoro::Task<> {
            out.emplace(
                co_await datasource.sellProduct(demoGym, std::move(sold), std::move(lines)));
        };
        auto mineTask =
            run(*m_datasource, saleOf(u"desk-1"_s, first), {{u"shared"_s, first}}, mine);
        auto theirsTask = run(other, saleOf(u"desk-2"_s, second), {{u"shared"_s, second}}, theirs);
        QTRY_VERIFY_WITH_TIMEOUT(mine && theirs, 10000);
        QVERIFY(*mine);
        QVERIFY(*theirs);
        QCOMPARE(storedStock(u"shared"_s), expected);
        // The desk that committed last saw the other's sale.
        const qint64 last = std::min(mine->value().stock.value(u"shared"_s),
                                     theirs->value().stock.value(u"shared"_s));
        QCOMPARE(last, expected);
        QCOMPARE(stored(monthPath(u"3_2025"_s))->value(u"noOfSales"_s), DocumentValue(qint64(2)));
        QVERIFY(otherDesk.signOutIfSignedIn());
    }

    // A commit the store refuses stores neither the counters nor the sale.
    void refusedSaleStoresNothing() {
        const QString otherGym = u"Other Gym"_s;
        QVERIFY(m_services->writeDocument(u"gyms/"_s + otherGym, {{u"name"_s, otherGym}}));
        const ProductSale refused =
            sale(u"sale-9"_s, ProductSalePaymentType::Card, 9.5, m_clock->now(),
                 {line(u"prod-0001"_s, u"Protein bar"_s, 1, 9.5, 1)});
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Error while storing product sale for gym "
                                                "Other Gym\nError -> permission-denied"_s));
        const auto stored = taskResult(m_datasource->sellProduct(otherGym, refused, {}));
        QVERIFY(!stored);
        QCOMPARE(stored.error().kind, AppError::Kind::Denied);
        QVERIFY(m_services->plainDocument(monthPath(u"3_2025"_s, otherGym)) == std::nullopt);
        QVERIFY(m_services->plainDocument(monthPath(u"3_2025"_s, otherGym) +
                                          u"/statistics/sale-9"_s) == std::nullopt);

        QTest::ignoreMessage(
            QtCriticalMsg,
            QRegularExpression(u"^Error while storing product sale for gym \nError -> "_s));
        QVERIFY(!taskResult(m_datasource->sellProduct(QString(), refused, {})));
    }

    // The file the bridge reads, byte for byte, under its name; no temporary file is left.
    void receiptFile() {
        ProductSale card =
            sale(u"0b7f5e1c-4a43-4c1e-9d51-3f0e0c8a9b10"_s, ProductSalePaymentType::Card, 52.5,
                 m_clock->now(),
                 {line(u"prod-0001"_s, u"Protein^Bar\r\n"_s, 2, 12.5, 2),
                  line(u"plan"_s, u"Student"_s, 1, 27.5, 1, ToSellProductType::Subscription)});
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto written = taskResult(m_datasource->saveFiscalReceipt(true, card));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(written);
        const QString name = QFileInfo(*written).fileName();
        QVERIFY2(name.startsWith(u"bon_"_s + card.saleId + u'_') && name.endsWith(u".txt"_s),
                 qPrintable(name));
        const qint64 millis = name.section(u'_', 2).chopped(4).toLongLong();
        QVERIFY(millis >= before && millis <= after);
        QFile file(*written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
                 QByteArray("S^Protein Bar^1250^2000^buc^2^1\r\nS^Student^2750^1000^buc^1^1\r\n"
                            "P^2^5250"));
        QCOMPARE(QDir(m_receiptFolder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Written beside the folder and moved in: nothing is left there either, not even the
        // journal's lock, as nothing waits.
        const QString staging = m_receiptFolder + u".partial"_s;
        QVERIFY2(!QFileInfo::exists(staging),
                 qPrintable(QDir(staging)
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                .join(u", "_s)));
        // The mode a new file gets under the user's umask, so that a bridge running under
        // another account can read it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QT_STATBUF status;
        QCOMPARE(QT_STAT(QFile::encodeName(*written).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0666 & ~mask);
        // A sale's receipt is written once.
        const auto again = taskResult(m_datasource->saveFiscalReceipt(true, card));
        QVERIFY(again);
        QCOMPARE(QDir(m_receiptFolder).entryList(QDir::Files | QDir::Hidden), QStringList{name});

        // Not VAT-registered: group 5; cash: way 1.
        card.saleId = u"second-sale"_s;
        card.paymentType = ProductSalePaymentType::Cash;
        const auto cash = taskResult(m_datasource->saveFiscalReceipt(false, card));
        QVERIFY(cash);
        QFile second(*cash);
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(),
                 QByteArray("S^Protein Bar^1250^2000^buc^5^1\r\nS^Student^2750^1000^buc^5^1\r\n"
                            "P^1^5250"));
    }

    // The receipt folder set changes while a sale runs: the sale ends in the folder its receipt
    // was prepared for, which knows it as under way throughout, also while the other folder
    // was set and recovered. Its one receipt is the file it prepared, moved into that folder.
    void aSaleEndsInTheFolderItWasPreparedFor_data() {
        QTest::addColumn<bool>("withRecoveries");
        QTest::newRow("another folder set while it is stored") << false;
        QTest::newRow("recoveries under the other folder and under its own again") << true;
    }
    void aSaleEndsInTheFolderItWasPreparedFor() {
        QFETCH(bool, withRecoveries);
        const QString first = m_receiptFolder;
        const QString other = m_home->filePath(u"Other/Bonuri"_s);
        const ProductSale cash = sale(u"moving-folders"_s, ProductSalePaymentType::Cash, 4,
                                      m_clock->now(), {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        const auto prepared = taskResult(m_datasource->prepareFiscalReceipt(demoGym, true, cash));
        QVERIFY(prepared);
        QVERIFY(QFileInfo::exists(*prepared));

        m_receiptFolder = other;
        if (withRecoveries) {
            QVERIFY(taskResult(m_datasource->recoverFiscalReceipts()));
            m_receiptFolder = first;
            // Its sale is not stored yet, and its receipt is its own.
            const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
            QVERIFY(settled);
            QCOMPARE(settled->dropped, 0);
            QVERIFY(QFileInfo::exists(*prepared));
            m_receiptFolder = other;
        }
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, cash, {})));
        const auto filed = taskResult(m_datasource->saveFiscalReceipt(true, cash));
        QVERIFY(filed);
        QCOMPARE(QFileInfo(*filed).absolutePath(), QDir(first).absolutePath());
        QCOMPARE(QFileInfo(*filed).fileName(), QFileInfo(*prepared).fileName());
        QCOMPARE(QDir(first).entryList({u"bon_*.txt"_s}, QDir::Files),
                 QStringList{QFileInfo(*filed).fileName()});
        QCOMPARE(QDir(other).entryList({u"bon_*.txt"_s}, QDir::Files), QStringList());
        for (const QString &folder : {first, other}) {
            QDirIterator waiting(folder + u".partial"_s, {u"bon_*"_s}, QDir::Files,
                                 QDirIterator::Subdirectories);
            QVERIFY2(!waiting.hasNext(), qPrintable(waiting.next()));
        }
    }

    // A lock file of the earlier layout beside the receipt folder, whose holder does not run:
    // empty (a power cut between its making and its writing), unreadable, of another host, of
    // a process that ended, or naming a running process that holds no lock (an ended holder's id
    // reused). None keeps the receipt waiting under it back: the recovery files it once, paid as
    // its sale was stored, and leaves nothing beside the folder, the lock neither.
    void aLeftOverLockOfTheEarlierLayoutKeepsNothingBack_data() {
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unreadable") << QByteArray("\x00\xff\xfe\n\x01", 5);
        QTest::newRow("another host's") << "4242\ntavrix_desktop\nanother-desk\n"_ba;
        QProcess ended;
        ended.start(u"true"_s, {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QTest::newRow("a process that ended") << QByteArray::number(endedPid) +
                                                     "\ntavrix_desktop\n" +
                                                     QSysInfo::machineHostName().toUtf8() + '\n';
        m_lockless = std::make_unique<QProcess>();
        m_lockless->start(u"cat"_s, {});
        QVERIFY(m_lockless->waitForStarted());
        QTest::newRow("a running process that holds no lock")
            << QByteArray::number(m_lockless->processId()) + "\ntavrix_desktop\n" +
                   QSysInfo::machineHostName().toUtf8() + '\n';
    }
    void aLeftOverLockOfTheEarlierLayoutKeepsNothingBack() {
        QFETCH(QByteArray, lock);
        // Each row has services and a home of its own.
        const QString saleId = u"left-lock"_s;
        const ProductSale cash = sale(saleId, ProductSalePaymentType::Cash, 4, m_clock->now(),
                                      {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, cash, {})));
        // Prepared as paid by card by an attempt before the one stored.
        const QString waiting = plantEarlierLayout(saleId, "S^Water^400^1000^buc^2^1\r\nP^2^400");
        QVERIFY(!waiting.isEmpty());
        QFile lockFile(m_receiptFolder + u".partial/journal.lock"_s);
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        QCOMPARE(lockFile.write(lock), lock.size());
        lockFile.close();

        const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
        QVERIFY(settled);
        QCOMPARE(settled->filed, 1);
        QCOMPARE(settled->waiting, 0);
        QCOMPARE(filedReceipts(), QStringList{QFileInfo(waiting).fileName()});
        QFile filed(QDir(m_receiptFolder).filePath(filedReceipts().constFirst()));
        QVERIFY(filed.open(QIODevice::ReadOnly));
        QCOMPARE(filed.readAll(), "S^Water^400^1000^buc^2^1\r\nP^1^400"_ba);
        QVERIFY2(besideTheFolder().isEmpty(), qPrintable(besideTheFolder().join(u", "_s)));
        QCOMPARE(taskResult(m_datasource->recoverFiscalReceipts())->filed, 0);
        m_lockless.reset();
    }

    // The earlier layout's lock held by a running program (an earlier version, which holds it
    // while it runs): its receipts are its own, left where they are; this program still sells
    // and files its own. Once that program is killed, the next recovery files its receipt, once.
    void aRunningEarlierVersionKeepsItsReceipts() {
        const QString saleId = u"earlier-running"_s;
        const ProductSale cash = sale(saleId, ProductSalePaymentType::Cash, 4, m_clock->now(),
                                      {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, cash, {})));
        const QString waiting = plantEarlierLayout(saleId, "S^Water^400^1000^buc^2^1\r\nP^1^400");
        QVERIFY(!waiting.isEmpty());
        QProcess holder;
        // One process holds it (no child of its own), as a program does: killed, nothing holds it.
        holder.start(u"flock"_s,
                     {u"--no-fork"_s, u"-x"_s, m_receiptFolder + u".partial/journal.lock"_s,
                      u"sh"_s, u"-c"_s, u"echo held; exec cat"_s});
        QVERIFY(holder.waitForReadyRead(tavrix::test::scaledMs(10000)));
        QCOMPARE(holder.readLine().trimmed(), "held"_ba);
        const auto stop = qScopeGuard([&holder] {
            holder.kill();
            holder.waitForFinished();
        });

        LogCapture log("tavrix.point_of_sale.PointOfSaleDatasource");
        for (int round = 0; round < 2; ++round) {
            const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
            QVERIFY(settled);
            QCOMPARE(settled->filed, 0);
            QVERIFY(QFileInfo::exists(waiting));
        }
        // Told once, not at each round.
        QCOMPARE(log.entries().filter(u"kept by it while it runs"_s).size(), 1);
        const ProductSale own = sale(u"own-sale"_s, ProductSalePaymentType::Card, 4, m_clock->now(),
                                     {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        QVERIFY(taskResult(m_datasource->prepareFiscalReceipt(demoGym, true, own)));
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, own, {})));
        QVERIFY(taskResult(m_datasource->saveFiscalReceipt(true, own)));
        QCOMPARE(filedReceipts().size(), 1);

        holder.kill();
        QVERIFY(holder.waitForFinished());
        const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
        QVERIFY(settled);
        QCOMPARE(settled->filed, 1);
        QVERIFY(filedReceipts().contains(QFileInfo(waiting).fileName()));
        QVERIFY2(besideTheFolder().isEmpty(), qPrintable(besideTheFolder().join(u", "_s)));
    }

    // A stored sale whose receipt its folder does not take (the folder is a file): its sale is
    // known stored, so the recoveries only try the file again, without a question to the store
    // (here the store refuses every question: nobody is signed in), and tell the failure once,
    // not at each round; a new start does the same. Once the folder is back, the receipt is
    // filed, once, paid as stored.
    void aStoredSalesReceiptIsOnlyFiledAgain() {
        const ProductSale card = sale(u"only-filed"_s, ProductSalePaymentType::Card, 4,
                                      m_clock->now(), {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        QVERIFY(taskResult(m_datasource->prepareFiscalReceipt(demoGym, true, card)));
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, card, {})));
        QFile blocking(m_receiptFolder);
        QVERIFY(QDir().mkpath(QFileInfo(m_receiptFolder).absolutePath()));
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Error while saving FiscalNet receipt"_s));
        QVERIFY(!taskResult(m_datasource->saveFiscalReceipt(true, card)));
        QVERIFY(m_plugins->signOutIfSignedIn());

        {
            LogCapture log("tavrix.point_of_sale.PointOfSaleDatasource");
            for (int start = 0; start < 2; ++start) {
                for (int round = 0; round < 3; ++round) {
                    const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
                    QVERIFY(settled);
                    QCOMPARE(settled->waiting, 1);
                    QCOMPARE(settled->filed, 0);
                }
                // The program starts again, once the steps of the last one, which keep its journal
                // while they end on their threads, have let go of it.
                m_datasource.reset();
                QVERIFY(QThreadPool::globalInstance()->waitForDone(tavrix::test::scaledMs(10000)));
                m_datasource = std::make_unique<PointOfSaleDatasource>(
                    &m_plugins->database(), *m_dates, [this] { return m_receiptFolder; });
            }
            QCOMPARE(log.entries().filter(u"Error while saving FiscalNet receipt"_s).size(), 2);
            QCOMPARE(log.entries().filter(u"keep waiting"_s).size(), 2);
        }
        QVERIFY(blocking.remove());
        const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
        QVERIFY(settled);
        QCOMPARE(settled->filed, 1);
        QCOMPARE(settled->waiting, 0);
        QCOMPARE(filedReceipts().size(), 1);
        QFile filed(QDir(m_receiptFolder).filePath(filedReceipts().constFirst()));
        QVERIFY(filed.open(QIODevice::ReadOnly));
        QCOMPARE(filed.readAll(), "S^Water^400^1000^buc^2^1\r\nP^2^400"_ba);
        QVERIFY2(besideTheFolder().isEmpty(), qPrintable(besideTheFolder().join(u", "_s)));
    }

    // A waiting receipt whose sale the store does not answer for (nobody is signed in): asked
    // once, then not again at once, however many rounds come; it keeps waiting and is counted.
    // Asked again some seconds later, once the store answers, it is filed.
    void aSaleThatCannotBeReadIsAskedAgainLater() {
        const QString saleId = u"asked-later"_s;
        const ProductSale cash = sale(saleId, ProductSalePaymentType::Cash, 4, m_clock->now(),
                                      {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        QVERIFY(taskResult(m_datasource->sellProduct(demoGym, cash, {})));
        QVERIFY(!plantEarlierLayout(saleId, "S^Water^400^1000^buc^2^1\r\nP^1^400").isEmpty());
        QVERIFY(m_plugins->signOutIfSignedIn());
        {
            LogCapture reads("tavrix.plugins.FirestoreDocumentDatabase");
            for (int round = 0; round < 4; ++round) {
                const auto settled = taskResult(m_datasource->recoverFiscalReceipts());
                QVERIFY(settled);
                QCOMPARE(settled->waiting, 1);
            }
            QCOMPARE(reads.entries().filter(saleId).size(), 1);
        }
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        // The first retry comes `firstReadRetry` (5 s) after the failed question.
        int filed = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (filed +=
             taskResult(m_datasource->recoverFiscalReceipts()).valueOr(SettledReceipts{}).filed) ==
                1,
            15000);
        QCOMPARE(filedReceipts().size(), 1);
        QVERIFY2(besideTheFolder().isEmpty(), qPrintable(besideTheFolder().join(u", "_s)));
    }

    void receiptFailures() {
        const ProductSale cash = sale(u"sale-3"_s, ProductSalePaymentType::Cash, 4, m_clock->now(),
                                      {line(u"prod-0002"_s, u"Water"_s, 1, 4, 2)});
        // No folder set: no receipt, and not a write that failed.
        m_receiptFolder.clear();
        const auto unset = taskResult(m_datasource->saveFiscalReceipt(true, cash));
        QVERIFY(!unset);
        QCOMPARE(unset.error().kind, AppError::Kind::NotFound);

        // A folder nobody may write to.
        m_receiptFolder = m_home->filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(m_receiptFolder));
        QVERIFY(QFile::setPermissions(m_receiptFolder, QFile::ReadOwner | QFile::ExeOwner));
        const bool isRoot = QFileInfo(m_receiptFolder).isWritable();
        if (!isRoot) {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^Error while saving FiscalNet receipt for "
                                                    "sale sale-3\nError -> "_s));
            const auto locked = taskResult(m_datasource->saveFiscalReceipt(true, cash));
            QVERIFY(!locked);
            QCOMPARE(locked.error().kind, AppError::Kind::Storage);
        }
        QVERIFY(QFile::setPermissions(m_receiptFolder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // A folder that is a file.
        m_receiptFolder = m_home->filePath(u"not-a-folder"_s);
        QFile blocker(m_receiptFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Error while saving FiscalNet receipt"_s));
        QVERIFY(!taskResult(m_datasource->saveFiscalReceipt(true, cash)));

        // An id that would name a path is refused.
        m_receiptFolder = m_home->filePath(u"receipts"_s);
        ProductSale escaping = cash;
        escaping.saleId = u"../../escape"_s;
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Error while saving FiscalNet receipt"_s));
        QVERIFY(!taskResult(m_datasource->saveFiscalReceipt(true, escaping)));
        QVERIFY(!QFileInfo::exists(m_home->filePath(u"escape"_s)));
    }
};

QTEST_GUILESS_MAIN(TestPointOfSaleDatasource)
#include "tst_point_of_sale_datasource.moc"
