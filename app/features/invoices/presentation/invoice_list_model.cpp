/*
 * Exposes InvoiceEntry rows to QML through RecordListModel. roleData maps each role to a field of
 * the entry or its invoice. keyOf gives the invoice id, which the base uses to match rows across
 * updates. replace and refreshDateLabels signal only the roles that changed. Date labels are not
 * stored: the injected function computes them at every read.
 */
#include "features/invoices/presentation/invoice_list_model.h"

using namespace Qt::StringLiterals;

InvoiceListModel::InvoiceListModel(DateLabel dateLabel, QObject *parent)
    : RecordListModel(parent)
    , m_dateLabel(std::move(dateLabel)) {
}

QVariant InvoiceListModel::roleData(const InvoiceEntry &entry, int role) const {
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
        // Without a date function the role is an empty text; with one, an absent date is passed on
        // as nullopt.
        return m_dateLabel ? m_dateLabel(invoice.date) : QString();
    case HasXmlDocumentRole:
        // True whenever the XML address is present, even when it is an empty text.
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

QString InvoiceListModel::keyOf(const InvoiceEntry &entry) const {
    // Every invoice without an id gets the same empty key.
    return entry.invoice.invoiceId.value_or(QString());
}

void InvoiceListModel::replace(int row, InvoiceEntry entry) {
    // A row out of range, or an entry equal to the current one, emits nothing.
    if (row < 0 || row >= count() || at(row) == entry)
        return;
    QList<int> roles;
    const InvoiceEntry &old = at(row);
    if (old.isSelected != entry.isSelected)
        roles.append(IsSelectedRole);
    // InvoiceModel is compared as a whole, so any change in it marks every invoice role; a change
    // of the selection mark alone marks only IsSelectedRole.
    if (old.invoice != entry.invoice) {
        roles.append({InvoiceIdRole, ClientNameRole, SubscriptionTypeNameRole, PriceRole,
                      DateLabelRole, HasXmlDocumentRole, SpvUploadIndexRole});
    }
    setRow(row, std::move(entry), roles);
}

void InvoiceListModel::refreshDateLabels() {
    // An empty list would make index(count() - 1) invalid, hence the early return.
    if (count() == 0)
        return;
    Q_EMIT dataChanged(index(0), index(count() - 1), {DateLabelRole});
}
