#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the sharing plug-in.
inline constexpr const char *kSharePlusPluginRegistrationName = "SharePlusPlugin";

/// Registers the sharing plug-in (`tavrix::platform::Sharing`).
void SharePlusPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
