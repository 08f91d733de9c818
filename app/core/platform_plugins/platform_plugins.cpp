/*
 * Holds the host's plug-in registry in one file-level pointer, null until setRegistry hands it
 * over.
 */
#include "core/platform_plugins/platform_plugins.h"

namespace {

tavrix::platform::PluginRegistry *s_registry = nullptr;

} // namespace

void PlatformPlugins::setRegistry(tavrix::platform::PluginRegistry *registry) {
    s_registry = registry;
}

tavrix::platform::PluginRegistry *PlatformPlugins::registry() {
    return s_registry;
}
