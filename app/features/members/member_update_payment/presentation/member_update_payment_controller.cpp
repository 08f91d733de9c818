/*
 * Drives the pages for recording a payment. QML events call the on...Event methods, and these
 * write into the shared MemberUpdatePaymentState that the pages bind to. initSelectSubscription
 * must run for each member before the rest: it loads the gym's plans, preselects the plan of the
 * last payment and resets every choice. onUpdatePressedEvent asks decideUpdatePayment about the
 * choices. It then either emits a warning or starts onUpdatePaymentEvent as a task. That task
 * sends the request and notice through the repository, then updates the member's row, reloads the
 * member, rewrites the cached record and finally closes the member's page.
 */
#include "features/members/member_update_payment/presentation/member_update_payment_controller.h"

#include <QJsonObject>
#include <QPointer>

#include "core/async/load_token.h"
#include "core/async/start_task.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/members/member_update_payment/domain/member_update_payment_repository.h"

using namespace Qt::StringLiterals;

// The same category is passed to startTask together with the task's name.
TAVRIX_LOGGING_CATEGORY(lcMemberUpdatePaymentController,
                        "tavrix.members.MemberUpdatePaymentController")

namespace {

// Stores a chosen day as a DateTime at 00:00 local time; the new next payment in the row and the
// cache uses this form.
DateTime localMidnight(QDate day) {
    return DateTime::fromQDateTime(QDateTime(day, QTime(0, 0)));
}

} // namespace

MemberUpdatePaymentController::MemberUpdatePaymentController(
    Parts parts, std::unique_ptr<MemberUpdatePaymentState> state, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcMemberUpdatePaymentController())
    , m_repository(parts.repository)
    , m_member(std::move(parts.member))
    , m_cache(parts.cache)
    , m_clock(parts.clock)
    , m_toasts(parts.toasts)
    , m_currentGym(parts.currentGym)
    , m_state(std::move(state)) {
    // Today is chosen from the start, so the calendar has a start day even before
    // initSelectSubscription runs.
    m_state->setSelectedDates({m_clock.today()});
    // The discount and the way back follow the gym's flags as they change, also when a change
    // of gym empties them until the new document comes.
    connect(&m_currentGym, &CurrentGym::nameChanged, this,
            &MemberUpdatePaymentController::refreshGymChoices);
    connect(&m_currentGym, &CurrentGym::documentChanged, this,
            &MemberUpdatePaymentController::refreshGymChoices);
}

MemberUpdatePaymentController::~MemberUpdatePaymentController() = default;

void MemberUpdatePaymentController::initSelectSubscription() {
    // A gym without a plan list gives an empty list. The state then holds a known empty list
    // rather than none, so hasSubscriptions becomes true.
    const QList<SubscriptionModel> plans =
        m_currentGym.gym().subscriptionTypes.value_or(QList<SubscriptionModel>());
    const std::optional<QString> code = userSubscriptionCode();
    std::optional<SubscriptionModel> selected;
    // The first plan whose code equals the last payment's code is chosen. A member without
    // payments, or whose code matches no plan, gets no plan chosen.
    if (code) {
        for (const SubscriptionModel &plan : plans) {
            if (plan.subscriptionCode == code) {
                selected = plan;
                break;
            }
        }
    }
    m_state->setSubscriptions(plans);
    m_state->setSelectedSubscription(selected);
    m_state->setApplyDiscount(false);
    m_state->setIsPaymentStillActive(isPaymentStillActiveForCurrentMember());
    m_state->setSelectedApplyDiscountLabel(currentSelectedApplyDiscountLabel());
    m_state->setSelectedDates({m_clock.today()});
    m_state->setIsExtendPayment(false);
    // A payment still being sent keeps its flag until it ends, so a second press stays ignored.
    m_state->setPageIndex(0);
    // This runs after the plan and the active flag are set, because it reads both from the state.
    m_state->setIsExtendChoiceShown(m_state->isPaymentStillActive() &&
                                    isCurrentSubscriptionSelected());
    // This runs last, so the discount tile, the label and the way back reflect the gym as it is
    // now.
    refreshGymChoices();
}

void MemberUpdatePaymentController::onInitSelectSubscriptionEvent() {
    initSelectSubscription();
}

std::optional<QString> MemberUpdatePaymentController::userSubscriptionCode() const {
    // The first entry of the member's payment list is the one taken as the last payment.
    const QList<PaymentHistoryModel> payments = m_member->member().payments;
    if (payments.isEmpty())
        return std::nullopt;
    return payments.first().subscriptionCode;
}

bool MemberUpdatePaymentController::isPaymentStillActiveForCurrentMember() const {
    const PaymentMember member = m_member->member();
    return isPaymentStillActive(member.nextPayment, member.sessions, m_clock.now());
}

QString MemberUpdatePaymentController::currentSelectedApplyDiscountLabel() const {
    return selectedApplyDiscountLabel(currentUserTotalDiscount(), m_currentGym.gym().gymCurrency);
}

bool MemberUpdatePaymentController::isCurrentSubscriptionSelected() const {
    const std::optional<QString> code = userSubscriptionCode();
    const auto &selected = m_state->selectedSubscription();
    // True only when both exist and the codes are equal, so a member without payments never
    // matches.
    return code && selected && selected->subscriptionCode == code;
}

RegularUserModel MemberUpdatePaymentController::currentUser() const {
    return m_member->member().user;
}

bool MemberUpdatePaymentController::getHasGymMultipleSubscriptionsEvent() const {
    return m_currentGym.gym().hasMultipleSubscriptions.value_or(false);
}

double MemberUpdatePaymentController::currentUserTotalDiscount() const {
    // A member without a discount total counts as 0.
    return m_member->member().gymEntry.discountTotal.value_or(0);
}

bool MemberUpdatePaymentController::shouldShowApplyDiscountTile() const {
    return ::shouldShowApplyDiscountTile(m_currentGym.gym().hasPercentageDiscount,
                                         currentUserTotalDiscount());
}

void MemberUpdatePaymentController::refreshGymChoices() {
    const bool isTileShown = shouldShowApplyDiscountTile();
    m_state->setIsDiscountTileShown(isTileShown);
    // A discount no longer offered is not sent either.
    if (!isTileShown)
        m_state->setApplyDiscount(false);
    m_state->setSelectedApplyDiscountLabel(currentSelectedApplyDiscountLabel());
    m_state->setHasMultipleSubscriptions(getHasGymMultipleSubscriptionsEvent());
}

void MemberUpdatePaymentController::onSelectSubscriptionEvent(int index) {
    const auto &plans = m_state->subscriptions();
    // An index outside the list, or a missing list, leaves the page unchanged.
    if (!plans || index < 0 || index >= plans->size())
        return;
    const SubscriptionModel plan = plans->at(index);
    // The extend choice belongs to the plan of the last payment: another plan clears it.
    if (m_state->selectedSubscription() != plan)
        m_state->setIsExtendPayment(false);
    m_state->setSelectedSubscription(plan);
    m_state->setApplyDiscount(false);
    m_state->setIsExtendChoiceShown(m_state->isPaymentStillActive() &&
                                    isCurrentSubscriptionSelected());
    // Page 1 is the period page.
    m_state->setPageIndex(1);
}

void MemberUpdatePaymentController::onGoToSelectSubscriptionPageEvent() {
    m_state->setPageIndex(0);
}

void MemberUpdatePaymentController::onCheckExtendPaymentEvent(bool value) {
    m_state->setIsExtendPayment(value);
    const std::optional<DateTime> next = m_member->member().nextPayment;
    // The calendar is set even when `value` is false. With a next payment it holds that payment's
    // local day; without one it holds today.
    m_state->setSelectedDates({next ? next->toLocal().date() : m_clock.today()});
}

void MemberUpdatePaymentController::onSelectedApplyDiscountChanged(std::optional<bool> value) {
    if (!shouldShowApplyDiscountTile()) {
        m_state->setApplyDiscount(false);
        return;
    }
    // With no value the choice flips; for example, false becomes true.
    m_state->setApplyDiscount(value.value_or(!m_state->applyDiscount()));
}

void MemberUpdatePaymentController::onApplyDiscountToggledEvent() {
    onSelectedApplyDiscountChanged(std::nullopt);
}

void MemberUpdatePaymentController::onApplyDiscountCheckedEvent(bool value) {
    onSelectedApplyDiscountChanged(value);
}

void MemberUpdatePaymentController::onSelectedDatesChangedEvent(QDate start, QDate end) {
    QList<QDate> dates;
    // Only valid days are kept. An invalid start with a valid end gives a one-day list holding the
    // end. Two invalid days give an empty list, which onUpdatePaymentEvent refuses.
    for (const QDate &day : {start, end}) {
        if (day.isValid())
            dates.append(day);
    }
    m_state->setSelectedDates(dates);
}

void MemberUpdatePaymentController::onSelectedDatesChangedEvent(const QDateTime &start,
                                                                const QDateTime &end) {
    const auto dayOf = [](const QDateTime &day) {
        return day.isValid() ? day.toLocalTime().date() : QDate();
    };
    onSelectedDatesChangedEvent(dayOf(start), dayOf(end));
}

void MemberUpdatePaymentController::onUpdatePressedEvent() {
    if (m_state->isUpdatingPayment())
        return;
    switch (decideUpdatePayment(m_state->selectedDates(), m_clock.today(),
                                m_state->selectedSubscription(), currentUser())) {
    case UpdatePaymentDecision::PeriodWarning:
        Q_EMIT periodWarningRequested();
        return;
    case UpdatePaymentDecision::RequirementWarning:
        Q_EMIT requirementWarningRequested();
        return;
    case UpdatePaymentDecision::Go:
        // The plan's values are taken from the chosen plan and the gym's currency at the time of
        // the press.
        startTask(onUpdatePaymentEvent(paymentPlanValues(m_state->selectedSubscription(),
                                                         m_currentGym.gym().gymCurrency)),
                  lcMemberUpdatePaymentController(), u"onUpdatePaymentEvent"_s);
        return;
    }
}

void MemberUpdatePaymentController::resetCalendarSelection() {
    m_state->setSelectedDates({m_clock.today()});
    m_state->setApplyDiscount(false);
    m_state->setIsExtendPayment(false);
}

QCoro::Task<> MemberUpdatePaymentController::onUpdatePaymentEvent(PaymentPlanValues plan) {
    // This check runs again because the coroutine can be called directly, and dates.last() below
    // needs at least one day.
    if (m_state->isUpdatingPayment() || m_state->selectedDates().isEmpty())
        co_return;
    // After each co_await, this pointer shows whether the controller was destroyed while
    // suspended. If so, the method returns without touching members.
    QPointer<MemberUpdatePaymentController> self(this);
    // The token's callback writes the updating flag. When the callback receives false, it clears
    // the extend choice first.
    const LoadToken updating(m_state.get(), [state = m_state.get()](bool isUpdating) {
        // The extension is asked for each payment anew, whatever became of this one.
        if (!isUpdating)
            state->setIsExtendPayment(false);
        state->setIsUpdatingPayment(isUpdating);
    });

    const PaymentMember member = m_member->member();
    const QList<QDate> dates = m_state->selectedDates();
    // The end of the range, or the start when only one day is chosen.
    const QDate lastDay = dates.last();
    const QString gymName = m_currentGym.name();
    // An empty id here later stops the row and cache updates.
    const QString memberId = member.user.user_ID.value_or(QString());

    UpdatePaymentRequestModel request;
    request.subscriptionPrice = plan.price;
    request.subscriptionRestrictedHour = plan.restrictedHour;
    request.subscriptionSessions = plan.sessions;
    request.subscriptionTitle = plan.title;
    request.transactionType = u"Cash"_s;
    request.userEmail = member.user.email.value_or(QString());
    request.userName = member.user.name.value_or(QString());
    request.uid = memberId;
    request.isExtendPayment = m_state->isExtendPayment();
    request.isPaymentOnlyForThisGym = plan.isOnlyForThisGym;
    request.applyDiscount = m_state->applyDiscount();
    request.isUpdateForPartner = plan.requiresPartner;
    request.subscriptionCode = plan.code;
    request.period = paymentPeriod(m_clock.now(), lastDay);
    request.gymName = gymName;
    request.subscriptionStartDate = subscriptionStartText(dates.first());

    PaymentNotice notice;
    notice.deviceToken = member.user.deviceToken.value_or(QString());
    notice.languageCode = member.user.localeCode.value_or(u"en"_s);
    notice.lastDay = lastDay;

    const Result<QJsonObject> reply =
        co_await m_repository.updatePayment(std::move(request), std::move(notice));
    if (self == nullptr)
        co_return;
    if (!reply) {
        // A payment the services refuse says why, in their words, so that the desk can act on
        // it; any other failure has nothing to tell but that it failed.
        const AppError &error = reply.error();
        // For example, a 409 with a message shows that message. A 500, or a 4xx without a message,
        // shows the generic text.
        const bool isRefusal = error.httpStatus >= 400 && error.httpStatus < 500;
        if (isRefusal && !error.serviceMessage.isEmpty())
            m_toasts.show(SnackbarType::Error, ToastText::ErrorText, error.serviceMessage);
        else
            m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
        Q_EMIT paymentFailed();
        co_return;
    }

    // QJsonValue::toObject returns an empty object for any missing or non-object value. A reply
    // without either key therefore gives an empty object and no row update.
    const QJsonObject updated = reply.value()
                                    .value("gymSubscriptionsUpdated"_L1)
                                    .toObject()
                                    .value("currentUserSubscription"_L1)
                                    .toObject();
    // A member without an id has no row or cached record of their own to follow.
    const bool isRowFollowing = !updated.isEmpty() && !memberId.isEmpty();
    // Only the plan's title and the new next payment are sent to the row.
    SubscriptionMiniModel subscription;
    subscription.subscriptionTypeName = plan.title;
    subscription.next_payment = localMidnight(lastDay);
    if (isRowFollowing)
        m_member->updateMemberRow(updated.constBegin().key(), subscription);

    // The member paid for may no longer be the one selected: their page is not touched then.
    const bool isStillSelected = co_await m_member->reloadMember(member.id);
    if (self == nullptr)
        co_return;

    if (isRowFollowing) {
        MemberCacheModel record;
        record.id = memberId;
        record.name = member.user.name;
        record.email = member.user.email;
        record.dateOfBirth = member.user.date_of_birth;
        record.subscriptionTypeName = plan.title;
        record.nextPayment = subscription.next_payment;
        // A failed write is logged by the cache; the payment is recorded all the same.
        (void)co_await m_cache.removeMember(gymName, memberId);
        (void)co_await m_cache.upsertMember(gymName, record);
        if (self == nullptr)
            co_return;
    }
    // The calendar is reset only while this member is still the one shown.
    if (isStillSelected)
        resetCalendarSelection();
    // This is emitted before the page closes, while the controller still exists.
    Q_EMIT paymentRecorded();
    // Last: closing the member's page may take this page, and this controller, with it.
    m_member->closeMemberPage(member.id);
}
