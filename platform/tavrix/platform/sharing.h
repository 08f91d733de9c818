#pragma once

#include <QString>

#include "tavrix/platform/plugin.h"

namespace tavrix::platform {

/// The sharing plug-in. Registered by the host; the application does not use it.
class Sharing : public Plugin {
public:
    static constexpr const char *kPluginName = "share_plus";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }
    /// Hands a text to the desktop's sharing facility; false where there is none.
    virtual bool shareText(const QString &text) = 0;
};

} // namespace tavrix::platform
