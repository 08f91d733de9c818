#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the authentication plug-in.
inline constexpr const char *kFirebaseAuthPluginRegistrationName = "FirebaseAuthPlugin";

/// Registers the authentication plug-in (`tavrix::platform::Authentication`). It works for the
/// default application of the core plug-in, looked up in the registry when first needed.
void FirebaseAuthPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
