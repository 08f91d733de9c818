#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "tavrix/platform/plugin.h"

namespace tavrix::platform {

class PluginRegistry;

/// Handed to a plug-in's registration function: the plug-in adds itself through it, under the
/// registration name the registrar was asked for.
class PluginRegistrar {
public:
    PluginRegistrar(PluginRegistry &registry, QString registrationName)
        : m_registry(registry)
        , m_registrationName(std::move(registrationName)) {}
    [[nodiscard]] const QString &registrationName() const { return m_registrationName; }
    inline bool addPlugin(std::unique_ptr<Plugin> plugin);
    /// The registry itself: a plug-in that works with its peers (the document database needs the
    /// core's options and the signed-in user's token) looks them up here when it needs them, since
    /// the registration order puts some peers after it.
    [[nodiscard]] PluginRegistry &registry() const { return m_registry; }

private:
    PluginRegistry &m_registry;
    QString m_registrationName;
};

/// The plug-ins the host registered, in registration order. The host owns the registry and keeps
/// it alive for as long as the application runs; the application only looks plug-ins up.
class PluginRegistry {
public:
    /// The registrar for the plug-in registered under `registrationName`; the name is recorded in
    /// the order the registrars were asked for.
    [[nodiscard]] PluginRegistrar registrarForPlugin(const QString &registrationName) {
        m_registrationNames.append(registrationName);
        return PluginRegistrar(*this, registrationName);
    }

    /// The registration names asked for, in order.
    [[nodiscard]] const QStringList &registrationNames() const { return m_registrationNames; }

    /// Adds a plug-in under its interface name. A second plug-in of the same name is refused.
    bool registerPlugin(std::unique_ptr<Plugin> plugin) {
        if (!plugin || find(plugin->pluginName()) != nullptr)
            return false;
        m_plugins.push_back(std::move(plugin));
        return true;
    }

    [[nodiscard]] Plugin *find(const QString &name) const {
        for (const auto &plugin : m_plugins) {
            if (plugin->pluginName() == name)
                return plugin.get();
        }
        return nullptr;
    }

    /// The plug-in implementing interface `T`, found by `T::kPluginName`; null when not registered.
    template <typename T>
    [[nodiscard]] T *get() const {
        return static_cast<T *>(find(QString::fromLatin1(T::kPluginName)));
    }

    /// Registration names in the order they were registered.
    [[nodiscard]] QStringList names() const {
        QStringList result;
        for (const auto &plugin : m_plugins)
            result.append(plugin->pluginName());
        return result;
    }

private:
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    QStringList m_registrationNames;
};

bool PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
    return m_registry.registerPlugin(std::move(plugin));
}

} // namespace tavrix::platform
