#pragma once

#include <QQmlEngine>

#include "core/common_models/subscription_model.h"
#include "core/list_models/record_list_model.h"

/// The current gym's plans in their stored order, with the lines of each plan's card.
class SubscriptionListModel : public RecordListModel<SubscriptionModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the plans' state")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubscriptionCodeRole,
        /// The period's label; empty for none or one outside the period table.
        PeriodLabelRole,
        /// The stored price text, currency included; 0 in the gym's currency for a plan stored
        /// without a price.
        PriceRole,
        AccessLabelRole,
        /// The number of sessions as text; empty when the plan has none.
        SessionsRole,
        /// Empty when the plan has no age limit.
        AgeRangeRole,
        DiscountNotesRole,
    };
    Q_ENUM(Role)

    using RecordListModel<SubscriptionModel>::RecordListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    /// Every card's texts are written again (after a change of language).
    void refreshTexts();
    /// The currency of the gym whose plans these are: a plan without a price costs 0 in it.
    void setGymCurrency(const std::optional<QString> &currency);

protected:
    [[nodiscard]] QVariant roleData(const SubscriptionModel &plan, int role) const override;
    [[nodiscard]] QString keyOf(const SubscriptionModel &plan) const override;

private:
    std::optional<QString> m_gymCurrency;
};
