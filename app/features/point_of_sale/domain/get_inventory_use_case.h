/*
 * Passes the point of sale's read of a gym's inventory straight to the inventory repository, held
 * by reference and not owned, so that repository must outlive this use case.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/common_models/inventory_product.h"
#include "core/errors/result.h"
#include "features/inventory/domain/inventory_repository.h"

/// The point of sale's read of a gym's inventory.
class GetInventoryUseCase {
public:
    explicit GetInventoryUseCase(InventoryRepository &repository)
        : m_repository(repository) {}

    QCoro::Task<Result<QList<InventoryProduct>>> call(QString gymName) {
        return m_repository.getInventory(std::move(gymName));
    }

private:
    InventoryRepository &m_repository;
};
