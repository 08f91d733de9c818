/*
 * Adapts the inventory data source to the InventoryRepository interface. Each override moves its
 * arguments into the data source's method of the same name and returns that method's task
 * unchanged, so every result and failure comes from the data source.
 */
#pragma once

#include "features/inventory/data/inventory_datasource.h"
#include "features/inventory/domain/inventory_repository.h"

/// The inventory as its data source gives it.
class InventoryRepositoryImpl : public InventoryRepository {
public:
    explicit InventoryRepositoryImpl(InventoryDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<QList<InventoryProduct>>> getInventory(QString gymName) override {
        return m_datasource.getInventory(std::move(gymName));
    }
    QCoro::Task<Result<>> addToInventory(QString gymName, InventoryProduct product) override {
        return m_datasource.addToInventory(std::move(gymName), std::move(product));
    }
    QCoro::Task<Result<InventoryProductUpdate>>
    updateProduct(QString gymName, QString productId, InventoryProductChanges changes) override {
        return m_datasource.updateProduct(std::move(gymName), std::move(productId),
                                          std::move(changes));
    }
    QCoro::Task<Result<>> removeProduct(QString gymName, QString productId) override {
        return m_datasource.removeProduct(std::move(gymName), std::move(productId));
    }

private:
    // A reference, so the data source must outlive the repository; the repository neither owns it
    // nor checks it.
    InventoryDatasource &m_datasource;
};
