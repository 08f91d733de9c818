#pragma once

#include "core/logger/logger_mixin.h"

/// The gym details section's data source: only its logger, as the entries come with the gym
/// document that the home controller already follows.
class DetailsDatasource : public LoggerMixin {
public:
    DetailsDatasource();
};
