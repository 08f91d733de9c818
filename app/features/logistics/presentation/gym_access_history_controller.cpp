/*
 * Drives the day-by-day access history. onSelectDayEvent turns the calendar's date-time into a
 * local date and starts onSelectDay, which checks the range, fills the date text and day key, then
 * loads through the repository. Each load takes a token from m_loads, which also drives the
 * state's loading flag, so only the newest load writes its result. A change of gym drops running
 * loads and clears the state. searchMember and every finished load both filter with matching, so
 * the shown list always follows the current search text.
 */
#include "features/logistics/presentation/gym_access_history_controller.h"

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/interface_language/interface_language.h"
#include "features/logistics/domain/gym_history_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcGymAccessHistoryController, "tavrix.logistics.GymAccessHistoryController")

GymAccessHistoryController::GymAccessHistoryController(Parts parts,
                                                       std::unique_ptr<GymAccessHistoryState> state,
                                                       QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcGymAccessHistoryController())
    , m_repository(parts.repository)
    , m_dates(parts.dates)
    , m_state(std::move(state))
    , m_currentGym(parts.currentGym) {
    // Switching gyms calls onGymNameChanged.
    connect(&m_currentGym, &CurrentGym::nameChanged, this,
            &GymAccessHistoryController::onGymNameChanged);
    // A switch installs its catalogue before it says so: the date is written in the new language.
    connect(&parts.language, &InterfaceLanguage::codeChanged, this,
            [this] { m_state->setDateText(m_dates.prettyDate(m_day)); });
}

GymAccessHistoryController::~GymAccessHistoryController() = default;

QDate GymAccessHistoryController::lastDay() const {
    return m_dates.clock().today();
}

void GymAccessHistoryController::onGymNameChanged() {
    // Another gym: the day read belongs to the old one, and so would a read still under way.
    m_loads.dropRunning();
    m_day = QDate();
    m_state->setSelectedDayKey(QString());
    m_state->setDateText(QString());
    m_state->setSearchText(QString());
    m_state->setDayCheckIns({});
    m_state->setShownCheckIns({});
}

QCoro::Task<> GymAccessHistoryController::onSelectDay(QDate day) {
    // For example, 31 December 2009 or tomorrow is ignored; lastDay reads the clock at each call,
    // so the upper bound moves at midnight.
    if (!day.isValid() || day < firstDay() || day > lastDay())
        co_return;
    m_day = day;
    m_state->setDateText(m_dates.prettyDate(day));
    // The key is stored before loading because getGymAccessDataForDate reads it from the state,
    // not from `day`.
    m_state->setSelectedDayKey(TransformDateController::getGivenDateTransformed(day));
    co_await getGymAccessDataForDate();
}

void GymAccessHistoryController::onSelectDayEvent(const QDateTime &day) {
    // QML cannot await a task, so the coroutine is started detached, tagged with this category and
    // name.
    startTask(onSelectDay(day.toLocalTime().date()), lcGymAccessHistoryController(),
              u"onSelectDay"_s);
}

QCoro::Task<> GymAccessHistoryController::getGymAccessDataForDate() {
    const LoadToken load = m_loads.start();
    // Cleared before the await so the previous day's entries do not stay on screen while the new
    // day is read.
    m_state->setDayCheckIns({});
    m_state->setShownCheckIns({});
    Result<QList<CheckedInModel>> read = co_await m_repository.getGymHistoryForGivenDate(
        m_state->selectedDayKey(), m_currentGym.name());
    // A later day (or another gym) was chosen meanwhile: the list must be that one's.
    if (!load.isCurrent())
        co_return;
    // A day that cannot be read shows as a day without check-ins.
    QList<CheckedInModel> entries = read ? std::move(read).value() : QList<CheckedInModel>();
    // The shown list is computed first because the next line moves `entries` away.
    m_state->setShownCheckIns(matching(entries, m_state->searchText()));
    m_state->setDayCheckIns(std::move(entries));
}

void GymAccessHistoryController::searchMember(const QString &text) {
    m_state->setSearchText(text);
    // Filters the day already held, without reading it again.
    m_state->setShownCheckIns(matching(m_state->dayCheckIns(), text));
}

QList<CheckedInModel> GymAccessHistoryController::matching(const QList<CheckedInModel> &entries,
                                                           const QString &text) {
    if (text.isEmpty())
        return entries;
    const QString wanted = text.toLower();
    QList<CheckedInModel> shown;
    for (const CheckedInModel &entry : entries) {
        // An entry without a name compares as empty, so a non-empty search never lets it through.
        if (entry.name.value_or(QString()).toLower().contains(wanted))
            shown.append(entry);
    }
    return shown;
}
