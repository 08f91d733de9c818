#pragma once

#include "result.h"

/// Opens the local store of named boxes in the application-documents folder and registers the
/// member record's encoding (type id 102). A failure stops the start-up before the root view.
[[nodiscard]] Result<void> initCache();
