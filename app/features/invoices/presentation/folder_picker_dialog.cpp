#include "features/invoices/presentation/folder_picker_dialog.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QStandardPaths>

#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"

FolderPickerDialog::FolderPickerDialog(const Toasts &toasts, QObject *parent)
    : QObject(parent)
    , m_toasts(toasts) {
}

FolderPickerDialog *FolderPickerDialog::create(QQmlEngine *, QJSEngine *) {
    auto *picker = &injector().get<FolderPickerDialog>();
    QJSEngine::setObjectOwnership(picker, QJSEngine::CppOwnership);
    return picker;
}

QCoro::Task<std::optional<QString>> FolderPickerDialog::pickFolder() {
    // A question is open already: its dialog is on screen, nothing more is chosen.
    if (m_isAsking)
        co_return std::nullopt;
    // Nobody shows the dialog (no page): the person would otherwise wait for it in vain.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FolderPickerDialog::pickRequested))) {
        tellCannotOpen();
        co_return std::nullopt;
    }
    QPointer<FolderPickerDialog> self(this);
    m_isAsking = true;
    Q_EMIT pickRequested();
    // The person answers when they like; the dialog always answers, also when it is dismissed.
    const std::optional<QString> folder = co_await qCoro(this, &FolderPickerDialog::answered);
    if (self == nullptr || !folder || folder->isEmpty())
        co_return std::nullopt;
    co_return *folder;
}

QUrl FolderPickerDialog::startFolder() {
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void FolderPickerDialog::onFolderChosenEvent(const QUrl &folder) {
    if (!m_isAsking)
        return;
    m_isAsking = false;
    Q_EMIT answered(folder.isLocalFile() ? folder.toLocalFile() : QString());
}

void FolderPickerDialog::onPickCancelledEvent() {
    if (!m_isAsking)
        return;
    m_isAsking = false;
    Q_EMIT answered(QString());
}

void FolderPickerDialog::onPickFailedEvent() {
    if (!m_isAsking)
        return;
    m_isAsking = false;
    tellCannotOpen();
    Q_EMIT answered(QString());
}

void FolderPickerDialog::tellCannotOpen() {
    m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::GenericErrorMessage);
}
