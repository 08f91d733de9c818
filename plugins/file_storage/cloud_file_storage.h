#pragma once

#include "tavrix/platform/file_storage.h"
#include "tavrix/platform/plugin_registry.h"

namespace tavrix::plugins {

/// The file-storage plug-in: the application stores no files, so it only names the default
/// application's bucket.
class CloudFileStorage final : public platform::FileStorage {
public:
    explicit CloudFileStorage(const platform::PluginRegistry &registry)
        : m_registry(registry) {}

    /// The storage bucket of the default application; empty before the core is initialised.
    [[nodiscard]] QString bucket() const override;

private:
    const platform::PluginRegistry &m_registry;
};

} // namespace tavrix::plugins
