/*
 * Holds the selected member's records and derives what the views read from them. Each setter
 * ignores an equal value; otherwise it stores the new one and emits every signal whose properties
 * depend on it. The overdue tests read the injected clock each time they are asked. The full
 * payment list and the shown list model are kept in step by showPayments, which runs whenever the
 * list or the show-more flag changes.
 */
#include "features/members/presentation/selected_member_state.h"

#include <algorithm>
#include <limits>

namespace {

/// The history shows this many payments until "Show more".
constexpr qsizetype paymentsShownFirst = 2;

// An absent date becomes an invalid QDateTime, which the views take as "no date".
QDateTime localOf(const std::optional<DateTime> &date) {
    return date ? date->toQDateTime() : QDateTime();
}

// Stored counts are 64-bit but the QML properties are int; values outside int range are pinned to
// its limit instead of wrapping, so 3000000000 reads as 2147483647.
int clampedInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

// The shown list is parented to this object, so it lives exactly as long as the state and the
// CONSTANT property's pointer never dangles.
SelectedMemberState::SelectedMemberState(std::function<QDateTime()> now, QObject *parent)
    : QObject(parent)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); })
    , m_shownPayments(new PaymentHistoryListModel(this)) {
}

QDateTime SelectedMemberState::dateOfBirth() const {
    return localOf(m_user.date_of_birth);
}

QDateTime SelectedMemberState::dateOfRegistration() const {
    return localOf(m_user.date_of_registration);
}

QDateTime SelectedMemberState::entryNextPayment() const {
    return localOf(m_gymEntry.next_payment);
}

QDateTime SelectedMemberState::lastCheckIn() const {
    return localOf(m_gymEntry.last_check_in);
}

int SelectedMemberState::entrySessions() const {
    return clampedInt(m_gymEntry.numberOfSessions.value_or(0));
}

// Reads the entry's own next_payment, announced with gymEntryChanged, whereas isOverdue reads the
// separately set m_nextPayment.
bool SelectedMemberState::isEntryPaymentOverdue() const {
    return !m_gymEntry.next_payment || m_gymEntry.next_payment->toQDateTime() < m_now();
}

// An absent payment list counts as zero, the same as an empty one.
int SelectedMemberState::paymentsCount() const {
    return m_payments ? static_cast<int>(m_payments->size()) : 0;
}

int SelectedMemberState::sessions() const {
    return clampedInt(m_sessions.value_or(0));
}

QDateTime SelectedMemberState::paidUntil() const {
    return m_nextPayment ? m_nextPayment->toQDateTime() : m_now();
}

bool SelectedMemberState::isOverdue() const {
    return !m_nextPayment || m_nextPayment->toQDateTime() < m_now();
}

// Only an explicit count of 0 ends the activity; an absent count does not. A payment due tomorrow
// with no count gives true, but with 0 sessions it gives false.
bool SelectedMemberState::isPaymentStillActive() const {
    return !isOverdue() && m_sessions != qint64(0);
}

// Only the typed texts are trimmed; stored values are compared as stored, so a stored " x" differs
// from a typed "x".
bool SelectedMemberState::hasContactChangesAgainst(const RegularUserModel &user) const {
    return m_partnerEmail.trimmed() != user.partnerEmail.value_or(QString()) ||
           m_childName.trimmed() != user.childName.value_or(QString());
}

void SelectedMemberState::setSelectedId(QString id) {
    if (m_selectedId == id)
        return;
    m_selectedId = std::move(id);
    Q_EMIT selectedIdChanged();
}

void SelectedMemberState::setIsLoading(bool value) {
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void SelectedMemberState::setPageIndex(int index) {
    if (m_pageIndex == index)
        return;
    m_pageIndex = index;
    Q_EMIT pageIndexChanged();
}

// Also announces contactChanged, since hasContactChanges compares the typed texts against this
// user.
void SelectedMemberState::setUser(RegularUserModel user) {
    if (m_user == user)
        return;
    m_user = std::move(user);
    Q_EMIT userChanged();
    Q_EMIT contactChanged();
}

void SelectedMemberState::setGymEntry(GymUserEntryModel entry) {
    if (m_gymEntry == entry)
        return;
    m_gymEntry = std::move(entry);
    Q_EMIT gymEntryChanged();
}

// The whole optional is compared, so moving between no list and an empty list still refreshes the
// shown rows.
void SelectedMemberState::setPayments(std::optional<QList<PaymentHistoryModel>> payments) {
    if (m_payments == payments)
        return;
    m_payments = std::move(payments);
    showPayments();
    Q_EMIT paymentsChanged();
}

void SelectedMemberState::setShowMorePayments(bool value) {
    if (m_showMorePayments == value)
        return;
    m_showMorePayments = value;
    showPayments();
    Q_EMIT showMorePaymentsChanged();
}

// Both this setter and setNextPayment emit paymentActivityChanged, because isPaymentStillActive
// reads both values.
void SelectedMemberState::setSessions(std::optional<qint64> sessions) {
    if (m_sessions == sessions)
        return;
    m_sessions = sessions;
    Q_EMIT sessionsChanged();
    Q_EMIT paymentActivityChanged();
}

void SelectedMemberState::setNextPayment(std::optional<DateTime> nextPayment) {
    if (m_nextPayment == nextPayment)
        return;
    m_nextPayment = std::move(nextPayment);
    Q_EMIT nextPaymentChanged();
    Q_EMIT paymentActivityChanged();
}

void SelectedMemberState::setPartnerEmail(QString text) {
    if (m_partnerEmail == text)
        return;
    m_partnerEmail = std::move(text);
    Q_EMIT contactChanged();
}

void SelectedMemberState::setChildName(QString text) {
    if (m_childName == text)
        return;
    m_childName = std::move(text);
    Q_EMIT contactChanged();
}

void SelectedMemberState::setIsSavingContact(bool value) {
    if (m_isSavingContact == value)
        return;
    m_isSavingContact = value;
    Q_EMIT isSavingContactChanged();
}

// Rebuilds the shown rows from a copy of the full list each time. With five payments, collapsed
// shows the first two and expanded shows all five.
void SelectedMemberState::showPayments() {
    QList<PaymentHistoryModel> shown = m_payments.value_or(QList<PaymentHistoryModel>());
    if (!m_showMorePayments && shown.size() > paymentsShownFirst)
        shown.resize(paymentsShownFirst);
    m_shownPayments->setRows(std::move(shown));
}
