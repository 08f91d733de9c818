#include "features/point_of_sale/data/fiscal_receipt_journal.h"

#include "features/point_of_sale/data/fiscal_receipt_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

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

/// The folder beside the receipt folder, on the same volume: the bridge's own folder never
/// holds a temporary file, not even after a crash. Its own files are temporary files; its
/// sub-folders hold the receipts of sales being stored.
QString sideFolderOf(const QString &folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    return info.dir().filePath(info.fileName() + u".partial"_s);
}

/// Where a receipt waits while its sale is being stored: "<side folder>/<gym name as hex
/// UTF-8>/<month key>", so that a recovery finds the sale's document again (hex, as a gym name
/// may hold what a file name cannot, and folders may ignore case).
QString waitingFolderOf(const QString &side, const QString &gymName, const QString &monthKey) {
    return QDir(side).filePath(QString::fromLatin1(gymName.toUtf8().toHex()) + u'/' + monthKey);
}

QString receiptPattern(const QString &saleId) {
    return u"bon_"_s + saleId + u"_*.txt"_s;
}

/// The receipts waiting in the side folder (of one sale, or all); a file there that is no
/// receipt of a sale, or a folder that names no gym, is left out.
QList<FiscalReceiptJournal::Waiting> waitingReceipts(const QString &side,
                                                     const QString &saleId = {}) {
    static const QRegularExpression receiptName(u"^bon_([A-Za-z0-9_-]+)_\\d+\\.txt$"_s);
    static const QRegularExpression hexName(u"^(?:[0-9a-f]{2})+$"_s);
    QList<FiscalReceiptJournal::Waiting> found;
    const QDir sideFolder(side);
    for (const QString &gymFolder : sideFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!hexName.match(gymFolder).hasMatch())
            continue;
        const QString gymName = QString::fromUtf8(QByteArray::fromHex(gymFolder.toLatin1()));
        const QDir gym(sideFolder.filePath(gymFolder));
        for (const QString &month : gym.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir monthFolder(gym.filePath(month));
            const QStringList names =
                monthFolder.entryList({saleId.isEmpty() ? u"bon_*.txt"_s : receiptPattern(saleId)},
                                      QDir::Files, QDir::Name);
            for (const QString &name : names) {
                const auto match = receiptName.match(name);
                if (match.hasMatch())
                    found.append({monthFolder.filePath(name), gymName, month, match.captured(1)});
            }
        }
    }
    return found;
}

/// Removes the month folder of a receipt that waited there, and its gym folder, when nothing
/// else waits in them.
void removeEmptyFolders(const QString &side, const QString &waitingPath) {
    QDir month = QFileInfo(waitingPath).dir();
    const QString monthName = month.dirName();
    if (!month.cdUp())
        return;
    if (!month.rmdir(monthName))
        return;
    QDir gym = month;
    const QString gymName = gym.dirName();
    if (gym.cdUp() && QDir::cleanPath(gym.path()) == QDir::cleanPath(side))
        (void)gym.rmdir(gymName);
}

/// Writes `bytes` as the new file `target` through a temporary file of a unique name in
/// `side`: flushed to the disk, then renamed, which never replaces a file.
Result<QString> writeNewFile(const QString &side, const QString &target, const QByteArray &bytes) {
    if (!QDir().mkpath(side))
        return AppError::storage(u"cannot create the folder "_s + QDir::toNativeSeparators(side));
    // A new file of a unique name with the mode the user's umask gives new files (a temporary
    // file would be private to this account, and the bridge may run under another one).
    const QString name = QFileInfo(target).fileName();
    QFile file;
    for (int attempt = 0; attempt < 8 && !file.isOpen(); ++attempt) {
        file.setFileName(QDir(side).filePath(
            name + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36)));
        (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!file.isOpen())
        return AppError::storage(file.errorString());
    auto discard = qScopeGuard([&file] {
        file.close();
        QFile::remove(file.fileName());
    });
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file))
        return AppError::storage(file.errorString());
    file.close();
    // Renaming never replaces an existing file.
    if (!file.rename(target))
        return AppError::storage(file.errorString());
    discard.dismiss();
    syncFolder(QFileInfo(target).absolutePath());
    return target;
}

/// The receipt of the sale in the receipt folder already, if any.
std::optional<QString> filedReceipt(const QString &folder, const QString &saleId) {
    const QDir dir(folder);
    const QStringList earlier = dir.entryList({receiptPattern(saleId)}, QDir::Files);
    if (earlier.isEmpty())
        return std::nullopt;
    return dir.filePath(earlier.first());
}

/// The journal's lock file and the one Qt makes beside it while it takes over a stale lock: no
/// temporary files of a write.
bool isLockFile(const QString &name) {
    const QString lock = QString::fromLatin1(FiscalReceiptJournal::lockName);
    return name == lock || name.startsWith(lock + u'.');
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FiscalReceiptJournal::FiscalReceiptJournal(QString folder,
                                           std::shared_ptr<FiscalReceiptFolders> folders)
    : m_folder(std::move(folder))
    , m_side(sideFolderOf(m_folder))
    , m_folders(std::move(folders))
    , m_lock(QDir(m_side).filePath(QString::fromLatin1(lockName))) {
    // Held as long as the journal lives: only a holder that no longer runs makes it stale,
    // never its age.
    m_lock.setStaleLockTime(0);
}

FiscalReceiptJournal::~FiscalReceiptJournal() {
    if (!m_lock.isLocked())
        return;
    // Nothing is left beside the receipt folder that holds nothing: not the side folder either.
    pruneLocked();
    m_lock.unlock();
    (void)QDir().rmdir(m_side);
}

Result<> FiscalReceiptJournal::holdSide(bool mayMake, qint64 *heldBy) {
    if (m_lock.isLocked()) {
        if (QFileInfo::exists(m_lock.fileName()))
            return {};
        // Its file went with the side folder (someone removed it): taken again below.
        m_lock.unlock();
    }
    if (!QFileInfo(m_side).isDir()) {
        if (!mayMake)
            return AppError::notFound(u"nothing waits in "_s + QDir::toNativeSeparators(m_side));
        if (!QDir().mkpath(m_side))
            return AppError::storage(u"cannot create the folder "_s +
                                     QDir::toNativeSeparators(m_side));
    }
    if (m_lock.tryLock(0))
        return {};
    if (m_lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        if (!m_lock.getLockInfo(&pid, nullptr, nullptr) || pid <= 0)
            pid = -1;
        if (heldBy != nullptr)
            *heldBy = pid;
        return AppError::storage(u"the receipts in %1 are kept by another running program "
                                 "(process %2)"_s.arg(QDir::toNativeSeparators(m_side))
                                     .arg(pid));
    }
    return AppError::storage(u"cannot lock the folder "_s + QDir::toNativeSeparators(m_side));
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

void FiscalReceiptJournal::dropWaiting(const QString &saleId) {
    for (const Waiting &waiting : waitingReceipts(m_side, saleId)) {
        QFile::remove(waiting.path);
        removeEmptyFolders(m_side, waiting.path);
    }
}

Result<QString> FiscalReceiptJournal::prepare(const QString &gymName, const QString &monthKey,
                                              const QString &saleId, const QString &name,
                                              const QByteArray &bytes) {
    const QMutexLocker lock(&m_mutex);
    if (m_filed.contains(saleId) || filedReceipt(m_folder, saleId)) {
        ++m_underWay[saleId];
        return QString();
    }
    if (Result<> held = holdSide(true); !held)
        return held.error();
    // Listed before anything waits here, so that a start with another folder set still looks
    // here. A list that cannot be written leaves the receipt where the folder set now finds it.
    if (m_folders)
        (void)m_folders->add(m_folder);
    const QList<Waiting> earlier = waitingReceipts(m_side, saleId);
    const QString waitingFolder = waitingFolderOf(m_side, gymName, monthKey);
    if (!QDir().mkpath(waitingFolder))
        return AppError::storage(u"cannot create the folder "_s +
                                 QDir::toNativeSeparators(waitingFolder));
    const QString target = QDir(waitingFolder).filePath(name);
    Result<QString> written = writeNewFile(m_side, target, bytes);
    if (!written) {
        removeEmptyFolders(m_side, target);
        return written;
    }
    for (const Waiting &old : earlier) {
        if (old.path != target) {
            QFile::remove(old.path);
            removeEmptyFolders(m_side, old.path);
        }
    }
    ++m_underWay[saleId];
    return written;
}

Result<QString> FiscalReceiptJournal::fileLocked(const QString &saleId, const QString &name,
                                                 const QByteArray &bytes, bool mayMakeFolder) {
    if (Result<> held = holdSide(true); !held)
        return held.error();
    // Filed already: the cash register must not print it twice.
    if (m_filed.contains(saleId)) {
        dropWaiting(saleId);
        return QString();
    }
    if (!mayMakeFolder && !QFileInfo(m_folder).isDir())
        return AppError::storage(u"the folder "_s + QDir::toNativeSeparators(m_folder) +
                                 u" is not there"_s);
    if (!QDir().mkpath(m_folder))
        return AppError::storage(u"cannot create the folder "_s +
                                 QDir::toNativeSeparators(m_folder));
    if (const auto filed = filedReceipt(m_folder, saleId)) {
        m_filed.insert(saleId);
        dropWaiting(saleId);
        return *filed;
    }
    const QDir dir(m_folder);
    for (const Waiting &waiting : waitingReceipts(m_side, saleId)) {
        QFile file(waiting.path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
            continue;
        file.close();
        const QString target = dir.filePath(QFileInfo(waiting.path).fileName());
        if (file.rename(target)) {
            syncFolder(m_folder);
            m_filed.insert(saleId);
            removeEmptyFolders(m_side, waiting.path);
            dropWaiting(saleId);
            return target;
        }
    }
    const QString target = dir.filePath(name);
    if (QFileInfo::exists(target))
        return AppError::storage(u"a receipt of that name exists already"_s);
    Result<QString> written = writeNewFile(m_side, target, bytes);
    if (written) {
        m_filed.insert(saleId);
        dropWaiting(saleId);
    }
    return written;
}

Result<QString> FiscalReceiptJournal::file(const QString &saleId, const QString &name,
                                           const QByteArray &bytes) {
    const QMutexLocker lock(&m_mutex);
    Result<QString> filed = fileLocked(saleId, name, bytes, true);
    endLocked(saleId);
    return filed;
}

void FiscalReceiptJournal::drop(const QString &saleId) {
    const QMutexLocker lock(&m_mutex);
    if (holdSide(false))
        dropWaiting(saleId);
    endLocked(saleId);
}

void FiscalReceiptJournal::end(const QString &saleId) {
    const QMutexLocker lock(&m_mutex);
    endLocked(saleId);
}

void FiscalReceiptJournal::forget(const QString &saleId) {
    const QMutexLocker lock(&m_mutex);
    if (!isUnderWay(saleId) && holdSide(false))
        dropWaiting(saleId);
}

FiscalReceiptJournal::Orphans FiscalReceiptJournal::orphans() {
    const QMutexLocker lock(&m_mutex);
    Orphans found;
    if (!holdSide(false, &found.heldBy))
        return found;
    const QDir side(m_side);
    for (const QString &name : side.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isLockFile(name) && QFile::remove(side.filePath(name)))
            ++found.removedTemporary;
    }
    found.waiting = waitingReceipts(m_side);
    found.waiting.removeIf([this](const Waiting &waiting) { return isUnderWay(waiting.saleId); });
    return found;
}

std::optional<Result<QString>> FiscalReceiptJournal::fileOrphan(const Waiting &waiting,
                                                                const QString &paymentLine,
                                                                bool mayMakeFolder) {
    const QMutexLocker lock(&m_mutex);
    if (isUnderWay(waiting.saleId) || !QFileInfo::exists(waiting.path))
        return std::nullopt;
    // Its lines are those of the receipt, as the sale id is the cart's; the sale as stored
    // decides how it was paid (an earlier attempt may have been paid another way).
    QStringList lines = QString::fromUtf8(readAll(waiting.path)).split(u"\r\n"_s);
    lines.last() = paymentLine;
    const QByteArray bytes = lines.join(u"\r\n"_s).toUtf8();
    return fileLocked(waiting.saleId, QFileInfo(waiting.path).fileName(), bytes, mayMakeFolder);
}

bool FiscalReceiptJournal::dropOrphan(const Waiting &waiting) {
    const QMutexLocker lock(&m_mutex);
    if (isUnderWay(waiting.saleId) || !holdSide(false))
        return false;
    const bool removed = QFile::remove(waiting.path);
    removeEmptyFolders(m_side, waiting.path);
    return removed;
}

void FiscalReceiptJournal::pruneLocked() {
    const QDir side(m_side);
    for (const QString &gym : side.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir gymFolder(side.filePath(gym));
        for (const QString &month : gymFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            (void)gymFolder.rmdir(month);
        (void)side.rmdir(gym);
    }
}

bool FiscalReceiptJournal::settle() {
    const QMutexLocker lock(&m_mutex);
    if (!holdSide(false)) {
        // Another running program's receipts are its own to settle, and what cannot be locked
        // stays listed; only a side folder that is not there holds nothing.
        if (QFileInfo::exists(m_side))
            return false;
    } else {
        pruneLocked();
        if (!m_underWay.isEmpty() || !waitingReceipts(m_side).isEmpty())
            return false;
    }
    if (m_folders)
        m_folders->remove(m_folder);
    return true;
}
