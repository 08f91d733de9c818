/*
 * Implements the profile repository by forwarding each call to the profile data source. That data
 * source is held by reference and must outlive this object. Arguments are moved through, and the
 * task returned is the data source's own, so results and errors pass unchanged.
 */
#pragma once

#include "features/profile/data/profile_datasource.h"
#include "features/profile/domain/profile_repository.h"

class ProfileRepositoryImpl : public ProfileRepository {
public:
    explicit ProfileRepositoryImpl(ProfileDatasource &datasource)
        : m_profileDatasource(datasource) {}

    QCoro::Task<Result<>> signOutFirebase() override {
        return m_profileDatasource.signOutFirebase();
    }
    QCoro::Task<Result<>> updateAdminProfileDetails(QString userId, std::optional<QString> name,
                                                    std::optional<QString> city,
                                                    std::optional<QString> phoneNumber) override {
        return m_profileDatasource.updateAdminProfileDetails(
            std::move(userId), std::move(name), std::move(city), std::move(phoneNumber));
    }
    QCoro::Task<Result<>> changeGymApi(QString gymName, QString userId) override {
        return m_profileDatasource.changeGymApi(std::move(gymName), std::move(userId));
    }

private:
    ProfileDatasource &m_profileDatasource;
};
