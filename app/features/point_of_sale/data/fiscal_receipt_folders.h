#pragma once

#include <optional>

#include <QMutex>
#include <QString>
#include <QStringList>

/// The receipt folders whose side folders may hold receipts, kept in a file of the program's own
/// data folder: a receipt prepared while another folder was set still waits beside that folder
/// after the setting changed and the program started again, and a recovery finds it there.
///
/// The file is plain UTF-8 text, one absolute folder a line; a line that names no absolute
/// folder is left out. Each step is a blocking file operation, to be run off the UI thread;
/// steps from several threads are taken one after the other.
class FiscalReceiptFolders {
public:
    explicit FiscalReceiptFolders(QString path);

    /// The folders listed, in the order they were added.
    QStringList list();
    /// Lists `folder`, when it is not listed yet, on the disk before it returns; false when the
    /// file cannot be written.
    bool add(const QString &folder);
    /// Takes `folder` off the list.
    void remove(const QString &folder);

    /// Whether two texts name the same folder here (the system's file names ignore case on
    /// Windows).
    [[nodiscard]] static bool isSameFolder(const QString &a, const QString &b);

private:
    QStringList &listLocked();
    bool writeLocked(const QStringList &folders);

    const QString m_path;
    QMutex m_mutex;
    std::optional<QStringList> m_folders;
};
