#pragma once

#include <QCoro/QCoroTask>

#include "core/errors/result.h"

/// Opens the local store of named boxes (the member cache) in the application-documents folder
/// and registers it in the service registry, unless one is registered already (a test's own).
/// This is the store's one registration: the start-up runs it before `TavrixDI`, whose member
/// cache uses the store registered here.
/// The member record's encoding (type id 102, `MemberCacheModelAdapter`) is built in, so there
/// is nothing to register for it.
///
/// Fails with an error of kind storage, naming the folder, when the folder cannot be made or
/// written: the start-up then stops before the root view.
[[nodiscard]] QCoro::Task<Result<void>> initCache();
