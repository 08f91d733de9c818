#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QString>

#include "core/errors/result.h"

class FiscalReceiptFolders;

/// The receipt files of the cash-register bridge, and the one owner of them on the disk: the
/// receipt folder, from which the bridge takes every file it finds, and the side folder beside it
/// ("<folder>.partial", on the same volume). A receipt is written in the side folder and moved
/// in whole, so that the bridge never sees half a receipt; the receipt of a sale being stored
/// waits in a sub-folder of it ("<gym name as hex UTF-8>/<month key>") until its sale is stored,
/// so that a power cut between the two cannot lose it.
///
/// Each step is a blocking file operation, to be run off the UI thread; steps asked from
/// several threads at once are taken one after the other. The journal knows the sales under way
/// in this run (from their receipt's preparation to the end of their attempt): their receipts
/// are theirs, and a recovery touches only the receipts of no sale under way, settling what an
/// earlier run or a failed attempt left.
///
/// Other programs may use the same receipt folder (another account's copy of this program, or
/// one started with another data folder): from its first step on, the journal holds a lock file
/// in the side folder until it is destroyed, and touches nothing beside the folder while another
/// running program holds that lock. A lock whose holder no longer runs is taken over. Destroyed,
/// the journal removes the side folder's folders that hold nothing, the side folder with them.
class FiscalReceiptJournal {
public:
    /// A receipt waiting in the side folder.
    struct Waiting {
        QString path;
        QString gymName;
        QString monthKey;
        QString saleId;
    };

    /// What a look beside the folder for a recovery found.
    struct Orphans {
        /// The waiting receipts of no sale under way.
        QList<Waiting> waiting;
        /// Temporary files removed: what a failed or cut-off write left.
        int removedTemporary = 0;
        /// The process id of another running program that holds the side folder (-1 when its
        /// id cannot be read), whose receipts were left alone; 0 when none does.
        qint64 heldBy = 0;
    };

    /// The journal of `folder`. Each side folder it writes in is listed in `folders`, when given,
    /// before anything waits there.
    explicit FiscalReceiptJournal(QString folder,
                                  std::shared_ptr<FiscalReceiptFolders> folders = nullptr);
    ~FiscalReceiptJournal();
    FiscalReceiptJournal(const FiscalReceiptJournal &) = delete;
    FiscalReceiptJournal &operator=(const FiscalReceiptJournal &) = delete;

    [[nodiscard]] QString folder() const { return m_folder; }
    /// The side folder beside the receipt folder.
    [[nodiscard]] QString side() const { return m_side; }
    /// The name of the lock file in the side folder.
    static constexpr const char *lockName = "journal.lock";

    /// The sale `saleId` of `gymName`, about to be stored under the month `monthKey`, is under
    /// way from now on; its receipt `bytes` waits, as the file `name`, flushed to the disk, in
    /// place of any earlier one of that sale. Nothing is written (an empty path) when the
    /// receipt folder holds the sale's receipt already. On failure the sale is not under way.
    Result<QString> prepare(const QString &gymName, const QString &monthKey, const QString &saleId,
                            const QString &name, const QByteArray &bytes);

    /// The sale is stored: files its receipt as `name` in the receipt folder, its waiting copy
    /// moved in when it says the same, else written anew; no copy of it waits any more. A sale
    /// whose receipt was filed already (in this run, or found in the folder) is not filed
    /// again: an empty path, or the path of the one found. The sale is no longer under way;
    /// when filing fails, its waiting receipt stays for a recovery.
    Result<QString> file(const QString &saleId, const QString &name, const QByteArray &bytes);

    /// The sale is stored paid otherwise: no receipt is owed; what waits for it is dropped and
    /// the sale is no longer under way.
    void drop(const QString &saleId);

    /// The sale's attempt ended without the sale being known to be stored: it is no longer under
    /// way, and its waiting receipt is left to a new attempt or a recovery.
    void end(const QString &saleId);

    /// The sale's receipt waits in another journal now (another folder was set for its new
    /// attempt): what waits for it here is dropped, unless an attempt of it is under way here.
    void forget(const QString &saleId);

    /// For a recovery: removes the side folder's temporary files (no write is under way while
    /// this runs, so they are what a failed or cut-off write left) and gives the waiting
    /// receipts of no sale under way. Nothing, when another running program holds the side
    /// folder.
    Orphans orphans();

    /// Files the orphan `waiting`, whose sale is stored, with `paymentLine` (the stored sale's
    /// way of payment) in place of its own last line; the receipt folder is made when missing
    /// only if `mayMakeFolder`. Nothing (no value) when a sale under way has taken it over
    /// meanwhile or it is gone.
    std::optional<Result<QString>> fileOrphan(const Waiting &waiting, const QString &paymentLine,
                                              bool mayMakeFolder);

    /// Drops the orphan `waiting`, whose sale is not stored; false when a sale under way has
    /// taken it over meanwhile.
    bool dropOrphan(const Waiting &waiting);

    /// Removes the side folder's sub-folders that hold nothing. True when no receipt waits
    /// here and no sale is under way: the folder then leaves the list of folders to look
    /// beside, until a receipt waits here again.
    bool settle();

private:
    /// Holds the side folder's lock (making the side folder first when `mayMake`); an error
    /// when it cannot be made, or another running program holds it (`heldBy` set then).
    Result<> holdSide(bool mayMake, qint64 *heldBy = nullptr);
    [[nodiscard]] bool isUnderWay(const QString &saleId) const;
    void endLocked(const QString &saleId);
    Result<QString> fileLocked(const QString &saleId, const QString &name, const QByteArray &bytes,
                               bool mayMakeFolder);
    void dropWaiting(const QString &saleId);
    void pruneLocked();

    const QString m_folder;
    const QString m_side;
    const std::shared_ptr<FiscalReceiptFolders> m_folders;
    QMutex m_mutex;
    QLockFile m_lock;
    /// Sales under way, with the number of their attempts under way.
    QHash<QString, int> m_underWay;
    /// Sales whose receipt was filed in this run: the bridge may have taken the file away since,
    /// and must not print it twice.
    QSet<QString> m_filed;
};
