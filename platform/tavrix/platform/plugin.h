#pragma once

#include <QString>

namespace tavrix::platform {

/// Base of every plug-in the host registers. Each plug-in interface names itself with a static
/// `kPluginName`, under which the registry finds it.
class Plugin {
public:
    virtual ~Plugin() = default;
    [[nodiscard]] virtual QString pluginName() const = 0;
};

} // namespace tavrix::platform
