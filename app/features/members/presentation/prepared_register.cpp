#include "features/members/presentation/prepared_register.h"

#include <QtConcurrentRun>

#include "features/members/domain/members_local_repository.h"

MembersStatistics computeMembersStatistics(const QList<MemberModel> &members,
                                           const MembersLocalRepository &rules) {
    // The lists are independent of each other: three on pooled threads while this one works
    // out the active members and what follows from them. A list still waiting for a thread
    // when it is asked for is worked out by the thread that asks.
    QFuture<QList<MemberModel>> birthdays =
        QtConcurrent::run([&members, &rules] { return rules.callGetNextBirthdays(members); });
    QFuture<QList<MemberModel>> expiring = QtConcurrent::run(
        [&members, &rules] { return rules.callGetExpiringSubscriptions(members); });
    QFuture<QList<MemberModel>> expired = QtConcurrent::run(
        [&members, &rules] { return rules.callGetExpiredSubscriptions(members); });
    MembersStatistics statistics;
    statistics.activeMembers = rules.callGetActiveSubscriptions(members);
    statistics.activeMemberSubscriptions =
        rules.callGetActiveUsersGymModels(statistics.activeMembers);
    statistics.pieChartStatistics =
        rules.collectActiveMembersStatistics(statistics.activeMemberSubscriptions);
    statistics.birthdayMembers = birthdays.takeResult();
    statistics.expiringMembers = expiring.takeResult();
    statistics.expiredMembers = expired.takeResult();
    return statistics;
}

PreparedRegister PreparedRegister::fromRows(QList<MemberModel> members,
                                            const MembersLocalRepository &rules) {
    PreparedRegister prepared;
    // The search index beside the statistics.
    QFuture<MemberSearchIndex> index =
        QtConcurrent::run([&members] { return MemberSearchIndex(members); });
    prepared.statistics = computeMembersStatistics(members, rules);
    prepared.index = index.takeResult();
    prepared.members = std::move(members);
    return prepared;
}
