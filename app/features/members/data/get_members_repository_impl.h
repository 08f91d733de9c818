/*
 * Implements the members repository by forwarding each call to a GetMembersDatasource held by
 * reference, which must outlive it.
 */
#pragma once

#include "features/members/data/get_members_datasource.h"
#include "features/members/domain/get_members_repository.h"

class GetMembersRepositoryImpl final : public GetMembersRepository {
public:
    explicit GetMembersRepositoryImpl(GetMembersDatasource &datasource)
        : m_getMembersDatasource(datasource) {}

    QCoro::Task<Result<QList<MemberModel>>> getUsersData(qint64 gymCode) override {
        return m_getMembersDatasource.getUsersData(gymCode);
    }

private:
    GetMembersDatasource &m_getMembersDatasource;
};
