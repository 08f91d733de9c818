#pragma once

#include <QList>

#include "core/common_models/member_model.h"
#include "core/common_models/pie_chart_statistics_model.h"
#include "core/common_models/subscription_mini_model.h"

/// The register's statistics rules over a list of members (see `MembersLocalDatasource`). Pure:
/// the operations read the list and the clock only, and may run on any thread.
class MembersLocalRepository {
public:
    virtual ~MembersLocalRepository() = default;

    [[nodiscard]] virtual QList<MemberModel>
    callGetActiveSubscriptions(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<MemberModel>
    callGetExpiredSubscriptions(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<MemberModel>
    callGetExpiringSubscriptions(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<MemberModel>
    callGetNextBirthdays(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<SubscriptionMiniModel>
    callGetActiveUsersGymModels(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<PieChartStatisticsModel>
    collectActiveMembersStatistics(const QList<SubscriptionMiniModel> &subscriptions) const = 0;

    /// The active, expired, expiring and birthday selections as rows of `members`, each in its
    /// list's order: the register's statistics lists show its own members, not copies.
    [[nodiscard]] virtual QList<qsizetype> activeRows(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<qsizetype> expiredRows(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<qsizetype>
    expiringRows(const QList<MemberModel> &members) const = 0;
    [[nodiscard]] virtual QList<qsizetype>
    birthdayRows(const QList<MemberModel> &members) const = 0;
    /// `callGetActiveUsersGymModels` of `rows` of `members`.
    [[nodiscard]] virtual QList<SubscriptionMiniModel>
    subscriptionsAt(const QList<MemberModel> &members, const QList<qsizetype> &rows) const = 0;
};
