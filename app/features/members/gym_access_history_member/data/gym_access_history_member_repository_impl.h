/*
 * Implements the access-history repository by passing each call straight to the datasource, which
 * is borrowed by reference and must outlive this object. The gym name and user id are moved on
 * unchanged.
 */
#pragma once

#include "features/members/gym_access_history_member/data/gym_access_history_member_datasource.h"
#include "features/members/gym_access_history_member/domain/gym_access_history_member_repository.h"

class GymAccessHistoryMemberRepositoryImpl final : public GymAccessHistoryMemberRepository {
public:
    explicit GymAccessHistoryMemberRepositoryImpl(GymAccessHistoryMemberDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<QList<CheckedInModel>>> callGetGymAccessHistory(QString gymName,
                                                                       QString userId) override {
        return m_datasource.callGetGymAccessHistory(std::move(gymName), std::move(userId));
    }

private:
    GymAccessHistoryMemberDatasource &m_datasource;
};
