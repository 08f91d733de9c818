/*
 * Holds the choices of the payment page as Qt properties. It emits a change signal only when a
 * value really changes. The controller writes through the setters. QML reads the getters and the
 * derived values: the range ends as local midnights, and plan cards built from the gym's plans and
 * the chosen one. The chosen plan and the plan list share one signal, so the cards are rebuilt
 * when either changes.
 */
#include "features/members/member_update_payment/presentation/member_update_payment_state.h"

namespace {

// Assigns the value and emits the signal only on a change. Setting the page index to 1 twice emits
// once, which keeps QML bindings from re-evaluating.
template <typename T, typename Signal>
void assign(MemberUpdatePaymentState *state, T &field, T value, Signal changed) {
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(state->*changed)();
}

} // namespace

MemberUpdatePaymentState::MemberUpdatePaymentState(QObject *parent)
    : QObject(parent)
    , m_selectedDates{QDate::currentDate()} {
}

QDate MemberUpdatePaymentState::rangeStart() const {
    // An empty selection gives an invalid start.
    return m_selectedDates.isEmpty() ? QDate() : m_selectedDates.first();
}

QDate MemberUpdatePaymentState::rangeEnd() const {
    // A single day has no end: with one entry, rangeEnd is invalid even though first and last are
    // the same day.
    return m_selectedDates.size() < 2 ? QDate() : m_selectedDates.last();
}

QDateTime MemberUpdatePaymentState::rangeStartTime() const {
    // An invalid day gives an invalid QDateTime, which QML sees as no date.
    return QDateTime(rangeStart(), QTime(0, 0));
}

QDateTime MemberUpdatePaymentState::rangeEndTime() const {
    return QDateTime(rangeEnd(), QTime(0, 0));
}

QList<PaymentPlanCard> MemberUpdatePaymentState::planCards() const {
    QList<PaymentPlanCard> cards;
    // While the plans are unknown, no cards are shown.
    if (!m_subscriptions)
        return cards;
    cards.reserve(m_subscriptions->size());
    for (const SubscriptionModel &plan : *m_subscriptions) {
        PaymentPlanCard card;
        card.title = plan.title.value_or(QString());
        card.price = plan.price.value_or(QString());
        // A plan without days shows 0.
        card.days = static_cast<int>(plan.days.value_or(0));
        card.restrictedHour = plan.restrictedHour.value_or(QString());
        // A separate flag keeps a plan of 0 sessions apart from a plan with no session count.
        card.hasSessions = plan.numberOfSessions.has_value();
        card.sessions = static_cast<int>(plan.numberOfSessions.value_or(0));
        card.isSelected = isSubscriptionSelected(plan);
        cards.append(card);
    }
    return cards;
}

bool MemberUpdatePaymentState::isSubscriptionSelected(const SubscriptionModel &plan) const {
    // A plan without a code is never shown as chosen, even when the chosen plan also has no code.
    return m_selectedSubscription && m_selectedSubscription->subscriptionCode &&
           m_selectedSubscription->subscriptionCode == plan.subscriptionCode;
}

void MemberUpdatePaymentState::setIsUpdatingPayment(bool value) {
    assign(this, m_isUpdatingPayment, value, &MemberUpdatePaymentState::isUpdatingPaymentChanged);
}

void MemberUpdatePaymentState::setIsPaymentStillActive(bool value) {
    assign(this, m_isPaymentStillActive, value,
           &MemberUpdatePaymentState::isPaymentStillActiveChanged);
}

void MemberUpdatePaymentState::setIsExtendPayment(bool value) {
    assign(this, m_isExtendPayment, value, &MemberUpdatePaymentState::isExtendPaymentChanged);
}

void MemberUpdatePaymentState::setApplyDiscount(bool value) {
    assign(this, m_applyDiscount, value, &MemberUpdatePaymentState::applyDiscountChanged);
}

void MemberUpdatePaymentState::setSelectedApplyDiscountLabel(const QString &value) {
    assign(this, m_selectedApplyDiscountLabel, value,
           &MemberUpdatePaymentState::selectedApplyDiscountLabelChanged);
}

void MemberUpdatePaymentState::setSelectedDates(QList<QDate> dates) {
    assign(this, m_selectedDates, std::move(dates),
           &MemberUpdatePaymentState::selectedDatesChanged);
}

void MemberUpdatePaymentState::setPageIndex(int value) {
    assign(this, m_pageIndex, value, &MemberUpdatePaymentState::pageIndexChanged);
}

void MemberUpdatePaymentState::setSubscriptions(std::optional<QList<SubscriptionModel>> plans) {
    assign(this, m_subscriptions, std::move(plans),
           &MemberUpdatePaymentState::subscriptionsChanged);
}

void MemberUpdatePaymentState::setSelectedSubscription(std::optional<SubscriptionModel> plan) {
    // The cards show which plan is chosen.
    assign(this, m_selectedSubscription, std::move(plan),
           &MemberUpdatePaymentState::subscriptionsChanged);
}

void MemberUpdatePaymentState::setIsExtendChoiceShown(bool value) {
    assign(this, m_isExtendChoiceShown, value,
           &MemberUpdatePaymentState::isExtendChoiceShownChanged);
}

void MemberUpdatePaymentState::setIsDiscountTileShown(bool value) {
    assign(this, m_isDiscountTileShown, value,
           &MemberUpdatePaymentState::isDiscountTileShownChanged);
}

void MemberUpdatePaymentState::setHasMultipleSubscriptions(bool value) {
    assign(this, m_hasMultipleSubscriptions, value,
           &MemberUpdatePaymentState::hasMultipleSubscriptionsChanged);
}
