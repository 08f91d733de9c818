/*
 * Drives the access-history page. Each showing resets the chosen month to the current one and
 * starts loadHistory, which reads the selected member's visits through the repository. It then
 * fills the state with the visits, their month keys and the chosen month's list. A LoadSequence
 * token marks each read, so only the newest one writes its outcome. A change of selected member
 * drops the running read and empties the lists. The controller follows the selected-member state
 * whether that controller is registered before or after this one is built.
 */
#include "features/members/gym_access_history_member/presentation/member_access_history_controller.h"

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/members/gym_access_history_member/domain/gym_access_history_member_repository.h"
#include "features/members/presentation/selected_member_controller.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcMemberAccessHistoryController,
                        "tavrix.members.MemberAccessHistoryController")

namespace {

/// The local month of a visit; none for a visit without a date.
std::optional<QDate> monthOf(const CheckedInModel &checkIn) {
    // A visit without dateUpdated has no month, so it is left out of the month keys and of every
    // month's visits.
    if (!checkIn.dateUpdated)
        return std::nullopt;
    // Months are taken in local time. Both monthsOf and visitsInMonth call this function, so the
    // key list and the filter always agree on where a visit near midnight falls.
    const QDate date = checkIn.dateUpdated->toQDateTime().toLocalTime().date();
    return QDate(date.year(), date.month(), 1);
}

} // namespace

MemberAccessHistoryController::MemberAccessHistoryController(
    Parts parts, std::unique_ptr<MemberAccessHistoryState> state, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcMemberAccessHistoryController())
    , m_repository(parts.repository)
    , m_currentGym(parts.currentGym)
    , m_controllers(parts.controllers)
    , m_dates(parts.dates)
    , m_state(std::move(state)) {
    // Qt::UniqueConnection keeps the signal linked once, even when follow runs both here and again
    // on a later controllerCreated.
    const auto follow = [this] {
        if (m_controllers.isRegistered<SelectedMemberController>()) {
            connect(m_controllers.find<SelectedMemberController>().state(),
                    &SelectedMemberState::selectedIdChanged, this,
                    &MemberAccessHistoryController::onSelectionChanged, Qt::UniqueConnection);
        }
    };
    follow();
    // If SelectedMemberController is created after this controller, the registry's signal attaches
    // the selection change at that moment.
    connect(&m_controllers, &ControllerRegistry::controllerCreated, this,
            [follow](const QString &className) {
                if (className ==
                    QLatin1StringView(SelectedMemberController::staticMetaObject.className()))
                    follow();
            });
}

MemberAccessHistoryController::~MemberAccessHistoryController() = default;

void MemberAccessHistoryController::onInit() {
    m_state->setSelectedMonth(m_dates.currentMonthKey());
}

void MemberAccessHistoryController::onSelectionChanged() {
    // The history shown is the previous member's: a read still running for them is dropped, and
    // the next showing of the page reads the new member's.
    m_loads.dropRunning();
    m_state->setCheckIns({});
    m_state->setMonths({});
    m_state->setMonthCheckIns({});
}

QCoro::Task<> MemberAccessHistoryController::loadHistory() {
    // Starting a load makes every earlier token stale; only a token that is still current may
    // write results.
    LoadToken load = m_loads.start();
    QString userId;
    // With no selected-member controller registered, the read goes out with an empty userId.
    if (m_controllers.isRegistered<SelectedMemberController>())
        userId = m_controllers.find<SelectedMemberController>().state()->user().user_ID.value_or(
            QString());
    const QString gymName = m_currentGym.name();

    // The old lists are emptied before the await, so the previous read is never shown while this
    // one runs.
    m_state->setIsMonthsExpanded(false);
    m_state->setCheckIns({});
    m_state->setMonths({});
    m_state->setMonthCheckIns({});
    Result<QList<CheckedInModel>> read =
        co_await m_repository.callGetGymAccessHistory(gymName, userId);
    // A newer load or a change of selection made this read stale. It then writes nothing, does not
    // finish its token and emits no historyLoaded.
    if (!load.isCurrent())
        co_return;

    m_state->setIsLoadSuccessful(read.hasValue());
    // A failed read shows as no visits, with isLoadSuccessful false.
    QList<CheckedInModel> checkIns = read ? std::move(read).value() : QList<CheckedInModel>();
    const QStringList months = monthsOf(checkIns);
    m_state->setCheckIns(std::move(checkIns));
    m_state->setMonths(months);
    // The chosen month is kept when it has visits; otherwise the newest month is chosen. With no
    // months at all, the chosen month stays as it was and monthCheckIns stays empty.
    if (!months.isEmpty())
        selectMonth(months.contains(m_state->selectedMonth()) ? m_state->selectedMonth()
                                                              : months.first());
    load.finish();
    Q_EMIT historyLoaded();
}

void MemberAccessHistoryController::onPageShownEvent() {
    m_state->setSelectedMonth(m_dates.currentMonthKey());
    startTask(loadHistory(), lcMemberAccessHistoryController(), u"loadHistory"_s);
}

void MemberAccessHistoryController::selectMonth(const QString &key) {
    m_state->setIsMonthsExpanded(false);
    m_state->setSelectedMonth(key);
    m_state->setMonthCheckIns(visitsInMonth(m_state->checkIns(), key));
}

void MemberAccessHistoryController::onToggleMonthsEvent(bool isExpanded) {
    m_state->setIsMonthsExpanded(isExpanded);
}

QStringList MemberAccessHistoryController::monthsOf(const QList<CheckedInModel> &checkIns) {
    QList<QDate> months;
    for (const CheckedInModel &checkIn : checkIns) {
        if (const auto month = monthOf(checkIn))
            months.append(*month);
    }
    // Months are sorted as dates, newest first, and duplicates are removed before the keys are
    // made. For example, visits in September, October and October 2024 give the October key first,
    // then September. Sorting the key text would misorder "10_2024" and "9_2024".
    std::sort(months.begin(), months.end(), std::greater<>());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    QStringList keys;
    keys.reserve(months.size());
    for (const QDate &month : months)
        keys.append(TransformDateController::monthKeyOf(month));
    return keys;
}

QList<CheckedInModel>
MemberAccessHistoryController::visitsInMonth(const QList<CheckedInModel> &checkIns,
                                             const QString &key) {
    const auto month = TransformDateController::parseMonthKey(key);
    QList<CheckedInModel> visits;
    // A key that does not parse selects no visits.
    if (!month)
        return visits;
    for (const CheckedInModel &checkIn : checkIns) {
        if (monthOf(checkIn) == *month)
            visits.append(checkIn);
    }
    return visits;
}
