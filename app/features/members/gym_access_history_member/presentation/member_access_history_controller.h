#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QStringList>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/members/gym_access_history_member/presentation/member_access_history_state.h"

class ControllerRegistry;
class CurrentGym;
class GymAccessHistoryMemberRepository;
class TransformDateController;

/// The access history of the selected member at the current gym, month by month. It is read
/// each time the page is shown, starting from the current month; a read for a member no longer
/// selected is dropped, as is an older read that ends after a newer one.
class MemberAccessHistoryController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(MemberAccessHistoryState *state READ state CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        GymAccessHistoryMemberRepository &repository;
        CurrentGym &currentGym;
        /// For the selected member, looked up at each use.
        ControllerRegistry &controllers;
        const TransformDateController &dates;
    };

    MemberAccessHistoryController(Parts parts, std::unique_ptr<MemberAccessHistoryState> state,
                                  QObject *parent = nullptr);
    ~MemberAccessHistoryController() override;

    [[nodiscard]] MemberAccessHistoryState *state() const { return m_state.get(); }

    void onInit() override;

    /// Reads the selected member's history and shows the chosen month if it has visits, else
    /// the newest month that has.
    QCoro::Task<> loadHistory();
    /// The page was shown: the current month is chosen again and the history read.
    Q_INVOKABLE void onPageShownEvent();

    /// Shows the visits of the month `key` ("3_2024") and closes the month chooser.
    Q_INVOKABLE void selectMonth(const QString &key);
    Q_INVOKABLE void onToggleMonthsEvent(bool isExpanded);

    /// The month keys of the visits with a date, each once, the newest first (by date, not text).
    [[nodiscard]] static QStringList monthsOf(const QList<CheckedInModel> &checkIns);
    /// The visits of `checkIns` in the month `key`, in their order.
    [[nodiscard]] static QList<CheckedInModel> visitsInMonth(const QList<CheckedInModel> &checkIns,
                                                             const QString &key);

Q_SIGNALS:
    /// A read wrote the state.
    void historyLoaded();

private:
    void onSelectionChanged();

    GymAccessHistoryMemberRepository &m_repository;
    CurrentGym &m_currentGym;
    ControllerRegistry &m_controllers;
    const TransformDateController &m_dates;
    std::unique_ptr<MemberAccessHistoryState> m_state;
    LoadSequence m_loads{m_state.get(), &MemberAccessHistoryState::setIsLoading};
};
