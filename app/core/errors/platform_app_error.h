#pragma once

#include "core/errors/app_error.h"
#include "tavrix/platform/platform_error.h"

/// The application's error for a plug-in's error, by the plug-in's code; the code, the message
/// and the HTTP status go along for the log.
[[nodiscard]] AppError appErrorFrom(const tavrix::platform::PlatformError &error);
