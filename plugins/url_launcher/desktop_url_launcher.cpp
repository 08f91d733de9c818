/*
 * Limits opening to web and mail addresses. launch checks every address with canLaunch before
 * handing it to the desktop, and it logs only the scheme when an address is refused or fails.
 */
#include "desktop_url_launcher.h"

#include <QDesktopServices>
#include <QLoggingCategory>

#include "url_launcher_plugin.h"

using namespace Qt::StringLiterals;

namespace tavrix::plugins {

namespace {
Q_LOGGING_CATEGORY(lcLauncher, "tavrix.plugins.DesktopUrlLauncher")
}

bool DesktopUrlLauncher::canLaunch(const QUrl &url) const {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        return !url.host().isEmpty();
    if (scheme == u"mailto"_s)
        return !url.path().isEmpty() || url.hasQuery();
    return false;
}

QCoro::Task<bool> DesktopUrlLauncher::launch(QUrl url) {
    if (!canLaunch(url)) {
        // Only the scheme is logged: the rest may carry personal data or a token.
        qCWarning(lcLauncher) << "Refused to open an address with scheme"
                              << (url.scheme().isEmpty() ? u"(none)"_s : url.scheme());
        co_return false;
    }
    // Reports false when the desktop has no handler or opening fails, and launch returns that.
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcLauncher) << "The desktop could not open a" << url.scheme() << "address";
    co_return opened;
}

} // namespace tavrix::plugins

void UrlLauncherPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(std::make_unique<tavrix::plugins::DesktopUrlLauncher>());
}
