#include "features/members/presentation/all_members_controller_state.h"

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
    for (const MemberChartSlice &slice : m_chartSlices)
        sections.append({slice.percentageText + u'%', sectionValue, slice.color});
    return sections;
}

void AllMembersControllerState::setMembers(QList<MemberModel> members) {
    MemberSearchIndex index(members);
    setMembers(std::move(members), std::move(index));
}

void AllMembersControllerState::setMembers(QList<MemberModel> members, MemberSearchIndex index) {
    m_filteredMembers.setMembers(std::move(members), std::move(index));
    Q_EMIT membersChanged();
}

void AllMembersControllerState::setStatistics(MembersStatistics statistics) {
    m_statistics = std::move(statistics);
    m_birthdayMembers.setMembers(m_statistics.birthdayMembers);
    m_expiringMembers.setMembers(m_statistics.expiringMembers);
    m_expiredMembers.setMembers(m_statistics.expiredMembers);
    m_chartSlices = MemberChartSlice::of(m_statistics.pieChartStatistics);
    Q_EMIT statisticsChanged();
}

void AllMembersControllerState::clear() {
    setMembers({}, {});
    setStatistics({});
}

void AllMembersControllerState::setSearchText(const QString &text) {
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
