/*
 * Reads and writes a gym's inventory products in the document database. Each public call first
 * checks that a database is set and a gym is named, then turns the gym and product id into a
 * document path. On any failure it logs the message and returns it as an AppError. Reading parses
 * each product document on its own and skips the ones that fail. A stock edit made against a shown
 * quantity runs in a transaction that writes only while the stored stock still equals what was
 * shown; otherwise it returns the stock it found.
 */
#include "features/inventory/data/inventory_datasource.h"

#include <memory>

#include "core/environment_manager/environment_manager.h"
#include "core/errors/app_error.h"
#include "core/json/json_codecs.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcInventoryDatasource, "tavrix.inventory.InventoryDatasource")

namespace {

// Error for a gym or product name that yields no document path.
AppError notADocument(const QString &what) {
    return AppError::badData(u"\"%1\" names no inventory document"_s.arg(what));
}

/// An edit of a product with a counted stock, and what its last run found.
struct StockCount {
    QString path;
    DocumentData fields;
    // The stock the user saw when making the edit, compared with the stored one.
    qint64 shown = 0;
    // Set only when the stored stock differed from shown; in that case nothing was written.
    std::optional<qint64> changedStock;
    // Set only when the document was missing, so the caller can report it in place of the
    // platform's own error.
    std::optional<AppError> failure;
};

// The count is written, with the edit's other fields, only while the stock is the one shown; the
// commit checks that nobody changed the document after this read.
QCoro::Task<Outcome<void>> countStock(Transaction &transaction, std::shared_ptr<StockCount> plan) {
    // Cleared first, so each run of the body reports only what that run read.
    plan->failure.reset();
    plan->changedStock.reset();
    auto snapshot = co_await transaction.get(plan->path);
    if (!snapshot)
        co_return snapshot.error();
    // A missing document fails the transaction with a not-found error, and the plan keeps the
    // fuller AppError for the caller.
    if (!snapshot->exists) {
        plan->failure = AppError::notFound(u"No document to update: "_s + plan->path);
        co_return PlatformError{u"not-found"_s, plan->failure->message, 0};
    }
    // A stock that cannot be read is replaced by the count, as a plain edit would.
    const auto stock = JsonCodec<qint64>::read(snapshot->data.value(u"quantity"_s));
    // Example: shown 5 and stored 7 sets changedStock to 7, and the body succeeds without writing,
    // so the commit changes nothing. With stored 5 the fields are written.
    if (stock && *stock != plan->shown) {
        plan->changedStock = *stock;
        co_return Outcome<void>{};
    }
    transaction.update(plan->path, plan->fields);
    co_return Outcome<void>{};
}

} // namespace

InventoryDatasource::InventoryDatasource(DocumentDatabase *database)
    : LoggerMixin(lcInventoryDatasource())
    , m_database(database) {
}

// Guards every public call: a null database or an empty gym name gives an error, otherwise
// nothing.
std::optional<AppError> InventoryDatasource::unusable(const QString &gymName) const {
    if (m_database == nullptr)
        return AppError::noDocumentDatabase();
    if (gymName.isEmpty())
        return AppError::badData(u"no gym"_s);
    return std::nullopt;
}

QCoro::Task<Result<QList<InventoryProduct>>> InventoryDatasource::getInventory(QString gymName) {
    if (auto error = unusable(gymName)) {
        showLogsError(u"Failed to get inventory products\nWith error: "_s + error->message);
        co_return *error;
    }
    const auto collection = EnvironmentManager::inventoryCollection(gymName);
    // A gym name that names no collection is reported as bad data without touching the database.
    if (!collection) {
        showLogsError(u"Failed to get inventory products\nWith error: "_s +
                      notADocument(gymName).message);
        co_return notADocument(gymName);
    }
    // Arguments of an awaited call are named first: GCC 12 destroys some temporaries of a
    // co_await expression twice.
    Query query;
    query.collectionPath = *collection;
    const Outcome<QuerySnapshot> read = co_await m_database->query(std::move(query));
    if (!read) {
        const AppError error = AppError::fromPlatform(read.error());
        showLogsError(u"Failed to get inventory products\nWith error: "_s + error.message);
        co_return error;
    }
    QList<InventoryProduct> products;
    products.reserve(read->documents.size());
    for (const DocumentSnapshot &document : read->documents) {
        // One broken document leaves the others readable: the desk still sells the rest.
        auto product = InventoryProduct::fromDocument(document.data);
        if (!product) {
            showLogsError(u"Skipped inventory document "_s + document.path + u": "_s +
                          product.error().message);
            continue;
        }
        products.append(std::move(product).value());
    }
    showLogsInfo(
        u"Loaded %1 inventory products successfully -- %2"_s.arg(products.size()).arg(gymName));
    // The list can be empty when the collection has no documents or every document was skipped.
    co_return products;
}

QCoro::Task<Result<>> InventoryDatasource::addToInventory(QString gymName,
                                                          InventoryProduct product) {
    // Logs with the product id and returns the same error, so each failure path is a single line;
    // it captures by reference and is used only inside this call.
    const auto fail = [&](const AppError &error) {
        showLogsError(u"Failed to add inventory product "_s + product.id + u"\nWith error: "_s +
                      error.message);
        return error;
    };
    if (auto error = unusable(gymName))
        co_return fail(*error);
    const auto path = EnvironmentManager::productDocument(gymName, product.id);
    if (!path)
        co_return fail(notADocument(product.id));
    DocumentData data = product.toDocument();
    const Outcome<void> written = co_await m_database->set(*path, std::move(data));
    if (!written)
        co_return fail(AppError::fromPlatform(written.error()));
    showLogsInfo(u"Added inventory product "_s + product.id + u" successfully -- "_s + gymName);
    co_return Result<>{};
}

QCoro::Task<Result<InventoryProductUpdate>>
InventoryDatasource::updateProduct(QString gymName, QString productId,
                                   InventoryProductChanges changes) {
    const auto fail = [&](const AppError &error) {
        showLogsError(u"Failed to update inventory product "_s + productId + u"\nWith error: "_s +
                      error.message);
        return error;
    };
    if (auto error = unusable(gymName))
        co_return fail(*error);
    // An edit with no changed field is refused before any path is built.
    if (changes.isEmpty())
        co_return fail(AppError::badData(u"nothing to update"_s));
    const auto path = EnvironmentManager::productDocument(gymName, productId);
    if (!path)
        co_return fail(notADocument(productId));
    // Only the changed fields go into the write; shownQuantity is compared, never stored.
    DocumentData fields;
    if (changes.name)
        fields.insert(u"name"_s, *changes.name);
    if (changes.price)
        fields.insert(u"price"_s, *changes.price);
    if (changes.quantity)
        fields.insert(u"quantity"_s, *changes.quantity);
    if (changes.vatGroup)
        fields.insert(u"vatGroup"_s, *changes.vatGroup);
    // Without a new quantity, or without the quantity it was shown against, the edit is a plain
    // update with no stock check.
    if (!changes.quantity || !changes.shownQuantity) {
        // An update of a missing document fails: a product deleted meanwhile is not made again.
        const Outcome<void> written = co_await m_database->update(*path, fields);
        if (!written)
            co_return fail(AppError::fromPlatform(written.error()));
        showLogsInfo(u"Updated inventory product "_s + productId + u" successfully -- "_s +
                     gymName);
        co_return InventoryProductUpdate{};
    }

    // Shared so that the transaction body, which holds a copy of the pointer, and this coroutine
    // both see the same findings after the commit.
    auto plan = std::make_shared<StockCount>();
    plan->path = *path;
    plan->fields = fields;
    plan->shown = *changes.shownQuantity;
    DocumentDatabase::TransactionBody body = [plan](Transaction &transaction) {
        return countStock(transaction, plan);
    };
    const Outcome<void> committed = co_await m_database->runTransaction(std::move(body));
    if (!committed)
        co_return fail(plan->failure.value_or(AppError::fromPlatform(committed.error())));
    // The stored stock differed from the shown one: the edit was not written, and the caller gets
    // the stock actually found.
    if (plan->changedStock) {
        showLogsInfo(
            u"Kept inventory product %1: its stock is %2, not the %3 shown -- %4"_s.arg(productId)
                .arg(*plan->changedStock)
                .arg(*changes.shownQuantity)
                .arg(gymName));
        co_return InventoryProductUpdate{plan->changedStock};
    }
    showLogsInfo(u"Updated inventory product "_s + productId + u" successfully -- "_s + gymName);
    co_return InventoryProductUpdate{};
}

QCoro::Task<Result<>> InventoryDatasource::removeProduct(QString gymName, QString productId) {
    const auto fail = [&](const AppError &error) {
        showLogsError(u"Failed to remove inventory product "_s + productId + u"\nWith error: "_s +
                      error.message);
        return error;
    };
    if (auto error = unusable(gymName))
        co_return fail(*error);
    const auto path = EnvironmentManager::productDocument(gymName, productId);
    if (!path)
        co_return fail(notADocument(productId));
    // A database failure is logged with the product id and returned; on success nothing else is
    // checked.
    const Outcome<void> removed = co_await m_database->remove(*path);
    if (!removed)
        co_return fail(AppError::fromPlatform(removed.error()));
    showLogsInfo(u"Removed inventory product "_s + productId + u" successfully -- "_s + gymName);
    co_return Result<>{};
}
