/*
 * Walks a fixed, ordered table of plugin names and asks the registry for a registrar for each one
 * by name. A plugin's registration function is then called with that registrar, but only when the
 * table gives it one.
 */
#include "plugin_registration.h"

#include <QString>

// Built once on the first call; every later call returns the same table, in the same order.
const std::array<PluginRegistration, 7> &PluginsInRegistrationOrder() {
    static const std::array<PluginRegistration, 7> plugins{{
        {"CloudFirestorePlugin", nullptr},
        {"ConnectivityPlusPlugin", nullptr},
        {"FirebaseAuthPlugin", nullptr},
        {"FirebaseCorePlugin", nullptr},
        {"FirebaseStoragePlugin", nullptr},
        {"SharePlusPlugin", nullptr},
        {"UrlLauncherPlugin", nullptr},
    }};
    return plugins;
}

void RegisterAllPlugins(tavrix::platform::PluginRegistry &registry) {
    for (const PluginRegistration &plugin : PluginsInRegistrationOrder()) {
        // A registrar is asked for every entry, including those that have no function to call.
        auto registrar = registry.registrarForPlugin(QString::fromLatin1(plugin.registrationName));
        if (plugin.registerWithRegistrar != nullptr)
            plugin.registerWithRegistrar(registrar);
    }
}
