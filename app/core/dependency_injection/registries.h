#pragma once

/// Closes and deletes every controller, then destroys every service, newest first: the end of a
/// run, and a clean slate between tests. It also runs by itself when the QCoreApplication is
/// destroyed, so nothing of the registries outlives the application object.
void resetRegistries();

namespace registries_detail {
/// Arranges, once, for `resetRegistries` to run when the QCoreApplication is destroyed.
void resetWhenTheApplicationEnds();
} // namespace registries_detail
