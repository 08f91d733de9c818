#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the network connectivity plug-in.
inline constexpr const char *kConnectivityPlusPluginRegistrationName = "ConnectivityPlusPlugin";

/// Registers the network connectivity plug-in (`tavrix::platform::Connectivity`).
void ConnectivityPlusPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
