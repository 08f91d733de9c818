#pragma once

#include <array>

#include "tavrix/platform/plugin_registry.h"

/// One plug-in as the host registers it: its own registration name and its registration function.
struct PluginRegistration {
    const char *registrationName;
    void (*registerWithRegistrar)(tavrix::platform::PluginRegistrar &registrar);
};

/// The seven plug-ins in the order they are registered: document database, connectivity,
/// authentication, the hosted services' core, file storage, sharing, URL launching.
[[nodiscard]] const std::array<PluginRegistration, 7> &PluginsInRegistrationOrder();

/// Registers every plug-in with `registry`, in order, each through the registrar for its own
/// registration name.
void RegisterAllPlugins(tavrix::platform::PluginRegistry &registry);
