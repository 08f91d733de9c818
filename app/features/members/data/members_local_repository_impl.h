/*
 * Implements the domain members-local repository by passing each call, with its arguments and
 * result unchanged, to the members local datasource. It adds no logic, caching or state of its
 * own, so every rule on selection, ordering and the clock lives in the datasource. Only the
 * instance methods are exposed; the datasource's static at-a-moment variants can't be reached
 * through this interface.
 */
#pragma once

#include "features/members/data/members_local_datasource.h"
#include "features/members/domain/members_local_repository.h"

class MembersLocalRepositoryImpl final : public MembersLocalRepository {
public:
    /* Stores a const reference, so the datasource must outlive the repository and only its const
       methods can be called. */
    explicit MembersLocalRepositoryImpl(const MembersLocalDatasource &datasource)
        : m_membersLocalDatasource(datasource) {}

    [[nodiscard]] QList<MemberModel>
    callGetActiveSubscriptions(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.callGetActiveSubscriptions(members);
    }
    [[nodiscard]] QList<MemberModel>
    callGetExpiredSubscriptions(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.callGetExpiredSubscriptions(members);
    }
    [[nodiscard]] QList<MemberModel>
    callGetExpiringSubscriptions(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.callGetExpiringSubscriptions(members);
    }
    [[nodiscard]] QList<MemberModel>
    callGetNextBirthdays(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.callGetNextBirthdays(members);
    }
    [[nodiscard]] QList<SubscriptionMiniModel>
    callGetActiveUsersGymModels(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.callGetActiveUsersGymModels(members);
    }
    [[nodiscard]] QList<PieChartStatisticsModel> collectActiveMembersStatistics(
        const QList<SubscriptionMiniModel> &subscriptions) const override {
        return m_membersLocalDatasource.collectActiveMembersStatistics(subscriptions);
    }
    /* These return indices into the same members list passed in. subscriptionsAt takes such rows
       back against that same list. */
    [[nodiscard]] QList<qsizetype> activeRows(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.activeRows(members);
    }
    [[nodiscard]] QList<qsizetype> expiredRows(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.expiredRows(members);
    }
    [[nodiscard]] QList<qsizetype> expiringRows(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.expiringRows(members);
    }
    [[nodiscard]] QList<qsizetype> birthdayRows(const QList<MemberModel> &members) const override {
        return m_membersLocalDatasource.birthdayRows(members);
    }
    [[nodiscard]] QList<SubscriptionMiniModel>
    subscriptionsAt(const QList<MemberModel> &members,
                    const QList<qsizetype> &rows) const override {
        return m_membersLocalDatasource.subscriptionsAt(members, rows);
    }

private:
    const MembersLocalDatasource &m_membersLocalDatasource;
};
