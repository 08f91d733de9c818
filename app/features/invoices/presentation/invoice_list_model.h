#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include "features/invoices/domain/invoice_entry.h"

/// The invoices the page lists, in their order, with their marks in the multi-selection.
class InvoiceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by InvoicesState")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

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

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] const QList<InvoiceEntry> &entries() const { return m_entries; }
    [[nodiscard]] const InvoiceEntry &at(int row) const { return m_entries.at(row); }

    /// Replaces every row (a reset).
    void setEntries(QList<InvoiceEntry> entries);
    /// Replaces one row in place, telling the roles that changed.
    void replace(int row, InvoiceEntry entry);
    /// The dates are told again (the interface language changed).
    void refreshDateLabels();

Q_SIGNALS:
    void countChanged();

private:
    DateLabel m_dateLabel;
    QList<InvoiceEntry> m_entries;
};
