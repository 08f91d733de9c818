#pragma once

#include <optional>

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

#include "features/invoices/domain/folder_picker.h"

/// The folder picker of the application: it asks the view, which shows the system's folder
/// dialog (`pickRequested`) and gives the answer back (`onFolderChosenEvent`,
/// `onPickCancelledEvent`). One question at a time: asking while one is open is a cancel.
class FolderPickerDialog : public QObject, public FolderPicker {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FolderPickerDialog(QObject *parent = nullptr);

    /// The instance of the service registry, owned by it.
    static FolderPickerDialog *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<std::optional<QString>> pickFolder() override;

    /// The view's answer: the chosen folder (a local file address).
    Q_INVOKABLE void onFolderChosenEvent(const QUrl &folder);
    Q_INVOKABLE void onPickCancelledEvent();

Q_SIGNALS:
    /// The view opens its folder dialog.
    void pickRequested();
    /// The question was answered; empty when cancelled.
    void answered(const QString &folder);

private:
    bool m_isAsking = false;
};
