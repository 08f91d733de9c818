#pragma once

#include <functional>

#include <QList>
#include <QQmlEngine>

#include "core/list_models/record_list_model.h"
#include "features/invoices/domain/invoice_entry.h"

/// The invoices the page lists, in their order, with their marks in the multi-selection. The
/// same invoices read again change their cards in place: the list keeps its cards and its place.
class InvoiceListModel : public RecordListModel<InvoiceEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by InvoicesState")

public:
    enum Role {
        InvoiceIdRole = Qt::UserRole + 1,
        ClientNameRole,
        SubscriptionTypeNameRole,
        PriceRole,
        /// The invoice's date told in the interface language, with the year (today when absent).
        DateLabelRole,
        HasXmlDocumentRole,
        SpvUploadIndexRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    /// Tells a date for the view; the model calls it at every read, so a language change shows
    /// after `refreshDateLabels`.
    using DateLabel = std::function<QString(const std::optional<DateTime> &)>;

    explicit InvoiceListModel(DateLabel dateLabel, QObject *parent = nullptr);

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<InvoiceEntry> &entries() const { return rows(); }
    [[nodiscard]] const InvoiceEntry &at(int row) const { return rows().at(row); }

    /// Replaces the rows, changing as little as it can (see `setRows`).
    void setEntries(QList<InvoiceEntry> entries) { setRows(std::move(entries)); }
    /// Replaces one row in place, telling the roles that changed.
    void replace(int row, InvoiceEntry entry);
    /// The dates are told again (the interface language changed).
    void refreshDateLabels();

protected:
    [[nodiscard]] QVariant roleData(const InvoiceEntry &entry, int role) const override;
    [[nodiscard]] QString keyOf(const InvoiceEntry &entry) const override;

private:
    DateLabel m_dateLabel;
};
