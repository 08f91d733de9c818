#include "features/members/presentation/prepared_register.h"

#include "features/members/domain/members_local_repository.h"

MembersStatistics computeMembersStatistics(const QList<MemberModel> &members,
                                           const MembersLocalRepository &rules) {
    MembersStatistics statistics;
    statistics.birthdayMembers = rules.callGetNextBirthdays(members);
    statistics.expiringMembers = rules.callGetExpiringSubscriptions(members);
    statistics.expiredMembers = rules.callGetExpiredSubscriptions(members);
    statistics.activeMembers = rules.callGetActiveSubscriptions(members);
    statistics.activeMemberSubscriptions =
        rules.callGetActiveUsersGymModels(statistics.activeMembers);
    statistics.pieChartStatistics =
        rules.collectActiveMembersStatistics(statistics.activeMemberSubscriptions);
    return statistics;
}

PreparedRegister PreparedRegister::fromRows(QList<MemberModel> members,
                                            const MembersLocalRepository &rules) {
    PreparedRegister prepared;
    prepared.index = MemberSearchIndex(members);
    prepared.statistics = computeMembersStatistics(members, rules);
    prepared.members = std::move(members);
    return prepared;
}

PreparedRegister PreparedRegister::fromCache(const QList<MemberCacheModel> &cached,
                                             const MembersLocalRepository &rules) {
    QList<MemberModel> members;
    members.reserve(cached.size());
    for (const MemberCacheModel &member : cached)
        members.append(toMainModel(member));
    return fromRows(std::move(members), rules);
}
