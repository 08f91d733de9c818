#pragma once

#include "core/errors/app_error.h"
#include "tavrix/platform/expected.h"

/// The value of an operation that can fail in an expected way: the value or an `AppError`.
template <typename T = void>
using Result = tavrix::Expected<T, AppError>;
