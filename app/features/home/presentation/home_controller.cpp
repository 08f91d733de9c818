#include "features/home/presentation/home_controller.h"

#include <QDateTime>
#include <QPointer>

#include "core/async/start_task.h"
#include "core/common_controllers/user_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/home/domain/home_page_repository.h"
#include "features/logistics/presentation/logistics_controller.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcHomeController, "tavrix.home.HomeController")

HomeController::HomeController(HomePageRepository &repository, std::unique_ptr<HomeState> state,
                               QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcHomeController())
    , m_repository(repository)
    , m_state(std::move(state)) {
    m_tick.setInterval(kTick);
    connect(&m_tick, &QTimer::timeout, this, &HomeController::onTick);
    // The logistics panel's controller exists from here on: every check-in goes to it.
    (void)controllerRegistry().find<LogisticsController>();
}

HomeController::~HomeController() = default;

void HomeController::onReady() {
    startTask(initStreams(), lcHomeController(), u"initStreams"_s);
}

void HomeController::onClose() {
    ++m_generation;
    m_tick.stop();
    m_checkInSubscription.reset();
    m_gymSubscription.reset();
    m_followedGym.clear();
}

QCoro::Task<> HomeController::initStreams(bool isForceCancelAllStreams) {
    const AdminModel admin = controllerRegistry().find<UserController>().admin();
    co_await callActualStreams(admin.current_gym.value_or(QString()), isForceCancelAllStreams);
}

QCoro::Task<> HomeController::changeDetailsSelection(int index) {
    m_state->setSelectedDetailsIndex(index);
    co_return;
}

void HomeController::onChangeDetailsSelectionEvent(int index) {
    startTask(changeDetailsSelection(index), lcHomeController(), u"changeDetailsSelection"_s);
}

QCoro::Task<> HomeController::cancelCheckInSubscription() {
    ++m_generation;
    m_tick.stop();
    m_latestCheckIns.reset();
    m_hasTicked = false;
    // The plug-in delivers nothing once the handle is destroyed.
    m_checkInSubscription.reset();
    m_followedGym.clear();
    co_return;
}

QCoro::Task<> HomeController::cancelGymSubscription() {
    ++m_generation;
    m_gymSubscription.reset();
    m_followedGym.clear();
    co_return;
}

QCoro::Task<> HomeController::callActualStreams(QString gymName, bool isForceCancelAllStreams) {
    Q_UNUSED(isForceCancelAllStreams)
    // Old streams go first, so no snapshot of the previous gym arrives after this point.
    co_await cancelCheckInSubscription();
    co_await cancelGymSubscription();
    const quint64 generation = m_generation;

    if (gymName.isEmpty()) {
        showLogsError(u"No current gym: nothing to follow"_s);
        co_return;
    }

    QPointer<HomeController> self(this);
    const Result<QuerySnapshot> first = co_await m_repository.readTodayCheckIns(gymName);
    // A newer set-up or a sign-out has come meanwhile: it owns the streams now.
    if (self == nullptr || generation != m_generation)
        co_return;
    if (first) {
        m_state->setActiveMembers(m_repository.loadActiveMembersData(first.value()));
        controllerRegistry().find<LogisticsController>().updateListOfToday(first.value());
    } else {
        // The live stream below recovers once the database answers again.
        showLogsError(u"Error while reading today's check-ins of "_s + gymName + u": "_s +
                      first.error().message);
    }

    m_checkInSubscription =
        m_repository.watchTodayCheckIns(gymName, [self](const Outcome<QuerySnapshot> &snapshot) {
            if (self != nullptr)
                self->onCheckInSnapshot(snapshot);
        });
    m_tick.start();
    showLogsInfo(u"Activated active members stream\n"_s +
                 QDateTime::currentDateTime().toString(Qt::ISODate));

    m_gymSubscription =
        m_repository.watchGym(gymName, [self](const Outcome<DocumentSnapshot> &snapshot) {
            if (self != nullptr)
                self->onGymSnapshot(snapshot);
        });
    m_followedGym = gymName;
    m_state->setIsLoading(false);
    Q_EMIT streamsStarted(gymName);
}

void HomeController::onCheckInSnapshot(const Outcome<QuerySnapshot> &snapshot) {
    if (!snapshot) {
        showLogsError(u"Check-in stream error: "_s + snapshot.error().message);
        return;
    }
    m_latestCheckIns = snapshot.value();
    if (m_hasTicked)
        emitCheckIns();
}

void HomeController::onTick() {
    m_hasTicked = true;
    if (m_latestCheckIns)
        emitCheckIns();
}

void HomeController::emitCheckIns() {
    controllerRegistry().find<LogisticsController>().updateListOfToday(*m_latestCheckIns);
    m_state->setActiveMembers(m_repository.loadActiveMembersData(*m_latestCheckIns));
}

void HomeController::onGymSnapshot(const Outcome<DocumentSnapshot> &snapshot) {
    if (!snapshot) {
        showLogsError(u"Gym stream error: "_s + snapshot.error().message);
        return;
    }
    if (!snapshot.value().exists)
        return;
    Result<GymFullModel> gym = GymFullModel::fromDocument(snapshot.value().data);
    if (!gym) {
        showLogsError(u"Unreadable gym document "_s + snapshot.value().path + u": "_s +
                      gym.error().message);
        return;
    }
    m_state->setGym(std::move(gym).value());
}
