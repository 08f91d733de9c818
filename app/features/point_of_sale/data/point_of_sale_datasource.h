#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"
#include "tavrix/platform/document_database.h"

class TransformDateController;

/// Stores the point of sale's sales with their month's counters and the sold stock in the
/// document database, and writes the receipt files of the cash-register bridge.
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

    /// How long a sale is tried again while other desks' sales keep changing what it read.
    static constexpr std::chrono::seconds contentionBound{20};

    /// One transaction: reads the sale's document and the sold products, then writes the
    /// month's counters (merged into the month document of the sale's `createdAt`, made when
    /// missing; every counter present after the first sale), the sale whole under its id (only
    /// when no document has that id) and each product's stock less what was sold, not below 0.
    /// A sale id stored already writes nothing and gives the stored sale. A sold product the
    /// store no longer has is logged and left out; the sale still stands.
    QCoro::Task<Result<StoredSale>> sellProduct(QString gymName, ProductSale sale,
                                                QList<StockDecrement> sold);

    /// Writes the receipt as a file of a unique name in a sibling folder of the receipt folder
    /// (same volume), flushed to the disk, then moved in as "bon_<saleId>_<ms>.txt", so that the
    /// bridge never sees half a receipt or a temporary file and no receipt replaces another. A
    /// sale id whose receipt was written already is not written again. Gives the file's path
    /// (empty when this run of the program wrote it already).
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered, ProductSale sale);

private:
    tavrix::platform::DocumentDatabase *m_database;
    const TransformDateController &m_dates;
    ReceiptFolder m_receiptFolder;
    /// Sale ids whose receipt is written or being written.
    QSet<QString> m_receiptSales;
};
