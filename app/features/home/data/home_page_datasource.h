#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

class Clock;
class TransformDateController;

/// Reads and follows the current gym's document and today's check-ins through the document
/// database, and counts the members present.
class HomePageDatasource : public LoggerMixin {
public:
    /// Members count as present this long after their entry, unless they left.
    static constexpr int presentForMinutes = 75;

    /// `database` may be null (no plug-in registered): every read then fails and nothing is
    /// followed. The clock and the date helper give "now" and today's day key.
    HomePageDatasource(tavrix::platform::DocumentDatabase *database, const Clock &clock,
                       const TransformDateController &dates);

    /// "gyms/<gym>/check_in/<day key of today>/gym_access_entries", newest first; nothing for a
    /// gym name that does not name one document of "gyms" (empty, or with a "/").
    [[nodiscard]] std::optional<tavrix::platform::Query>
    todayCheckInsQuery(const QString &gymName) const;

    QCoro::Task<Result<tavrix::platform::QuerySnapshot>> readTodayCheckIns(QString gymName);
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription>
    watchTodayCheckIns(const QString &gymName,
                       tavrix::platform::DocumentDatabase::QueryListener listener);
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription>
    watchGym(const QString &gymName, tavrix::platform::DocumentDatabase::DocumentListener listener);

    /// Counts the entries whose "time_in" ("HH:MM", today) lies less than 75 minutes back and
    /// whose "time_out" is null. Entries without a time are skipped; an entry that cannot be read
    /// ends the count there (the count so far is the result). Never fails.
    [[nodiscard]] int loadActiveMembersData(const tavrix::platform::QuerySnapshot &snapshot) const;

private:
    tavrix::platform::DocumentDatabase *m_database;
    const Clock &m_clock;
    const TransformDateController &m_dates;
};
