#include "features/point_of_sale/data/fiscal_receipt_journal.h"

#include "features/point_of_sale/data/fiscal_receipt_folders.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

std::atomic<FiscalReceiptJournal::StepHook> stepHook{nullptr};

/// A step that changed the disk is done.
void stepDone(const char *step) {
    if (const FiscalReceiptJournal::StepHook hook = stepHook.load())
        hook(step);
}

/// The written bytes on the disk, not only in the system's cache: the bridge may read the file
/// the moment it appears, and a power cut must not leave an empty receipt behind.
bool syncToDisk(QFile &file) {
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

/// A rename into `folder` kept across a power cut: the folder's entry on the disk too.
void syncFolder([[maybe_unused]] const QString &folder) {
#ifndef Q_OS_WIN
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        (void)::fsync(handle);
        ::close(handle);
    }
#endif
}

std::filesystem::path nativePath(const QString &path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

/// The folder beside the receipt folder, on the same volume: the bridge's own folder never
/// holds a temporary file, not even after a crash.
QString sideFolderOf(const QString &folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    return info.dir().filePath(info.fileName() + u".partial"_s);
}

/// A journal's own folder in the side folder: a name no other journal takes, and no gym folder
/// of the earlier layout has (those are hex).
QString ownFolderOf(const QString &side) {
    return QDir(side).filePath(u"owner-"_s +
                               QString::number(QRandomGenerator::global()->generate64(), 36));
}

bool isOwnerFolderName(const QString &name) {
    static const QRegularExpression ownerName(u"^owner-[0-9a-z]+$"_s);
    return ownerName.match(name).hasMatch();
}

/// Where a receipt waits while its sale is being stored: "<owner folder>/<gym name as hex
/// UTF-8>/<month key>", so that a recovery finds the sale's document again (hex, as a gym name
/// may hold what a file name cannot, and folders may ignore case).
QString waitingFolderOf(const QString &root, const QString &gymName, const QString &monthKey) {
    return QDir(root).filePath(QString::fromLatin1(gymName.toUtf8().toHex()) + u'/' + monthKey);
}

QString readyFolderOf(const QString &root) {
    return QDir(root).filePath(QString::fromLatin1(FiscalReceiptJournal::readyName));
}

QString receiptPattern(const QString &saleId) {
    return u"bon_"_s + saleId + u"_*.txt"_s;
}

const QRegularExpression &receiptName() {
    static const QRegularExpression name(u"^bon_([A-Za-z0-9_-]+)_\\d+\\.txt$"_s);
    return name;
}

/// The receipts waiting in `root` (of one sale, or all), an owner's folder or the side folder
/// of the earlier layout; a file there that is no receipt of a sale, or a folder that names no
/// gym, is left out.
QList<FiscalReceiptJournal::Waiting> waitingReceipts(const QString &root,
                                                     const QString &saleId = {}) {
    static const QRegularExpression hexName(u"^(?:[0-9a-f]{2})+$"_s);
    QList<FiscalReceiptJournal::Waiting> found;
    const QDir rootFolder(root);
    for (const QString &gymFolder : rootFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!hexName.match(gymFolder).hasMatch())
            continue;
        const QString gymName = QString::fromUtf8(QByteArray::fromHex(gymFolder.toLatin1()));
        const QDir gym(rootFolder.filePath(gymFolder));
        for (const QString &month : gym.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir monthFolder(gym.filePath(month));
            const QStringList names =
                monthFolder.entryList({saleId.isEmpty() ? u"bon_*.txt"_s : receiptPattern(saleId)},
                                      QDir::Files, QDir::Name);
            for (const QString &name : names) {
                const auto match = receiptName().match(name);
                if (match.hasMatch())
                    found.append({monthFolder.filePath(name), gymName, month, match.captured(1)});
            }
        }
    }
    return found;
}

/// The receipts of stored sales in `root`'s "ready/" (of one sale, or all).
QList<FiscalReceiptJournal::Waiting> readyReceipts(const QString &root,
                                                   const QString &saleId = {}) {
    QList<FiscalReceiptJournal::Waiting> found;
    const QDir ready(readyFolderOf(root));
    const QStringList names = ready.entryList(
        {saleId.isEmpty() ? u"bon_*.txt"_s : receiptPattern(saleId)}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const auto match = receiptName().match(name);
        if (match.hasMatch())
            found.append({ready.filePath(name), QString(), QString(), match.captured(1), true});
    }
    return found;
}

/// Removes the folders of a receipt that was at `path` below `root` (its month and gym folders,
/// or "ready/") when nothing else is in them; never `root` itself.
void removeEmptyFolders(const QString &root, const QString &path) {
    const QString top = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    while (folder.startsWith(top + u'/') && QDir().rmdir(folder))
        folder = QFileInfo(folder).absolutePath();
}

/// Removes the folders below `root` that hold nothing, two levels deep; never an owner's folder
/// (`root` may be the side folder of the earlier layout).
void pruneFolders(const QString &root) {
    const QDir rootFolder(root);
    for (const QString &name : rootFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (isOwnerFolderName(name))
            continue;
        const QDir folder(rootFolder.filePath(name));
        for (const QString &inner : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            (void)folder.rmdir(inner);
        (void)rootFolder.rmdir(name);
    }
}

/// Writes `bytes` to a new temporary file of a unique name in `folder`, flushed to the disk,
/// with the mode the user's umask gives new files (a temporary file would be private to this
/// account, and the bridge may run under another one). Gives its path.
Result<QString> writeTemporary(const QString &folder, const QString &name,
                               const QByteArray &bytes) {
    QFile file;
    for (int attempt = 0; attempt < 8 && !file.isOpen(); ++attempt) {
        file.setFileName(QDir(folder).filePath(
            name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36)));
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!file.isOpen())
        return AppError::storage(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file)) {
        const QString error = file.errorString();
        file.close();
        QFile::remove(file.fileName());
        return AppError::storage(error);
    }
    file.close();
    return file.fileName();
}

/// Writes `bytes` as the new file `target` through a temporary file in `scratch` (on the same
/// volume): flushed to the disk, then renamed, which never replaces a file.
Result<QString> writeNewFile(const QString &scratch, const QString &target,
                             const QByteArray &bytes) {
    Result<QString> temporary = writeTemporary(scratch, QFileInfo(target).fileName(), bytes);
    if (!temporary)
        return temporary;
    QFile file(*temporary);
    if (!file.rename(target)) {
        const QString error = file.errorString();
        QFile::remove(*temporary);
        return AppError::storage(error);
    }
    syncFolder(QFileInfo(target).absolutePath());
    return target;
}

/// Replaces the file `target` with `bytes` in one step, through a temporary file in `scratch`
/// (on the same volume): a power cut leaves the old content or the new, whole.
Result<> replaceFile(const QString &scratch, const QString &target, const QByteArray &bytes) {
    Result<QString> temporary = writeTemporary(scratch, QFileInfo(target).fileName(), bytes);
    if (!temporary)
        return temporary.error();
    std::error_code error;
    std::filesystem::rename(nativePath(*temporary), nativePath(target), error);
    if (error) {
        QFile::remove(*temporary);
        return AppError::storage(QString::fromStdString(error.message()));
    }
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

/// Moves the file `from` to `to`, which must not exist; both folders' entries made durable.
Result<> moveFile(const QString &from, const QString &to) {
    QFile file(from);
    if (!file.rename(to))
        return AppError::storage(file.errorString());
    syncFolder(QFileInfo(to).absolutePath());
    syncFolder(QFileInfo(from).absolutePath());
    return {};
}

/// The receipt folder is there to take a receipt: made when missing only if `mayMake` (a folder
/// set earlier is not made again).
Result<> reachFolder(const QString &folder, bool mayMake) {
    if (!mayMake && !QFileInfo(folder).isDir())
        return AppError::storage(u"the folder "_s + QDir::toNativeSeparators(folder) +
                                 u" is not there"_s);
    if (!QDir().mkpath(folder))
        return AppError::storage(u"cannot create the folder "_s + QDir::toNativeSeparators(folder));
    return {};
}

/// The receipt of the sale in the receipt folder already, if any.
std::optional<QString> filedReceipt(const QString &folder, const QString &saleId) {
    const QDir dir(folder);
    const QStringList earlier = dir.entryList({receiptPattern(saleId)}, QDir::Files);
    if (earlier.isEmpty())
        return std::nullopt;
    return dir.filePath(earlier.first());
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Removes the files directly in `root` but its lock: what writes that did not finish left
/// there. Gives how many went.
int removeTemporaryFiles(const QString &root) {
    const QDir folder(root);
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != QLatin1StringView(FiscalReceiptJournal::lockName) &&
            QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

/// Whether `root` holds nothing but its lock file.
bool holdsOnlyItsLock(const QString &root) {
    const QStringList entries =
        QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.isEmpty() ||
           (entries.size() == 1 &&
            entries.constFirst() == QLatin1StringView(FiscalReceiptJournal::lockName));
}

/// The side folder's entries of the layout of earlier versions: anything but owners' folders.
bool holdsEarlierLayout(const QString &side) {
    const QStringList entries =
        QDir(side).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [&side](const QString &name) {
        return !(isOwnerFolderName(name) && QFileInfo(QDir(side).filePath(name)).isDir());
    });
}

} // namespace

void FiscalReceiptJournal::setStepHook(StepHook hook) {
    stepHook.store(hook);
}

FiscalReceiptJournal::FiscalReceiptJournal(QString folder,
                                           std::shared_ptr<FiscalReceiptFolders> folders)
    : m_folder(std::move(folder))
    , m_side(sideFolderOf(m_folder))
    , m_own(ownFolderOf(m_side))
    , m_folders(std::move(folders))
    , m_lock(QDir(m_own).filePath(QString::fromLatin1(lockName))) {
}

FiscalReceiptJournal::~FiscalReceiptJournal() {
    if (!m_lock.isLocked())
        return;
    // Receipts that wait stay, for the next recovery of any program on this folder; the lock
    // goes with this journal, and so does whatever holds nothing.
    pruneFolders(m_own);
    m_lock.unlock();
    (void)QDir().rmdir(m_own);
    (void)QDir().rmdir(m_side);
}

Result<> FiscalReceiptJournal::holdOwn() {
    if (m_lock.isLocked()) {
        if (QFileInfo::exists(m_lock.fileName()))
            return {};
        // Its file went with the folder (someone removed it): taken again below.
        m_lock.unlock();
    }
    // Another program's recovery may look into this folder while it is made, find it empty and
    // remove it (or the side folder), holding its lock for a moment: a few rounds.
    for (int round = 0; round < 50; ++round) {
        if (round > 0)
            QThread::msleep(1);
        if (!QDir().mkpath(m_own))
            continue;
        if (m_lock.tryLock() == ProcessLock::Outcome::Taken)
            return {};
    }
    return AppError::storage(
        u"cannot lock the folder "_s + QDir::toNativeSeparators(m_own) +
        (m_lock.errorString().isEmpty() ? QString() : u": "_s + m_lock.errorString()));
}

void FiscalReceiptJournal::releaseIfIdle() {
    if (!m_lock.isLocked() || !m_underWay.isEmpty())
        return;
    pruneFolders(m_own);
    if (!holdsOnlyItsLock(m_own))
        return;
    m_lock.unlock();
    (void)QDir().rmdir(m_own);
    (void)QDir().rmdir(m_side);
}

bool FiscalReceiptJournal::isUnderWay(const QString &saleId) const {
    return m_underWay.value(saleId) > 0;
}

void FiscalReceiptJournal::endLocked(const QString &saleId) {
    const auto it = m_underWay.find(saleId);
    if (it == m_underWay.end())
        return;
    if (--*it <= 0)
        m_underWay.erase(it);
}

void FiscalReceiptJournal::dropCopy(const Waiting &copy) {
    if (QFile::remove(copy.path))
        stepDone("copy dropped");
    removeEmptyFolders(m_own, copy.path);
}

void FiscalReceiptJournal::dropWaiting(const QString &saleId) {
    if (!m_lock.isLocked())
        return;
    for (const Waiting &waiting : waitingReceipts(m_own, saleId)) {
        QFile::remove(waiting.path);
        removeEmptyFolders(m_own, waiting.path);
    }
}

Result<QString> FiscalReceiptJournal::prepare(const QString &gymName, const QString &monthKey,
                                              const QString &saleId, const QString &name,
                                              const QByteArray &bytes) {
    const QMutexLocker lock(&m_mutex);
    // Filed already, or ready to be filed (the sale is stored): the file step takes it from
    // there.
    if (m_filed.contains(saleId) || filedReceipt(m_folder, saleId) ||
        (m_lock.isLocked() && !readyReceipts(m_own, saleId).isEmpty())) {
        ++m_underWay[saleId];
        return QString();
    }
    if (Result<> held = holdOwn(); !held)
        return held.error();
    // Listed before anything waits here, so that a start with another folder set still looks
    // here. A list that cannot be written leaves the receipt where the folder set now finds it.
    if (m_folders)
        (void)m_folders->add(m_folder);
    const QList<Waiting> earlier = waitingReceipts(m_own, saleId);
    const QString waitingFolder = waitingFolderOf(m_own, gymName, monthKey);
    if (!QDir().mkpath(waitingFolder)) {
        releaseIfIdle();
        return AppError::storage(u"cannot create the folder "_s +
                                 QDir::toNativeSeparators(waitingFolder));
    }
    const QString target = QDir(waitingFolder).filePath(name);
    Result<QString> written = writeNewFile(m_own, target, bytes);
    if (!written) {
        removeEmptyFolders(m_own, target);
        releaseIfIdle();
        return written;
    }
    stepDone("prepare: waiting");
    for (const Waiting &old : earlier) {
        if (old.path != target) {
            QFile::remove(old.path);
            removeEmptyFolders(m_own, old.path);
        }
    }
    ++m_underWay[saleId];
    return written;
}

Result<QString> FiscalReceiptJournal::makeReady(const QString &path) {
    const QString ready = readyFolderOf(m_own);
    if (!QDir().mkpath(ready))
        return AppError::storage(u"cannot create the folder "_s + QDir::toNativeSeparators(ready));
    const QString target = QDir(ready).filePath(QFileInfo(path).fileName());
    if (Result<> moved = moveFile(path, target); !moved)
        return moved.error();
    removeEmptyFolders(m_own, path);
    stepDone("ready");
    return target;
}

Result<QString> FiscalReceiptJournal::fileCopy(const QString &path, const QString &saleId,
                                               bool mayMakeFolder) {
    if (Result<> reached = reachFolder(m_folder, mayMakeFolder); !reached)
        return reached.error();
    const QString target = QDir(m_folder).filePath(QFileInfo(path).fileName());
    if (Result<> moved = moveFile(path, target); !moved)
        return moved.error();
    stepDone("filed");
    m_filed.insert(saleId);
    removeEmptyFolders(m_own, path);
    return target;
}

Result<QString> FiscalReceiptJournal::fileLocked(const QString &saleId, const QString &name,
                                                 const QByteArray &bytes, bool mayMakeFolder) {
    // Filed already: the cash register must not print it twice.
    if (m_filed.contains(saleId)) {
        dropWaiting(saleId);
        return QString();
    }
    if (const auto filed = filedReceipt(m_folder, saleId)) {
        m_filed.insert(saleId);
        dropWaiting(saleId);
        return *filed;
    }
    if (Result<> held = holdOwn(); !held)
        return held.error();
    // Its copy: one ready to be filed, else the one waiting (an earlier attempt's may say
    // another way of payment than the sale as stored: corrected in place first).
    QList<Waiting> copies = readyReceipts(m_own, saleId);
    copies += waitingReceipts(m_own, saleId);
    if (copies.isEmpty()) {
        if (Result<> reached = reachFolder(m_folder, mayMakeFolder); !reached)
            return reached.error();
        const QString target = QDir(m_folder).filePath(name);
        if (QFileInfo::exists(target))
            return AppError::storage(u"a receipt of that name exists already"_s);
        Result<QString> written = writeNewFile(m_own, target, bytes);
        if (written) {
            stepDone("filed");
            m_filed.insert(saleId);
        }
        return written;
    }
    Waiting copy = copies.takeFirst();
    // Any other copy of the sale is an earlier attempt's, left over: one receipt per sale.
    for (const Waiting &other : std::as_const(copies))
        dropCopy(other);
    if (!copy.isReady && readAll(copy.path) != bytes) {
        if (Result<> replaced = replaceFile(m_own, copy.path, bytes); !replaced)
            return replaced.error();
        stepDone("corrected");
    }
    Result<QString> filed = fileCopy(copy.path, saleId, mayMakeFolder);
    if (!filed && !copy.isReady) {
        // The sale is stored: its receipt is only to be filed from now on.
        (void)makeReady(copy.path);
    }
    return filed;
}

Result<QString> FiscalReceiptJournal::file(const QString &saleId, const QString &name,
                                           const QByteArray &bytes) {
    const QMutexLocker lock(&m_mutex);
    Result<QString> filed = fileLocked(saleId, name, bytes, true);
    endLocked(saleId);
    releaseIfIdle();
    return filed;
}

void FiscalReceiptJournal::drop(const QString &saleId) {
    const QMutexLocker lock(&m_mutex);
    dropWaiting(saleId);
    endLocked(saleId);
    releaseIfIdle();
}

void FiscalReceiptJournal::end(const QString &saleId) {
    const QMutexLocker lock(&m_mutex);
    endLocked(saleId);
    releaseIfIdle();
}

void FiscalReceiptJournal::forget(const QString &saleId) {
    const QMutexLocker lock(&m_mutex);
    if (isUnderWay(saleId))
        return;
    dropWaiting(saleId);
    releaseIfIdle();
}

void FiscalReceiptJournal::adopt(const QString &root, Orphans &found) {
    QList<Waiting> theirs = readyReceipts(root);
    theirs += waitingReceipts(root);
    for (const Waiting &receipt : std::as_const(theirs)) {
        if (!holdOwn())
            return;
        const QString into = receipt.isReady
                                 ? readyFolderOf(m_own)
                                 : waitingFolderOf(m_own, receipt.gymName, receipt.monthKey);
        const QString target = QDir(into).filePath(QFileInfo(receipt.path).fileName());
        // A copy of that name here already is left where it is.
        if (!QDir().mkpath(into) || QFileInfo::exists(target) || !moveFile(receipt.path, target))
            continue;
        stepDone("adopted");
        ++found.adopted;
    }
    found.removedTemporary += removeTemporaryFiles(root);
    pruneFolders(root);
}

FiscalReceiptJournal::Orphans FiscalReceiptJournal::orphans() {
    const QMutexLocker lock(&m_mutex);
    Orphans found;
    if (QFileInfo(m_side).isDir()) {
        // The layout of earlier versions, under their lock in the side folder: a running one
        // keeps its receipts.
        if (holdsEarlierLayout(m_side)) {
            ProcessLock earlier(QDir(m_side).filePath(QString::fromLatin1(lockName)));
            switch (earlier.tryLock()) {
            case ProcessLock::Outcome::Taken:
                adopt(m_side, found);
                break;
            case ProcessLock::Outcome::HeldByRunning:
                found.heldBy = earlier.holderPid() > 0 ? earlier.holderPid() : -1;
                break;
            case ProcessLock::Outcome::Failed:
                break;
            }
        }
        // Other programs' folders: those whose lock can be taken belong to programs that no
        // longer run; their folder goes once its receipts are adopted, its lock last.
        const QString ownName = QFileInfo(m_own).fileName();
        for (const QString &name : QDir(m_side).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name == ownName || !isOwnerFolderName(name))
                continue;
            const QString root = QDir(m_side).filePath(name);
            // Empty, it is being made, or what an end cut off left: removed as it is (which only
            // an empty folder can be), never locked, so that its owner takes it.
            if (QDir().rmdir(root))
                continue;
            ProcessLock theirs(QDir(root).filePath(QString::fromLatin1(lockName)));
            if (theirs.tryLock() != ProcessLock::Outcome::Taken)
                continue;
            adopt(root, found);
            if (holdsOnlyItsLock(root)) {
                theirs.unlock();
                (void)QDir().rmdir(root);
            }
        }
    }
    if (!m_lock.isLocked())
        return found;
    found.removedTemporary += removeTemporaryFiles(m_own);
    QList<Waiting> copies = readyReceipts(m_own);
    copies += waitingReceipts(m_own);
    // One copy per sale, a ready one first: a second is an earlier attempt's that a cut-off
    // preparation left. It goes before any is filed, so that a cut after the filing of one
    // cannot leave the other to be filed too.
    QSet<QString> sales;
    for (const Waiting &copy : std::as_const(copies)) {
        if (isUnderWay(copy.saleId))
            continue;
        if (sales.contains(copy.saleId)) {
            dropCopy(copy);
            continue;
        }
        sales.insert(copy.saleId);
        found.waiting.append(copy);
    }
    return found;
}

std::optional<Result<QString>> FiscalReceiptJournal::fileOrphan(const Waiting &waiting,
                                                                const QString &paymentLine,
                                                                bool mayMakeFolder) {
    const QMutexLocker lock(&m_mutex);
    if (isUnderWay(waiting.saleId) || !m_lock.isLocked() || !QFileInfo::exists(waiting.path))
        return std::nullopt;
    // Filed in this run already (its copy is a leftover), or still in the folder (an earlier
    // version filed it and was cut off before its copy went): never printed twice.
    std::optional<QString> filed;
    if (!m_filed.contains(waiting.saleId))
        filed = filedReceipt(m_folder, waiting.saleId);
    if (m_filed.contains(waiting.saleId) || filed) {
        m_filed.insert(waiting.saleId);
        QFile::remove(waiting.path);
        removeEmptyFolders(m_own, waiting.path);
        return Result<QString>(filed.value_or(QString()));
    }
    QString path = waiting.path;
    if (!waiting.isReady) {
        // Its lines are those of the receipt, as the sale id is the cart's; the sale as stored
        // decides how it was paid (an earlier attempt may have been paid another way).
        QStringList lines = QString::fromUtf8(readAll(path)).split(u"\r\n"_s);
        lines.last() = paymentLine;
        const QByteArray bytes = lines.join(u"\r\n"_s).toUtf8();
        if (bytes != readAll(path)) {
            if (Result<> replaced = replaceFile(m_own, path, bytes); !replaced)
                return Result<QString>(replaced.error());
            stepDone("corrected");
        }
        Result<QString> ready = makeReady(path);
        if (!ready)
            return ready;
        path = *ready;
    }
    return fileCopy(path, waiting.saleId, mayMakeFolder);
}

bool FiscalReceiptJournal::dropOrphan(const Waiting &waiting) {
    const QMutexLocker lock(&m_mutex);
    if (waiting.isReady || isUnderWay(waiting.saleId) || !m_lock.isLocked())
        return false;
    const bool removed = QFile::remove(waiting.path);
    if (removed)
        stepDone("dropped");
    removeEmptyFolders(m_own, waiting.path);
    return removed;
}

bool FiscalReceiptJournal::settle() {
    const QMutexLocker lock(&m_mutex);
    releaseIfIdle();
    const bool isIdle = !m_lock.isLocked() && m_underWay.isEmpty();
    if (!isIdle || (QFileInfo(m_side).isDir() && holdsEarlierLayout(m_side)))
        return false;
    (void)QDir().rmdir(m_side);
    if (m_folders)
        m_folders->remove(m_folder);
    return true;
}
