#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/member_model.h"
#include "core/common_models/pie_chart_statistics_model.h"
#include "core/common_models/subscription_mini_model.h"
#include "core/design_system/charts/pie_chart_section.h"
#include "features/members/domain/member_search_index.h"
#include "features/members/presentation/member_chart_slice.h"
#include "features/members/presentation/member_list_model.h"

/// What the register derives from its members: the lists of the statistics view and the chart.
/// The lists are rows of `members`, the register they were worked out from, which they share
/// rather than copy: a register of a hundred thousand members is held once.
struct MembersStatistics {
    QList<MemberModel> members;
    QList<qsizetype> birthdayRows;
    QList<qsizetype> expiringRows;
    QList<qsizetype> expiredRows;
    QList<qsizetype> activeRows;
    QList<SubscriptionMiniModel> activeMemberSubscriptions;
    QList<PieChartStatisticsModel> pieChartStatistics;

    /// The inactive members' addresses: trimmed, none empty, each once (exact comparison), in
    /// the order of the inactive list.
    QStringList inactiveEmails;

    /// The members of `rows`, in that order.
    [[nodiscard]] QList<MemberModel> membersAt(const QList<qsizetype> &rows) const;
};

/// What the register's four lists show, taken on the UI thread for the worker that prepares a
/// new register.
struct ShownLists {
    MemberListModel::Shown members;
    MemberListModel::Shown birthdays;
    MemberListModel::Shown expiring;
    MemberListModel::Shown expired;
};

/// A new register for the state: the four lists' changes, worked out off the UI thread against
/// what they showed, and the statistics.
struct RegisterChange {
    MemberListModel::Change members;
    MemberListModel::Change birthdays;
    MemberListModel::Change expiring;
    MemberListModel::Change expired;
    MembersStatistics statistics;

    /// Works out the change from `shown` to `members` (with the index of their names) and their
    /// statistics, on any thread.
    [[nodiscard]] static RegisterChange from(const ShownLists &shown, QList<MemberModel> members,
                                             MemberSearchIndex index, MembersStatistics statistics);
};

/// The observable state of the member register: the members, what the list shows of them, the
/// statistics, and the page's mode, tab and search text. Only `AllMembersController` sets it.
///
/// The lists the views show are item models; the same lists are readable in C++ for the
/// controllers that change the register (the payment update, the removal of a member).
class AllMembersControllerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    /// The members the list shows: those whose name matches the search text.
    Q_PROPERTY(MemberListModel *filteredMembers READ filteredMembersModel CONSTANT)
    Q_PROPERTY(MemberListModel *birthdayMembers READ birthdayMembersModel CONSTANT)
    Q_PROPERTY(MemberListModel *expiringMembers READ expiringMembersModel CONSTANT)
    /// The inactive members.
    Q_PROPERTY(MemberListModel *expiredMembers READ expiredMembersModel CONSTANT)
    Q_PROPERTY(int membersCount READ membersCount NOTIFY membersChanged)
    Q_PROPERTY(int activeMembersCount READ activeMembersCount NOTIFY statisticsChanged)
    Q_PROPERTY(QList<MemberChartSlice> chartSlices READ chartSlices NOTIFY statisticsChanged)
    Q_PROPERTY(QList<PieChartSection> pieSections READ pieSections NOTIFY statisticsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSendingEmail READ isSendingEmail NOTIFY isSendingEmailChanged)
    /// 0 statistics, 1 expiring subscriptions, 2 upcoming birthdays, 3 inactive members.
    Q_PROPERTY(int statisticsTabIndex READ statisticsTabIndex NOTIFY statisticsTabIndexChanged)
    /// 0 the member list, 1 the statistics.
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

public:
    enum StatisticsTab { Statistics = 0, Expiring, Birthdays, Inactive };
    Q_ENUM(StatisticsTab)

    /// `now` gives the date the lists show for a member without one.
    explicit AllMembersControllerState(std::function<QDateTime()> now = {},
                                       QObject *parent = nullptr);

    [[nodiscard]] MemberListModel *filteredMembersModel() { return &m_filteredMembers; }
    [[nodiscard]] MemberListModel *birthdayMembersModel() { return &m_birthdayMembers; }
    [[nodiscard]] MemberListModel *expiringMembersModel() { return &m_expiringMembers; }
    [[nodiscard]] MemberListModel *expiredMembersModel() { return &m_expiredMembers; }

    [[nodiscard]] const QList<MemberModel> &members() const { return m_filteredMembers.members(); }
    [[nodiscard]] QList<MemberModel> filteredMembers() const {
        return m_filteredMembers.shownMembers();
    }
    [[nodiscard]] const MembersStatistics &statistics() const { return m_statistics; }
    /// The statistics' lists, made from their rows when asked for.
    [[nodiscard]] QList<MemberModel> birthdayMembers() const {
        return m_statistics.membersAt(m_statistics.birthdayRows);
    }
    [[nodiscard]] QList<MemberModel> expiringMembers() const {
        return m_statistics.membersAt(m_statistics.expiringRows);
    }
    [[nodiscard]] QList<MemberModel> expiredMembers() const {
        return m_statistics.membersAt(m_statistics.expiredRows);
    }
    [[nodiscard]] QList<MemberModel> activeMembers() const {
        return m_statistics.membersAt(m_statistics.activeRows);
    }
    [[nodiscard]] const QList<SubscriptionMiniModel> &activeMemberSubscriptions() const {
        return m_statistics.activeMemberSubscriptions;
    }
    [[nodiscard]] const QList<PieChartStatisticsModel> &pieChartStatistics() const {
        return m_statistics.pieChartStatistics;
    }

    [[nodiscard]] int membersCount() const { return static_cast<int>(members().size()); }
    [[nodiscard]] int activeMembersCount() const {
        return static_cast<int>(m_statistics.activeRows.size());
    }
    [[nodiscard]] QList<MemberChartSlice> chartSlices() const { return m_chartSlices; }
    /// The chart's sections: every slice the same size, titled with its share.
    [[nodiscard]] QList<PieChartSection> pieSections() const;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isSendingEmail() const { return m_isSendingEmail; }
    [[nodiscard]] int statisticsTabIndex() const { return m_statisticsTabIndex; }
    [[nodiscard]] int pageIndex() const { return m_pageIndex; }
    [[nodiscard]] QString searchText() const { return m_filteredMembers.query(); }

    /// Replaces the register; the search text in effect narrows the shown list again. The index,
    /// when given, is that of `members`.
    void setMembers(QList<MemberModel> members);
    void setMembers(QList<MemberModel> members, MemberSearchIndex index);
    void setStatistics(MembersStatistics statistics);
    /// What the lists show now, for `RegisterChange::from`.
    [[nodiscard]] ShownLists shownLists() const;
    /// Replaces the register and its statistics by a change worked out elsewhere: the UI
    /// thread only tells the views. The register replaced is freed on a pooled thread.
    void apply(RegisterChange change);
    /// Empties the register and every list derived from it.
    void clear();
    void setSearchText(const QString &text);
    void setIsLoading(bool value);
    void setIsSendingEmail(bool value);
    void setStatisticsTabIndex(int index);
    void setPageIndex(int index);

Q_SIGNALS:
    void membersChanged();
    void statisticsChanged();
    void isLoadingChanged();
    void isSendingEmailChanged();
    void statisticsTabIndexChanged();
    void pageIndexChanged();
    void searchTextChanged();

private:
    MemberListModel m_filteredMembers;
    MemberListModel m_birthdayMembers;
    MemberListModel m_expiringMembers;
    MemberListModel m_expiredMembers;
    MembersStatistics m_statistics;
    QList<MemberChartSlice> m_chartSlices;
    bool m_isLoading = false;
    bool m_isSendingEmail = false;
    int m_statisticsTabIndex = 0;
    int m_pageIndex = 0;
};
