#include "details_datasource.h"

TAVRIX_LOGGING_CATEGORY(lcDetailsDatasource, "tavrix.details.DetailsDatasource")

DetailsDatasource::DetailsDatasource()
    : LoggerMixin(lcDetailsDatasource()) {
}
