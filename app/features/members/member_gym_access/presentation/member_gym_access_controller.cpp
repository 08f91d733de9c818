/*
 * Drives the gym access page: the selected member is looked up in the registry at each use, the
 * page's values go into MemberGymAccessState, and check-ins and session changes go through the
 * repository. Both actions re-read the member, call the backend, then patch the selected member's
 * state in memory only if that member is still selected. After each co_await, QPointer guards
 * detect that this controller or the selected member controller was destroyed while suspended.
 * canAdjustSessions is recomputed after loads, check-ins and administrator changes.
 */
#include "features/members/member_gym_access/presentation/member_gym_access_controller.h"

#include "core/async/load_token.h"
#include "core/async/start_task.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/gym_subscription_data_source.h"
#include "core/common_models/subscription_model.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/members/member_gym_access/domain/member_gym_access_repository.h"
#include "features/members/presentation/selected_member_controller.h"

#include <QPointer>

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcMemberGymAccessController, "tavrix.members.MemberGymAccessController")

MemberGymAccessController::MemberGymAccessController(Parts parts,
                                                     std::unique_ptr<MemberGymAccessState> state,
                                                     QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcMemberGymAccessController())
    , m_repository(parts.repository)
    , m_currentGym(parts.currentGym)
    , m_controllers(parts.controllers)
    , m_restrictions(parts.restrictions)
    , m_clock(parts.clock)
    , m_toasts(parts.toasts)
    , m_state(std::move(state)) {
    // The administrator's restrictions feed canAdjustSessions, so a new administrator recomputes
    // it; `parts.users` itself is not kept.
    connect(&parts.users, &UserController::adminChanged, this,
            &MemberGymAccessController::updateCanAdjustSessions);
}

MemberGymAccessController::~MemberGymAccessController() = default;

SelectedMemberController *MemberGymAccessController::selectedMember() const {
    // The selected member controller may not be registered; every caller treats nullptr as nothing
    // to do.
    if (!m_controllers.isRegistered<SelectedMemberController>())
        return nullptr;
    return &m_controllers.find<SelectedMemberController>();
}

void MemberGymAccessController::updateCanAdjustSessions() {
    // Without an entry of the administrator for this gym nothing may be adjusted.
    m_state->setCanAdjustSessions(m_state->hasCurrentSessions() &&
                                  !m_restrictions.currentRestrictions().blockSessionAdjustment);
}

namespace {

std::optional<qint64> sessionsOf(const SelectedMemberState &member) {
    // The member's own sessions value wins when set; otherwise the gym entry's count, which may be
    // empty too and then leaves the page with no counted sessions.
    return member.sessionsValue() ? member.sessionsValue() : member.gymEntry().numberOfSessions;
}

} // namespace

bool MemberGymAccessController::isCheckedInToday(const SelectedMemberState &member) const {
    const QDateTime lastCheckIn = member.lastCheckIn();
    // No recorded check-in gives an invalid date, which is never today.
    return lastCheckIn.isValid() &&
           TransformDateController::checkIfDateIsToday(m_clock.now(), lastCheckIn);
}

void MemberGymAccessController::initStateCheckInPage() {
    const SelectedMemberController *selected = selectedMember();
    if (selected == nullptr)
        return;
    const SelectedMemberState &member = *selected->state();
    m_state->setIsCheckedInToday(isCheckedInToday(member));
    m_state->setCurrentSessions(sessionsOf(member));
    // Each showing of the page starts over from a counter of 0 in add mode.
    m_state->setAdjustmentCounter(0);
    m_state->setIsRemoveMode(false);
    updateCanAdjustSessions();
}

QCoro::Task<MemberGymAccessController::ReadAgain>
MemberGymAccessController::readMemberAgain(QString memberId) {
    // The awaits below may outlive either object; these pointers turn null if it is destroyed
    // meanwhile.
    QPointer<MemberGymAccessController> self(this);
    QPointer<SelectedMemberController> member(selectedMember());
    if (!member)
        co_return ReadAgain::Dropped;
    const bool isRead = co_await member->initMemberPageEvent(true);
    // Checked before `isRead`: if another member was picked during the read, even a failure is
    // Dropped, so no error shows for a member no longer on the page.
    if (!self || !member || member->state()->selectedId() != memberId)
        co_return ReadAgain::Dropped;
    if (!isRead)
        co_return ReadAgain::Failed;
    if (isRegularUserNullOrEmpty(member->state()->user()))
        co_return ReadAgain::Dropped;
    const SelectedMemberState &state = *member->state();
    // Only a successful read of the same member replaces the page's check-in and sessions.
    m_state->setIsCheckedInToday(isCheckedInToday(state));
    m_state->setCurrentSessions(sessionsOf(state));
    updateCanAdjustSessions();
    co_return ReadAgain::Read;
}

QCoro::Task<> MemberGymAccessController::checkInMember() {
    // A second press while checking in, or after today's check-in, does nothing.
    if (m_state->isCheckedInToday() || m_state->isCheckingIn())
        co_return;
    SelectedMemberController *selected = selectedMember();
    if (selected == nullptr)
        co_return;
    QPointer<MemberGymAccessController> self(this);
    QPointer<SelectedMemberController> member(selected);
    // A local, so it lives until the coroutine returns, through every early co_return, spanning
    // the re-read and the request.
    const LoadToken checkingIn(m_state.get(), &MemberGymAccessState::setIsCheckingIn);
    // Kept before awaiting so later steps can tell whether the same member is still selected.
    const QString memberId = member->state()->selectedId();
    // The member as stored now: the gate or another desk may have checked them in meanwhile.
    const ReadAgain read = co_await readMemberAgain(memberId);
    if (!self)
        co_return;
    if (read == ReadAgain::Failed) {
        showLogsError(u"The check-in of %1 is not sent: the member cannot be read"_s.arg(memberId));
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
        Q_EMIT checkInFinished(false);
        co_return;
    }
    // Dropped reads, a check-in found by the re-read, or a vanished member end silently: no toast
    // and no checkInFinished.
    if (read != ReadAgain::Read || m_state->isCheckedInToday() || !member)
        co_return;
    // A member without a user id is sent an empty one.
    const QString userId = member->state()->user().user_ID.value_or(QString());
    // A failed request has shown its toast; a refusal shows only on the page.
    const Result<CheckInResult> result = co_await m_repository.callCheckInUser(
        m_currentGym.name(), m_currentGym.gym().storeUserHistory, userId);
    if (!self)
        co_return;
    if (!result) {
        Q_EMIT checkInFinished(false);
        co_return;
    }
    m_state->setIsCheckedInToday(true);
    const auto sessions = m_state->currentSessionsValue();
    // Sessions drop only when counted and above 0: 3 becomes 2, while 0 and no count stay as they
    // are.
    const bool lowersSessions = sessions && *sessions > 0;
    if (lowersSessions)
        m_state->setCurrentSessions(*sessions - 1);
    // The member picked meanwhile is another one: theirs is not the entry to change.
    if (member && member->state()->selectedId() == memberId) {
        SelectedMemberState &state = *member->state();
        // A copy of the entry gets the new count and check-in time, then is stored back whole.
        GymUserEntryModel entry = state.gymEntry();
        if (lowersSessions) {
            state.setSessions(*sessions - 1);
            entry.numberOfSessions = *sessions - 1;
        }
        // The clock's now, so a later isCheckedInToday on this member finds today.
        entry.last_check_in = DateTime::fromQDateTime(m_clock.now());
        state.setGymEntry(std::move(entry));
    }
    // The sessions may have changed just above.
    updateCanAdjustSessions();
    Q_EMIT checkInFinished(true);
}

void MemberGymAccessController::onCheckInMemberEvent() {
    // The QML press starts the coroutine without waiting for it.
    startTask(checkInMember(), lcMemberGymAccessController(), u"checkInMember"_s);
}

QCoro::Task<> MemberGymAccessController::changeSessions() {
    // Ignored while a change runs or when the adjustment card is not offered.
    if (m_state->isUpdatingSessions() || !m_state->canAdjustSessions())
        co_return;
    SelectedMemberController *selected = selectedMember();
    if (selected == nullptr)
        co_return;
    QPointer<MemberGymAccessController> self(this);
    QPointer<SelectedMemberController> member(selected);
    const LoadToken updating(m_state.get(), &MemberGymAccessState::setIsUpdatingSessions);
    const QString memberId = member->state()->selectedId();
    // The count sent is absolute: it is worked out from the member as stored now, not as loaded.
    const ReadAgain read = co_await readMemberAgain(memberId);
    if (!self)
        co_return;
    if (read == ReadAgain::Failed) {
        showLogsError(
            u"The sessions of %1 are not changed: the member cannot be read"_s.arg(memberId));
        m_toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong,
                      ToastText::ErrorUpdatingSessions);
        Q_EMIT sessionsChangeFinished(false);
        co_return;
    }
    // canAdjustSessions is checked again because the re-read may have cleared the sessions or
    // changed what is allowed.
    if (read != ReadAgain::Read || !member || !m_state->canAdjustSessions())
        co_return;
    const RegularUserModel user = member->state()->user();
    const GymFullModel gym = m_currentGym.gym();
    // No counted sessions are sent as 0.
    const qint64 current = m_state->currentSessionsValue().value_or(0);
    const bool isRemoveMode = m_state->isRemoveMode();
    // A check-in or another desk may have lowered the sessions below a counter set before: the
    // data source removes what is left and says so. A failure has shown its toast and stored
    // nothing: the member keeps the sessions read above.
    const Result<SessionsChange> change = co_await m_repository.changeUserSessions(
        m_state->adjustmentCounter(), gym.code.value_or(0),
        user.gym_subscriptions.value_or(QList<QJsonObject>()), current, isRemoveMode,
        user.user_ID.value_or(QString()));
    if (!self)
        co_return;
    // On failure the page keeps the sessions just read; counter and mode reset either way, so a
    // press always starts from 0 in add mode.
    m_state->setCurrentSessions(change ? change->sessions : current);
    m_state->setAdjustmentCounter(0);
    m_state->setIsRemoveMode(false);
    // Only the same member, and only after a stored change, gets the backend's sessions and
    // entries.
    if (change && member && member->state()->selectedId() == memberId) {
        SelectedMemberState &state = *member->state();
        state.setSessions(change->sessions);
        RegularUserModel changed = state.user();
        changed.gym_subscriptions = change->entries;
        state.setUser(std::move(changed));
        // The current gym's entry is looked up by gym name among the new entries; one that fails
        // to parse leaves an empty entry.
        const QJsonObject found = GymSubscriptionDataSource::findCurrentGymJsonByGivenMap(
            change->entries, gym.name.value_or(QString()));
        Result<GymUserEntryModel> entry = GymUserEntryModel::fromJson(found);
        state.setGymEntry(entry ? std::move(entry).value() : GymUserEntryModel{});
    }
    Q_EMIT sessionsChangeFinished(change.hasValue());
}

void MemberGymAccessController::onTapChangeSessions() {
    startTask(changeSessions(), lcMemberGymAccessController(), u"changeSessions"_s);
}

void MemberGymAccessController::checkBoxOnChanged(bool) {
    // The argument is ignored: each call flips the mode, whatever the checkbox reports.
    m_state->setIsRemoveMode(!m_state->isRemoveMode());
    m_state->setAdjustmentCounter(0);
}

void MemberGymAccessController::incrementAdjustmentCounter() {
    // In remove mode the counter stops at the sessions held: with 3 sessions and a counter of 3, a
    // fourth press only shows the toast.
    if (m_state->isRemoveMode() &&
        m_state->adjustmentCounter() >= m_state->currentSessionsValue().value_or(0)) {
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::RemoveMoreSessions);
        return;
    }
    // The backend keeps at most `maxSessions`: a count it would refuse is not offered.
    if (!m_state->isRemoveMode() &&
        m_state->currentSessionsValue().value_or(0) + m_state->adjustmentCounter() >= maxSessions) {
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText,
                      qtTrId("sessions_at_most").arg(maxSessions));
        return;
    }
    m_state->setAdjustmentCounter(m_state->adjustmentCounter() + 1);
}

void MemberGymAccessController::decrementAdjustmentCounter() {
    // The counter never goes below 0.
    if (m_state->adjustmentCounter() > 0)
        m_state->setAdjustmentCounter(m_state->adjustmentCounter() - 1);
}
