#pragma once

#include "details_datasource.h"
#include "details_repository.h"

class DetailsRepositoryImpl : public DetailsRepository {
public:
    explicit DetailsRepositoryImpl(DetailsDatasource &datasource)
        : m_detailsDatasource(datasource) {}

private:
    [[maybe_unused]] DetailsDatasource &m_detailsDatasource;
};
