#pragma once

#include "tavrix/platform/url_launcher.h"

namespace tavrix::plugins {

/// Opens web and mail addresses with the desktop's handlers. Addresses of any other kind (files,
/// programs, custom schemes) could start something on the user's machine, so they are refused.
class DesktopUrlLauncher final : public platform::UrlLauncher {
public:
    [[nodiscard]] bool canLaunch(const QUrl &url) const override;
    QCoro::Task<bool> launch(QUrl url) override;
};

} // namespace tavrix::plugins
