/*
 * Lists the seven plug-ins with their registration names and functions in a fixed order. It
 * registers each one with the registry through a registrar asked for under that plug-in's own
 * name.
 */
#include "plugin_registration.h"

#include <QString>

#include "authentication/firebase_auth_plugin.h"
#include "connectivity/connectivity_plus_plugin.h"
#include "document_database/cloud_firestore_plugin.h"
#include "file_storage/firebase_storage_plugin.h"
#include "hosted_core/firebase_core_plugin.h"
#include "sharing/share_plus_plugin.h"
#include "url_launcher/url_launcher_plugin.h"

const std::array<PluginRegistration, 7> &PluginsInRegistrationOrder() {
    // A function-local static is built once on first use, so the returned reference stays valid
    // for the whole run.
    static const std::array<PluginRegistration, 7> plugins{{
        {kCloudFirestorePluginRegistrationName, &CloudFirestorePluginRegisterWithRegistrar},
        {kConnectivityPlusPluginRegistrationName, &ConnectivityPlusPluginRegisterWithRegistrar},
        {kFirebaseAuthPluginRegistrationName, &FirebaseAuthPluginRegisterWithRegistrar},
        {kFirebaseCorePluginRegistrationName, &FirebaseCorePluginRegisterWithRegistrar},
        {kFirebaseStoragePluginRegistrationName, &FirebaseStoragePluginRegisterWithRegistrar},
        {kSharePlusPluginRegistrationName, &SharePlusPluginRegisterWithRegistrar},
        {kUrlLauncherPluginRegistrationName, &UrlLauncherPluginRegisterWithRegistrar},
    }};
    return plugins;
}

void RegisterAllPlugins(tavrix::platform::PluginRegistry &registry) {
    for (const PluginRegistration &plugin : PluginsInRegistrationOrder()) {
        // The names are plain ASCII constants, so reading them as Latin-1 keeps them as they are.
        auto registrar = registry.registrarForPlugin(QString::fromLatin1(plugin.registrationName));
        plugin.registerWithRegistrar(registrar);
    }
}
