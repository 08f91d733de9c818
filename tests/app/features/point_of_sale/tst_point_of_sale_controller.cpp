#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotimer.h>

#include "../inventory/inventory_test_data.h"
#include "approval_taken_back.h"
#include "beside_the_receipts.h"
#include "core/async/pending_writes.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/platform_plugins/platform_plugins.h"
#include "desk_parts.h"
#include "features/home/presentation/home_controller.h"
#include "features/point_of_sale/domain/get_inventory_use_case.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"
#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "followed_gym.h"
#include "local_services_fixture.h"
#include "localization/app_localizations.h"
#include "log_capture.h"
#include "sale_documents.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

using namespace InventoryTestData;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;
// The month of the fixed clock: no sale of the seed lies in it.
const QString monthKey = u"3_2025"_s;

QString monthPath() {
    return u"gyms/%1/product_sales_statistics/%2"_s.arg(demoGym, monthKey);
}

/// A cash sale at `desk` with a recovery of the receipts started `offset` (−1, 0 or 1 ms) from
/// it, as a sign-in or a change of gym starts one whenever it comes; the recovery is kept in
/// `recoveries`.
QCoro::Task<bool>
saleWithRecoveryAround(PointOfSaleController *desk, PointOfSaleRepository *sales, int offset,
                       std::vector<QCoro::Task<Result<SettledReceipts>>> *recoveries) {
    using namespace std::chrono_literals;
    // The offset is the case's input, not a wait for anything.
    if (offset < 0) {
        recoveries->push_back(sales->recoverFiscalReceipts());
        co_await QCoro::sleepFor(1ms);
    }
    QCoro::Task<bool> sale = desk->sellProduct(ProductSalePaymentType::Cash);
    if (offset == 0)
        recoveries->push_back(sales->recoverFiscalReceipts());
    if (offset > 0) {
        co_await QCoro::sleepFor(1ms);
        recoveries->push_back(sales->recoverFiscalReceipts());
    }
    co_return co_await std::move(sale);
}

/// The point of sale's store, with a recovery of the receipts run to its end right after the
/// step `after` of each sale ("prepare", "sell" or "save"), as a sign-in, a change of gym or a
/// retry may start one at that very moment. What each recovery settled is added up.
class RecoveryAfterStep : public PointOfSaleRepository {
public:
    RecoveryAfterStep(PointOfSaleRepository &store, QString after)
        : m_store(store)
        , m_after(std::move(after)) {}

    SettledReceipts settled;
    int recoveries = 0;

    QCoro::Task<Result<StoredSale>> sellProduct(QString gymName, ProductSale sale,
                                                QList<StockDecrement> sold) override {
        Result<StoredSale> stored =
            co_await m_store.sellProduct(std::move(gymName), std::move(sale), std::move(sold));
        co_await recoverAfter(u"sell"_s);
        co_return stored;
    }
    QCoro::Task<Result<QString>> prepareFiscalReceipt(QString gymName, bool isVatRegistered,
                                                      ProductSale sale) override {
        Result<QString> prepared = co_await m_store.prepareFiscalReceipt(
            std::move(gymName), isVatRegistered, std::move(sale));
        co_await recoverAfter(u"prepare"_s);
        co_return prepared;
    }
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered,
                                                   ProductSale sale) override {
        Result<QString> saved =
            co_await m_store.saveFiscalReceipt(isVatRegistered, std::move(sale));
        co_await recoverAfter(u"save"_s);
        co_return saved;
    }
    QCoro::Task<Result<SettledReceipts>> recoverFiscalReceipts() override {
        return m_store.recoverFiscalReceipts();
    }

private:
    QCoro::Task<> recoverAfter(QString step) {
        if (step != m_after)
            co_return;
        const Result<SettledReceipts> done = co_await m_store.recoverFiscalReceipts();
        ++recoveries;
        if (!done)
            co_return;
        settled.filed += done->filed;
        settled.dropped += done->dropped;
        settled.waiting += done->waiting;
    }

    PointOfSaleRepository &m_store;
    QString m_after;
};

int rowOf(const QList<ToSellProduct> &items, const QString &id) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

/// The point of sale's controller as the registration builds it, against the local services:
/// the catalogue of the demo gym, the cart and its limits, and the sale with its counters, its
/// stock transaction and its receipt, with the failures around them.
class TestPointOfSaleController : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    SignedInControllers m_app;
    FixedClock *m_clock = nullptr;
    QString m_receipts;

    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    PointOfSaleController &pos() { return controllerRegistry().find<PointOfSaleController>(); }
    PointOfSaleState &state() { return *pos().state(); }

    std::optional<DocumentData> stored(const QString &path) {
        const auto snapshot = taskResult(m_app.plugins().database().get(path));
        if (!snapshot || !snapshot->exists)
            return std::nullopt;
        return snapshot->data;
    }
    qint64 stock(const QString &id) {
        const auto data = stored(productPath(id));
        return data ? data->value(u"quantity"_s).toInteger() : -1;
    }
    bool store(const InventoryProduct &model) {
        return m_app.services().writeDocument(productPath(model.id), model.toJson());
    }
    QStringList receipts() {
        return QDir(m_receipts).entryList({u"bon_*.txt"_s}, QDir::Files, QDir::Name);
    }
    /// Whatever the side folder of the receipts holds, files and folders, by path inside it:
    /// nothing once nothing waits there, not even a lock.
    QStringList besideTheReceipts() const { return besideTheReceiptFolder(m_receipts); }
    /// Plants a receipt whose sale was never stored, as a power cut before a commit leaves it;
    /// gives its file.
    QString plantOrphan(const QString &saleId) {
        const QString folder = m_receipts + u".partial/"_s +
                               QString::fromLatin1(demoGym.toUtf8().toHex()) + u'/' + monthKey;
        if (!QDir().mkpath(folder))
            return {};
        QFile orphan(folder + u"/bon_"_s + saleId + u"_1741338900000.txt"_s);
        if (!orphan.open(QIODevice::WriteOnly) ||
            orphan.write("S^Day pass^3500^1000^buc^1^1\r\nP^1^3500") <= 0)
            return {};
        return orphan.fileName();
    }
    /// The file each sale prepared its receipt as, by sale id, from the data source's log.
    static QHash<QString, QString> preparedNames(const QStringList &entries) {
        static const QRegularExpression prepared(
            u"^Prepared FiscalNet receipt for sale (\\S+) as (.+)$"_s);
        QHash<QString, QString> names;
        for (const QString &entry : entries) {
            const auto match = prepared.match(entry);
            if (match.hasMatch())
                names.insert(match.captured(1), QFileInfo(match.captured(2)).fileName());
        }
        return names;
    }
    bool catalogueLoaded() {
        return QTest::qWaitFor(
            [this] { return !state().isLoading() && !state().toSellProducts().isEmpty(); }, 10000);
    }
    void select(const QString &id) {
        pos().onSelectProduct(rowOf(state().filteredToSellProducts(), id));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        m_receipts = m_home.filePath(u"Bonuri"_s);
        qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
        auto clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 3, 7), QTime(10, 15)));
        m_clock = clock.get();
        injector().registerSingleton<Clock>(std::move(clock));
        QVERIFY(m_app.startSignedIn());
        QVERIFY(m_app.useStoredAdmin());
        QVERIFY(followGym(demoGym));
    }

    void cleanupTestCase() {
        m_app.stop();
        qunsetenv("TAVRIX_RECEIPT_FOLDER");
    }

    void init() {
        QVERIFY(followGym(demoGym));
        (void)pos();
        QVERIFY(catalogueLoaded());
    }

    void cleanup() {
        controllerRegistry().remove<PointOfSaleController>();
        QTRY_VERIFY(!controllerRegistry().isCreated<PointOfSaleController>());
    }

    // The gym's plans first, in its order, then its products; the search picks by name.
    void catalogueAndSearch() {
        const QList<ToSellProduct> &items = state().toSellProducts();
        const auto plans = injector().get<CurrentGym>().gym().subscriptionTypes.value();
        QCOMPARE(state().subscriptions().size(), plans.size());
        QCOMPARE(items.size(), plans.size() + state().inventoryProducts().size());
        for (qsizetype i = 0; i < plans.size(); ++i)
            QCOMPARE(items.at(i).type, ToSellProductType::Subscription);
        const int student = rowOf(items, u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a21"_s);
        QVERIFY(student >= 0);
        QCOMPARE(items.at(student).price, 150.5);
        QCOMPARE(items.at(student).originalPrice, u"150,50 RON"_s);
        const int free = rowOf(items, u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a22"_s);
        QCOMPARE(items.at(free).originalPrice, u"0 RON"_s);
        QVERIFY(rowOf(items, u"Day pass"_s) >= 0);
        QCOMPARE(state().filteredToSellProducts(), items);
        QCOMPARE(state().catalogueModel()->rowCount(), items.size());

        pos().onSearchProduct(u"  BAR "_s);
        QCOMPARE(state().searchText(), u"bar"_s);
        QCOMPARE(state().filteredToSellProducts().size(), 1);
        QCOMPARE(state().filteredToSellProducts().at(0).name, u"Protein bar"_s);
        QCOMPARE(state().catalogueModel()->rowCount(), 1);
        pos().onSearchProduct(u"zzz"_s);
        QCOMPARE(state().catalogueModel()->rowCount(), 0);
        pos().onSearchProduct(QString());
        QCOMPARE(state().filteredToSellProducts(), items);
    }

    // The cart's lines, limits and total as the views read them.
    void cart() {
        QCOMPARE(state().total(), 0.0);
        QCOMPARE(state().totalText(), u"0.0 RON"_s);
        select(u"prod-0004"_s); // Shaker, 3 in stock
        for (int i = 0; i < 3; ++i)
            pos().onIncrementSelectedProduct(u"prod-0004"_s);
        QCOMPARE(state().selectedProducts().at(0).quantity, 3);
        select(u"prod-0007"_s); // sold out: joins with 1, no more
        pos().onIncrementSelectedProduct(u"prod-0007"_s);
        QCOMPARE(state().selectedProducts().at(1).quantity, 1);
        select(u"Day pass"_s);
        select(u"Day pass"_s);
        const CartLineListModel &lines = *state().cartModel();
        QCOMPARE(lines.rowCount(), 3);
        const auto role = [&lines](int row, CartLineListModel::Role r) {
            return lines.data(lines.index(row), r);
        };
        QCOMPARE(role(0, CartLineListModel::CanIncrementRole).toBool(), false);
        QCOMPARE(role(0, CartLineListModel::CanDecrementRole).toBool(), true);
        QCOMPARE(role(0, CartLineListModel::LineTotalTextRole).toString(), u"75.0 RON"_s);
        QCOMPARE(role(1, CartLineListModel::CanDecrementRole).toBool(), false);
        QCOMPARE(role(2, CartLineListModel::CanIncrementRole).toBool(), true);
        QCOMPARE(role(2, CartLineListModel::UnitPriceTextRole).toString(), u"35 RON"_s);
        QCOMPARE(state().total(), 75 + 6.5 + 70.0);
        QCOMPARE(state().totalText(), u"151.5 RON"_s);

        pos().onDecrementSelectedProduct(u"prod-0004"_s);
        pos().onRemoveSelectedProduct(u"prod-0007"_s);
        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(state().total(), 50 + 70.0);
    }

    // Cash: the sale and the month's five counters in the store, the stock lowered there and in
    // the lists, the receipt byte for byte, the cart emptied.
    void cashSale() {
        QVERIFY(store(product(u"prod-0001"_s, u"Protein bar"_s, 9.5, 34, 1)));
        QVERIFY(store(product(u"prod-0008"_s, u"Lifting gloves"_s, 60, 5, 1)));
        QCOMPARE(m_app.services().deleteDocument(monthPath()), true);
        pos().onPageShownEvent();
        QVERIFY(catalogueLoaded());
        select(u"prod-0001"_s);
        pos().onIncrementSelectedProduct(u"prod-0001"_s);
        select(u"prod-0008"_s);
        select(u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a21"_s);
        const QStringList before = receipts();

        QSignalSpy flags(&state(), &PointOfSaleState::sellLoadingChanged);
        const bool sold = QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Cash));
        QVERIFY(sold);
        QCOMPARE(flags.count(), 2);
        QVERIFY(!state().isAnySellLoading());
        QVERIFY(state().selectedProducts().isEmpty());
        QCOMPARE(state().total(), 0.0);

        const auto month = stored(monthPath());
        QVERIFY(month);
        const double total = 2 * 9.5 + 60 + 150.5;
        QCOMPARE(*month, (DocumentData{{u"monthKey"_s, monthKey},
                                       {u"noOfSales"_s, qint64(1)},
                                       {u"grossSales"_s, total},
                                       {u"cashSales"_s, total},
                                       {u"cardSales"_s, qint64(0)},
                                       {u"otherSales"_s, qint64(0)}}));
        const QList<QString> receiptsNow = receipts();
        QCOMPARE(receiptsNow.size(), before.size() + 1);
        QString name;
        for (const QString &file : receiptsNow) {
            if (!before.contains(file))
                name = file;
        }
        const QString saleId = name.section(u'_', 1, 1);
        const auto sale = stored(monthPath() + u"/statistics/"_s + saleId);
        QVERIFY2(sale, qPrintable(name));
        const ProductSale read = ProductSale::fromDocument(*sale).value();
        QCOMPARE(read.total, total);
        QCOMPARE(read.paymentType, ProductSalePaymentType::Cash);
        QCOMPARE(read.soldByAdminId, LocalServicesFixture::demoAdminUid());
        QCOMPARE(read.soldByAdminName, u"Andrei Popescu"_s);
        QCOMPARE(read.createdAt->toQDateTime(), m_clock->now());
        QCOMPARE(read.items.size(), 3);
        QCOMPARE(read.items.at(0).lineTotal, 19.0);
        QCOMPARE(read.items.at(2).type, ToSellProductType::Subscription);

        QFile receipt(QDir(m_receipts).filePath(name));
        QVERIFY(receipt.open(QIODevice::ReadOnly));
        QCOMPARE(receipt.readAll(), QByteArray("S^Protein bar^950^2000^buc^1^1\r\n"
                                               "S^Lifting gloves^6000^1000^buc^1^1\r\n"
                                               "S^Student^15050^1000^buc^1^1\r\n"
                                               "P^1^22950"));
        // Its waiting copy was moved in, and the folders it waited in went with it.
        QVERIFY2(besideTheReceipts().isEmpty(), qPrintable(besideTheReceipts().join(u", "_s)));

        QCOMPARE(stock(u"prod-0001"_s), 32);
        QCOMPARE(stock(u"prod-0008"_s), 4);
        const auto &items = state().toSellProducts();
        QCOMPARE(items.at(rowOf(items, u"prod-0001"_s)).quantity, 32);
        QCOMPARE(items.at(rowOf(items, u"prod-0008"_s)).quantity, 4);
        for (const auto &entry : state().inventoryProducts()) {
            if (entry.id == u"prod-0008"_s)
                QCOMPARE(entry.quantity, 4);
        }
    }

    // Paid otherwise: counted under "otherSales", no receipt.
    void otherSaleWritesNoReceipt() {
        const QStringList before = receipts();
        const auto monthBefore = stored(monthPath()).value_or(DocumentData{});
        select(u"Day pass"_s);
        QVERIFY(QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Other)));
        QCOMPARE(receipts(), before);
        const auto month = stored(monthPath());
        QVERIFY(month);
        QCOMPARE(month->value(u"otherSales"_s).toDouble() -
                     monthBefore.value(u"otherSales"_s).toDouble(),
                 35.0);
    }

    // The stock decrement goes in the sale's own commit, through the store's ranges of a
    // product: from the most a product holds, and from a stock stored above that before the
    // ranges held, the sale is stored and the stock lowered; a price to the cent at the most
    // sells as it is.
    void salesFromTheLargestStocks() {
        QVERIFY(store(product(u"the-most"_s, u"Rowing machine"_s, 1'000'000, 1'000'000, 1)));
        QVERIFY(store(product(u"old-stock"_s, u"Old stock"_s, 99.99, 5'000'000, 1)));
        const auto removeBoth = qScopeGuard([this] {
            QVERIFY(m_app.services().deleteDocument(productPath(u"the-most"_s)));
            QVERIFY(m_app.services().deleteDocument(productPath(u"old-stock"_s)));
        });
        pos().onPageShownEvent();
        QVERIFY(catalogueLoaded());
        select(u"the-most"_s);
        select(u"old-stock"_s);
        pos().onIncrementSelectedProduct(u"old-stock"_s);
        pos().onIncrementSelectedProduct(u"old-stock"_s);
        QVERIFY(QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Other)));
        QVERIFY(state().selectedProducts().isEmpty());
        QCOMPARE(stock(u"the-most"_s), 999'999);
        QCOMPARE(stock(u"old-stock"_s), 4'999'997);
        const auto &items = state().toSellProducts();
        QCOMPARE(items.at(rowOf(items, u"old-stock"_s)).quantity, 4'999'997);
    }

    // A commit the store refuses (the administrator's approval taken back meanwhile): no
    // counters, no sale, the cart kept, no receipt.
    void failedCommitKeepsTheCart() {
        const ApprovalTakenBack unapproved(m_app.services());
        QVERIFY(unapproved.isTaken());
        const std::optional<DocumentData> monthBefore = stored(monthPath());
        select(u"Day pass"_s);
        const QStringList before = receipts();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Error while storing product sale"_s));
        QVERIFY(!QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Cash)));
        QCOMPARE(state().selectedProducts().size(), 1);
        QVERIFY(!state().isAnySellLoading());
        QCOMPARE(receipts(), before);
        QCOMPARE(stored(monthPath()), monthBefore);
    }

    // A product deleted after the catalogue was read: the sale is stored with the stock of the
    // products the store still has.
    void productDeletedMeanwhile() {
        QVERIFY(store(product(u"prod-0002"_s, u"Water 0.5 l"_s, 4, 120, 2)));
        QVERIFY(store(product(u"short-lived"_s, u"Band"_s, 20, 3)));
        pos().onPageShownEvent();
        QVERIFY(catalogueLoaded());
        select(u"prod-0002"_s);
        select(u"short-lived"_s);
        QVERIFY(m_app.services().deleteDocument(productPath(u"short-lived"_s)));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"Inventory product short-lived was not found"_s));
        QVERIFY(QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Card)));
        QVERIFY(state().selectedProducts().isEmpty());
        QCOMPARE(stock(u"prod-0002"_s), 119);
        QCOMPARE(stock(u"short-lived"_s), -1);
        const auto &items = state().toSellProducts();
        QCOMPARE(items.at(rowOf(items, u"prod-0002"_s)).quantity, 119);
    }

    // The receipt cannot be written before the sale (the folder beside the receipt folder
    // cannot be made): the sale is not stored, nothing is counted, the cart stays and staff are
    // told. It can be written there but not filed afterwards (the receipt folder is a file): the
    // sale stands, staff are told, and its receipt waits beside the folder for a recovery.
    void unwritableReceiptFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("isStored");
        QTest::newRow("nothing can be written") << u"blocked/Bonuri"_s << u"blocked"_s << false;
        QTest::newRow("written, but not filed") << u"blocking"_s << u"blocking"_s << true;
    }
    void unwritableReceiptFolder() {
        QFETCH(QString, folder);
        QFETCH(QString, blocker);
        QFETCH(bool, isStored);
        QFile blocking(m_home.filePath(blocker));
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        qputenv("TAVRIX_RECEIPT_FOLDER", m_home.filePath(folder).toUtf8());
        const auto restore = qScopeGuard([this, &blocking] {
            qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
            blocking.remove();
            QDir(m_home.filePath(u"blocking.partial"_s)).removeRecursively();
        });
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();
        const std::optional<DocumentData> monthBefore = stored(monthPath());
        select(u"Day pass"_s);
        const AppLocalizations &texts = injector().get<AppLocalizations>();
        if (isStored) {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^Error while saving FiscalNet receipt"_s));
            QVERIFY(QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Card)));
            QCOMPARE(CustomSnackBar::instance().toast().title, texts.warning());
            QCOMPARE(CustomSnackBar::instance().toast().message, texts.receiptNotWrittenMessage());
            QVERIFY(state().selectedProducts().isEmpty());
            QCOMPARE(stored(monthPath())->value(u"noOfSales"_s).toInteger(),
                     monthBefore.value_or(DocumentData{}).value(u"noOfSales"_s).toInteger() + 1);
            QDirIterator waiting(m_home.filePath(u"blocking.partial"_s), {u"bon_*.txt"_s},
                                 QDir::Files, QDirIterator::Subdirectories);
            QVERIFY(waiting.hasNext());
        } else {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^Error while preparing FiscalNet receipt"_s));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^Sale .* was not stored"_s));
            QVERIFY(!QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Card)));
            QCOMPARE(CustomSnackBar::instance().toast().title, texts.errorText());
            QCOMPARE(CustomSnackBar::instance().toast().message, texts.receiptNotPreparedMessage());
            QCOMPARE(state().selectedProducts().size(), 1);
            QCOMPARE(stored(monthPath()), monthBefore);
        }
        QVERIFY(CustomSnackBar::instance().hasToast());
        QVERIFY(!state().isAnySellLoading());
    }

    // Recoveries of the receipts (a sign-in, a change of gym, a sale or a retry starts one at any
    // moment) begin 1 ms before, with, or 1 ms after each sale: no sale's receipt is touched,
    // every sale is stored with exactly one receipt, the one it prepared moved in, the orphan an
    // earlier run left is the one receipt any recovery drops and none files a receipt, and
    // nothing is left beside the receipt folder.
    void recoveriesAroundSales() {
        const QString orphan = plantOrphan(u"never-stored"_s);
        QVERIFY(!orphan.isEmpty());

        PointOfSaleRepository &sales = injector().get<PointOfSaleRepository>();
        const QStringList before = receipts();
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();
        int toasts = 0;
        QObject listening;
        connect(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged, &listening, [&toasts] {
            if (CustomSnackBar::instance().hasToast())
                ++toasts;
        });
        LogCapture log("tavrix.point_of_sale.PointOfSaleDatasource");
        constexpr int saleCount = 25;
        std::vector<QCoro::Task<Result<SettledReceipts>>> recoveries;
        int storedSales = 0;
        for (int i = 0; i < saleCount; ++i) {
            select(u"Day pass"_s);
            if (QCoro::waitFor(saleWithRecoveryAround(&pos(), &sales, i % 3 - 1, &recoveries)))
                ++storedSales;
        }
        for (auto &recovery : recoveries)
            QVERIFY(taskResult(std::move(recovery)).hasValue());
        QCOMPARE(recoveries.size(), std::size_t(saleCount));

        QCOMPARE(storedSales, saleCount);
        QCOMPARE(toasts, 0);
        const QStringList failures = log.entries().filter(u"Error while"_s);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"\n"_s)));
        // The sales' own recoveries before each sale among them.
        const QStringList drops = log.entries().filter(u"Dropped the receipt of sale"_s);
        QCOMPARE(drops.size(), 1);
        QVERIFY2(drops.constFirst().contains(u"never-stored"_s), qPrintable(drops.constFirst()));
        const QStringList filedByRecoveries = log.entries().filter(u"Filed the waiting receipt"_s);
        QVERIFY2(filedByRecoveries.isEmpty(), qPrintable(filedByRecoveries.join(u"\n"_s)));
        const QHash<QString, QString> prepared = preparedNames(log.entries());
        QStringList added = receipts();
        added.removeIf([&before](const QString &name) { return before.contains(name); });
        QCOMPARE(added.size(), saleCount);
        QSet<QString> saleIds;
        for (const QString &name : std::as_const(added)) {
            const QString saleId = name.section(u'_', 1, 1);
            saleIds.insert(saleId);
            QVERIFY2(stored(monthPath() + u"/statistics/"_s + saleId), qPrintable(name));
            QCOMPARE(name, prepared.value(saleId));
        }
        QCOMPARE(saleIds.size(), saleCount);
        QVERIFY(!QFileInfo::exists(orphan));
        QVERIFY2(besideTheReceipts().isEmpty(), qPrintable(besideTheReceipts().join(u", "_s)));
    }

    // A recovery run to its end right after a step of a cash sale: once its receipt waits and
    // before its commit, once it is stored and before its receipt is filed, and after it is
    // filed. The sale is under way until its receipt is filed, so each recovery leaves it to
    // the sale: the one receipt in the folder is the file the sale prepared, moved in by the
    // sale; the recoveries drop only the orphan an earlier run left and file nothing.
    void aRecoveryAtEachStepOfASale_data() {
        QTest::addColumn<QString>("after");
        QTest::newRow("its receipt prepared") << u"prepare"_s;
        QTest::newRow("the sale stored") << u"sell"_s;
        QTest::newRow("its receipt filed") << u"save"_s;
    }
    void aRecoveryAtEachStepOfASale() {
        QFETCH(QString, after);
        const QString orphan = plantOrphan(u"left-by-a-power-cut"_s);
        QVERIFY(!orphan.isEmpty());
        RecoveryAfterStep store(injector().get<PointOfSaleRepository>(), after);
        PointOfSaleController desk(deskParts(store), std::make_unique<PointOfSaleState>());
        QCoro::waitFor(desk.loadProducts());
        desk.onSelectProduct(rowOf(desk.state()->filteredToSellProducts(), u"Day pass"_s));
        QCOMPARE(desk.state()->selectedProducts().size(), 1);
        const QStringList before = receipts();
        LogCapture log("tavrix.point_of_sale.PointOfSaleDatasource");

        QVERIFY(QCoro::waitFor(desk.sellProduct(ProductSalePaymentType::Cash)));
        QCOMPARE(store.recoveries, 1);
        // The sale's own recovery before it dropped the orphan; the step's settled nothing.
        QCOMPARE(store.settled.filed, 0);
        QCOMPARE(store.settled.dropped, 0);
        QCOMPARE(store.settled.waiting, 0);
        QCOMPARE(log.entries().filter(u"Dropped the receipt of sale"_s).size(), 1);
        QVERIFY(log.entries().filter(u"Filed the waiting receipt"_s).isEmpty());
        QVERIFY(!QFileInfo::exists(orphan));
        QStringList added = receipts();
        added.removeIf([&before](const QString &name) { return before.contains(name); });
        QCOMPARE(added.size(), 1);
        const QString saleId = added.constFirst().section(u'_', 1, 1);
        QCOMPARE(added.constFirst(), preparedNames(log.entries()).value(saleId));
        QVERIFY2(besideTheReceipts().isEmpty(), qPrintable(besideTheReceipts().join(u", "_s)));
    }

    // A recovery of the receipts runs for the gym signed in when it starts, then once for each
    // sign-in or change of gym; another snapshot of the same gym's document, or the same gym
    // announced again, starts none. A step is a gym to pick, `edit` for a new snapshot of the
    // gym's document, `again` for the administrator announced again unchanged, or an empty one
    // to sign out.
    void aRecoveryPerSignInOrChangeOfGym_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("rounds");

        QTest::newRow("snapshot of the same gym") << QStringList{u"edit"_s} << 0;
        QTest::newRow("the same gym announced again") << QStringList{u"again"_s} << 0;
        QTest::newRow("another gym") << QStringList{studioNord} << 1;
        // The second comes while the first runs: it goes round once more.
        QTest::newRow("another gym and back before its document")
            << QStringList{studioNord, demoGym} << 2;
        QTest::newRow("sign-out") << QStringList{QString()} << 0;
        QTest::newRow("sign-out and sign-in") << QStringList{QString(), demoGym} << 1;
    }

    void aRecoveryPerSignInOrChangeOfGym() {
        QFETCH(QStringList, steps);
        QFETCH(int, rounds);
        CurrentGym &current = injector().get<CurrentGym>();
        GymSteps gym(m_app.services(), demoGym);
        QVERIFY(gym.hasDocument());
        // Waited for also after a failure, so that the next test starts from the gym as stored.
        const auto restore = qScopeGuard([&] { QVERIFY(gym.restore()); });

        PointOfSaleRepository &sales = injector().get<PointOfSaleRepository>();
        // Each round asks for the repository once: the count is the rounds run.
        int asked = 0;
        FiscalReceiptRecovery recovery(
            [&sales, &asked]() -> PointOfSaleRepository & {
                ++asked;
                return sales;
            },
            current, injector().get<Toasts>());
        QSignalSpy recovered(&recovery, &FiscalReceiptRecovery::recovered);
        QVERIFY(recovered.wait(tavrix::test::scaledMs(10000)));
        QCOMPARE(asked, 1);
        asked = 0;
        recovered.clear();

        for (const QString &step : std::as_const(steps))
            QVERIFY(gym.take(step));
        // A round starts at the announcement itself. A second announcement while a round runs
        // makes it go round once more; one that comes after a quick round has ended starts its
        // own: either way the rounds are counted, and the recovery tells its end at least once.
        if (rounds > 0)
            QTRY_VERIFY_WITH_TIMEOUT(asked == rounds && !recovered.isEmpty(), 10000);
        QCOMPARE(asked, rounds);
    }

    // A receipt left waiting with nothing to file goes at a recovery, and no receipt is filed
    // for it: its sale was paid another way (such a sale has no fiscal receipt), no sale was
    // stored, or the gym it waited under names no document.
    void waitingReceiptsWithNothingToFileAreDropped_data() {
        QTest::addColumn<QString>("gymName");
        QTest::addColumn<QString>("paymentType"); // the stored sale's; empty: none stored
        QTest::newRow("paid another way") << demoGym << u"other"_s;
        QTest::newRow("never stored") << demoGym << QString();
        QTest::newRow("gym naming no document") << u"Gym/Elsewhere"_s << QString();
    }
    void waitingReceiptsWithNothingToFileAreDropped() {
        QFETCH(QString, gymName);
        QFETCH(QString, paymentType);
        const QString saleId =
            u"waiting-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        if (!paymentType.isEmpty()) {
            QVERIFY(m_app.services().writeDocument(
                monthPath() + u"/statistics/"_s + saleId,
                demoOwnerSale(saleId, paymentType, 35.0, u"now"_s,
                              QJsonArray{soldLine(u"Day pass"_s, 1, 35.0)})));
        }
        const QString folder = m_receipts + u".partial/"_s +
                               QString::fromLatin1(gymName.toUtf8().toHex()) + u'/' + monthKey;
        QVERIFY(QDir().mkpath(folder));
        QFile waiting(folder + u"/bon_"_s + saleId + u"_1741338900000.txt"_s);
        QVERIFY(waiting.open(QIODevice::WriteOnly));
        QVERIFY(waiting.write("S^Day pass^3500^1000^buc^1^1\r\nP^1^3500") > 0);
        waiting.close();
        const QStringList before = receipts();

        const Result<SettledReceipts> settled =
            taskResult(injector().get<PointOfSaleRepository>().recoverFiscalReceipts());
        QVERIFY(settled.hasValue());
        QCOMPARE(settled->filed, 0);
        QCOMPARE(settled->waiting, 0);
        QVERIFY(!waiting.exists());
        QCOMPARE(receipts(), before);
        QVERIFY2(besideTheReceipts().isEmpty(), qPrintable(besideTheReceipts().join(u", "_s)));
    }

    // One sale at a time; none without a gym or without a cart.
    void refusedSales() {
        QVERIFY(!QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Cash)));
        select(u"Day pass"_s);
        bool first = false;
        auto running = [](PointOfSaleController *controller, bool &out) -> QCoro::Task<> {
            out = co_await controller->sellProduct(ProductSalePaymentType::Card);
        }(&pos(), first);
        QVERIFY(state().isCardSellLoading());
        QVERIFY(!QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Cash)));
        QVERIFY(!state().isCashSellLoading());
        QTRY_VERIFY(!state().isAnySellLoading());
        QVERIFY(first);

        // Another gym picked, whose document has not come yet: the cart stays, the sale waits
        // for the gym.
        select(u"Day pass"_s);
        QVERIFY(!state().selectedProducts().isEmpty());
        AdminModel admin = controllerRegistry().find<UserController>().admin();
        admin.current_gym = studioNord;
        controllerRegistry().find<UserController>().setAdmin(admin);
        QVERIFY(!injector().get<CurrentGym>().isGymLoaded());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^No gym to sell for"_s));
        QVERIFY(!QCoro::waitFor(pos().sellProduct(ProductSalePaymentType::Cash)));
        QVERIFY(!state().selectedProducts().isEmpty());
    }

    // The controller goes away while its sale is stored: the stock and the receipt still come.
    void saleOutlivesItsController() {
        QVERIFY(store(product(u"prod-0009"_s, u"Resistance band"_s, 35, 15, 1)));
        pos().onPageShownEvent();
        QVERIFY(catalogueLoaded());
        select(u"prod-0009"_s);
        const QStringList before = receipts();
        QVERIFY(injector().get<PendingWrites>().count() == 0);
        pos().onSellCashEvent();
        QCOMPARE(injector().get<PendingWrites>().count(), 1);
        controllerRegistry().remove<PointOfSaleController>();
        QVERIFY(QCoro::waitFor(injector().get<PendingWrites>().settled(std::chrono::seconds(10))));
        QCOMPARE(stock(u"prod-0009"_s), 14);
        QCOMPARE(receipts().size(), before.size() + 1);
        QTRY_VERIFY(!controllerRegistry().isCreated<PointOfSaleController>());
    }

    // Another gym, or the page shown again: an empty cart and the catalogue read anew.
    void freshCartForAnotherGymAndAnotherShowing() {
        select(u"Day pass"_s);
        QVERIFY(store(product(u"prod-0010"_s, u"Padlock"_s, 19.99, 7, 1)));
        pos().onPageShownEvent();
        QVERIFY(state().selectedProducts().isEmpty());
        QVERIFY(catalogueLoaded());
        const auto &items = state().toSellProducts();
        QCOMPARE(items.at(rowOf(items, u"prod-0010"_s)).quantity, 7);

        select(u"Day pass"_s);
        QVERIFY(followGym(studioNord));
        QVERIFY(state().selectedProducts().isEmpty());
        QTRY_VERIFY(!state().isLoading());
        QCOMPARE(state().inventoryProducts().size(), 0);
        QCOMPARE(state().toSellProducts().size(),
                 injector().get<CurrentGym>().gym().subscriptionTypes.value().size());
        QCOMPARE(state().totalCurrency(), u"EUR"_s);
        QCOMPARE(state().toSellProducts().at(0).currency, u"EUR"_s);
    }
};

QTEST_GUILESS_MAIN(TestPointOfSaleController)
#include "tst_point_of_sale_controller.moc"
