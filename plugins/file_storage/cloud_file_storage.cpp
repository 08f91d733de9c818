/*
 * Looks up the default application's storage bucket through the registry, and registers one
 * CloudFileStorage bound to the registrar's registry.
 */
#include "cloud_file_storage.h"

#include "firebase_storage_plugin.h"
#include "tavrix/platform/hosted_core.h"

namespace tavrix::plugins {

QString CloudFileStorage::bucket() const {
    const auto *core = m_registry.get<platform::HostedCore>();
    // Read at every call, so the bucket stays empty until the hosted core is initialised.
    return core && core->isInitialized() ? core->options().storageBucket : QString();
}

} // namespace tavrix::plugins

void FirebaseStoragePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(std::make_unique<tavrix::plugins::CloudFileStorage>(registrar.registry()));
}
