#include "features/point_of_sale/data/point_of_sale_datasource.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/dates/transform_date_controller.h"
#include "core/environment_manager/environment_manager.h"
#include "core/errors/platform_app_error.h"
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

Result<QString> writeReceipt(const QString &folder, const QString &name, const QByteArray &bytes) {
    const auto failed = [](const QString &what) { return AppError::storage(what); };
    if (!QDir().mkpath(folder))
        return failed(u"cannot create the folder "_s + QDir::toNativeSeparators(folder));
    const QDir dir(folder);
    const QString target = dir.filePath(name);
    if (QFileInfo::exists(target))
        return failed(u"a receipt of that name exists already"_s);
    // A hidden name the bridge does not take for a receipt while it is being written.
    QTemporaryFile file(dir.filePath(u".tavrix-receipt-XXXXXX.tmp"_s));
    if (!file.open())
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file))
        return failed(file.errorString());
    // Renaming never replaces an existing file.
    if (!file.rename(target))
        return failed(file.errorString());
    file.setAutoRemove(false);
    return target;
}

// The end of a transaction body that only writes.
QCoro::Task<Outcome<void>> bodyDone() {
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
    const auto gym = EnvironmentManager::instance().gymDocument(gymName);
    if (!gym)
        return std::nullopt;
    return EnvironmentManager::documentPath(*gym + u"/product_sales_statistics"_s, monthKey);
}

QCoro::Task<Result<>> PointOfSaleDatasource::sellProduct(QString gymName, ProductSale sale) {
    const auto fail = [&](const AppError &error) {
        showLogsError(u"Error while storing product sale for gym "_s + gymName + u"\nError -> "_s +
                      error.message);
        return error;
    };
    if (m_database == nullptr)
        co_return fail(AppError{AppError::Kind::Network, u"no document database"_s, 0, {}});
    // The month of the sale itself, so that a sale started just before midnight at the end of
    // a month counts in the month it was made.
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

    const auto amountFor = [&sale](ProductSalePaymentType type) {
        // An increment by 0 still makes the counter exist after the month's first sale.
        return sale.paymentType == type ? DocumentValue::increment(sale.total)
                                        : DocumentValue::increment(qint64(0));
    };
    const DocumentData counters{
        {u"monthKey"_s, monthKey},
        {u"noOfSales"_s, DocumentValue::increment(qint64(1))},
        {u"grossSales"_s, DocumentValue::increment(sale.total)},
        {u"cashSales"_s, amountFor(ProductSalePaymentType::Cash)},
        {u"cardSales"_s, amountFor(ProductSalePaymentType::Card)},
        {u"otherSales"_s, amountFor(ProductSalePaymentType::Other)},
    };
    const DocumentData saleData = sale.toDocument();
    // A transaction that reads nothing is one commit of its writes: the counters and the sale
    // are stored together or not at all.
    DocumentDatabase::TransactionBody body = [path = *month, counters, salePath = *saleDocument,
                                              saleData](Transaction &transaction) {
        transaction.set(path, counters, SetOptions{.merge = true});
        transaction.set(salePath, saleData);
        return bodyDone();
    };
    const Outcome<void> committed = co_await m_database->runTransaction(std::move(body));
    if (!committed)
        co_return fail(appErrorFrom(committed.error()));
    showLogsInfo(u"Stored product sale statistics for gym "_s + gymName + u" and sale "_s +
                 sale.saleId);
    co_return Result<>{};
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
    const QString name =
        FiscalNetReceipt::fileName(sale.saleId, QDateTime::currentMSecsSinceEpoch());
    const QByteArray bytes = FiscalNetReceipt::text(isVatRegistered, sale).toUtf8();
    QFuture<Result<QString>> writing = QtConcurrent::run(writeReceipt, folder, name, bytes);
    Result<QString> written = co_await writing;
    if (!written) {
        showLogsError(u"Error while saving FiscalNet receipt for sale "_s + sale.saleId +
                      u"\nError -> "_s + written.error().message);
        co_return written;
    }
    showLogsInfo(u"Saved FiscalNet receipt for sale "_s + sale.saleId + u" to "_s +
                 QDir::toNativeSeparators(*written));
    co_return written;
}
