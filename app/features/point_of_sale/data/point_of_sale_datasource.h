#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "tavrix/platform/document_database.h"

class TransformDateController;

/// Stores the point of sale's sales with their month's counters in the document database, and
/// writes the receipt files of the cash-register bridge.
class PointOfSaleDatasource : public LoggerMixin {
public:
    /// The folder the bridge reads receipts from; empty when none is set.
    using ReceiptFolder = std::function<QString()>;

    /// `database` may be null (no plug-in registered): every sale then fails.
    PointOfSaleDatasource(tavrix::platform::DocumentDatabase *database,
                          const TransformDateController &dates, ReceiptFolder receiptFolder);

    /// "gyms/<gym>/product_sales_statistics/<month key>"; nothing for a gym name that names no
    /// document of "gyms".
    [[nodiscard]] static std::optional<QString> monthDocument(const QString &gymName,
                                                              const QString &monthKey);

    /// The month's counters merged into the month document of the sale's `createdAt` (made when
    /// missing; every counter present after the first sale) and the sale written whole under
    /// its id, in one commit.
    QCoro::Task<Result<>> sellProduct(QString gymName, ProductSale sale);

    /// Writes the receipt into the folder (made when missing) as a file of a unique temporary
    /// name, flushed to the disk, then renamed to "bon_<saleId>_<ms>.txt", so that the bridge
    /// never reads half a receipt and no receipt replaces another. Gives the file's path.
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered, ProductSale sale);

private:
    tavrix::platform::DocumentDatabase *m_database;
    const TransformDateController &m_dates;
    ReceiptFolder m_receiptFolder;
};
