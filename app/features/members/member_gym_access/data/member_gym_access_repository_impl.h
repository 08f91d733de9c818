/*
 * Passes each gym-access call straight to the data source, moving the strings and the entry list
 * along. The data source is held by reference, so whoever builds this repository must keep it
 * alive at least as long. Refusals, failures and the capping of removed sessions come from the
 * data source; nothing is decided here.
 */
#pragma once

#include "features/members/member_gym_access/data/member_gym_access_datasource.h"
#include "features/members/member_gym_access/domain/member_gym_access_repository.h"

class MemberGymAccessRepositoryImpl final : public MemberGymAccessRepository {
public:
    explicit MemberGymAccessRepositoryImpl(MemberGymAccessDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<CheckInResult>> callCheckInUser(QString gymName,
                                                       std::optional<bool> storeUserHistory,
                                                       QString userId) override {
        return m_datasource.callCheckInUser(std::move(gymName), storeUserHistory,
                                            std::move(userId));
    }
    QCoro::Task<Result<SessionsChange>>
    changeUserSessions(qint64 adjustment, qint64 gymCode, QList<QJsonObject> entries,
                       qint64 currentSessions, bool isRemoveMode, QString userId) override {
        return m_datasource.changeUserSessions(adjustment, gymCode, std::move(entries),
                                               currentSessions, isRemoveMode, std::move(userId));
    }

private:
    MemberGymAccessDatasource &m_datasource;
};
