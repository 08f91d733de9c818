#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

/// Asks the user for a folder to save files into. The application asks through the invoices
/// page's folder dialog; tests register a picker of their own in the service registry before
/// the start-up registration, which then keeps it.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    /// The chosen folder's local path, or nothing when the user cancelled (or nobody could be
    /// asked).
    virtual QCoro::Task<std::optional<QString>> pickFolder() = 0;
};
