/*
 * Checks an address, then asks the launcher plug-in, looked up at each call, whether it may open
 * it, and opens it, giving each kind of failure its own error kind.
 */
#include "core/common_datasources/web_launcher.h"

#include <QUrl>

#include "core/platform_plugins/platform_plugins.h"
#include "tavrix/platform/url_launcher.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcWebLauncher, "tavrix.common.WebLauncher")

WebLauncher::WebLauncher()
    : WebLauncher([] { return PlatformPlugins::urlLauncher(); }) {
}

WebLauncher::WebLauncher(LauncherSource launcher)
    : LoggerMixin(lcWebLauncher())
    , m_launcher(std::move(launcher)) {
}

QCoro::Task<Result<void>> WebLauncher::launchWebPageWithUrl(QString address) {
    // Strict parsing after trimming; an address that does not parse, or has no scheme, is bad data
    // before the plug-in is touched.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        showLogsError(u"Not an address that can be opened"_s);
        co_return AppError::badData(u"not an absolute address"_s);
    }
    // An empty source counts the same as a missing plug-in.
    auto *launcher = m_launcher ? m_launcher() : nullptr;
    if (launcher == nullptr) {
        showLogsError(u"No URL launcher to open a "_s + url.scheme() + u" address"_s);
        co_return AppError::cancelled(u"no URL launcher"_s);
    }
    if (!launcher->canLaunch(url)) {
        // Only the scheme: the rest of an address may carry personal data.
        showLogsError(u"Refused to open a "_s + url.scheme() + u" address"_s);
        co_return AppError::denied(u"address refused by the launcher"_s);
    }
    const bool opened = co_await launcher->launch(url);
    if (!opened) {
        showLogsError(u"The browser could not open a "_s + url.scheme() + u" address"_s);
        // A refusal and a failure differ: denied above, cancelled here and for a missing launcher.
        co_return AppError::cancelled(u"the launcher failed"_s);
    }
    co_return Result<void>();
}
