#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/common_models/product_sale.h"
#include "core/errors/result.h"
#include "features/inventory/domain/inventory_repository.h"

/// What storing a sale gave.
struct StoredSale {
    /// The sale as the store holds it: the one given, or the one an earlier attempt of the same
    /// sale id stored (then nothing was counted again).
    ProductSale sale;
    bool wasStoredBefore = false;
    /// The stock of the sold products as the store holds it after the sale, by product id. A
    /// product the store no longer has is not in it.
    QHash<QString, qint64> stock;
};

/// What a settling of the waiting receipts did.
struct SettledReceipts {
    /// Receipts of stored sales filed for the cash register.
    int filed = 0;
    /// Receipts dropped: their sale was not stored, or was paid another way.
    int dropped = 0;
    /// Receipts still waiting: their folder did not take them, or their sale could not be asked
    /// about. They are settled again later.
    int waiting = 0;
    /// The side folders of receipt folders other than the one set now in which receipts of
    /// stored sales wait, their folder not taking them.
    QStringList waitingElsewhere;
};

/// Stores the sales of the point of sale and hands cash and card sales to the cash register.
class PointOfSaleRepository {
public:
    virtual ~PointOfSaleRepository() = default;

    /// Stores the sale under the month of its `createdAt`, that month's counters and the sold
    /// products' lowered stock (each from the value stored, never below 0) in one transaction:
    /// all of it is written or none. A sale whose id is stored already is not stored or counted
    /// again: a second attempt of the same sale succeeds with the stored one. Retried on
    /// contention with other desks until a time bound.
    virtual QCoro::Task<Result<StoredSale>> sellProduct(QString gymName, ProductSale sale,
                                                        QList<StockDecrement> sold) = 0;
    /// Before the sale is stored: puts its receipt where a power cut cannot lose it, waiting to
    /// be filed for the cash-register bridge once the sale is stored. When it fails, the sale
    /// must not be stored: nothing would protect its receipt.
    virtual QCoro::Task<Result<QString>> prepareFiscalReceipt(QString gymName, bool isVatRegistered,
                                                              ProductSale sale) = 0;
    /// Once the sale is stored (pass the sale as stored): files its receipt for the
    /// cash-register bridge once per sale id, the prepared one when it says the same; a sale
    /// paid otherwise gets none. Gives its path (empty when nothing was filed now). Fails when
    /// no receipt folder is known or the file cannot be written.
    virtual QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered,
                                                           ProductSale sale) = 0;
    /// At each sign-in and change of gym, before each sale and while receipts wait: files the
    /// prepared receipt of every stored sale that no sale under way owns, into the receipt folder
    /// its sale was made for (also one set earlier), and drops the others (a power cut or a
    /// failed attempt came between them and their sale); a sale under way keeps its receipt,
    /// and so do the sales of another running program. An error only when nothing could be
    /// settled.
    virtual QCoro::Task<Result<SettledReceipts>> recoverFiscalReceipts() = 0;
};
