/*
 * Gives the details data source its logger under its own category.
 */
#include "features/info_and_details_section/data/details_datasource.h"

TAVRIX_LOGGING_CATEGORY(lcDetailsDatasource, "tavrix.details.DetailsDatasource")

DetailsDatasource::DetailsDatasource()
    : LoggerMixin(lcDetailsDatasource()) {
}
