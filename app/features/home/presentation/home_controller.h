#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QTimer>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/home/presentation/home_state.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

class HomePageRepository;

/// The keeper of the current gym: once ready it follows the gym document and today's check-ins
/// of the administrator's `current_gym`, and recounts the members present on every check-in
/// snapshot and every 10-second tick. A change of gym sets both up again; sign-out cancels them.
class HomeController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(HomeState *state READ state CONSTANT)

public:
    static constexpr std::chrono::milliseconds kTick{10000};

    HomeController(HomePageRepository &repository, std::unique_ptr<HomeState> state,
                   QObject *parent = nullptr);
    ~HomeController() override;

    [[nodiscard]] HomeState *state() const { return m_state.get(); }
    [[nodiscard]] const GymFullModel &currentGym() const { return m_state->gym(); }

    void onReady() override;
    void onClose() override;

    /// Sets both subscriptions up for the shared administrator's `current_gym`, cancelling the
    /// old ones first. When set-ups overlap, the last one started wins.
    QCoro::Task<> initStreams(bool isForceCancelAllStreams = false);

    QCoro::Task<> changeDetailsSelection(int index);
    Q_INVOKABLE void onChangeDetailsSelectionEvent(int index);

    /// Stops today's check-ins (and their tick) or the gym document; also ends a set-up still
    /// under way, so nothing is opened after a sign-out.
    QCoro::Task<> cancelCheckInSubscription();
    QCoro::Task<> cancelGymSubscription();

    [[nodiscard]] bool hasCheckInSubscription() const { return m_checkInSubscription != nullptr; }
    [[nodiscard]] bool hasGymSubscription() const { return m_gymSubscription != nullptr; }
    /// The gym whose streams are open; empty when none are.
    [[nodiscard]] QString followedGym() const { return m_followedGym; }

    /// A shorter tick for tests.
    void setTickInterval(std::chrono::milliseconds interval) { m_tick.setInterval(interval); }

Q_SIGNALS:
    /// A set-up finished: both subscriptions of `gymName` are open.
    void streamsStarted(const QString &gymName);

private:
    QCoro::Task<> callActualStreams(QString gymName, bool isForceCancelAllStreams);
    void onCheckInSnapshot(const tavrix::platform::Outcome<tavrix::platform::QuerySnapshot> &);
    void onTick();
    void emitCheckIns();
    void onGymSnapshot(const tavrix::platform::Outcome<tavrix::platform::DocumentSnapshot> &);

    HomePageRepository &m_repository;
    std::unique_ptr<HomeState> m_state;
    std::unique_ptr<tavrix::platform::Subscription> m_checkInSubscription;
    std::unique_ptr<tavrix::platform::Subscription> m_gymSubscription;
    QTimer m_tick;
    std::optional<tavrix::platform::QuerySnapshot> m_latestCheckIns;
    bool m_hasTicked = false;
    quint64 m_generation = 0;
    QString m_followedGym;
};
