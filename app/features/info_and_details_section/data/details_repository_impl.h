/*
 * Implements the details repository by holding a reference to the data source; it adds no methods
 * and fetches nothing.
 */
#pragma once

#include "features/info_and_details_section/data/details_datasource.h"
#include "features/info_and_details_section/domain/details_repository.h"

class DetailsRepositoryImpl : public DetailsRepository {
public:
    explicit DetailsRepositoryImpl(DetailsDatasource &datasource)
        : m_detailsDatasource(datasource) {}

private:
    [[maybe_unused]] DetailsDatasource &m_detailsDatasource;
};
