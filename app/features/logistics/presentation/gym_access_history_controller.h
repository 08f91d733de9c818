#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/logistics/presentation/gym_access_history_state.h"

class CurrentGym;
class GymHistoryRepository;
class InterfaceLanguage;
class TransformDateController;

/// The access history by day of the administrator's current gym: a day chosen in the calendar is
/// read once and searched by name. A newer day wins over one still being read, the search is
/// applied again to every day read, and a change of gym forgets the day.
class GymAccessHistoryController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(GymAccessHistoryState *state READ state CONSTANT)
    /// The first day the calendar offers, 1 January 2010, at local midnight (a date handed to
    /// QML as a QDate would turn into UTC midnight, the day before in the west).
    Q_PROPERTY(QDateTime firstSelectableDay READ firstSelectableDay CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        GymHistoryRepository &repository;
        const TransformDateController &dates;
        CurrentGym &currentGym;
        /// The chosen day is written in it, again at each switch.
        InterfaceLanguage &language;
    };

    GymAccessHistoryController(Parts parts, std::unique_ptr<GymAccessHistoryState> state,
                               QObject *parent = nullptr);
    ~GymAccessHistoryController() override;

    [[nodiscard]] GymAccessHistoryState *state() const { return m_state.get(); }
    [[nodiscard]] static QDate firstDay() { return {2010, 1, 1}; }
    /// Today by the application's clock, read at each call.
    [[nodiscard]] QDate lastDay() const;
    [[nodiscard]] static QDateTime firstSelectableDay() { return firstDay().startOfDay(); }
    /// The last day the calendar offers: today, at local midnight.
    [[nodiscard]] Q_INVOKABLE QDateTime lastSelectableDay() const { return lastDay().startOfDay(); }

    /// A day picked in the calendar: the date field shows it and its entries are read. A date
    /// outside the calendar's range is ignored.
    QCoro::Task<> onSelectDay(QDate day);
    /// The calendar's day: the local date of `day`.
    Q_INVOKABLE void onSelectDayEvent(const QDateTime &day);
    /// Shows the entries of the day whose name contains `text`, letter case aside; all of them
    /// for an empty text. The text is not trimmed.
    Q_INVOKABLE void searchMember(const QString &text);

    /// The entries of `entries` whose name (empty when absent) contains `text`, both lower-cased.
    [[nodiscard]] static QList<CheckedInModel> matching(const QList<CheckedInModel> &entries,
                                                        const QString &text);

private:
    QCoro::Task<> getGymAccessDataForDate();
    void onGymNameChanged();

    GymHistoryRepository &m_repository;
    const TransformDateController &m_dates;
    std::unique_ptr<GymAccessHistoryState> m_state;
    CurrentGym &m_currentGym;
    /// The day chosen, invalid while none is.
    QDate m_day;
    LoadSequence m_loads{m_state.get(), &GymAccessHistoryState::setIsLoading};
};
