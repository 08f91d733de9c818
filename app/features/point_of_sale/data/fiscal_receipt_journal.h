#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include "core/errors/result.h"
#include "process_lock/process_lock.h"

class FiscalReceiptFolders;

/// The receipt files of the cash-register bridge, and the one owner of them on the disk: the
/// receipt folder, from which the bridge takes every file it finds, and the side folder beside it
/// ("<folder>.partial", on the same volume). A receipt is written in the side folder and moved
/// in whole, so that the bridge never sees half a receipt.
///
/// Several programs may use one receipt folder (two accounts of one desk PC, two desks at one
/// register), each selling on its own: each journal keeps its receipts in a folder of its own in
/// the side folder ("<side>/owner-<id>"), with a lock in it that the operating system releases
/// when the program ends, however it ends. There the receipt of a sale being stored waits
/// ("<gym name as hex UTF-8>/<month key>/") until its sale is stored, so that a power cut between
/// the two cannot lose it; the receipt of a stored sale that its folder did not take waits in
/// "ready/", the payment as stored in it, to be filed only. A journal touches the receipts of
/// its own folder, and of the folders whose lock it can take: their program no longer runs, and
/// it adopts them (moves them into its own folder) before it removes that folder, the lock last.
/// The receipts of the layout of earlier versions ("<side>/<gym hex>/<month>/" under
/// "<side>/journal.lock") are adopted the same way once that lock is free.
///
/// A receipt lies in one place at each instant, and each step from one place to the next is one
/// rename: waiting, (its payment corrected in place), ready, filed. So whenever the power goes,
/// a receipt reaches the register once, and nothing is judged by what the bridge has taken.
///
/// Each step is a blocking file operation, to be run off the UI thread; steps asked from
/// several threads at once are taken one after the other. The journal knows the sales under way
/// in this run (from their receipt's preparation to the end of their attempt): their receipts
/// are theirs, and a recovery touches only the receipts of no sale under way. While nothing
/// waits and no sale is under way, the journal holds nothing on the disk: its folder goes, the
/// side folder with it when that holds nothing else.
class FiscalReceiptJournal {
public:
    /// A receipt waiting in the side folder.
    struct Waiting {
        QString path;
        QString gymName;
        QString monthKey;
        QString saleId;
        /// Its sale is stored and the copy says how it was paid: it is only to be filed.
        bool isReady = false;
    };

    /// What a look beside the folder for a recovery found.
    struct Orphans {
        /// The waiting receipts of no sale under way.
        QList<Waiting> waiting;
        /// Temporary files removed: what a failed or cut-off write left.
        int removedTemporary = 0;
        /// Receipts taken over from programs that no longer run (and from the layout of earlier
        /// versions).
        int adopted = 0;
        /// The process id of a running earlier version that keeps the receipts of the earlier
        /// layout (-1 when its id cannot be read), left to it; 0 when none does.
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
    /// This journal's own folder in the side folder.
    [[nodiscard]] QString ownFolder() const { return m_own; }
    /// The name of the lock file in each owner's folder, and of the side folder's lock of the
    /// layout of earlier versions.
    static constexpr const char *lockName = "journal.lock";
    /// The folder, in an owner's folder, of the receipts only to be filed.
    static constexpr const char *readyName = "ready";

    /// Called with the name of each step that changes the disk, once it is done: a test stops
    /// the process there, as a power cut would. None by default.
    using StepHook = void (*)(const char *step);
    static void setStepHook(StepHook hook);

    /// The sale `saleId` of `gymName`, about to be stored under the month `monthKey`, is under
    /// way from now on; its receipt `bytes` waits, as the file `name`, flushed to the disk, in
    /// place of any earlier one of that sale. Nothing is written (an empty path) when the
    /// receipt folder holds the sale's receipt already. On failure the sale is not under way.
    Result<QString> prepare(const QString &gymName, const QString &monthKey, const QString &saleId,
                            const QString &name, const QByteArray &bytes);

    /// The sale is stored: files its receipt as `bytes` in the receipt folder, its waiting copy
    /// (corrected in place first when it says otherwise) moved in, else written anew as `name`;
    /// no copy of it waits any more. A sale whose receipt was filed already (in this run, or
    /// found in the folder) is not filed again: an empty path, or the path of the one found. The
    /// sale is no longer under way; when filing fails, its receipt waits as ready to be filed.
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

    /// For a recovery: adopts the receipts of programs that no longer run, removes this
    /// journal's temporary files (no write is under way while this runs, so they are what a
    /// failed or cut-off write left) and gives its receipts of no sale under way.
    Orphans orphans();

    /// Files the orphan `waiting`, whose sale is stored: unless it is ready, with `paymentLine`
    /// (the stored sale's way of payment) in place of its own last line, made ready first; the
    /// receipt folder is made when missing only if `mayMakeFolder`. Nothing (no value) when a
    /// sale under way has taken it over meanwhile or it is gone. On failure it stays ready.
    std::optional<Result<QString>> fileOrphan(const Waiting &waiting, const QString &paymentLine,
                                              bool mayMakeFolder);

    /// Drops the orphan `waiting`, whose sale is not stored; false when a sale under way has
    /// taken it over meanwhile, or it is ready (its sale is stored).
    bool dropOrphan(const Waiting &waiting);

    /// Removes the empty folders of this journal, and its folder when nothing waits. True when
    /// no receipt waits here and no sale is under way, neither one of the earlier layout: the
    /// folder then leaves the list of folders to look beside, until a receipt waits here again.
    bool settle();

private:
    /// Holds this journal's folder (made first when missing); an error when it cannot be made or
    /// locked.
    Result<> holdOwn();
    /// Lets go of this journal's folder when nothing waits in it and no sale is under way.
    void releaseIfIdle();
    [[nodiscard]] bool isUnderWay(const QString &saleId) const;
    void endLocked(const QString &saleId);
    Result<QString> fileLocked(const QString &saleId, const QString &name, const QByteArray &bytes,
                               bool mayMakeFolder);
    /// Moves the receipt `path`, whose sale is stored, into the receipt folder.
    Result<QString> fileCopy(const QString &path, const QString &saleId, bool mayMakeFolder);
    /// Moves the copy `path` of a stored sale's receipt to "ready/"; its new path.
    Result<QString> makeReady(const QString &path);
    void dropWaiting(const QString &saleId);
    /// Removes a second copy of a sale's receipt.
    void dropCopy(const Waiting &copy);
    /// Takes over the receipts of the folder `root` (another owner's, or the side folder of the
    /// earlier layout) held by `lock`, removes its temporary files and its folders emptied.
    void adopt(const QString &root, Orphans &found);

    const QString m_folder;
    const QString m_side;
    const QString m_own;
    const std::shared_ptr<FiscalReceiptFolders> m_folders;
    QMutex m_mutex;
    ProcessLock m_lock;
    /// Sales under way, with the number of their attempts under way.
    QHash<QString, int> m_underWay;
    /// Sales whose receipt was filed in this run: the bridge may have taken the file away since,
    /// and must not print it twice.
    QSet<QString> m_filed;
};
