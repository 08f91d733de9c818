#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/members/domain/entities/become_member_response_model.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

class Clock;
class TavrixHttpClient;
class TransformDateController;

/// Reads and follows a day's check-ins through the document database, counts the members
/// present, and sends the invitations of new members to the backend.
class HomePageDatasource : public LoggerMixin {
public:
    /// Members count as present this long after their entry, unless they left.
    static constexpr int presentForMinutes = 75;
    static constexpr QStringView becomeMemberPath = u"/gym/v1/tavrix/become-a-member";

    /// `database` may be null (no plug-in registered): every read then fails and nothing is
    /// followed; so may `client`, and then every invitation fails. The clock and the date helper
    /// give "now" and today's day key.
    HomePageDatasource(tavrix::platform::DocumentDatabase *database, TavrixHttpClient *client,
                       const Clock &clock, const TransformDateController &dates);

    /// The day key of today by the clock, as in 07_03_2025.
    [[nodiscard]] QString todayKey() const;

    /// "gyms/<gym>/check_in/<day key>/gym_access_entries", newest first; nothing for a gym name
    /// that does not name one document of "gyms" (empty, or with a "/") or a day key with a "/".
    [[nodiscard]] static std::optional<tavrix::platform::Query>
    checkInsQuery(const QString &gymName, const QString &dayKey);

    QCoro::Task<Result<tavrix::platform::QuerySnapshot>> readCheckIns(QString gymName,
                                                                      QString dayKey);
    /// Null when nothing can be followed (no database, or no such gym or day).
    [[nodiscard]] std::unique_ptr<tavrix::platform::Subscription>
    watchCheckIns(const QString &gymName, const QString &dayKey,
                  tavrix::platform::DocumentDatabase::QueryListener listener);

    /// Counts the entries whose "time_in" ("HH:MM", today) lies less than 75 minutes back and
    /// whose "time_out" is null. Entries without a time are skipped; an entry that cannot be read
    /// is logged and skipped, and the count goes on. Never fails.
    [[nodiscard]] int loadActiveMembersData(const tavrix::platform::QuerySnapshot &snapshot) const;

    /// Asks the backend to make the user registered with `email` a member of the gym with the
    /// enrolment code `gymCode`. Never fails: a failed request or an unreadable reply is logged
    /// and comes back as an envelope with `success` false and no data.
    QCoro::Task<ApiGenericResponseV1<BecomeMemberResponseModel>>
    addGymMemberWithEmail(QString gymCode, QString email);

private:
    tavrix::platform::DocumentDatabase *m_database;
    QPointer<TavrixHttpClient> m_client;
    const Clock &m_clock;
    const TransformDateController &m_dates;
};
