/*
 * Implements the repository by handing each call to a GymHistoryDatasource it holds by reference,
 * so that datasource must outlive it; the day key and gym name are moved through unchanged.
 */
#pragma once

#include "features/logistics/data/gym_history_datasource.h"
#include "features/logistics/domain/gym_history_repository.h"

class GymHistoryRepositoryImpl : public GymHistoryRepository {
public:
    explicit GymHistoryRepositoryImpl(GymHistoryDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<QList<CheckedInModel>>> getGymHistoryForGivenDate(QString dayKey,
                                                                         QString gymName) override {
        return m_datasource.getGymHistoryForGivenDate(std::move(dayKey), std::move(gymName));
    }

private:
    GymHistoryDatasource &m_datasource;
};
