#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"

namespace tavrix::platform {
class UrlLauncher;
}

/// Opens web addresses in the system browser through the URL-launching plug-in.
class WebLauncher : public LoggerMixin {
public:
    /// Gives the plug-in at the moment of use (null when none is registered).
    using LauncherSource = std::function<tavrix::platform::UrlLauncher *()>;

    /// Over the host's plug-in. One is registered for the run.
    WebLauncher();
    explicit WebLauncher(LauncherSource launcher);

    /// Opens `address`. An address that is not an absolute web or mail address, a missing
    /// plug-in or a browser that cannot be started is an error value (already logged).
    QCoro::Task<Result<void>> launchWebPageWithUrl(QString address);

private:
    LauncherSource m_launcher;
};
