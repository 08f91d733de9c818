/*
 * Holds what the members page shows: the filtered register, the birthday, expiring and expired
 * lists, the statistics with their chart slices, and the page's flags. A register change is
 * prepared elsewhere by `RegisterChange::from` against the lists as shown, then `apply` installs
 * it in one UI-thread step and hands the replaced memory to the thread pool. All four list models
 * get the clock function given to the constructor. Each setter emits its signal only when the
 * value really changes.
 */
#include "features/members/presentation/all_members_controller_state.h"

#include <array>

#include <QtConcurrent/QtConcurrentRun>

namespace {

// Every slice of the members' chart is drawn the same size; the shares show in the titles.
constexpr double sectionValue = 3;

} // namespace

AllMembersControllerState::AllMembersControllerState(std::function<QDateTime()> now,
                                                     QObject *parent)
    : QObject(parent)
    , m_filteredMembers(now)
    , m_birthdayMembers(now)
    , m_expiringMembers(now)
    , m_expiredMembers(now) {
}

QList<PieChartSection> AllMembersControllerState::pieSections() const {
    QList<PieChartSection> sections;
    sections.reserve(m_chartSlices.size());
    // Every slice gets the same value of 3: shares of 70 and 30 are drawn as equal halves labelled
    // "70%" and "30%".
    for (const MemberChartSlice &slice : m_chartSlices)
        sections.append({slice.percentageText + u'%', sectionValue, slice.color});
    return sections;
}

void AllMembersControllerState::setMembers(QList<MemberModel> members) {
    // The index is built on the calling thread from the list before the list is moved on.
    MemberSearchIndex index(members);
    setMembers(std::move(members), std::move(index));
}

void AllMembersControllerState::setMembers(QList<MemberModel> members, MemberSearchIndex index) {
    m_filteredMembers.setMembers(std::move(members), std::move(index));
    Q_EMIT membersChanged();
}

void AllMembersControllerState::setStatistics(MembersStatistics statistics) {
    m_statistics = std::move(statistics);
    // Each statistics list gets the shared member list together with the row indices that belong
    // to it.
    m_birthdayMembers.setRows(m_statistics.members, m_statistics.birthdayRows);
    m_expiringMembers.setRows(m_statistics.members, m_statistics.expiringRows);
    m_expiredMembers.setRows(m_statistics.members, m_statistics.expiredRows);
    m_chartSlices = MemberChartSlice::of(m_statistics.pieChartStatistics);
    Q_EMIT statisticsChanged();
}

// A copy of what each list shows, so a change can be worked out against it on another thread.
ShownLists AllMembersControllerState::shownLists() const {
    return {m_filteredMembers.shown(), m_birthdayMembers.shown(), m_expiringMembers.shown(),
            m_expiredMembers.shown()};
}

RegisterChange RegisterChange::from(const ShownLists &shown, QList<MemberModel> members,
                                    MemberSearchIndex index, MembersStatistics statistics) {
    RegisterChange change;
    // The statistics' lists are rows of the same register, shared.
    change.birthdays =
        MemberListModel::changeFrom(shown.birthdays, statistics.members, statistics.birthdayRows);
    change.expiring =
        MemberListModel::changeFrom(shown.expiring, statistics.members, statistics.expiringRows);
    change.expired =
        MemberListModel::changeFrom(shown.expired, statistics.members, statistics.expiredRows);
    change.members =
        MemberListModel::changeFrom(shown.members, std::move(members), std::move(index));
    change.statistics = std::move(statistics);
    return change;
}

void AllMembersControllerState::apply(RegisterChange change) {
    // Everything the UI thread held of the register replaced, freed together elsewhere: a
    // hundred thousand members are hundreds of thousands of blocks.
    struct Replaced {
        std::array<MemberListModel::Replaced, 4> lists;
        MembersStatistics statistics;
    };
    Replaced replaced;
    replaced.lists[0] = m_filteredMembers.apply(std::move(change.members));
    Q_EMIT membersChanged();
    // The old statistics are kept in `replaced` so they are freed with the lists instead of on
    // this thread.
    replaced.statistics = std::exchange(m_statistics, std::move(change.statistics));
    replaced.lists[1] = m_birthdayMembers.apply(std::move(change.birthdays));
    replaced.lists[2] = m_expiringMembers.apply(std::move(change.expiring));
    replaced.lists[3] = m_expiredMembers.apply(std::move(change.expired));
    m_chartSlices = MemberChartSlice::of(m_statistics.pieChartStatistics);
    Q_EMIT statisticsChanged();
    // The future is not waited for: the work only lets go of memory.
    (void)QtConcurrent::run([replaced = std::move(replaced)]() mutable { replaced = {}; });
}

void AllMembersControllerState::clear() {
    // An empty index is passed so no index is built for an empty list.
    setMembers({}, {});
    setStatistics({});
}

void AllMembersControllerState::setSearchText(const QString &text) {
    // The same query emits nothing and leaves the filter as it is.
    if (text == m_filteredMembers.query())
        return;
    m_filteredMembers.setQuery(text);
    Q_EMIT searchTextChanged();
}

void AllMembersControllerState::setIsLoading(bool value) {
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void AllMembersControllerState::setIsSendingEmail(bool value) {
    if (m_isSendingEmail == value)
        return;
    m_isSendingEmail = value;
    Q_EMIT isSendingEmailChanged();
}

void AllMembersControllerState::setStatisticsTabIndex(int index) {
    if (m_statisticsTabIndex == index)
        return;
    m_statisticsTabIndex = index;
    Q_EMIT statisticsTabIndexChanged();
}

void AllMembersControllerState::setPageIndex(int index) {
    if (m_pageIndex == index)
        return;
    m_pageIndex = index;
    Q_EMIT pageIndexChanged();
}
