#pragma once

#include "core/errors/app_error.h"
#include "tavrix/platform/expected.h"

/// The value of an operation that can fail in an expected way: the value or an `AppError`.
///
/// The one way data sources and repositories report failure, unless an operation's contract
/// fixes another form (a boolean, a neutral value it falls back to): no exceptions, no
/// `std::optional` for "failed", no error out-parameters. A plug-in's error becomes an
/// `AppError` only through `AppError::fromPlatform`, a network reply through `replyResult`
/// (core/network_requests/reply_result.h). Controllers turn the error's kind into the words the
/// user sees. For example:
///
///     QCoro::Task<Result<QuerySnapshot>> readTodayCheckIns(QString gymName);
///     ...
///     if (!read)
///         co_return AppError::fromPlatform(read.error());
template <typename T = void>
using Result = tavrix::Expected<T, AppError>;
