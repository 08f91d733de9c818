#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "fault_proxy.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "local_services_fixture.h"
#include "localization/app_localizations.h"
#include "sale_desks.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;
using namespace InventoryTestData;

namespace {

/// What one consistent read of the month's counters and a product's stock saw.
struct Seen {
    qint64 sales = 0;
    qint64 stock = 0;
};

QCoro::Task<Outcome<void>> readBoth(Transaction &transaction, QString month, QString product,
                                    std::shared_ptr<Seen> seen) {
    auto counters = co_await transaction.get(month);
    if (!counters)
        co_return counters.error();
    auto stock = co_await transaction.get(product);
    if (!stock)
        co_return stock.error();
    seen->sales = counters->data.value(u"noOfSales"_s).toInteger();
    seen->stock = stock->data.value(u"quantity"_s).toInteger();
    co_return Outcome<void>{};
}

/// Reads the month's counters and the product's stock together, again and again while `running`:
/// each read that commits (its versions verified) is one state of the store, in which every
/// counted sale of one unit must have its unit taken out of the stock.
QCoro::Task<> watchStock(DocumentDatabase *database, QString month, QString product, qint64 initial,
                         const bool *running, QStringList *mismatches, int *reads) {
    while (*running) {
        auto seen = std::make_shared<Seen>();
        DocumentDatabase::TransactionBody body = [month, product, seen](Transaction &t) {
            return readBoth(t, month, product, seen);
        };
        const Outcome<void> read = co_await database->runTransaction(std::move(body));
        if (!read)
            continue;
        ++*reads;
        if (seen->stock != std::max<qint64>(0, initial - seen->sales))
            mismatches->append(
                u"%1 sales counted with stock %2"_s.arg(seen->sales).arg(seen->stock));
    }
}

/// One desk's way to the store: the application's repository, with the stock each sale stored
/// through it came back with.
class StockOfLastSale : public PointOfSaleRepository {
public:
    explicit StockOfLastSale(PointOfSaleRepository &store)
        : m_store(store) {}

    /// The stock of `productId` that the desk's last stored sale returned; -1 before one.
    [[nodiscard]] qint64 of(const QString &productId) const { return m_stock.value(productId, -1); }

    QCoro::Task<Result<StoredSale>> sellProduct(QString gymName, ProductSale sale,
                                                QList<StockDecrement> sold) override {
        Result<StoredSale> stored =
            co_await m_store.sellProduct(std::move(gymName), std::move(sale), std::move(sold));
        if (stored)
            m_stock.insert(stored->stock);
        co_return stored;
    }
    QCoro::Task<Result<QString>> prepareFiscalReceipt(QString gymName, bool isVatRegistered,
                                                      ProductSale sale) override {
        return m_store.prepareFiscalReceipt(std::move(gymName), isVatRegistered, std::move(sale));
    }
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered,
                                                   ProductSale sale) override {
        return m_store.saveFiscalReceipt(isVatRegistered, std::move(sale));
    }
    QCoro::Task<Result<SettledReceipts>> recoverFiscalReceipts() override {
        return m_store.recoverFiscalReceipts();
    }

private:
    PointOfSaleRepository &m_store;
    QHash<QString, qint64> m_stock;
};

QCoro::Task<> sellOneByOne(PointOfSaleController *desk, QString productId, int sales, int *stored) {
    for (int i = 0; i < sales; ++i) {
        if (!SaleDesks::select(*desk, productId))
            co_return;
        const bool isStored = co_await desk->sellProduct(ProductSalePaymentType::Cash);
        if (isStored)
            ++*stored;
        else
            desk->onRemoveSelectedProduct(productId);
    }
}

} // namespace

/// Sales of the point of sale when the network and the other desks do not play along, against
/// the local services in this process over real HTTP, through a proxy that can lose a reply:
/// desks selling the last units of one product at once, a sale whose reply is lost and that the
/// cashier tries again, and a count of the stock typed while another desk sells.
class TestPointOfSaleFaults : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<FaultProxy> m_proxy;
    SaleDesks m_desks;

private Q_SLOTS:
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_proxy = std::make_unique<FaultProxy>(m_services->baseUrl().port());
        QVERIFY(
            m_desks.start(m_proxy->url(), m_services->projectId(), m_home.filePath(u"Bonuri"_s)));
    }

    void cleanupTestCase() { m_desks.stop(); }

    void init() { m_proxy->resume(); }

    // Desks selling one unit at a time until the product's last units are gone, all at once:
    // every state of the store has the counted sales' units out of the stock; in the end the
    // counters, the sale documents, the receipts and the report agree, and the stock is what
    // is left of it, never below 0 (more sales than units leave 0).
    void desksSellTheLastUnits_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("desks");
        QTest::addColumn<int>("salesPerDesk");
        QTest::addColumn<qint64>("stock");
        QTest::newRow("two desks, the last 6 units") << 4 << 2 << 3 << qint64(6);
        QTest::newRow("eight desks, the last 16 units") << 5 << 8 << 2 << qint64(16);
        QTest::newRow("eight desks, 5 units left") << 6 << 8 << 1 << qint64(5);
    }
    void desksSellTheLastUnits() {
        QFETCH(int, month);
        QFETCH(int, desks);
        QFETCH(int, salesPerDesk);
        QFETCH(qint64, stock);
        const QString monthKey = m_desks.useMonth(month);
        const QString id = u"last-units-%1"_s.arg(month);
        QVERIFY(m_desks.store(product(id, u"Creatine"_s, 12.5, stock, 1)));
        QList<PointOfSaleController *> counters;
        std::vector<std::unique_ptr<StockOfLastSale>> returned;
        for (int i = 0; i < desks; ++i) {
            returned.push_back(
                std::make_unique<StockOfLastSale>(injector().get<PointOfSaleRepository>()));
            counters.append(&m_desks.newDesk(returned.back().get()));
        }
        const int receiptsBefore = m_desks.receipts().size();

        bool running = true;
        QStringList mismatches;
        int reads = 0;
        auto watching = watchStock(&m_desks.database(), SaleDesks::monthPath(monthKey),
                                   productPath(id), stock, &running, &mismatches, &reads);
        QList<int> stored(desks, 0);
        std::vector<QCoro::Task<>> selling;
        for (int i = 0; i < desks; ++i)
            selling.push_back(sellOneByOne(counters.at(i), id, salesPerDesk, &stored[i]));
        for (auto &desk : selling)
            QCoro::waitFor(std::move(desk));
        running = false;
        QCoro::waitFor(std::move(watching));

        const int sales = desks * salesPerDesk;
        for (int i = 0; i < desks; ++i)
            QCOMPARE(stored.at(i), salesPerDesk);
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u"; "_s)));
        QVERIFY(reads > 0);
        QCOMPARE(m_desks.stock(id), std::max<qint64>(0, stock - sales));
        const SaleDesks::Totals totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, sales);
        QCOMPARE(totals.unitsSold.value(id), qint64(sales));
        QCOMPARE(totals.cashSales, 12.5 * sales);
        QCOMPARE(m_desks.receipts().size(), receiptsBefore + sales);
        // Each desk's catalogue shows the stock its last sale left, as the store returned it.
        for (int i = 0; i < desks; ++i) {
            const qint64 left = returned.at(i)->of(id);
            QVERIFY(left >= 0 && left < stock);
            qsizetype shown = 0;
            for (const ToSellProduct &item : counters.at(i)->state()->toSellProducts()) {
                if (item.id == id) {
                    QCOMPARE(item.quantity, left);
                    ++shown;
                }
            }
            QCOMPARE(shown, 1);
        }
    }

    // The store applies the sale, and its reply never comes back (the services stop before it
    // leaves them): the sale is reported as not made and the cart stays. Pressed again once
    // the services are back, the same sale is found stored: one sale document, the counters
    // and the stock changed once, one receipt, and the cart empty.
    void lostReplyThenRetry() {
        const QString monthKey = m_desks.useMonth(7);
        const QString id = u"lost-reply"_s;
        QVERIFY(m_desks.store(product(id, u"Shaker"_s, 25.5, 10, 2)));
        PointOfSaleController &desk = m_desks.newDesk();
        QVERIFY(SaleDesks::select(desk, id));
        desk.onIncrementSelectedProduct(id);
        QVERIFY(SaleDesks::select(desk, u"Day pass"_s));
        const QStringList before = m_desks.receipts();

        QSignalSpy lost(m_proxy.get(), &FaultProxy::faultHit);
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();
        m_proxy->arm(FaultProxy::Fault::SwallowReply, ":commit");
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Error while storing product sale"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^Sale .* was not stored"_s));
        QVERIFY(!QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Cash)));
        QCOMPARE(lost.count(), 1);
        QVERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().message,
                 injector().get<AppLocalizations>().saleNotStoredMessage());
        QCOMPARE(desk.state()->selectedProducts().size(), 2);
        QVERIFY(!desk.state()->isAnySellLoading());
        QCOMPARE(m_desks.receipts(), before);

        m_proxy->resume();
        // The store holds the sale the cashier was told had failed.
        QCOMPARE(m_desks.totals(monthKey).saleDocuments, 1);
        QVERIFY(QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Cash)));
        QVERIFY(desk.state()->selectedProducts().isEmpty());
        QCOMPARE(desk.state()->total(), 0.0);

        const SaleDesks::Totals totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, 1);
        QCOMPARE(totals.grossSales, 2 * 25.5 + 35);
        QCOMPARE(m_desks.stock(id), 8);
        const QStringList receipts = m_desks.receipts();
        QCOMPARE(receipts.size(), before.size() + 1);
        // The receipt is the stored sale's.
        QString name;
        for (const QString &file : receipts) {
            if (!before.contains(file))
                name = file;
        }
        QVERIFY(m_desks.stored(SaleDesks::monthPath(monthKey) + u"/statistics/"_s +
                               name.section(u'_', 1, 1)));
        for (const ToSellProduct &item : desk.state()->toSellProducts()) {
            if (item.id == id)
                QCOMPARE(item.quantity, 8);
        }
    }

    // A typed stock is a count of the shelf. The page shows 26; another desk sells 3; staff
    // count 23 and save it with a new name: nothing is stored, and the list, the selection and
    // the form's notice show the 23 the store holds. Saved again, the count is stored. A count
    // typed against a stock that another sale has changed meanwhile is refused again: no sale
    // is ever counted away.
    void inventoryCountWhileAnotherDeskSells() {
        const QString monthKey = m_desks.useMonth(8);
        const QString id = u"counted-meanwhile"_s;
        QVERIFY(m_desks.store(product(id, u"Gloves"_s, 60, 26, 1)));
        InventoryController &inventory = controllerRegistry().find<InventoryController>();
        InventoryState &state = *inventory.state();
        // The list shows after the page's short pause.
        QCoro::waitFor(inventory.loadInventory(true));
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 5000);
        const auto listed = [&state, &id]() -> qint64 {
            for (const InventoryProduct &each : state.products()) {
                if (each.id == id)
                    return each.quantity;
            }
            return -1;
        };
        inventory.onSelectProductEvent(id);
        QVERIFY(state.selectedProduct());
        QCOMPARE(state.selectedProduct()->quantity, 26);
        QCOMPARE(state.changedStock(), -1);

        PointOfSaleController &desk = m_desks.newDesk();
        const auto sell = [&desk, &id](int units) {
            if (!SaleDesks::select(desk, id))
                return false;
            for (int i = 1; i < units; ++i)
                desk.onIncrementSelectedProduct(id);
            return QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Card));
        };
        QVERIFY(sell(3));
        QCOMPARE(m_desks.stock(id), 23);

        QSignalSpy updated(&inventory, &InventoryController::productUpdated);
        QVERIFY(!QCoro::waitFor(inventory.editProduct(*state.selectedProduct(), u"Gloves XL"_s,
                                                      std::nullopt, 23, std::nullopt)));
        QCOMPARE(updated.count(), 0);
        auto document = m_desks.stored(productPath(id));
        QVERIFY(document);
        QCOMPARE(document->value(u"quantity"_s).toInteger(), 23);
        QCOMPARE(document->value(u"name"_s).toString(), u"Gloves"_s);
        QCOMPARE(state.changedStock(), 23);
        QVERIFY(state.selectedProduct());
        QCOMPARE(state.selectedProductQuantity(), 23);
        QCOMPARE(listed(), 23);

        // Checked and saved again: the count is stored with the new name; the form closes.
        QVERIFY(QCoro::waitFor(inventory.editProduct(*state.selectedProduct(), u"Gloves XL"_s,
                                                     std::nullopt, 23, std::nullopt)));
        QCOMPARE(updated.count(), 1);
        document = m_desks.stored(productPath(id));
        QCOMPARE(document->value(u"quantity"_s).toInteger(), 23);
        QCOMPARE(document->value(u"name"_s).toString(), u"Gloves XL"_s);
        QCOMPARE(state.changedStock(), -1);
        QVERIFY(!state.selectedProduct());

        // Shown 23, one more sold, a count of 30 typed: refused with 22, nothing stored.
        inventory.onSelectProductEvent(id);
        QCOMPARE(state.selectedProductQuantity(), 23);
        QVERIFY(sell(1));
        QVERIFY(!QCoro::waitFor(inventory.editProduct(*state.selectedProduct(), std::nullopt,
                                                      std::nullopt, 30, std::nullopt)));
        QCOMPARE(m_desks.stock(id), 22);
        QCOMPARE(state.changedStock(), 22);
        QCOMPARE(listed(), 22);
        // Another product chosen: the notice goes.
        inventory.onClearSelectedProduct();
        QCOMPARE(state.changedStock(), -1);

        const SaleDesks::Totals totals = m_desks.totals(monthKey);
        QCOMPARE_MONTH(totals, 2);
        QCOMPARE(totals.unitsSold.value(id), 4);
    }
};

QTEST_GUILESS_MAIN(TestPointOfSaleFaults)
#include "tst_point_of_sale_faults.moc"
