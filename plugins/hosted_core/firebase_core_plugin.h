#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the hosted services' core plug-in.
inline constexpr const char *kFirebaseCorePluginRegistrationName = "FirebaseCorePlugin";

/// Registers the hosted services' core plug-in (`tavrix::platform::HostedCore`).
void FirebaseCorePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
