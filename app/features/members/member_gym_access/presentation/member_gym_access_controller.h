#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/members/member_gym_access/presentation/member_gym_access_state.h"

class AdminRestrictionController;
class Clock;
class ControllerRegistry;
class CurrentGym;
class UserController;
class MemberGymAccessRepository;
class SelectedMemberController;
class SelectedMemberState;
class Toasts;

/// The gym access page of the selected member: the check-in by hand and the adjustment of the
/// member's sessions. Both change the selected member's state in memory after the backend has
/// taken them; each ignores presses while its request runs.
class MemberGymAccessController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(MemberGymAccessState *state READ state CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        MemberGymAccessRepository &repository;
        CurrentGym &currentGym;
        /// For the selected member, looked up at each use.
        ControllerRegistry &controllers;
        /// The administrator, whose restrictions change with them.
        UserController &users;
        const AdminRestrictionController &restrictions;
        const Clock &clock;
        const Toasts &toasts;
    };

    MemberGymAccessController(Parts parts, std::unique_ptr<MemberGymAccessState> state,
                              QObject *parent = nullptr);
    ~MemberGymAccessController() override;

    [[nodiscard]] MemberGymAccessState *state() const { return m_state.get(); }

    /// The page was shown: the selected member's check-in of today and sessions, a counter of 0
    /// in add mode. A member without a last check-in is not checked in today.
    Q_INVOKABLE void initStateCheckInPage();

    /// Reads the member again, then checks them in unless already checked in today (by the gate
    /// or another desk meanwhile too). Ignored while a check-in runs. When the member cannot be
    /// read, nothing is sent, the member stays as shown and the check-in's error toast says so.
    QCoro::Task<> checkInMember();
    Q_INVOKABLE void onCheckInMemberEvent();

    /// Reads the member again and sends the counted change from the sessions read (never more
    /// removed than the member has), so that a check-in or another desk's change made since the
    /// member was loaded is not overwritten. When the member cannot be read, nothing is sent,
    /// the member and the counter stay as shown and the sessions' error toast says so.
    QCoro::Task<> changeSessions();
    Q_INVOKABLE void onTapChangeSessions();

    /// Add mode and remove mode swap; the counter goes back to 0.
    Q_INVOKABLE void checkBoxOnChanged(bool value);
    /// One more; in remove mode not beyond the member's sessions (a toast says so).
    Q_INVOKABLE void incrementAdjustmentCounter();
    Q_INVOKABLE void decrementAdjustmentCounter();

Q_SIGNALS:
    /// A check-in or a change of sessions came back (for the page and tests).
    void checkInFinished(bool success);
    void sessionsChangeFinished(bool success);

private:
    [[nodiscard]] SelectedMemberController *selectedMember() const;
    [[nodiscard]] bool isCheckedInToday(const SelectedMemberState &member) const;
    void updateCanAdjustSessions();
    /// How reading the selected member again came out.
    enum class ReadAgain {
        /// Their check-in of today and their sessions are taken from the member as stored.
        Read,
        /// The read failed (the services cannot be reached): the member stays as shown.
        Failed,
        /// Another member was picked meanwhile, the member is gone, or so is this controller.
        Dropped,
    };
    /// Reads the selected member `memberId` again and takes their check-in of today and their
    /// sessions.
    QCoro::Task<ReadAgain> readMemberAgain(QString memberId);

    MemberGymAccessRepository &m_repository;
    CurrentGym &m_currentGym;
    ControllerRegistry &m_controllers;
    const AdminRestrictionController &m_restrictions;
    const Clock &m_clock;
    const Toasts &m_toasts;
    std::unique_ptr<MemberGymAccessState> m_state;
};
