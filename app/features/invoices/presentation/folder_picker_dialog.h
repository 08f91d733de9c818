#pragma once

#include <optional>

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

#include "features/invoices/domain/folder_picker.h"

class Toasts;

/// The folder picker of the application: it asks the view, which shows the kit's folder dialog
/// (`pickRequested`) and gives the answer back (`onFolderChosenEvent`,
/// `onPickCancelledEvent`, or `onPickFailedEvent` when the dialog cannot open). One question at a
/// time: asking while one is open is a cancel. A dialog that cannot be shown, or no view to show
/// it, is told with the kit's error toast.
class FolderPickerDialog : public QObject, public FolderPicker {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Where the dialog opens: the user's documents folder.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    /// No default: the QML engine makes a singleton of its own of a type it can make without
    /// arguments, which no question would ever reach; it takes the registry's through `create`.
    FolderPickerDialog(const Toasts &toasts, QObject *parent);

    /// The instance of the service registry, owned by it.
    static FolderPickerDialog *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<std::optional<QString>> pickFolder() override;
    [[nodiscard]] static QUrl startFolder();

    /// The view's answer: the chosen folder (a local file address).
    Q_INVOKABLE void onFolderChosenEvent(const QUrl &folder);
    /// The person cancelled: nothing is chosen, in silence.
    Q_INVOKABLE void onPickCancelledEvent();
    /// The view's folder dialog did not open, or closed without the person's answer: nothing is
    /// chosen, and the person is told.
    Q_INVOKABLE void onPickFailedEvent();

Q_SIGNALS:
    /// The view opens its folder dialog.
    void pickRequested();
    /// The question was answered; empty when cancelled.
    void answered(const QString &folder);

private:
    void tellCannotOpen();

    const Toasts &m_toasts;
    bool m_isAsking = false;
};
