#pragma once

#include <QString>

#include "tavrix/platform/plugin.h"

namespace tavrix::platform {

/// The file-storage plug-in (Cloud Storage). Registered by the host; the application does not use
/// it.
class FileStorage : public Plugin {
public:
    static constexpr const char *kPluginName = "firebase_storage";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }
    [[nodiscard]] virtual QString bucket() const = 0;
};

} // namespace tavrix::platform
