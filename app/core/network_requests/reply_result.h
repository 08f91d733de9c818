#pragma once

#include "core/errors/result.h"

class QNetworkReply;

/// What a finished reply amounts to: its HTTP status when it is a whole answer in 200 to 299,
/// otherwise the `AppError` every caller reports for it.
///
/// - no bytes within the request's transfer time-out: `TimeOut` ("No answer within N ms");
/// - no HTTP answer at all, or a success status whose body then broke off (the partial body is
///   no answer): `Network`, HTTP status 0;
/// - any other status: `Denied` (401, 403), `NotFound` (404) or `Network`, with the status.
///   Only then (`httpStatus` not 0) does the reply hold a body worth reading.
///
/// Every place that sends through a `QNetworkAccessManager` reads its reply through this, so a
/// failure means the same everywhere; repositories and data sources hand it on as a `Result`.
[[nodiscard]] Result<int> replyResult(const QNetworkReply &reply);
