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
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/dates/transform_date_controller.h"
#include "core/environment_manager/environment_manager.h"
#include "core/errors/app_error.h"
#include "core/json/json_codecs.h"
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

/// A rename into `folder` kept across a power cut: the folder's entry on the disk too.
void syncFolder([[maybe_unused]] const QString &folder) {
#ifndef Q_OS_WIN
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        (void)::fsync(handle);
        ::close(handle);
    }
#endif
}

/// The folder beside the receipt folder, on the same volume, where a receipt is written before
/// it is moved in: the bridge's own folder never holds a temporary file, not even after a crash.
/// Its own files are temporary files; its sub-folders hold the receipts of sales being stored.
QString stagingFolderOf(const QString &folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    return info.dir().filePath(info.fileName() + u".partial"_s);
}

/// Where a receipt waits while its sale is being stored: "<side folder>/<gym name as hex
/// UTF-8>/<month key>", so that the start-up finds the sale's document again (hex, as a gym
/// name may hold what a file name cannot, and folders may ignore case).
QString pendingFolderOf(const QString &staging, const QString &gymName, const QString &monthKey) {
    return QDir(staging).filePath(QString::fromLatin1(gymName.toUtf8().toHex()) + u'/' + monthKey);
}

QString receiptPattern(const QString &saleId) {
    return u"bon_"_s + saleId + u"_*.txt"_s;
}

/// A receipt waiting in the side folder.
struct PendingReceipt {
    QString path;
    QString gymName;
    QString monthKey;
    QString saleId;
};

/// The receipts waiting in the side folder (of one sale, or all); a file there that is no
/// receipt of a sale, or a folder that names no gym, is left out.
QList<PendingReceipt> pendingReceipts(const QString &staging, const QString &saleId = {}) {
    static const QRegularExpression receiptName(u"^bon_([A-Za-z0-9_-]+)_\\d+\\.txt$"_s);
    static const QRegularExpression hexName(u"^(?:[0-9a-f]{2})+$"_s);
    QList<PendingReceipt> found;
    const QDir side(staging);
    for (const QString &gymFolder : side.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!hexName.match(gymFolder).hasMatch())
            continue;
        const QString gymName = QString::fromUtf8(QByteArray::fromHex(gymFolder.toLatin1()));
        const QDir gym(side.filePath(gymFolder));
        for (const QString &month : gym.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir monthFolder(gym.filePath(month));
            const QStringList names =
                monthFolder.entryList({saleId.isEmpty() ? u"bon_*.txt"_s : receiptPattern(saleId)},
                                      QDir::Files, QDir::Name);
            for (const QString &name : names) {
                const auto match = receiptName.match(name);
                if (match.hasMatch())
                    found.append({monthFolder.filePath(name), gymName, month, match.captured(1)});
            }
        }
    }
    return found;
}

/// Writes `bytes` as the new file `target` through a temporary file of a unique name in
/// `staging`: flushed to the disk, then renamed, which never replaces a file.
Result<QString> writeNewFile(const QString &staging, const QString &target,
                             const QByteArray &bytes) {
    if (!QDir().mkpath(staging))
        return AppError::storage(u"cannot create the folder "_s +
                                 QDir::toNativeSeparators(staging));
    // A new file of a unique name with the mode the user's umask gives new files (a temporary
    // file would be private to this account, and the bridge may run under another one).
    const QString name = QFileInfo(target).fileName();
    QFile file;
    for (int attempt = 0; attempt < 8 && !file.isOpen(); ++attempt) {
        file.setFileName(QDir(staging).filePath(
            name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36)));
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!file.isOpen())
        return AppError::storage(file.errorString());
    auto discard = qScopeGuard([&file] {
        file.close();
        QFile::remove(file.fileName());
    });
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file))
        return AppError::storage(file.errorString());
    file.close();
    // Renaming never replaces an existing file.
    if (!file.rename(target))
        return AppError::storage(file.errorString());
    discard.dismiss();
    syncFolder(QFileInfo(target).absolutePath());
    return target;
}

/// The receipt of the sale in the receipt folder already, if any.
std::optional<QString> filedReceipt(const QString &folder, const QString &saleId) {
    const QDir dir(folder);
    const QStringList earlier = dir.entryList({receiptPattern(saleId)}, QDir::Files);
    if (earlier.isEmpty())
        return std::nullopt;
    return dir.filePath(earlier.first());
}

void dropPending(const QString &folder, const QString &saleId) {
    for (const PendingReceipt &pending : pendingReceipts(stagingFolderOf(folder), saleId))
        QFile::remove(pending.path);
}

/// Puts the receipt of a sale about to be stored into the side folder, in place of any earlier
/// one of that sale; nothing when the receipt folder holds the sale's receipt already.
Result<QString> prepareReceipt(const QString &folder, const QString &gymName,
                               const QString &monthKey, const QString &saleId, const QString &name,
                               const QByteArray &bytes) {
    if (const auto filed = filedReceipt(folder, saleId))
        return QString();
    const QString staging = stagingFolderOf(folder);
    const QList<PendingReceipt> earlier = pendingReceipts(staging, saleId);
    const QString pending = pendingFolderOf(staging, gymName, monthKey);
    if (!QDir().mkpath(pending))
        return AppError::storage(u"cannot create the folder "_s +
                                 QDir::toNativeSeparators(pending));
    const QString target = QDir(pending).filePath(name);
    Result<QString> written = writeNewFile(staging, target, bytes);
    if (!written)
        return written;
    for (const PendingReceipt &old : earlier) {
        if (old.path != target)
            QFile::remove(old.path);
    }
    return written;
}

/// Files the receipt `bytes` of a stored sale: its waiting copy moved in when it says the same,
/// else written anew; then no copy of it waits any more. A receipt of the sale filed already
/// stays the only one.
Result<QString> fileReceipt(const QString &folder, const QString &saleId, const QString &name,
                            const QByteArray &bytes) {
    if (!QDir().mkpath(folder))
        return AppError::storage(u"cannot create the folder "_s + QDir::toNativeSeparators(folder));
    // An earlier attempt filed it: the cash register must not print it twice.
    if (const auto filed = filedReceipt(folder, saleId)) {
        dropPending(folder, saleId);
        return *filed;
    }
    const QDir dir(folder);
    for (const PendingReceipt &pending : pendingReceipts(stagingFolderOf(folder), saleId)) {
        QFile file(pending.path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
            continue;
        file.close();
        const QString target = dir.filePath(QFileInfo(pending.path).fileName());
        if (file.rename(target)) {
            syncFolder(folder);
            dropPending(folder, saleId);
            return target;
        }
    }
    const QString target = dir.filePath(name);
    if (QFileInfo::exists(target))
        return AppError::storage(u"a receipt of that name exists already"_s);
    Result<QString> written = writeNewFile(stagingFolderOf(folder), target, bytes);
    if (written)
        dropPending(folder, saleId);
    return written;
}

/// What the side folder holds at start: the receipts waiting, after its temporary files (left
/// by a write that failed or was cut off) are removed.
QList<PendingReceipt> sideFolderAtStart(const QString &folder, int *removedTemporary) {
    const QString staging = stagingFolderOf(folder);
    const QDir side(staging);
    for (const QString &name : side.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (QFile::remove(side.filePath(name)))
            ++*removedTemporary;
    }
    return pendingReceipts(staging);
}

/// Removes the side folder's sub-folders that hold nothing any more.
void pruneSideFolder(const QString &folder) {
    const QDir side(stagingFolderOf(folder));
    for (const QString &gym : side.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir gymFolder(side.filePath(gym));
        for (const QString &month : gymFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            (void)gymFolder.rmdir(month);
        (void)side.rmdir(gym);
    }
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const auto gym = EnvironmentManager::gymDocument(gymName);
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
        const auto path = EnvironmentManager::productDocument(gymName, line.productId);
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
        // Another writer changed what the transaction read, so often that the store's own
        // attempts ran out: worth trying again.
        if (committed || !AppError::fromPlatform(committed.error()).isConflict() ||
            deadline.hasExpired())
            break;
        const qint64 base = qint64(50) << std::min(round, 4);
        const qint64 pause = std::min<qint64>(base + QRandomGenerator::global()->bounded(base),
                                              deadline.remainingTime());
        showLogsInfo(
            u"Sale %1 met other desks' sales; trying again in %2 ms"_s.arg(sale.saleId).arg(pause));
        co_await QCoro::sleepFor(std::chrono::milliseconds(pause));
    }
    if (!committed) {
        // Its prepared receipt waits: a new attempt or the next start settles it.
        m_salesBeingStored.remove(sale.saleId);
        co_return fail(AppError::fromPlatform(committed.error()));
    }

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

std::optional<QString> PointOfSaleDatasource::receiptFolder() const {
    const QString folder = m_receiptFolder ? m_receiptFolder() : QString();
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool PointOfSaleDatasource::isPlainSaleId(const QString &saleId) {
    // The id names the file: only a plain id may, never a path.
    static const QRegularExpression plainId(u"^[A-Za-z0-9_-]+$"_s);
    return plainId.match(saleId).hasMatch();
}

QCoro::Task<Result<QString>> PointOfSaleDatasource::prepareFiscalReceipt(QString gymName,
                                                                         bool isVatRegistered,
                                                                         ProductSale sale) {
    const auto folder = receiptFolder();
    if (!folder) {
        showLogsInfo(u"No receipt folder is set: no FiscalNet receipt for sale "_s + sale.saleId);
        co_return AppError::notFound(u"no receipt folder"_s);
    }
    if (!isPlainSaleId(sale.saleId) || gymName.isEmpty()) {
        showLogsError(u"Error while preparing FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> not a plain sale id, or no gym"_s);
        co_return AppError::badData(u"not a plain sale id, or no gym"_s);
    }
    const QString monthKey = m_dates.monthKeyOf(sale.createdAt ? sale.createdAt->toQDateTime()
                                                               : QDateTime::currentDateTime());
    const QString name =
        FiscalNetReceipt::fileName(sale.saleId, QDateTime::currentMSecsSinceEpoch());
    const QByteArray bytes = FiscalNetReceipt::text(isVatRegistered, sale).toUtf8();
    m_salesBeingStored.insert(sale.saleId);
    const std::weak_ptr<int> alive = m_lifetime;
    QFuture<Result<QString>> writing =
        QtConcurrent::run(prepareReceipt, *folder, gymName, monthKey, sale.saleId, name, bytes);
    Result<QString> written = co_await writing;
    if (alive.expired())
        co_return written;
    if (!written) {
        showLogsError(u"Error while preparing FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> "_s + written.error().message);
        co_return written;
    }
    showLogsInfo(u"Prepared FiscalNet receipt for sale "_s + sale.saleId);
    co_return written;
}

QCoro::Task<Result<QString>> PointOfSaleDatasource::saveFiscalReceipt(bool isVatRegistered,
                                                                      ProductSale sale) {
    const auto folder = receiptFolder();
    if (!folder) {
        showLogsInfo(u"No receipt folder is set: no FiscalNet receipt for sale "_s + sale.saleId);
        co_return AppError::notFound(u"no receipt folder"_s);
    }
    if (!isPlainSaleId(sale.saleId)) {
        showLogsError(u"Error while saving FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> not a plain id"_s);
        co_return AppError::badData(u"not a plain sale id"_s);
    }
    const std::weak_ptr<int> alive = m_lifetime;
    if (sale.paymentType == ProductSalePaymentType::Other) {
        // The sale stored is one paid otherwise (an earlier attempt of it): no receipt is owed.
        co_await QtConcurrent::run(dropPending, *folder, sale.saleId);
        if (!alive.expired())
            m_salesBeingStored.remove(sale.saleId);
        co_return QString();
    }
    if (m_receiptSales.contains(sale.saleId)) {
        m_salesBeingStored.remove(sale.saleId);
        showLogsInfo(u"The FiscalNet receipt for sale "_s + sale.saleId + u" is written already"_s);
        co_return QString();
    }
    const QString name =
        FiscalNetReceipt::fileName(sale.saleId, QDateTime::currentMSecsSinceEpoch());
    const QByteArray bytes = FiscalNetReceipt::text(isVatRegistered, sale).toUtf8();
    m_receiptSales.insert(sale.saleId);
    QFuture<Result<QString>> writing =
        QtConcurrent::run(fileReceipt, *folder, sale.saleId, name, bytes);
    Result<QString> written = co_await writing;
    if (alive.expired())
        co_return written;
    m_salesBeingStored.remove(sale.saleId);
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

QCoro::Task<Result<int>> PointOfSaleDatasource::recoverFiscalReceipts() {
    const auto folder = receiptFolder();
    if (!folder)
        co_return 0;
    if (m_database == nullptr)
        co_return AppError::noDocumentDatabase();
    // The data source may go with the application while a step runs on another thread.
    const std::weak_ptr<int> alive = m_lifetime;
    auto removedTemporary = std::make_shared<int>(0);
    QFuture<QList<PendingReceipt>> scanning =
        QtConcurrent::run([folder = *folder, removedTemporary] {
            return sideFolderAtStart(folder, removedTemporary.get());
        });
    const QList<PendingReceipt> pending = co_await scanning;
    if (alive.expired())
        co_return AppError::cancelled(u"the receipts' data source is gone"_s);
    if (*removedTemporary > 0) {
        showLogsInfo(u"Removed %1 temporary receipt file(s) of writes that did not finish"_s.arg(
            *removedTemporary));
    }
    int filed = 0;
    int dropped = 0;
    std::optional<AppError> failure;
    for (const PendingReceipt &receipt : pending) {
        // A sale of this run is being stored: its own attempt files or keeps its receipt.
        if (m_salesBeingStored.contains(receipt.saleId))
            continue;
        const auto month = monthDocument(receipt.gymName, receipt.monthKey);
        const auto path =
            month ? EnvironmentManager::documentPath(*month + u"/statistics"_s, receipt.saleId)
                  : std::nullopt;
        if (!path) {
            QFile::remove(receipt.path);
            ++dropped;
            continue;
        }
        const Outcome<DocumentSnapshot> read = co_await m_database->get(*path);
        if (alive.expired())
            co_return AppError::cancelled(u"the receipts' data source is gone"_s);
        if (!read) {
            // Asked again at the next start; the receipt waits meanwhile.
            failure = AppError::fromPlatform(read.error());
            continue;
        }
        if (!read->exists) {
            QFile::remove(receipt.path);
            ++dropped;
            continue;
        }
        const Result<ProductSale> stored = ProductSale::fromDocument(read->data);
        if (!stored) {
            // Kept: what the store holds may be read by a later version of the program.
            failure = stored.error();
            continue;
        }
        if (stored->paymentType == ProductSalePaymentType::Other) {
            QFile::remove(receipt.path);
            ++dropped;
            continue;
        }
        // The sale as stored decides how it was paid (an earlier attempt may have been paid
        // another way); its lines are those of the receipt, as the sale id is the cart's.
        QStringList lines = QString::fromUtf8(readAll(receipt.path)).split(u"\r\n"_s);
        lines.last() = FiscalNetReceipt::paymentLine(*stored);
        const QByteArray bytes = lines.join(u"\r\n"_s).toUtf8();
        const QString name = QFileInfo(receipt.path).fileName();
        QFuture<Result<QString>> writing =
            QtConcurrent::run(fileReceipt, *folder, receipt.saleId, name, bytes);
        const Result<QString> written = co_await writing;
        if (alive.expired())
            co_return AppError::cancelled(u"the receipts' data source is gone"_s);
        if (!written) {
            failure = written.error();
            showLogsError(u"Error while saving FiscalNet receipt for sale "_s + receipt.saleId +
                          u"\nError -> "_s + written.error().message);
            continue;
        }
        m_receiptSales.insert(receipt.saleId);
        ++filed;
        showLogsInfo(u"Saved FiscalNet receipt for sale "_s + receipt.saleId + u" to "_s +
                     QDir::toNativeSeparators(*written));
    }
    co_await QtConcurrent::run(pruneSideFolder, *folder);
    if (alive.expired())
        co_return AppError::cancelled(u"the receipts' data source is gone"_s);
    if (filed > 0 || dropped > 0) {
        showLogsInfo(
            u"Receipts waiting from an earlier run: %1 filed, %2 dropped (sale not stored)"_s
                .arg(filed)
                .arg(dropped));
    }
    if (failure) {
        showLogsError(u"Some receipts waiting from an earlier run are kept for the next start\n"
                      u"Error -> "_s +
                      failure->message);
        co_return *failure;
    }
    co_return filed;
}
