/*
 * Resolves and navigates folders for a folder dialog, working throughout with local file
 * addresses. A typed path is expanded, made absolute against a base folder and accepted only if it
 * is an existing directory. The other members test, display, step up from or step into such
 * addresses. A non-local address is rejected with an empty result or handed back unchanged,
 * depending on the member.
 */
#include "core/design_system/rules/folder_paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

FolderPaths::FolderPaths(QObject *parent)
    : QObject(parent) {
}

QUrl FolderPaths::existingFolder(const QString &typed, const QUrl &base) const {
    QString path = typed.trimmed();
    // Only a lone "~", or "~" followed by a separator, is the home folder; "~name" stays a
    // relative name. For example "~/docs" becomes the home path plus "/docs".
    if (path == u"~"_s || path.startsWith(u"~/"_s) || path.startsWith(u"~\\"_s))
        path = QDir::homePath() + path.mid(1);
    // Converting separators after the tilde step lets "~\docs" work as well, and gives QDir
    // forward slashes on every platform.
    path = QDir::fromNativeSeparators(path);
    if (path.isEmpty())
        return {};
    if (QDir::isRelativePath(path)) {
        // A relative path has nothing to resolve against without a local base folder, so it names
        // no folder.
        if (!base.isLocalFile())
            return {};
        path = QDir(base.toLocalFile()).filePath(path);
    }
    const QFileInfo info(path);
    if (!info.isDir())
        return {};
    // cleanPath removes "." and ".." parts, so "a/../b" typed under base /x comes back as /x/b.
    return QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath()));
}

bool FolderPaths::isFolder(const QUrl &folder) const {
    return folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir();
}

QString FolderPaths::displayPath(const QUrl &folder) const {
    if (!folder.isLocalFile())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(folder.toLocalFile()));
}

QUrl FolderPaths::parentFolder(const QUrl &folder) const {
    if (!folder.isLocalFile())
        return folder;
    QDir dir(QDir::cleanPath(folder.toLocalFile()));
    // cdUp fails at a root, so the same address is returned there.
    if (!dir.cdUp())
        return folder;
    return QUrl::fromLocalFile(dir.absolutePath());
}

QUrl FolderPaths::chosenFolder(const QUrl &current, const QString &clickedName) const {
    // Dots and separators are refused, so a clicked name can only step one level down, never up or
    // elsewhere.
    const bool isPlainName = !clickedName.isEmpty() && clickedName != u"."_s &&
                             clickedName != u".."_s && !clickedName.contains(u'/') &&
                             !clickedName.contains(u'\\');
    if (!current.isLocalFile() || !isPlainName)
        return current;
    const QString folder = QDir(current.toLocalFile()).filePath(clickedName);
    if (!QFileInfo(folder).isDir())
        return current;
    return QUrl::fromLocalFile(QDir::cleanPath(folder));
}
