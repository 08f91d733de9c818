#include "features/point_of_sale/data/point_of_sale_datasource.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtConcurrent>

#include <memory>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/dates/transform_date_controller.h"
#include "core/environment_manager/environment_manager.h"
#include "core/errors/app_error.h"
#include "core/json/json_codecs.h"
#include "features/inventory/data/inventory_datasource.h"
#include "features/point_of_sale/data/fiscal_net_receipt.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcPointOfSaleDatasource, "tavrix.point_of_sale.PointOfSaleDatasource")

namespace {

/// The written bytes on the disk, not only in the system's cache: the bridge may read the file
/// the moment it appears, and a power cut must not leave an empty receipt behind.
bool syncToDisk(QFile &file) {
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

/// The folder beside the receipt folder, on the same volume, where a receipt is written before
/// it is moved in: the bridge's own folder never holds a temporary file, not even after a crash.
QString stagingFolderOf(const QString &folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    return info.dir().filePath(info.fileName() + u".partial"_s);
}

Result<QString> writeReceipt(const QString &folder, const QString &saleId, const QString &name,
                             const QByteArray &bytes) {
    const auto failed = [](const QString &what) { return AppError::storage(what); };
    if (!QDir().mkpath(folder))
        return failed(u"cannot create the folder "_s + QDir::toNativeSeparators(folder));
    const QDir dir(folder);
    // A receipt of this sale there already (an earlier attempt wrote it): the cash register must
    // not print it twice.
    const QStringList earlier = dir.entryList({u"bon_"_s + saleId + u"_*.txt"_s}, QDir::Files);
    if (!earlier.isEmpty())
        return dir.filePath(earlier.first());
    const QString target = dir.filePath(name);
    if (QFileInfo::exists(target))
        return failed(u"a receipt of that name exists already"_s);
    const QString staging = stagingFolderOf(folder);
    if (!QDir().mkpath(staging))
        return failed(u"cannot create the folder "_s + QDir::toNativeSeparators(staging));
    // A new file of a unique name with the mode the user's umask gives new files (a temporary
    // file would be private to this account, and the bridge may run under another one).
    QFile file;
    for (int attempt = 0; attempt < 8 && !file.isOpen(); ++attempt) {
        file.setFileName(QDir(staging).filePath(
            name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36)));
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!file.isOpen())
        return failed(file.errorString());
    auto discard = qScopeGuard([&file] { file.remove(); });
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file))
        return failed(file.errorString());
    file.close();
    // Renaming never replaces an existing file.
    if (!file.rename(target))
        return failed(file.errorString());
    discard.dismiss();
    return target;
}

/// One sale's transaction: what it writes, and what its last run read.
struct SalePlan {
    QString monthPath;
    QString salePath;
    DocumentData counters;
    DocumentData saleData;
    QList<QString> order;
    QHash<QString, qint64> soldById;
    QHash<QString, QString> paths;

    std::optional<DocumentData> storedBefore;
    QHash<QString, qint64> stock;
    QStringList skipped;
};

// The body of the sale's transaction; it may run more than once, each run from what it reads.
QCoro::Task<Outcome<void>> storeSale(Transaction &transaction, std::shared_ptr<SalePlan> plan) {
    plan->storedBefore.reset();
    plan->stock.clear();
    plan->skipped.clear();
    auto sale = co_await transaction.get(plan->salePath);
    if (!sale)
        co_return sale.error();
    QList<DocumentSnapshot> products;
    for (const QString &id : std::as_const(plan->order)) {
        auto snapshot = co_await transaction.get(plan->paths.value(id));
        if (!snapshot)
            co_return snapshot.error();
        products.append(std::move(snapshot).value());
    }
    QHash<QString, qint64> lowered;
    for (qsizetype i = 0; i < plan->order.size(); ++i) {
        const QString &id = plan->order.at(i);
        if (!products.at(i).exists) {
            plan->skipped.append(u"Inventory product %1 was not found"_s.arg(id));
            continue;
        }
        const auto stock = JsonCodec<qint64>::read(products.at(i).data.value(u"quantity"_s));
        if (!stock) {
            plan->skipped.append(
                u"Inventory product %1 has no readable stock: %2"_s.arg(id, stock.error().message));
            continue;
        }
        plan->stock.insert(id, *stock);
        lowered.insert(id, std::max<qint64>(0, *stock - plan->soldById.value(id)));
    }
    if (sale->exists) {
        // An earlier attempt stored this sale with its stock: nothing is counted again.
        plan->storedBefore = sale->data;
        co_return Outcome<void>{};
    }
    transaction.set(plan->monthPath, plan->counters, SetOptions{.merge = true});
    // Read as missing, so the commit creates it only if it is still missing.
    transaction.set(plan->salePath, plan->saleData);
    for (const QString &id : std::as_const(plan->order)) {
        if (const auto it = lowered.constFind(id); it != lowered.cend())
            transaction.update(plan->paths.value(id), DocumentData{{u"quantity"_s, *it}});
    }
    plan->stock = lowered;
    co_return Outcome<void>{};
}

/// Another writer changed what the transaction read, so often that the store's own attempts
/// ran out: worth trying again.
bool isContention(const PlatformError &error) {
    return error.code == u"aborted"_s || error.code == u"failed-precondition"_s ||
           error.code == u"already-exists"_s;
}

} // namespace

PointOfSaleDatasource::PointOfSaleDatasource(DocumentDatabase *database,
                                             const TransformDateController &dates,
                                             ReceiptFolder receiptFolder)
    : LoggerMixin(lcPointOfSaleDatasource())
    , m_database(database)
    , m_dates(dates)
    , m_receiptFolder(std::move(receiptFolder)) {
}

std::optional<QString> PointOfSaleDatasource::monthDocument(const QString &gymName,
                                                            const QString &monthKey) {
    const auto gym = EnvironmentManager::instance().gymDocument(gymName);
    if (!gym)
        return std::nullopt;
    return EnvironmentManager::documentPath(*gym + u"/product_sales_statistics"_s, monthKey);
}

QCoro::Task<Result<StoredSale>>
PointOfSaleDatasource::sellProduct(QString gymName, ProductSale sale, QList<StockDecrement> sold) {
    const auto fail = [&](const AppError &error) {
        showLogsError(u"Error while storing product sale for gym "_s + gymName + u"\nError -> "_s +
                      error.message);
        return error;
    };
    if (m_database == nullptr)
        co_return fail(AppError::noDocumentDatabase());
    // The month of the sale itself, so that a sale started just before midnight at the end of
    // a month counts in the month it was made, also when it is tried again later.
    const QDateTime createdAt =
        sale.createdAt ? sale.createdAt->toQDateTime() : QDateTime::currentDateTime();
    const QString monthKey = m_dates.monthKeyOf(createdAt);
    const auto month = monthDocument(gymName, monthKey);
    if (!month)
        co_return fail(AppError::badData(u"\"%1\" names no gym"_s.arg(gymName)));
    const auto saleDocument =
        EnvironmentManager::documentPath(*month + u"/statistics"_s, sale.saleId);
    if (!saleDocument)
        co_return fail(AppError::badData(u"\"%1\" names no sale"_s.arg(sale.saleId)));

    auto plan = std::make_shared<SalePlan>();
    plan->monthPath = *month;
    plan->salePath = *saleDocument;
    const auto amountFor = [&sale](ProductSalePaymentType type) {
        // An increment by 0 still makes the counter exist after the month's first sale.
        return sale.paymentType == type ? DocumentValue::increment(sale.total)
                                        : DocumentValue::increment(qint64(0));
    };
    plan->counters = DocumentData{
        {u"monthKey"_s, monthKey},
        {u"noOfSales"_s, DocumentValue::increment(qint64(1))},
        {u"grossSales"_s, DocumentValue::increment(sale.total)},
        {u"cashSales"_s, amountFor(ProductSalePaymentType::Cash)},
        {u"cardSales"_s, amountFor(ProductSalePaymentType::Card)},
        {u"otherSales"_s, amountFor(ProductSalePaymentType::Other)},
    };
    plan->saleData = sale.toDocument();
    // One entry per product, in the order first sold, with its lines summed.
    for (const StockDecrement &line : sold) {
        if (line.quantity <= 0)
            continue;
        const auto path = InventoryDatasource::productDocument(gymName, line.productId);
        if (!path)
            co_return fail(
                AppError::badData(u"\"%1\" names no inventory document"_s.arg(line.productId)));
        if (!plan->soldById.contains(line.productId)) {
            plan->order.append(line.productId);
            plan->paths.insert(line.productId, *path);
        }
        plan->soldById[line.productId] += line.quantity;
    }

    DocumentDatabase::TransactionBody body = [plan](Transaction &transaction) {
        return storeSale(transaction, plan);
    };
    DocumentDatabase *database = m_database;
    // Desks selling the same products at once make each other's reads stale: try again, with a
    // growing pause, until the time bound; a sale that fails has written nothing.
    const QDeadlineTimer deadline(contentionBound);
    Outcome<void> committed;
    for (int round = 0;; ++round) {
        committed = co_await database->runTransaction(body);
        if (committed || !isContention(committed.error()) || deadline.hasExpired())
            break;
        const qint64 base = qint64(50) << std::min(round, 4);
        const qint64 pause = std::min<qint64>(base + QRandomGenerator::global()->bounded(base),
                                              deadline.remainingTime());
        showLogsInfo(
            u"Sale %1 met other desks' sales; trying again in %2 ms"_s.arg(sale.saleId).arg(pause));
        co_await QCoro::sleepFor(std::chrono::milliseconds(pause));
    }
    if (!committed)
        co_return fail(AppError::fromPlatform(committed.error()));

    StoredSale stored;
    stored.sale = sale;
    stored.stock = plan->stock;
    if (plan->storedBefore) {
        stored.wasStoredBefore = true;
        if (auto earlier = ProductSale::fromDocument(*plan->storedBefore))
            stored.sale = std::move(earlier).value();
        showLogsInfo(u"Product sale "_s + sale.saleId + u" of gym "_s + gymName +
                     u" was stored already"_s);
        co_return stored;
    }
    showLogsInfo(u"Stored product sale statistics for gym "_s + gymName + u" and sale "_s +
                 sale.saleId);
    for (const QString &skipped : std::as_const(plan->skipped))
        showLogsError(u"Failed to update inventory products\nWith error: "_s + skipped);
    if (!plan->stock.isEmpty()) {
        showLogsInfo(u"Updated %1 inventory product(s) successfully -- %2"_s.arg(plan->stock.size())
                         .arg(gymName));
    }
    co_return stored;
}

QCoro::Task<Result<QString>> PointOfSaleDatasource::saveFiscalReceipt(bool isVatRegistered,
                                                                      ProductSale sale) {
    const QString folder = m_receiptFolder ? m_receiptFolder() : QString();
    if (folder.isEmpty()) {
        showLogsInfo(u"No receipt folder is set: no FiscalNet receipt for sale "_s + sale.saleId);
        co_return AppError::notFound(u"no receipt folder"_s);
    }
    // The id names the file: only a plain id may, never a path.
    static const QRegularExpression plainId(u"^[A-Za-z0-9_-]+$"_s);
    if (!plainId.match(sale.saleId).hasMatch()) {
        showLogsError(u"Error while saving FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> not a plain id"_s);
        co_return AppError::badData(u"not a plain sale id"_s);
    }
    if (m_receiptSales.contains(sale.saleId)) {
        showLogsInfo(u"The FiscalNet receipt for sale "_s + sale.saleId + u" is written already"_s);
        co_return QString();
    }
    const QString name =
        FiscalNetReceipt::fileName(sale.saleId, QDateTime::currentMSecsSinceEpoch());
    const QByteArray bytes = FiscalNetReceipt::text(isVatRegistered, sale).toUtf8();
    m_receiptSales.insert(sale.saleId);
    QFuture<Result<QString>> writing =
        QtConcurrent::run(writeReceipt, folder, sale.saleId, name, bytes);
    Result<QString> written = co_await writing;
    if (!written) {
        m_receiptSales.remove(sale.saleId);
        showLogsError(u"Error while saving FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> "_s + written.error().message);
        co_return written;
    }
    showLogsInfo(u"Saved FiscalNet receipt for sale "_s + sale.saleId + u" to "_s +
                 QDir::toNativeSeparators(*written));
    co_return written;
}
