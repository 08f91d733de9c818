#pragma once

#include <QDateTime>
#include <QList>

#include "core/common_models/member_model.h"
#include "core/common_models/pie_chart_statistics_model.h"
#include "core/common_models/subscription_mini_model.h"
#include "core/logger/logger_mixin.h"

class Clock;

/// The member register's statistics rules, computed in memory from a list of members and the
/// clock; nothing is read or written anywhere else. Every operation is pure and may run on any
/// thread (the clock is only read).
///
/// A member's next payment is its subscription's `next_payment`, now when it has none. Each
/// operation reads the clock once, reads each member's dates once and orders with a stable sort,
/// so members with equal keys keep the register's order.
class MembersLocalDatasource : public LoggerMixin {
public:
    explicit MembersLocalDatasource(const Clock &clock);

    /// Next payment after now, or on today's date.
    [[nodiscard]] QList<MemberModel>
    callGetActiveSubscriptions(const QList<MemberModel> &members) const;
    /// Next payment before now and not on today's date; a member without one never is.
    [[nodiscard]] QList<MemberModel>
    callGetExpiredSubscriptions(const QList<MemberModel> &members) const;
    /// At most 6 whole days (truncated) from now to the next payment, and that payment after now
    /// or on today's date.
    [[nodiscard]] QList<MemberModel>
    callGetExpiringSubscriptions(const QList<MemberModel> &members) const;
    /// This year's birthday (month and day of `date_of_birth`, today when there is none) 0 to 60
    /// whole days after today's midnight; ordered by that birthday. 29 February rolls over to
    /// 1 March outside leap years.
    [[nodiscard]] QList<MemberModel> callGetNextBirthdays(const QList<MemberModel> &members) const;
    /// Each member's subscription, an empty one for a member without.
    [[nodiscard]] QList<SubscriptionMiniModel>
    callGetActiveUsersGymModels(const QList<MemberModel> &members) const;

    /// The four selections above as rows of `members`, each in its list's order: for lists that
    /// show the register's own members rather than copies of them.
    [[nodiscard]] QList<qsizetype> activeRows(const QList<MemberModel> &members) const;
    [[nodiscard]] QList<qsizetype> expiredRows(const QList<MemberModel> &members) const;
    [[nodiscard]] QList<qsizetype> expiringRows(const QList<MemberModel> &members) const;
    [[nodiscard]] QList<qsizetype> birthdayRows(const QList<MemberModel> &members) const;
    /// The subscriptions of `rows` of `members`, as `callGetActiveUsersGymModels` gives them.
    [[nodiscard]] QList<SubscriptionMiniModel> subscriptionsAt(const QList<MemberModel> &members,
                                                               const QList<qsizetype> &rows) const;
    /// One slice per subscription type (absent counts as the empty title), its share of all the
    /// subscriptions in per cent, a colour drawn for each slice; largest share first.
    [[nodiscard]] QList<PieChartStatisticsModel>
    collectActiveMembersStatistics(const QList<SubscriptionMiniModel> &subscriptions) const;

    /// The same rules at a given moment, for tests and for the operations above.
    [[nodiscard]] static QList<MemberModel> activeAt(const QList<MemberModel> &members,
                                                     const QDateTime &now);
    [[nodiscard]] static QList<MemberModel> expiredAt(const QList<MemberModel> &members,
                                                      const QDateTime &now);
    [[nodiscard]] static QList<MemberModel> expiringAt(const QList<MemberModel> &members,
                                                       const QDateTime &now);
    [[nodiscard]] static QList<MemberModel> birthdaysAt(const QList<MemberModel> &members,
                                                        const QDateTime &now);
    [[nodiscard]] static QList<qsizetype> activeRowsAt(const QList<MemberModel> &members,
                                                       const QDateTime &now);
    [[nodiscard]] static QList<qsizetype> expiredRowsAt(const QList<MemberModel> &members,
                                                        const QDateTime &now);
    [[nodiscard]] static QList<qsizetype> expiringRowsAt(const QList<MemberModel> &members,
                                                         const QDateTime &now);
    [[nodiscard]] static QList<qsizetype> birthdayRowsAt(const QList<MemberModel> &members,
                                                         const QDateTime &now);

private:
    const Clock &m_clock;
};
