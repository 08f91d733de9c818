/*
 * Runs the members page: reads the current gym's register from the member cache or the backend,
 * prepares it on the thread pool and hands it to the state object in one step. It keeps the
 * statistics and the bulk e-mail's availability in step with the gym document and the clock, and
 * sends the bulk e-mail. Each load takes a token from `m_loads` and checks it after every
 * `co_await`, so a load that a newer one or a change of gym superseded stops without writing.
 * `onReady` has to run before a showing of the page reads anything; until then a showing only
 * records that the page is shown.
 */
#include "features/members/presentation/all_members_controller.h"

#include <algorithm>
#include <exception>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include "core/async/start_task.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_models/gym_full_model.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/members/domain/get_members_repository.h"
#include "features/members/domain/members_local_repository.h"
#include "features/members/domain/send_email_repository.h"
#include "features/members/presentation/prepared_register.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcAllMembersController, "tavrix.members.AllMembersController")

namespace {

/// Whether a load of the register may go on: not once a newer load has started, nor once the
/// controller is gone (its sequence goes with it, so this asks nothing of it).
bool isStillWanted(const LoadToken &load) {
    // A token stops being current once `m_loads.start()` or `dropRunning()` has run after it was
    // taken.
    if (load.isCurrent())
        return true;
    qCInfo(lcAllMembersController()).noquote() << u"An older load of the members is dropped"_s;
    return false;
}

// A pause that ends further away than this is looked at again after this long: a timer holds at
// most about 24 days.
constexpr qint64 maxCooldownWaitMs = 24LL * 60 * 60 * 1000;

} // namespace

AllMembersController::AllMembersController(Parts parts,
                                           std::unique_ptr<AllMembersControllerState> state,
                                           QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcAllMembersController())
    , m_getMembers(parts.getMembers)
    , m_membersLocal(parts.membersLocal)
    , m_sendEmail(parts.sendEmail)
    , m_state(std::move(state))
    , m_cache(parts.cache)
    , m_users(parts.users)
    , m_currentGym(parts.currentGym)
    , m_restrictions(parts.restrictions)
    , m_clock(parts.clock)
    , m_toasts(parts.toasts) {
    // Single shot: each timeout calls `armCooldownTimer`, which works out the time left again. A
    // pause longer than `maxCooldownWaitMs` (86,400,000 ms, one day) is waited out in one-day
    // slices, so 30 days left take about 30 timeouts.
    m_cooldownTimer.setSingleShot(true);
    connect(&m_cooldownTimer, &QTimer::timeout, this, [this] {
        // Emitted before re-arming so the page reads the availability again at the moment the
        // pause may have ended.
        Q_EMIT canSendBulkEmailToInactiveMembersChanged();
        armCooldownTimer();
    });
}

AllMembersController::~AllMembersController() = default;

// A new name only refreshes the name and the pause. A new document also decides whether the
// register held belongs to another gym.
void AllMembersController::onInit() {
    // A change of gym empties the document, and with it the name and the e-mail's pause, until
    // the new one comes; the register waits for that document.
    connect(&m_currentGym, &CurrentGym::nameChanged, this,
            &AllMembersController::followGymDocument);
    connect(&m_currentGym, &CurrentGym::documentChanged, this,
            &AllMembersController::onGymDocumentChanged);
    // The restrictions follow the administrator, so a change of administrator may change
    // `isStatisticsBlocked`.
    connect(&m_users, &UserController::adminChanged, this,
            &AllMembersController::isStatisticsBlockedChanged);
}

void AllMembersController::onReady() {
    m_isReady = true;
    // The first read, from the cache while it is fresh.
    onGetMembersEvent(false);
}

QString AllMembersController::currentGymName() const {
    return m_currentGym.documentName();
}

bool AllMembersController::isStatisticsBlocked() const {
    return m_restrictions.currentRestrictions().blockStatistics;
}

void AllMembersController::followGymDocument() {
    Q_EMIT currentGymNameChanged();
    Q_EMIT canSendBulkEmailToInactiveMembersChanged();
    armCooldownTimer();
}

void AllMembersController::onGymDocumentChanged() {
    followGymDocument();
    // Later snapshots of the same gym leave the register alone. So does the document of the gym
    // whose register is held: the administrator went back to it before the other one's came.
    const QString name = m_currentGym.documentName();
    // With no load made yet there is nothing to drop; the next load reads whichever gym is current
    // then.
    if (!m_registerGym || *m_registerGym == name)
        return;
    // Another gym: the register held is not this gym's. Loads still running are dropped.
    showLogsInfo(
        u"The gym changed to \"%1\"; its members are read when the page is shown"_s.arg(name));
    // Older tokens stop being current, so their results are thrown away at their next check
    // instead of filling the new gym's page.
    m_loads.dropRunning();
    m_statisticsLoads.dropRunning();
    m_registerGym.reset();
    // Emptied at once, so the page never shows the previous gym's members under the new gym's
    // name.
    replaceMembers({});
    setStatistics({});
    // A hidden page reads the new gym when `onPageShownEvent` comes.
    if (m_isPageShown)
        onGetMembersEvent(false);
}

void AllMembersController::onPageShownEvent() {
    m_isPageShown = true;
    // The clock has moved while the page was away, so the pause is checked again on each showing.
    Q_EMIT canSendBulkEmailToInactiveMembersChanged();
    armCooldownTimer();
    // Before `onReady` nothing has been read; `onReady` does the first read itself.
    if (!m_isReady)
        return;
    m_state->setPageIndex(0);
    m_state->setSearchText(QString());
    m_state->setStatisticsTabIndex(AllMembersControllerState::Statistics);
    onGetMembersEvent(false);
}

void AllMembersController::onPageHiddenEvent() {
    m_isPageShown = false;
}

void AllMembersController::onGetMembersEvent(bool isCalledOnRefresh) {
    // The coroutine is handed to `startTask` with the log category and a name, and is not awaited
    // here.
    startTask(getMembers(isCalledOnRefresh), lcAllMembersController(), u"getMembers"_s);
}

QCoro::Task<> AllMembersController::getMembers(bool isCalledOnRefresh) {
    // A new token supersedes every running load. Because `m_loads` holds `isLoading` while any
    // load runs, older loads still keep the flag until they finish.
    LoadToken load = m_loads.start();
    // A gym without a code is asked for with 0.
    const qint64 gymCode = m_currentGym.gym().code.value_or(0);
    const QString gymName = m_currentGym.documentName();
    // Recorded before the first suspension, so a document that comes during the load is compared
    // with the gym being loaded.
    m_registerGym = gymName;

    const bool isStale = co_await m_cache.shouldRefresh(gymName);
    if (!isStillWanted(load))
        co_return;
    // The cache is keyed by the gym's name, so an unnamed gym always goes to the backend.
    if (gymName.isEmpty() || isStale || isCalledOnRefresh) {
        co_await loadFromBackend(std::move(load), gymCode, gymName);
        co_return;
    }

    QList<MemberModel> cached = co_await m_cache.getCachedRows(gymName);
    if (!isStillWanted(load))
        co_return;
    // An empty cached list counts as a miss, so a gym with no cached members is read from the
    // backend.
    if (cached.isEmpty()) {
        co_await loadFromBackend(std::move(load), gymCode, gymName);
        co_return;
    }
    const MembersLocalRepository &rules = m_membersLocal;
    // Named: GCC 12 mishandles temporaries with captures inside a co_await expression.
    auto prepare = [cached = std::move(cached), &rules, shown = m_state->shownLists()]() mutable {
        return prepareRegisterChange(std::move(cached), rules, shown);
    };
    QFuture<RegisterChange> future = QtConcurrent::run(std::move(prepare));
    RegisterChange prepared = co_await future;
    if (!isStillWanted(load))
        co_return;
    showLogsInfo(
        u"%1 members of \"%2\" read from the cache"_s.arg(prepared.statistics.members.size())
            .arg(gymName));
    apply(std::move(prepared));
}

QCoro::Task<> AllMembersController::loadFromBackend(LoadToken load, qint64 gymCode,
                                                    QString gymName) {
    Result<QList<MemberModel>> fetched = co_await m_getMembers.getUsersData(gymCode);
    if (!isStillWanted(load))
        co_return;
    const bool isFetched = fetched.hasValue();
    // A failed fetch becomes an empty list: the register is shown empty and nothing is saved.
    QList<MemberModel> rows = isFetched ? std::move(fetched).value() : QList<MemberModel>();
    const MembersLocalRepository &rules = m_membersLocal;
    // The rows are copied, not moved, because they are saved to the cache after `apply`.
    auto prepare = [rows, &rules, shown = m_state->shownLists()] {
        return prepareRegisterChange(rows, rules, shown);
    };
    QFuture<RegisterChange> future = QtConcurrent::run(std::move(prepare));
    RegisterChange prepared = co_await future;
    if (!isStillWanted(load))
        co_return;
    apply(std::move(prepared));
    // The cache is written once the register shows; after a failure it keeps what it had.
    if (isFetched) {
        // Takes the cache by reference and the name and rows by value, so the coroutine frame owns
        // its data and keeps no pointer to the controller.
        auto save = [](MembersCacheStorageDatasource &cache, QString gym,
                       QList<MemberModel> members) -> QCoro::Task<> {
            // A failure is logged by the cache; the register shown stays as it is.
            co_await cache.saveOrReplaceAll(std::move(gym), std::move(members));
        };
        startTask(save(m_cache, gymName, std::move(rows)), lcAllMembersController(),
                  u"saving the members"_s);
    }
}

void AllMembersController::apply(RegisterChange prepared) {
    // A statistics computation started before this change would otherwise finish later and
    // overwrite the new statistics with those of the old member list.
    m_statisticsLoads.dropRunning();
    m_state->apply(std::move(prepared));
    followStatistics();
    Q_EMIT membersLoaded();
}

void AllMembersController::setStatistics(MembersStatistics statistics) {
    m_state->setStatistics(std::move(statistics));
    followStatistics();
}

void AllMembersController::followStatistics() {
    Q_EMIT canSendBulkEmailToInactiveMembersChanged();
    armCooldownTimer();
}

void AllMembersController::replaceMembers(QList<MemberModel> members) {
    m_state->setMembers(std::move(members));
}

void AllMembersController::onLoadMembersStatisticsEvent() {
    startTask(loadMembersStatisticsEvent(), lcAllMembersController(),
              u"loadMembersStatisticsEvent"_s);
}

QCoro::Task<> AllMembersController::loadMembersStatisticsEvent() {
    const LoadToken computing = m_statisticsLoads.start();
    const MembersLocalRepository &rules = m_membersLocal;
    // The members are copied from the state, so the list can change while the pool thread counts.
    auto compute = [members = m_state->members(), &rules] {
        return computeMembersStatistics(members, rules);
    };
    QFuture<MembersStatistics> future = QtConcurrent::run(std::move(compute));
    MembersStatistics statistics = co_await future;
    // The token is no longer current once a newer computation or an `apply` has come since this
    // one started.
    if (!computing.isCurrent())
        co_return;
    setStatistics(std::move(statistics));
}

void AllMembersController::switchMemberPages(int index) {
    if (index == 0 || index == 1)
        m_state->setPageIndex(index);
}

void AllMembersController::onSwitchMemberPagesEvent(int index) {
    switchMemberPages(index);
}

void AllMembersController::searchMemberEvent(const QString &query) {
    m_state->setSearchText(query);
}

void AllMembersController::onSearchMemberEvent(const QString &query) {
    searchMemberEvent(query);
}

void AllMembersController::onSelectStatisticsTabEvent(int index) {
    if (index >= AllMembersControllerState::Statistics &&
        index <= AllMembersControllerState::Inactive)
        m_state->setStatisticsTabIndex(index);
}

void AllMembersController::loadMembersAfterUpdatePaymentEvent(
    const QString &memberId, const SubscriptionMiniModel &subscription) {
    // Edits a copy; `replaceMembers` rebuilds the search index from it.
    QList<MemberModel> members = m_state->members();
    // The paid member's row goes to the end of the register with its new plan.
    const auto paid =
        std::find_if(members.begin(), members.end(),
                     [&memberId](const MemberModel &row) { return row.id == memberId; });
    // With an unknown id the list keeps its order, yet it is still replaced and the statistics
    // recomputed.
    if (paid != members.end()) {
        MemberModel member = *paid;
        member.subscription = subscription;
        members.erase(paid);
        members.append(std::move(member));
    }
    replaceMembers(std::move(members));
    onLoadMembersStatisticsEvent();
}

void AllMembersController::onUpdateMembersAfterDeleteEvent(const QString &memberId) {
    QList<MemberModel> members = m_state->members();
    // Removes every row with that id, not only the first.
    members.removeIf([&memberId](const MemberModel &member) { return member.id == memberId; });
    replaceMembers(std::move(members));
    onLoadMembersStatisticsEvent();
}

bool AllMembersController::canSendBulkEmailToInactiveMembers() const {
    // Either list being empty turns the e-mail off, even when no pause applies.
    if (m_state->statistics().expiredRows.isEmpty() ||
        m_state->statistics().inactiveEmails.isEmpty())
        return false;
    const auto countdown = m_currentGym.gym().sendEmailCountdown;
    if (!countdown)
        return true;
    // Compared in microseconds. A countdown equal to the present moment counts as over.
    return countdown->microsecondsSinceEpoch <=
           DateTime::fromQDateTime(m_clock.now()).microsecondsSinceEpoch;
}

void AllMembersController::armCooldownTimer() {
    m_cooldownTimer.stop();
    const auto countdown = m_currentGym.gym().sendEmailCountdown;
    if (!countdown)
        return;
    // Example: a countdown 1,000 ms ahead starts the timer with 1,001 ms, so the timeout falls
    // just past the end of the pause. There `<=` holds, so the e-mail becomes available.
    const qint64 left = countdown->millisecondsSinceEpoch() - m_clock.now().toMSecsSinceEpoch();
    if (left < 0)
        return;
    m_cooldownTimer.start(static_cast<int>(std::min(left + 1, maxCooldownWaitMs)));
}

void AllMembersController::onSendBulkEmailEvent(const QString &content, const QString &subject) {
    // Takes a `QPointer` rather than capturing `this`, so the check after the send sees whether
    // the controller was destroyed meanwhile.
    auto send = [](QPointer<AllMembersController> self, QString content,
                   QString subject) -> QCoro::Task<> {
        const bool sent =
            co_await self->sendBulkEmailToInactiveMembers(std::move(content), std::move(subject));
        if (sent && self)
            Q_EMIT self->bulkEmailSent();
    };
    startTask(send(this, content, subject), lcAllMembersController(),
              u"sendBulkEmailToInactiveMembers"_s);
}

QCoro::Task<bool> AllMembersController::sendBulkEmailToInactiveMembers(QString content,
                                                                       QString subject) {
    // A second send while one runs returns false without a toast.
    if (m_state->isSendingEmail())
        co_return false;
    QPointer<AllMembersController> self(this);
    // The addresses and the gym are taken before any suspension, so a change of gym during the
    // send does not change who is written to or which gym's pause starts.
    const QStringList addresses = inactiveMembersEmailList();
    // The pause belongs to the gym whose members were written to.
    const QString gymName = currentGymName();
    // Passed `setIsSendingEmail`, so the state's sending flag follows this token's lifetime and
    // the check above sees a send as running.
    LoadToken sending(m_state.get(), &AllMembersControllerState::setIsSendingEmail);
    bool isSent = false;
    try {
        const Result<SendBulkEmailsResponse> reply =
            co_await m_sendEmail.sendBulkEmails(std::move(content), addresses, std::move(subject));
        // If the controller is gone after the send, no pause is started and no toast is shown.
        if (!self)
            co_return false;
        if (reply) {
            // The outcome of the pause update is not looked at: the mail counts as sent once
            // `sendBulkEmails` succeeded.
            co_await m_sendEmail.updateCooldown(gymName);
            isSent = true;
        }
    } catch (const std::exception &error) {
        // An exception from either call ends as the error toast, with `isSent` left as it was.
        showLogsError(u"Sending the bulk e-mail failed: "_s + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return isSent;
    if (isSent) {
        m_toasts.show(SnackbarType::Success, ToastText::SuccessText,
                      ToastText::SendEmailSuccessMessage);
    } else {
        m_toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong,
                      ToastText::SendEmailErrorMessage);
    }
    co_return isSent;
}

QList<InsightSpan> AllMembersController::insightWords(const QString &templateText,
                                                      const QString &title,
                                                      const QString &percentageText) const {
    // The tokenizer takes the percentage text first, then the title, then the template: the
    // reverse of this method's order.
    return ::insightWords(tokenizeInsightTemplate(percentageText, title, templateText));
}
