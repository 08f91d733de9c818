#pragma once

#include <QCoro/QCoroTask>

#include "core/errors/result.h"

/// Opens the local store of named boxes (the member cache) in its own folder inside the
/// application-documents folder, for this user alone (0700, the file 0600), and registers it in
/// the service registry, unless one is registered already (a test's own). A store that earlier
/// versions kept in the documents folder itself moves into that folder with its journal.
/// This is the store's one registration: the start-up runs it before `TavrixDI`, whose member
/// cache uses the store registered here.
/// The member record's encoding (type id 102, `MemberCacheModelAdapter`) is built in, so there
/// is nothing to register for it.
///
/// Fails with an error of kind storage, naming the folder, when the folder cannot be made or
/// written. The store is registered all the same: its operations then fail, which the member
/// cache reads as no cache, so the application can run without it.
[[nodiscard]] QCoro::Task<Result<void>> initCache();
