#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

/// The paths of the kit's folder dialog: the folder a typed path names, the folder above, and
/// the folder that "Open" chooses.
class FolderPaths : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FolderPaths(QObject *parent = nullptr);

    /// The existing folder that `typed` names (blanks around it ignored, "~" the home folder, a
    /// relative path inside the local folder `base`), as a local file address; an empty address
    /// when it names no folder.
    Q_INVOKABLE [[nodiscard]] QUrl existingFolder(const QString &typed, const QUrl &base) const;
    /// Whether `folder` is the address of an existing local folder.
    Q_INVOKABLE [[nodiscard]] bool isFolder(const QUrl &folder) const;
    /// The path of a local folder address as the system writes it; empty for another address.
    Q_INVOKABLE [[nodiscard]] QString displayPath(const QUrl &folder) const;
    /// The folder above `folder`; `folder` itself at the top of its drive.
    Q_INVOKABLE [[nodiscard]] QUrl parentFolder(const QUrl &folder) const;
    /// What "Open" chooses: the sub-folder `clickedName` of `current` that the person clicked in
    /// the list, or `current`, the folder they are in, when they clicked none (or the name is
    /// not a plain folder name).
    Q_INVOKABLE [[nodiscard]] QUrl chosenFolder(const QUrl &current,
                                                const QString &clickedName) const;
};
