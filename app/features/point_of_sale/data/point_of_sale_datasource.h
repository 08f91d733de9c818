#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"
#include "tavrix/platform/document_database.h"

class FiscalReceiptFolders;
class FiscalReceiptJournal;
class TransformDateController;

/// Stores the point of sale's sales with their month's counters and the sold stock in the
/// document database, and writes the receipt files of the cash-register bridge.
class PointOfSaleDatasource : public LoggerMixin {
public:
    /// The folder the bridge reads receipts from; empty when none is set.
    using ReceiptFolder = std::function<QString()>;

    /// `database` may be null (no plug-in registered): every sale then fails. `folderList` is
    /// the file, in the program's data folder, that lists the receipt folders beside which
    /// receipts may wait; without one, only the folder set now is looked beside.
    PointOfSaleDatasource(tavrix::platform::DocumentDatabase *database,
                          const TransformDateController &dates, ReceiptFolder receiptFolder,
                          QString folderList = {});
    ~PointOfSaleDatasource();
    PointOfSaleDatasource(const PointOfSaleDatasource &) = delete;
    PointOfSaleDatasource &operator=(const PointOfSaleDatasource &) = delete;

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

    /// Before the sale's commit: the receipt of the sale about to be stored waits in the
    /// receipt journal of the folder set now (beside the receipt folder, on the same volume),
    /// flushed to the disk, in place of any earlier one of that sale id, so that a stored sale
    /// always finds its receipt, even after a power cut; the sale is under way in that journal
    /// until its attempt ends (`sellProduct` fails, or `saveFiscalReceipt`), whatever folder is
    /// set meanwhile. Nothing is written when the receipt folder holds the sale's receipt. Fails
    /// without a receipt folder, or when the receipt cannot be written: the sale must not be
    /// stored then. Other programs selling at the same folder keep their receipts apart.
    QCoro::Task<Result<QString>> prepareFiscalReceipt(QString gymName, bool isVatRegistered,
                                                      ProductSale sale);

    /// Once the sale is stored: files its receipt as "bon_<saleId>_<ms>.txt" in the receipt
    /// folder it was prepared for (else the one set now), by moving in the prepared one (first
    /// corrected in place when the sale as stored was paid another way), else by writing it
    /// there through the side folder, so that the bridge never sees half a receipt or a
    /// temporary file and no receipt replaces another. A sale id whose receipt was filed already
    /// is not filed again; a sale paid otherwise files nothing and drops what was prepared. A
    /// receipt the folder does not take waits as ready to be filed, for the recovery, which
    /// then only tries the file again. Gives the file's path (empty when nothing was filed now).
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered, ProductSale sale);

    /// Settles the receipts that wait for no sale under way (a power cut, a failed attempt or a
    /// folder that did not take them left them), beside the folder set now and beside each
    /// folder listed from earlier: files those whose sale is stored (paid as stored) into the
    /// folder their sale was made for, and drops the others; removes the side folders'
    /// temporary files. Receipts another running program keeps are left to it; those of
    /// programs that no longer run are taken over. A folder set earlier is filed into only while
    /// it is there, and leaves the list once nothing waits beside it. A receipt whose folder does
    /// not take it waits for the next recovery, which only tries the file again: its sale is
    /// read from the store once. A receipt whose sale cannot be read waits too, read again
    /// after `firstReadRetry`, then after twice as long each time, up to `lastReadRetry`.
    QCoro::Task<Result<SettledReceipts>> recoverFiscalReceipts();

    static constexpr std::chrono::seconds firstReadRetry{5};
    static constexpr std::chrono::minutes lastReadRetry{5};

private:
    struct ReadBackoff {
        std::chrono::milliseconds delay{0};
        QDeadlineTimer next;
    };
    /// The sale of a waiting receipt could not be read: asked again later than the last time.
    void backOff(const QString &saleId);
    /// Logs `text` under `key` unless it was the last text logged under it.
    void report(const QString &key, const QString &text, bool isError);
    /// What was logged under `key` no longer holds; true when something was.
    bool forgetReport(const QString &key);

    /// The journal of the receipt folder set now; none when no folder is set.
    [[nodiscard]] std::shared_ptr<FiscalReceiptJournal> journal();
    /// The journal of `folder`, made when there is none yet.
    [[nodiscard]] std::shared_ptr<FiscalReceiptJournal> journalOf(const QString &folder);
    [[nodiscard]] static bool isPlainSaleId(const QString &saleId);

    tavrix::platform::DocumentDatabase *m_database;
    const TransformDateController &m_dates;
    ReceiptFolder m_receiptFolder;
    /// Expires with the data source: a receipt step that resumes after it touches nothing.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    /// The list of receipt folders beside which receipts may wait; none without a file for it.
    std::shared_ptr<FiscalReceiptFolders> m_folders;
    /// One journal per receipt folder: the one set now, and those set earlier while receipts
    /// wait beside them or an attempt of a sale runs in them. Shared with the receipt steps
    /// running on other threads, which may outlast the data source.
    QList<std::shared_ptr<FiscalReceiptJournal>> m_journals;
    /// The journal of each sale whose attempt runs, from its receipt's preparation on.
    QHash<QString, std::shared_ptr<FiscalReceiptJournal>> m_saleJournals;
    /// When the sale of each waiting receipt whose sale could not be read may be read again.
    QHash<QString, ReadBackoff> m_readBackoff;
    /// What was logged last of each state a recovery tells.
    QHash<QString, QString> m_reported;
};
