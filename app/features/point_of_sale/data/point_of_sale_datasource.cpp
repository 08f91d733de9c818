#include "features/point_of_sale/data/point_of_sale_datasource.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtConcurrent>

#include <memory>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include "core/dates/transform_date_controller.h"
#include "core/environment_manager/environment_manager.h"
#include "core/errors/app_error.h"
#include "core/json/json_codecs.h"
#include "features/point_of_sale/data/fiscal_net_receipt.h"
#include "features/point_of_sale/data/fiscal_receipt_folders.h"
#include "features/point_of_sale/data/fiscal_receipt_journal.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcPointOfSaleDatasource, "tavrix.point_of_sale.PointOfSaleDatasource")

namespace {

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
                                             ReceiptFolder receiptFolder, QString folderList)
    : LoggerMixin(lcPointOfSaleDatasource())
    , m_database(database)
    , m_dates(dates)
    , m_receiptFolder(std::move(receiptFolder))
    , m_folders(folderList.isEmpty()
                    ? nullptr
                    : std::make_shared<FiscalReceiptFolders>(std::move(folderList))) {
}

PointOfSaleDatasource::~PointOfSaleDatasource() = default;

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
        // Its prepared receipt waits: a new attempt or a recovery settles it.
        if (const auto journal = m_saleJournals.take(sale.saleId))
            journal->end(sale.saleId);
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

std::shared_ptr<FiscalReceiptJournal> PointOfSaleDatasource::journal() {
    const QString folder = m_receiptFolder ? m_receiptFolder() : QString();
    if (folder.isEmpty())
        return nullptr;
    return journalOf(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

std::shared_ptr<FiscalReceiptJournal> PointOfSaleDatasource::journalOf(const QString &folder) {
    // One journal per folder: a folder set again finds its journal with the sales under way in it.
    for (const std::shared_ptr<FiscalReceiptJournal> &journal : std::as_const(m_journals)) {
        if (FiscalReceiptFolders::isSameFolder(journal->folder(), folder))
            return journal;
    }
    m_journals.append(std::make_shared<FiscalReceiptJournal>(folder, m_folders));
    return m_journals.constLast();
}

void PointOfSaleDatasource::backOff(const QString &saleId) {
    ReadBackoff &backoff = m_readBackoff[saleId];
    backoff.delay = backoff.delay == std::chrono::milliseconds::zero()
                        ? std::chrono::milliseconds(firstReadRetry)
                        : std::min(backoff.delay * 2, std::chrono::milliseconds(lastReadRetry));
    backoff.next.setRemainingTime(backoff.delay);
}

void PointOfSaleDatasource::report(const QString &key, const QString &text, bool isError) {
    auto it = m_reported.find(key);
    if (it != m_reported.end() && *it == text)
        return;
    m_reported.insert(key, text);
    if (isError)
        showLogsError(text);
    else
        showLogsInfo(text);
}

bool PointOfSaleDatasource::forgetReport(const QString &key) {
    return m_reported.remove(key) > 0;
}

bool PointOfSaleDatasource::isPlainSaleId(const QString &saleId) {
    // The id names the file: only a plain id may, never a path.
    static const QRegularExpression plainId(u"^[A-Za-z0-9_-]+$"_s);
    return plainId.match(saleId).hasMatch();
}

QCoro::Task<Result<QString>> PointOfSaleDatasource::prepareFiscalReceipt(QString gymName,
                                                                         bool isVatRegistered,
                                                                         ProductSale sale) {
    const std::shared_ptr<FiscalReceiptJournal> journal = this->journal();
    if (!journal) {
        showLogsError(u"Error while preparing FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> no receipt folder is set"_s);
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
    const std::weak_ptr<int> alive = m_lifetime;
    // An earlier attempt of the sale prepared under another folder: that copy goes, the sale's
    // receipt waits in one place.
    QList<std::shared_ptr<FiscalReceiptJournal>> others = m_journals;
    others.removeAll(journal);
    // The journals are kept by the step itself: it may end after the data source.
    QFuture<Result<QString>> writing =
        QtConcurrent::run([journal, others, gymName, monthKey, saleId = sale.saleId, name, bytes] {
            Result<QString> prepared = journal->prepare(gymName, monthKey, saleId, name, bytes);
            if (prepared) {
                for (const std::shared_ptr<FiscalReceiptJournal> &other : others)
                    other->forget(saleId);
            }
            return prepared;
        });
    Result<QString> written = co_await writing;
    if (alive.expired())
        co_return written;
    if (written)
        m_saleJournals.insert(sale.saleId, journal);
    if (!written) {
        showLogsError(u"Error while preparing FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> "_s + written.error().message);
        co_return written;
    }
    showLogsInfo(u"Prepared FiscalNet receipt for sale "_s + sale.saleId +
                 (written->isEmpty() ? QString() : u" as "_s + QDir::toNativeSeparators(*written)));
    co_return written;
}

QCoro::Task<Result<QString>> PointOfSaleDatasource::saveFiscalReceipt(bool isVatRegistered,
                                                                      ProductSale sale) {
    // The sale ends in the journal it was prepared in: the folder it was made for.
    std::shared_ptr<FiscalReceiptJournal> journal = m_saleJournals.take(sale.saleId);
    if (!journal)
        journal = this->journal();
    if (!journal) {
        showLogsInfo(u"No receipt folder is set: no FiscalNet receipt for sale "_s + sale.saleId);
        co_return AppError::notFound(u"no receipt folder"_s);
    }
    if (!isPlainSaleId(sale.saleId)) {
        showLogsError(u"Error while saving FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> not a plain id"_s);
        co_return AppError::badData(u"not a plain sale id"_s);
    }
    if (sale.paymentType == ProductSalePaymentType::Other) {
        // The sale stored is one paid otherwise (an earlier attempt of it): no receipt is owed.
        QFuture<void> dropping =
            QtConcurrent::run([journal, saleId = sale.saleId] { journal->drop(saleId); });
        co_await dropping;
        co_return QString();
    }
    const QString name =
        FiscalNetReceipt::fileName(sale.saleId, QDateTime::currentMSecsSinceEpoch());
    const QByteArray bytes = FiscalNetReceipt::text(isVatRegistered, sale).toUtf8();
    const std::weak_ptr<int> alive = m_lifetime;
    QFuture<Result<QString>> writing =
        QtConcurrent::run([journal, saleId = sale.saleId, name, bytes] {
            return journal->file(saleId, name, bytes);
        });
    Result<QString> written = co_await writing;
    if (alive.expired())
        co_return written;
    if (!written) {
        showLogsError(u"Error while saving FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> "_s + written.error().message);
        co_return written;
    }
    if (written->isEmpty()) {
        showLogsInfo(u"The FiscalNet receipt for sale "_s + sale.saleId + u" is written already"_s);
        co_return written;
    }
    showLogsInfo(u"Saved FiscalNet receipt for sale "_s + sale.saleId + u" to "_s +
                 QDir::toNativeSeparators(*written));
    co_return written;
}

QCoro::Task<Result<SettledReceipts>> PointOfSaleDatasource::recoverFiscalReceipts() {
    const std::shared_ptr<FiscalReceiptJournal> current = journal();
    // No folder set now and none listed from earlier: no receipt can wait anywhere.
    if (!current && !m_folders)
        co_return SettledReceipts{};
    if (m_database == nullptr)
        co_return AppError::noDocumentDatabase();
    // The data source may go with the application while a step runs on another thread; the
    // journals are kept by the steps themselves.
    const std::weak_ptr<int> alive = m_lifetime;
    const auto gone = [] { return AppError::cancelled(u"the receipts' data source is gone"_s); };
    QStringList listed;
    if (m_folders) {
        QFuture<QStringList> reading =
            QtConcurrent::run([folders = m_folders] { return folders->list(); });
        listed = co_await reading;
        if (alive.expired())
            co_return gone();
    }
    QList<std::shared_ptr<FiscalReceiptJournal>> journals;
    if (current)
        journals.append(current);
    for (const QString &folder : std::as_const(listed)) {
        const std::shared_ptr<FiscalReceiptJournal> earlier = journalOf(folder);
        if (!journals.contains(earlier))
            journals.append(earlier);
    }
    SettledReceipts settled;
    std::optional<AppError> failure;
    // Journals of folders set earlier that hold nothing any more: let go of off this thread.
    QList<std::shared_ptr<FiscalReceiptJournal>> released;
    for (const std::shared_ptr<FiscalReceiptJournal> &journal : std::as_const(journals)) {
        const bool isCurrent = journal == current;
        QFuture<FiscalReceiptJournal::Orphans> scanning =
            QtConcurrent::run([journal] { return journal->orphans(); });
        const FiscalReceiptJournal::Orphans found = co_await scanning;
        if (alive.expired())
            co_return gone();
        if (found.heldBy != 0) {
            report(u"held "_s + journal->side(),
                   u"The receipts of an earlier version in %1 are kept by it while it runs "
                   "(process %2): left to it"_s.arg(QDir::toNativeSeparators(journal->side()))
                       .arg(found.heldBy),
                   false);
        } else {
            forgetReport(u"held "_s + journal->side());
        }
        if (found.adopted > 0) {
            showLogsInfo(u"Took over %1 receipt(s) in %2 that programs no longer running left"_s
                             .arg(found.adopted)
                             .arg(QDir::toNativeSeparators(journal->side())));
        }
        if (found.removedTemporary > 0) {
            showLogsInfo(
                u"Removed %1 temporary receipt file(s) of writes that did not finish"_s.arg(
                    found.removedTemporary));
        }
        for (const FiscalReceiptJournal::Waiting &receipt : found.waiting) {
            // A receipt whose sale is known stored is only filed: no question to the store.
            std::optional<ProductSale> stored;
            bool isToDrop = false;
            if (!receipt.isReady) {
                // A store that did not answer is asked again later and later, not every round.
                if (const auto it = m_readBackoff.constFind(receipt.saleId);
                    it != m_readBackoff.cend() && !it->next.hasExpired()) {
                    ++settled.waiting;
                    continue;
                }
                const auto month = monthDocument(receipt.gymName, receipt.monthKey);
                const auto path = month ? EnvironmentManager::documentPath(
                                              *month + u"/statistics"_s, receipt.saleId)
                                        : std::nullopt;
                // A receipt without a place for its sale, or whose sale is not stored, has
                // nothing to file: it is dropped like one of a sale paid another way.
                if (path) {
                    const Outcome<DocumentSnapshot> read = co_await m_database->get(*path);
                    if (alive.expired())
                        co_return gone();
                    if (!read) {
                        failure = AppError::fromPlatform(read.error());
                        backOff(receipt.saleId);
                        ++settled.waiting;
                        continue;
                    }
                    if (read->exists) {
                        Result<ProductSale> readSale = ProductSale::fromDocument(read->data);
                        if (!readSale) {
                            // Kept: what the store holds may be read by a later version of the
                            // program.
                            failure = readSale.error();
                            backOff(receipt.saleId);
                            ++settled.waiting;
                            continue;
                        }
                        stored = std::move(readSale).value();
                    }
                }
                m_readBackoff.remove(receipt.saleId);
                isToDrop = !stored || stored->paymentType == ProductSalePaymentType::Other;
            }
            if (isToDrop) {
                QFuture<bool> dropping =
                    QtConcurrent::run([journal, receipt] { return journal->dropOrphan(receipt); });
                const bool isDropped = co_await dropping;
                if (alive.expired())
                    co_return gone();
                if (isDropped) {
                    ++settled.dropped;
                    showLogsInfo(u"Dropped the receipt of sale "_s + receipt.saleId +
                                 u" waiting in "_s + QDir::toNativeSeparators(receipt.path) +
                                 u": no receipt is owed for it"_s);
                }
                continue;
            }
            const QString paymentLine = stored ? FiscalNetReceipt::paymentLine(*stored) : QString();
            // Into the folder its sale was made for; a folder set earlier only while it is there.
            QFuture<std::optional<Result<QString>>> writing =
                QtConcurrent::run([journal, receipt, paymentLine, isCurrent] {
                    return journal->fileOrphan(receipt, paymentLine, isCurrent);
                });
            const std::optional<Result<QString>> written = co_await writing;
            if (alive.expired())
                co_return gone();
            // A sale under way took it over meanwhile: that sale files it.
            if (!written)
                continue;
            const QString fileReport = u"file "_s + receipt.saleId;
            if (!*written) {
                ++settled.waiting;
                if (!isCurrent && !settled.waitingElsewhere.contains(journal->side()))
                    settled.waitingElsewhere.append(journal->side());
                report(fileReport,
                       u"Error while saving FiscalNet receipt for sale "_s + receipt.saleId +
                           u"\nError -> "_s + written->error().message,
                       true);
                continue;
            }
            forgetReport(fileReport);
            // Filed earlier in this run: only its copy went.
            if ((*written)->isEmpty())
                continue;
            ++settled.filed;
            showLogsInfo(u"Filed the waiting receipt of sale "_s + receipt.saleId + u" to "_s +
                         QDir::toNativeSeparators(**written));
        }
        QFuture<bool> settling = QtConcurrent::run([journal] { return journal->settle(); });
        const bool isEmpty = co_await settling;
        if (alive.expired())
            co_return gone();
        const auto isInUse = [this, &journal] {
            return std::any_of(m_saleJournals.cbegin(), m_saleJournals.cend(),
                               [&journal](const auto &inUse) { return inUse == journal; });
        };
        if (isEmpty && !isCurrent && journal != this->journal() && !isInUse()) {
            m_journals.removeAll(journal);
            released.append(journal);
        }
    }
    journals.clear();
    if (!released.isEmpty()) {
        // Letting go of a journal releases its lock and removes its empty side folder.
        QFuture<void> releasing =
            QtConcurrent::run([released = std::move(released)]() mutable { released.clear(); });
        co_await releasing;
        if (alive.expired())
            co_return gone();
    }
    if (settled.filed > 0 || settled.dropped > 0) {
        showLogsInfo(
            u"Receipts waiting from an earlier run: %1 filed, %2 dropped (sale not stored)"_s
                .arg(settled.filed)
                .arg(settled.dropped));
    }
    // Told once each time it changes: a receipt may wait for days, retried every few seconds.
    if (settled.waiting > 0) {
        report(u"waiting"_s,
               u"%1 receipt(s) keep waiting beside their folder for the next recovery"_s.arg(
                   settled.waiting) +
                   (failure ? u"\nError -> "_s + failure->message : QString()),
               true);
    } else if (forgetReport(u"waiting"_s)) {
        showLogsInfo(u"No receipt waits any more"_s);
    }
    co_return settled;
}
