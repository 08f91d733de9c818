/*
 * Gives each stored plan's card lines to the views through named roles. The text lines come from
 * SubscriptionCardPresenter, and the price also depends on the gym's currency held here. Rows are
 * keyed by the plan's code, or by its title and price when it has no code.
 */
#include "features/home/subscriptions/presentation/subscription_list_model.h"

#include "features/home/subscriptions/presentation/subscription_card_presenter.h"

using namespace Qt::StringLiterals;

QHash<int, QByteArray> SubscriptionListModel::roleNames() const {
    return {{TitleRole, "title"},
            {SubscriptionCodeRole, "subscriptionCode"},
            {PeriodLabelRole, "periodLabel"},
            {PriceRole, "price"},
            {AccessLabelRole, "accessLabel"},
            {SessionsRole, "sessions"},
            {AgeRangeRole, "ageRange"},
            {DiscountNotesRole, "discountNotes"}};
}

// A single change covering every row is emitted instead of one per row. An empty list emits
// nothing.
void SubscriptionListModel::refreshTexts() {
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void SubscriptionListModel::setGymCurrency(const std::optional<QString> &currency) {
    // An unchanged currency leaves every card as it is.
    if (currency == m_gymCurrency)
        return;
    m_gymCurrency = currency;
    refreshTexts();
}

QVariant SubscriptionListModel::roleData(const SubscriptionModel &plan, int role) const {
    switch (role) {
    case TitleRole:
        return plan.title.value_or(QString());
    case SubscriptionCodeRole:
        return plan.subscriptionCode.value_or(QString());
    case PeriodLabelRole:
        return SubscriptionCardPresenter::periodLabel(plan);
    case PriceRole:
        return priceOrZero(plan, m_gymCurrency);
    case AccessLabelRole:
        return SubscriptionCardPresenter::accessLabel(plan);
    case SessionsRole:
        // A stored number of sessions is turned into text here, so a plan without one shows an
        // empty line.
        return plan.numberOfSessions ? QString::number(*plan.numberOfSessions) : QString();
    case AgeRangeRole:
        return SubscriptionCardPresenter::ageRange(plan);
    case DiscountNotesRole:
        return SubscriptionCardPresenter::discountNotes(plan);
    default:
        return {};
    }
}

QString SubscriptionListModel::keyOf(const SubscriptionModel &plan) const {
    // A plan another client wrote without a code is told apart by its title and price.
    if (plan.subscriptionCode)
        return u"code:"_s + *plan.subscriptionCode;
    // The "code:" and "plan:" prefixes keep the two kinds of key apart. The newline keeps title
    // "A1" with price "0" apart from title "A" with price "10", which would both read "A10" if
    // joined directly.
    return u"plan:"_s + plan.title.value_or(QString()) + u'\n' + plan.price.value_or(QString());
}
