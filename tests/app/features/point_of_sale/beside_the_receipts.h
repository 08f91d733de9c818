#pragma once

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

/// Everything beside the receipt folder `folder` (files and folders of its side folder
/// "<folder>.partial"), by path inside the side folder: empty once nothing waits and no program
/// holds anything there.
inline QStringList besideTheReceiptFolder(const QString &folder) {
    const QString side = folder + QStringLiteral(".partial");
    QStringList found;
    QDirIterator it(side, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(side).relativeFilePath(it.next()));
    return found;
}
