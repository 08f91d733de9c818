#pragma once

#include <QList>

#include "core/common_models/member_model.h"
#include "features/members/domain/member_search_index.h"
#include "features/members/presentation/all_members_controller_state.h"

class MembersLocalRepository;

/// The statistics of `members`, in the order the register computes them: birthdays, expiring,
/// expired, active, the active members' subscriptions and the chart's slices.
[[nodiscard]] MembersStatistics computeMembersStatistics(const QList<MemberModel> &members,
                                                         const MembersLocalRepository &rules);

/// A register ready to be shown: the members, the search index of their names and their
/// statistics. Worked out off the UI thread, since a gym may have a hundred thousand members.
struct PreparedRegister {
    QList<MemberModel> members;
    MemberSearchIndex index;
    MembersStatistics statistics;

    [[nodiscard]] static PreparedRegister fromRows(QList<MemberModel> members,
                                                   const MembersLocalRepository &rules);
};

/// All the work of showing `rows` as the register but telling the views: the register prepared
/// and the lists' changes from what they show (`shown`, taken on the UI thread just before).
/// For a worker thread; the UI thread then applies the result.
[[nodiscard]] RegisterChange prepareRegisterChange(QList<MemberModel> rows,
                                                   const MembersLocalRepository &rules,
                                                   const ShownLists &shown);
