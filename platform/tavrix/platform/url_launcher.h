#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include "tavrix/platform/plugin.h"

namespace tavrix::platform {

/// The URL-launching plug-in: opens an address in the system's browser or mail program. Only
/// http, https and mailto addresses are opened; anything else is refused.
class UrlLauncher : public Plugin {
public:
    static constexpr const char *kPluginName = "url_launcher_windows";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }

    [[nodiscard]] virtual bool canLaunch(const QUrl &url) const = 0;
    virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

} // namespace tavrix::platform
