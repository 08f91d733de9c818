#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include "core/common_models/inventory_product.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/inventory/domain/inventory_product_changes.h"
#include "features/inventory/domain/inventory_repository.h"
#include "tavrix/platform/document_database.h"

/// Reads and writes the documents of a gym's inventory (gyms/<gym>/inventory/<id>) through the
/// document database.
class InventoryDatasource : public LoggerMixin {
public:
    /// `database` may be null (no plug-in registered): every operation then fails.
    explicit InventoryDatasource(tavrix::platform::DocumentDatabase *database);

    QCoro::Task<Result<QList<InventoryProduct>>> getInventory(QString gymName);
    QCoro::Task<Result<>> addToInventory(QString gymName, InventoryProduct product);
    /// The changed fields; a quantity with the quantity shown is stored only while the stock read
    /// in the same transaction is still the one shown.
    QCoro::Task<Result<InventoryProductUpdate>> updateProduct(QString gymName, QString productId,
                                                              InventoryProductChanges changes);
    QCoro::Task<Result<>> removeProduct(QString gymName, QString productId);

private:
    [[nodiscard]] std::optional<AppError> unusable(const QString &gymName) const;

    tavrix::platform::DocumentDatabase *m_database;
};
