#include "features/members/presentation/payment_history_list_model.h"

using namespace Qt::StringLiterals;

QHash<int, QByteArray> PaymentHistoryListModel::roleNames() const {
    return {{TypeRole, "type"}, {PlaceRole, "place"}, {PaymentDateRole, "paymentDate"}};
}

QVariant PaymentHistoryListModel::roleData(const PaymentHistoryModel &row, int role) const {
    switch (role) {
    case TypeRole:
        return row.type.value_or(QString());
    case PlaceRole:
        return row.place.value_or(QString());
    case PaymentDateRole:
        return row.payment_date ? row.payment_date->toQDateTime() : QDateTime();
    default:
        return {};
    }
}

QString PaymentHistoryListModel::keyOf(const PaymentHistoryModel &row) const {
    // Payments carry no id; two alike in every field are the same row to a view.
    return row.toString();
}
