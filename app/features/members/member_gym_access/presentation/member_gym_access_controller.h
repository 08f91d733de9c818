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
class MemberGymAccessRepository;
class SelectedMemberController;
class SelectedMemberState;
struct GymFullModel;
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
    /// or another desk meanwhile too). Ignored while a check-in runs.
    QCoro::Task<> checkInMember();
    Q_INVOKABLE void onCheckInMemberEvent();

    /// Reads the member again and sends the counted change from the sessions read (never more
    /// removed than the member has), so that a check-in or another desk's change made since the
    /// member was loaded is not overwritten. Nothing is sent when the member cannot be read.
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
    [[nodiscard]] GymFullModel currentGym() const;
    [[nodiscard]] QString administratorGym() const;
    void updateCanAdjustSessions();
    /// Reads the selected member `memberId` again and takes their check-in of today and their
    /// sessions; false when they cannot be read or another member was picked meanwhile.
    QCoro::Task<bool> readMemberAgain(QString memberId);

    MemberGymAccessRepository &m_repository;
    CurrentGym &m_currentGym;
    ControllerRegistry &m_controllers;
    const AdminRestrictionController &m_restrictions;
    const Clock &m_clock;
    const Toasts &m_toasts;
    std::unique_ptr<MemberGymAccessState> m_state;
};
