#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the document-database plug-in.
inline constexpr const char *kCloudFirestorePluginRegistrationName = "CloudFirestorePlugin";

/// Registers the document-database plug-in (`tavrix::platform::DocumentDatabase`). It works for
/// the default application of the core plug-in and sends the signed-in user's ID token; both are
/// looked up in the registry when a request is made.
void CloudFirestorePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
