#pragma once

#include <QDateTime>
#include <QQmlEngine>

#include "core/common_models/payment_history_model.h"
#include "core/list_models/record_list_model.h"

/// A member's payments as the payment history shows them, the last recorded first.
class PaymentHistoryListModel : public RecordListModel<PaymentHistoryModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the selected member's state")

public:
    enum Role {
        TypeRole = Qt::UserRole + 1,
        PlaceRole,
        /// Invalid when the payment has no date.
        PaymentDateRole,
    };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QVariant roleData(const PaymentHistoryModel &row, int role) const override;
    [[nodiscard]] QString keyOf(const PaymentHistoryModel &row) const override;
};
