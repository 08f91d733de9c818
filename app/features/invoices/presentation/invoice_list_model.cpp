#include "features/invoices/presentation/invoice_list_model.h"

using namespace Qt::StringLiterals;

InvoiceListModel::InvoiceListModel(DateLabel dateLabel, QObject *parent)
    : QAbstractListModel(parent)
    , m_dateLabel(std::move(dateLabel)) {
}

int InvoiceListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant InvoiceListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InvoiceEntry &entry = m_entries.at(index.row());
    const InvoiceModel &invoice = entry.invoice;
    switch (role) {
    case InvoiceIdRole:
        return invoice.invoiceId.value_or(QString());
    case ClientNameRole:
        return invoice.clientName.value_or(QString());
    case SubscriptionTypeNameRole:
        return invoice.subscriptionTypeName.value_or(QString());
    case PriceRole:
        return invoice.price.value_or(QString());
    case DateLabelRole:
        return m_dateLabel ? m_dateLabel(invoice.date) : QString();
    case HasXmlDocumentRole:
        return invoice.xmlDocumentUrl.has_value();
    case SpvUploadIndexRole:
        return invoice.spvUploadIndex.value_or(QString());
    case IsSelectedRole:
        return entry.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> InvoiceListModel::roleNames() const {
    return {
        {InvoiceIdRole, "invoiceId"},
        {ClientNameRole, "clientName"},
        {SubscriptionTypeNameRole, "subscriptionTypeName"},
        {PriceRole, "price"},
        {DateLabelRole, "dateLabel"},
        {HasXmlDocumentRole, "hasXmlDocument"},
        {SpvUploadIndexRole, "spvUploadIndex"},
        {IsSelectedRole, "isSelected"},
    };
}

void InvoiceListModel::setEntries(QList<InvoiceEntry> entries) {
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void InvoiceListModel::replace(int row, InvoiceEntry entry) {
    if (row < 0 || row >= m_entries.size() || m_entries.at(row) == entry)
        return;
    QList<int> roles;
    const InvoiceEntry &old = m_entries.at(row);
    if (old.isSelected != entry.isSelected)
        roles.append(IsSelectedRole);
    if (old.invoice != entry.invoice) {
        roles.append({InvoiceIdRole, ClientNameRole, SubscriptionTypeNameRole, PriceRole,
                      DateLabelRole, HasXmlDocumentRole, SpvUploadIndexRole});
    }
    m_entries[row] = std::move(entry);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}

void InvoiceListModel::refreshDateLabels() {
    if (m_entries.isEmpty())
        return;
    Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1), {DateLabelRole});
}
