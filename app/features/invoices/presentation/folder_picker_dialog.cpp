#include "features/invoices/presentation/folder_picker_dialog.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include "core/dependency_injection/service_registry.h"

FolderPickerDialog::FolderPickerDialog(QObject *parent)
    : QObject(parent) {
}

FolderPickerDialog *FolderPickerDialog::create(QQmlEngine *, QJSEngine *) {
    auto *picker = &injector().get<FolderPickerDialog>();
    QJSEngine::setObjectOwnership(picker, QJSEngine::CppOwnership);
    return picker;
}

QCoro::Task<std::optional<QString>> FolderPickerDialog::pickFolder() {
    // Nobody shows the dialog (no page) or a question is open already: nothing is chosen.
    if (m_isAsking ||
        !isSignalConnected(QMetaMethod::fromSignal(&FolderPickerDialog::pickRequested)))
        co_return std::nullopt;
    QPointer<FolderPickerDialog> self(this);
    m_isAsking = true;
    Q_EMIT pickRequested();
    // The person answers when they like; the dialog always answers, also when it is dismissed.
    const std::optional<QString> folder = co_await qCoro(this, &FolderPickerDialog::answered);
    if (self == nullptr || !folder || folder->isEmpty())
        co_return std::nullopt;
    co_return *folder;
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
