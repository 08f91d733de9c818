#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the URL-launching plug-in.
inline constexpr const char *kUrlLauncherPluginRegistrationName = "UrlLauncherPlugin";

/// Registers the URL-launching plug-in (`tavrix::platform::UrlLauncher`).
void UrlLauncherPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
