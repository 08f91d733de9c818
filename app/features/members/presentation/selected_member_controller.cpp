#include "features/members/presentation/selected_member_controller.h"

#include "core/async/start_task.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/common_datasources/gym_subscription_data_source.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/members/domain/member_actions_repository.h"
#include "features/members/presentation/all_members_controller.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcSelectedMemberController, "tavrix.members.SelectedMemberController")

SelectedMemberController::SelectedMemberController(Parts parts,
                                                   std::unique_ptr<SelectedMemberState> state,
                                                   QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcSelectedMemberController())
    , m_actions(parts.actions)
    , m_users(parts.users)
    , m_cache(parts.cache)
    , m_currentGym(parts.currentGym)
    , m_controllers(parts.controllers)
    , m_state(std::move(state)) {
    // The selection was made in one gym: the administrator's gym and its document both tell
    // when it is another one (the document also when it is emptied for the next one).
    connect(&m_currentGym, &CurrentGym::nameChanged, this, &SelectedMemberController::onGymChanged);
    connect(&m_currentGym, &CurrentGym::documentChanged, this,
            &SelectedMemberController::onGymChanged);
    m_storeUserHistory = m_currentGym.gym().storeUserHistory.value_or(false);
}

SelectedMemberController::~SelectedMemberController() = default;

bool SelectedMemberController::storeUserHistory() const {
    return m_storeUserHistory;
}

void SelectedMemberController::onGymChanged() {
    const bool stores = m_currentGym.gym().storeUserHistory.value_or(false);
    if (stores != m_storeUserHistory) {
        m_storeUserHistory = stores;
        Q_EMIT storeUserHistoryChanged();
    }
    if (m_state->selectedId().isEmpty())
        return;
    // The member was picked in another gym's list: its entry, payments and sessions are not
    // this gym's.
    const QString liveGym = m_currentGym.documentName();
    const QString adminGym = m_currentGym.name();
    if ((!liveGym.isEmpty() && liveGym != m_selectionGym) ||
        (!adminGym.isEmpty() && adminGym != m_selectionGym)) {
        showLogsInfo(
            u"The gym changed; the selection of %1 is cleared"_s.arg(m_state->selectedId()));
        clearSelection();
        m_state->setPageIndex(0);
    }
}

void SelectedMemberController::clearSelection() {
    // A load still running belongs to the member no longer selected.
    m_loads.dropRunning();
    m_state->setSelectedId(QString());
}

QCoro::Task<> SelectedMemberController::setSelectedId(QString id) {
    QPointer<SelectedMemberController> self(this);
    if (id.isEmpty()) {
        clearSelection();
        m_state->setPageIndex(0);
        co_return;
    }
    if (id == m_state->selectedId()) {
        // The member picked again is read again too: another desk or the gate may have changed
        // them since. The details page comes back at once and stays while the read runs.
        m_state->setPageIndex(0);
        co_await initMemberPageEvent(true);
        co_return;
    }
    m_state->setSelectedId(id);
    m_selectionGym = m_currentGym.gym().name.value_or(m_currentGym.name());
    co_await initMemberPageEvent(false);
    // Another member was picked meanwhile; that selection chooses its own page.
    if (!self || m_state->selectedId() != id)
        co_return;
    m_state->setPageIndex(0);
}

void SelectedMemberController::onSetSelectedIdEvent(const QString &id) {
    startTask(setSelectedId(id), lcSelectedMemberController(), u"setSelectedId"_s);
}

QCoro::Task<bool> SelectedMemberController::initMemberPageEvent(bool isCalledFromUpdatePayment) {
    // Read again, the member stays on the page while the read runs.
    LoadToken load = isCalledFromUpdatePayment ? m_loads.startQuietly() : m_loads.start();
    const QString id = m_state->selectedId();
    const QString gymName = m_currentGym.documentName();

    RegularUserModel user;
    if (isCalledFromUpdatePayment) {
        Result<RegularUserModel> read = co_await m_users.readUser(id);
        // Not an empty member in place of the one shown: what the page shows is still the best
        // knowledge of them. The caller says why nothing more happens.
        if (!read)
            co_return false;
        user = std::move(read).value();
    } else {
        user = co_await m_users.getUserByUid(id);
    }
    // A newer selection (or none) wins over this late one.
    if (!load.isCurrent())
        co_return false;

    m_state->setUser(user);
    m_state->setPartnerEmail(user.partnerEmail.value_or(QString()));
    m_state->setChildName(user.childName.value_or(QString()));

    GymUserEntryModel entry;
    if (user.current_gym) {
        const QJsonObject found = GymSubscriptionDataSource::findCurrentGymJsonByGivenMap(
            user.gym_subscriptions.value_or(QList<QJsonObject>()), gymName);
        if (!found.isEmpty()) {
            Result<GymUserEntryModel> read = GymUserEntryModel::fromJson(found);
            if (read)
                entry = std::move(read).value();
            else
                showLogsError(u"The entry of %1 at %2 cannot be read: %3"_s.arg(
                    id, gymName, read.error().message));
        }
    }
    // No entry (none found, one that does not read, or no current gym at all) clears what the
    // previous member left, so that nothing of theirs shows under this one.
    m_state->setGymEntry(entry);
    if (entry == GymUserEntryModel{}) {
        m_state->setPayments(QList<PaymentHistoryModel>());
        m_state->setNextPayment(std::nullopt);
        m_state->setSessions(std::nullopt);
    } else {
        QList<PaymentHistoryModel> payments = entry.payment.value_or(QList<PaymentHistoryModel>());
        std::reverse(payments.begin(), payments.end());
        m_state->setPayments(std::move(payments));
        m_state->setNextPayment(entry.next_payment);
        m_state->setSessions(entry.numberOfSessions);
    }
    load.finish();
    Q_EMIT memberLoaded(id);
    co_return true;
}

void SelectedMemberController::onSwitchSelectedMemberPageEvent(int index) {
    m_state->setPageIndex(index);
}

void SelectedMemberController::onPageShownEvent() {
    clearSelection();
    m_state->setIsLoading(false);
    m_state->setPageIndex(0);
    m_state->setShowMorePayments(false);
}

void SelectedMemberController::onPartnerEmailEditedEvent(const QString &text) {
    m_state->setPartnerEmail(text);
}

void SelectedMemberController::onChildNameEditedEvent(const QString &text) {
    m_state->setChildName(text);
}

bool SelectedMemberController::hasMemberContactChanges(const RegularUserModel &user) const {
    return m_state->hasContactChangesAgainst(user);
}

QCoro::Task<> SelectedMemberController::updateMemberContactDetails() {
    if (m_state->isSavingContact())
        co_return;
    QPointer<SelectedMemberController> self(this);
    const LoadToken saving(m_state.get(), &SelectedMemberState::setIsSavingContact);
    const QString id = m_state->selectedId();
    const QString partnerEmail = m_state->partnerEmail().trimmed();
    const QString children = m_state->childName().trimmed();
    const QString userId = m_state->user().user_ID.value_or(QString());
    const Result<void> written =
        co_await m_actions.updateMemberContactDetails(children, partnerEmail, userId);
    // On failure the typed texts stay, and so does "Update"; the data source showed why.
    if (!self || !written || m_state->selectedId() != id)
        co_return;
    RegularUserModel user = m_state->user();
    user.partnerEmail = partnerEmail;
    user.childName = children;
    m_state->setUser(std::move(user));
    m_state->setPartnerEmail(partnerEmail);
    m_state->setChildName(children);
}

void SelectedMemberController::onUpdateMemberContactDetailsEvent() {
    startTask(updateMemberContactDetails(), lcSelectedMemberController(),
              u"updateMemberContactDetails"_s);
}

bool SelectedMemberController::onPressShowMorePaymentsEvent() {
    m_state->setShowMorePayments(!m_state->showMorePayments());
    return m_state->showMorePayments();
}

bool SelectedMemberController::isPaymentOverdue() const {
    return m_state->isEntryPaymentOverdue();
}

QCoro::Task<> SelectedMemberController::deleteMember() {
    QPointer<SelectedMemberController> self(this);
    // Everything the request needs is taken before the selection goes.
    const RegularUserModel &user = m_state->user();
    const QString userId =
        user.user_ID && !user.user_ID->isEmpty() ? *user.user_ID : m_state->selectedId();
    const QString gymName = m_currentGym.name();
    const QList<QJsonObject> locations =
        m_currentGym.gym().locations.value_or(QList<QJsonObject>());
    clearSelection();
    m_state->setPageIndex(0);
    if (userId.isEmpty()) {
        showLogsError(u"A member without an id cannot be removed"_s);
        Q_EMIT memberRemovalFinished(userId, false);
        co_return;
    }

    const Result<> removed = co_await m_actions.deleteMemberRequest(gymName, locations, userId);
    if (!self)
        co_return;
    if (!removed) {
        Q_EMIT memberRemovalFinished(userId, false);
        co_return;
    }
    // A record left in the cache goes with the next fetch; the removal stands.
    const Result<void> uncached = co_await m_cache.removeMember(gymName, userId);
    if (!self)
        co_return;
    if (!uncached)
        showLogsError(u"%1 stays in the member cache of %2"_s.arg(userId, gymName));
    if (m_controllers.isRegistered<AllMembersController>())
        m_controllers.find<AllMembersController>().onUpdateMembersAfterDeleteEvent(userId);
    Q_EMIT memberRemovalFinished(userId, true);
}

void SelectedMemberController::onDeleteMemberEvent() {
    startTask(deleteMember(), lcSelectedMemberController(), u"deleteMember"_s);
}
