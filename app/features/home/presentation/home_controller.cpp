#include "features/home/presentation/home_controller.h"

#include <QDateTime>
#include <QPointer>

#include "core/async/start_task.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "features/home/domain/home_page_repository.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcHomeController, "tavrix.home.HomeController")

namespace {

/// A new member owes the first payment from the day before the invitation.
constexpr qint64 newMemberDueSecondsBefore = 24 * 60 * 60;

} // namespace

HomeController::HomeController(Parts parts, std::unique_ptr<HomeState> state, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcHomeController())
    , m_repository(parts.repository)
    , m_memberCache(parts.memberCache)
    , m_dates(parts.dates)
    , m_toasts(parts.toasts)
    , m_currentGym(parts.currentGym)
    , m_state(std::move(state))
    , m_users(parts.users) {
    m_tick.setInterval(kTick);
    connect(&m_tick, &QTimer::timeout, this, &HomeController::onTick);
    connect(&m_users, &UserController::adminChanged, this, &HomeController::onAdminChanged);
    // A view still shown at sign-out looks the controller up again after the old one was removed:
    // built while nobody is signed in, it follows the gym of whoever signs in next.
    m_isWaitingForSignIn = m_users.userId().isEmpty();
    updateTodayText();
    connect(&parts.language, &InterfaceLanguage::codeChanged, this,
            &HomeController::updateTodayText);
}

void HomeController::updateTodayText() {
    m_state->setTodayText(m_dates.prettyDate(m_dates.clock().today()));
}

HomeController::~HomeController() = default;

void HomeController::onReady() {
    if (m_isWaitingForSignIn)
        return;
    startTask(initStreams(), lcHomeController(), u"initStreams"_s);
}

void HomeController::onClose() {
    m_streamSetUps.dropRunning();
    stopCheckIns();
    m_followedGym.clear();
}

QCoro::Task<> HomeController::initStreams() {
    co_await callActualStreams(m_currentGym.name());
}

QCoro::Task<> HomeController::changeDetailsSelection(int index) {
    m_state->setSelectedDetails(index);
    co_return;
}

void HomeController::onChangeDetailsSelectionEvent(int index) {
    startTask(changeDetailsSelection(index), lcHomeController(), u"changeDetailsSelection"_s);
}

QCoro::Task<> HomeController::cancelCheckInSubscription() {
    m_streamSetUps.dropRunning();
    stopCheckIns();
    m_followedGym.clear();
    co_return;
}

void HomeController::stopCheckIns() {
    m_tick.stop();
    m_latestCheckIns.reset();
    m_hasTicked = false;
    // The plug-in delivers nothing once the handle is destroyed.
    m_checkInSubscription.reset();
    m_followedDay.clear();
}

QCoro::Task<> HomeController::callActualStreams(QString gymName) {
    // The old stream goes first, so no check-in of the previous gym arrives after this point.
    co_await cancelCheckInSubscription();

    if (gymName.isEmpty()) {
        showLogsError(u"No current gym: nothing to follow"_s);
        m_state->setActiveMembersCount(0);
        Q_EMIT todayCheckInsArrived({});
        m_state->setIsLoading(false);
        co_return;
    }

    const bool opened = co_await startCheckIns(gymName, m_streamSetUps.start());
    if (!opened)
        co_return;
    showLogsInfo(u"Activated active members stream\n"_s +
                 QDateTime::currentDateTime().toString(Qt::ISODate));
    m_followedGym = gymName;
    m_state->setIsLoading(false);
    Q_EMIT streamsStarted(gymName);
}

QCoro::Task<bool> HomeController::startCheckIns(QString gymName, LoadToken setUp) {
    QPointer<HomeController> self(this);
    // The day is taken once: the read and the stream name the same day's document.
    const QString dayKey = m_repository.todayKey();
    const Result<QuerySnapshot> first = co_await m_repository.readCheckIns(gymName, dayKey);
    // A newer set-up or a sign-out has come meanwhile: it owns the streams now.
    if (!setUp.isCurrent())
        co_return false;
    if (first) {
        emitCheckIns(first.value());
    } else {
        // Counted as a day without check-ins; the live stream below recovers once the database
        // answers again.
        showLogsError(u"Error while reading the check-ins of "_s + gymName + u" on "_s + dayKey +
                      u": "_s + first.error().message);
        emitCheckIns(QuerySnapshot{});
    }

    m_followedDay = dayKey;
    m_checkInSubscription =
        m_repository.watchCheckIns(gymName, dayKey, [self](const Outcome<QuerySnapshot> &snapshot) {
            if (self != nullptr)
                self->onCheckInSnapshot(snapshot);
        });
    if (m_checkInSubscription == nullptr)
        showLogsError(u"Cannot follow the check-ins of "_s + gymName + u" on "_s + dayKey);
    // The tick runs even without a stream: it still notices the next day.
    m_hasTicked = false;
    m_tick.start();
    co_return true;
}

QCoro::Task<> HomeController::rollOverDay() {
    const QString gymName = m_followedGym;
    stopCheckIns();
    // True only while the set-up is current, which also says that this controller is there.
    const bool isFollowing = co_await startCheckIns(gymName, m_streamSetUps.start());
    if (isFollowing) {
        showLogsInfo(u"A new day: following the check-ins of "_s + m_followedDay);
        Q_EMIT dayRolledOver(m_followedDay);
    }
}

void HomeController::onCheckInSnapshot(const Outcome<QuerySnapshot> &snapshot) {
    if (!snapshot) {
        showLogsError(u"Check-in stream error: "_s + snapshot.error().message);
        return;
    }
    m_latestCheckIns = snapshot.value();
    if (m_hasTicked)
        emitCheckIns(*m_latestCheckIns);
}

void HomeController::onTick() {
    // The query names the day it was made on: after midnight it would go on showing yesterday.
    if (!m_followedGym.isEmpty() && !m_followedDay.isEmpty() &&
        m_repository.todayKey() != m_followedDay) {
        startTask(rollOverDay(), lcHomeController(), u"rollOverDay"_s);
        return;
    }
    m_hasTicked = true;
    if (m_latestCheckIns)
        emitCheckIns(*m_latestCheckIns);
}

void HomeController::emitCheckIns(const QuerySnapshot &snapshot) {
    // The date card is drawn again with the count: it turns to the next day by itself.
    updateTodayText();
    Q_EMIT todayCheckInsArrived(snapshot);
    m_state->setActiveMembersCount(m_repository.loadActiveMembersData(snapshot));
}

void HomeController::onAdminChanged() {
    const bool isSignedIn = !m_users.userId().isEmpty();
    if (!isSignedIn && !m_isWaitingForSignIn) {
        // Nothing of this session may show in the next one, which may be another
        // administrator's.
        m_isWaitingForSignIn = true;
        m_streamSetUps.dropRunning();
        stopCheckIns();
        m_followedGym.clear();
        m_state->reset();
        Q_EMIT todayCheckInsArrived({});
    } else if (isSignedIn && m_isWaitingForSignIn) {
        m_isWaitingForSignIn = false;
        startTask(initStreams(), lcHomeController(), u"initStreams"_s);
    }
}

void HomeController::onEmailEditedEvent(const QString &email) {
    m_state->setEmail(email);
}

QCoro::Task<> HomeController::addMemberEvent() {
    if (m_state->isAddingMember())
        co_return;
    QPointer<HomeController> self(this);
    LoadToken adding(m_state.get(), &HomeState::setIsAddingMember);
    const GymFullModel gym = m_currentGym.gym();
    const QString gymCode = gym.gymEnrolmentCode.value_or(QString());
    const QString gymName = gym.name.value_or(QString());
    // The field's check passes an address with blanks around it; they are no part of it.
    const QString email = m_state->email().trimmed();

    const Result<BecomeMemberResponseModel> invited =
        co_await m_repository.addGymMemberWithEmail(gymCode, email);
    if (self == nullptr)
        co_return;
    if (!invited) {
        // The data source has logged a failed request; a success without its data is told here.
        if (invited.error().kind == AppError::Kind::BadData)
            showLogsError(u"The invitation of "_s + email + u" was answered without data"_s);
        m_state->setEmail(QString());
        co_return;
    }
    const BecomeMemberResponseModel &reply = invited.value();
    if (reply.alreadyRegistered) {
        m_toasts.show(SnackbarType::Info, ToastText::Warning, ToastText::UserAlreadyRegistered);
        co_return;
    }

    MemberCacheModel member;
    member.id = reply.userId.value_or(QString());
    member.name = reply.userName.value_or(QString());
    member.email = email;
    member.dateOfBirth = reply.dateOfBirth;
    member.subscriptionTypeName = u"Standard"_s;
    member.nextPayment =
        DateTime::fromQDateTime(m_dates.clock().now().addSecs(-newMemberDueSecondsBefore));
    // A failed write is logged by the cache; the member is in the gym all the same.
    (void)co_await m_memberCache.upsertMember(gymName, member);
    if (self == nullptr)
        co_return;
    m_toasts.show(SnackbarType::Success, ToastText::GreatText, ToastText::UserSubscribedToGym);
    m_state->setEmail(QString());
}

void HomeController::onAddMemberEvent() {
    startTask(addMemberEvent(), lcHomeController(), u"addMemberEvent"_s);
}
