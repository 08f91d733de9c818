#pragma once

#include "tavrix/platform/plugin_registry.h"

/// Registration name under which the host asks for the file-storage plug-in.
inline constexpr const char *kFirebaseStoragePluginRegistrationName = "FirebaseStoragePlugin";

/// Registers the file-storage plug-in (`tavrix::platform::FileStorage`).
void FirebaseStoragePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar);
