#include "features/point_of_sale/data/fiscal_receipt_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// A file that long is not one this program wrote.
constexpr qint64 largestFile = 1 << 20;

} // namespace

FiscalReceiptFolders::FiscalReceiptFolders(QString path)
    : m_path(std::move(path)) {
}

bool FiscalReceiptFolders::isSameFolder(const QString &a, const QString &b) {
#ifdef Q_OS_WIN
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
#else
    return QDir::cleanPath(a) == QDir::cleanPath(b);
#endif
}

QStringList &FiscalReceiptFolders::listLocked() {
    if (m_folders)
        return *m_folders;
    m_folders.emplace();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile)
        return *m_folders;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || !QDir::isAbsolutePath(line))
            continue;
        const bool isListed =
            std::any_of(m_folders->cbegin(), m_folders->cend(),
                        [&line](const QString &folder) { return isSameFolder(folder, line); });
        if (!isListed)
            m_folders->append(QDir::cleanPath(line));
    }
    return *m_folders;
}

bool FiscalReceiptFolders::writeLocked(const QStringList &folders) {
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    // Written whole and flushed to the disk before it replaces the old list: a power cut leaves
    // one list or the other.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (const QString &folder : folders)
        text += folder.toUtf8() + '\n';
    return file.write(text) == text.size() && file.commit();
}

QStringList FiscalReceiptFolders::list() {
    const QMutexLocker lock(&m_mutex);
    return listLocked();
}

bool FiscalReceiptFolders::add(const QString &folder) {
    const QMutexLocker lock(&m_mutex);
    QStringList &folders = listLocked();
    const bool isListed =
        std::any_of(folders.cbegin(), folders.cend(),
                    [&folder](const QString &listed) { return isSameFolder(listed, folder); });
    if (isListed)
        return true;
    QStringList next = folders;
    next.append(QDir::cleanPath(folder));
    if (!writeLocked(next))
        return false;
    folders = std::move(next);
    return true;
}

void FiscalReceiptFolders::remove(const QString &folder) {
    const QMutexLocker lock(&m_mutex);
    QStringList &folders = listLocked();
    QStringList next = folders;
    next.removeIf([&folder](const QString &listed) { return isSameFolder(listed, folder); });
    if (next.size() == folders.size())
        return;
    // Kept in memory either way; a list that could not be written names a folder too many,
    // which the next recovery finds empty again.
    (void)writeLocked(next);
    folders = std::move(next);
}
