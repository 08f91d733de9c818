/*
 * Implements the start-up repository by passing both calls unchanged to a data source it borrows,
 * adding no caching and no error handling.
 */
#pragma once

#include "features/application/data/load_application_datasource.h"
#include "features/application/domain/load_application_repository.h"

class LoadApplicationRepositoryImpl : public LoadApplicationRepository {
public:
    explicit LoadApplicationRepositoryImpl(LoadApplicationDatasource &loadApplicationDatasource)
        : m_loadApplicationDatasource(loadApplicationDatasource) {}

    QCoro::Task<Result<ConfigFileModel>> getConfigFile() override {
        return m_loadApplicationDatasource.getConfigFile();
    }
    QCoro::Task<Result<AdminModel>> loadUsersState() override {
        return m_loadApplicationDatasource.loadUsersState();
    }

private:
    /* A reference: the data source must outlive this repository. */
    LoadApplicationDatasource &m_loadApplicationDatasource;
};
