#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QTimer>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/home/presentation/home_state.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

class CurrentGym;
class HomePageRepository;
class InterfaceLanguage;
class MembersCacheStorageDatasource;
class Toasts;
class TransformDateController;
class UserController;

/// The home page: once ready it follows today's check-ins of the administrator's `current_gym`,
/// and recounts the members present on every check-in snapshot and every 10-second tick. A tick
/// on a new day follows the new day's check-ins; sign-out cancels them and empties the state, and
/// the next sign-in starts them again (also for a controller built while nobody is signed in). It
/// also invites new members by e-mail to the current gym.
class HomeController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(HomeState *state READ state CONSTANT)

public:
    static constexpr std::chrono::milliseconds kTick{10000};

    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        HomePageRepository &repository;
        /// Takes the members invited here.
        MembersCacheStorageDatasource &memberCache;
        /// Gives today's date and "now".
        const TransformDateController &dates;
        const Toasts &toasts;
        /// Its document gives the invitations' enrolment code.
        const CurrentGym &currentGym;
        /// The signed-in administrator: a sign-in starts the streams, a sign-out ends them.
        UserController &users;
        /// The date card follows it.
        InterfaceLanguage &language;
    };

    HomeController(Parts parts, std::unique_ptr<HomeState> state, QObject *parent = nullptr);
    ~HomeController() override;

    [[nodiscard]] HomeState *state() const { return m_state.get(); }
    void onReady() override;
    void onClose() override;

    /// Follows today's check-ins of the current gym's `name` (the administrator's `current_gym`;
    /// its document is not waited for), cancelling the old stream first. When set-ups overlap,
    /// the last one started wins and the older one opens nothing. A first read that fails counts
    /// as no check-ins; the loading flag is cleared in every case, also when there is no current
    /// gym (then nothing is opened).
    QCoro::Task<> initStreams();

    QCoro::Task<> changeDetailsSelection(int index);
    Q_INVOKABLE void onChangeDetailsSelectionEvent(int index);

    /// The invitation card's field changed.
    Q_INVOKABLE void onEmailEditedEvent(const QString &email);
    /// Invites the address of the invitation card to the current gym; a new member is put into
    /// the gym's member cache. Runs once at a time, with `isAddingMember` set.
    QCoro::Task<> addMemberEvent();
    Q_INVOKABLE void onAddMemberEvent();

    /// Stops today's check-ins and their tick; also ends a set-up still under way, so nothing is
    /// opened after a sign-out.
    QCoro::Task<> cancelCheckInSubscription();

    [[nodiscard]] bool hasCheckInSubscription() const { return m_checkInSubscription != nullptr; }
    /// The gym whose check-ins are followed; empty when none are.
    [[nodiscard]] QString followedGym() const { return m_followedGym; }
    /// The day key of the check-ins followed; empty when none are.
    [[nodiscard]] QString followedDay() const { return m_followedDay; }

    /// A shorter tick for tests.
    void setTickInterval(std::chrono::milliseconds interval) { m_tick.setInterval(interval); }

Q_SIGNALS:
    /// A set-up finished: the check-ins of `gymName` are followed.
    void streamsStarted(const QString &gymName);
    /// A tick on a new day followed the check-ins of `dayKey` instead of the old day's.
    void dayRolledOver(const QString &dayKey);
    /// Today's check-ins of the followed gym, each time the members present are counted from
    /// them; none when nothing is followed any more (no current gym, a sign-out).
    void todayCheckInsArrived(const tavrix::platform::QuerySnapshot &checkIns);

private:
    QCoro::Task<> callActualStreams(QString gymName);
    /// Reads today's check-ins of `gymName` and follows them; false when a newer set-up or a
    /// cancellation replaced `setUp` while it read (it then opened nothing).
    QCoro::Task<bool> startCheckIns(QString gymName, LoadToken setUp);
    void stopCheckIns();
    QCoro::Task<> rollOverDay();
    void onCheckInSnapshot(const tavrix::platform::Outcome<tavrix::platform::QuerySnapshot> &);
    void onTick();
    void emitCheckIns(const tavrix::platform::QuerySnapshot &snapshot);
    void onAdminChanged();
    void updateTodayText();

    HomePageRepository &m_repository;
    MembersCacheStorageDatasource &m_memberCache;
    const TransformDateController &m_dates;
    const Toasts &m_toasts;
    const CurrentGym &m_currentGym;
    std::unique_ptr<HomeState> m_state;
    UserController &m_users;
    std::unique_ptr<tavrix::platform::Subscription> m_checkInSubscription;
    QTimer m_tick;
    std::optional<tavrix::platform::QuerySnapshot> m_latestCheckIns;
    bool m_hasTicked = false;
    bool m_isWaitingForSignIn = false;
    LoadSequence m_streamSetUps;
    // The gym whose check-ins are open: the current gym's once its set-up has ended. A new day's
    // query is made for it.
    QString m_followedGym;
    QString m_followedDay;
};
