#pragma once

#include <QFuture>
#include <QStringList>
#include <QUrl>

class QQmlEngine;

namespace tavrix::platform {

class PluginRegistry;

/// What the host's engine hands the application library's entry point. The root view is an Item:
/// the host shows it in its window, sized to the client area.
struct AppEntryArguments {
    QStringList arguments;             ///< the process's arguments, program name dropped
    PluginRegistry *plugins = nullptr; ///< owned by the host, alive until the exit point returns
    QQmlEngine *engine = nullptr;      ///< owned by the host's engine
    QUrl rootView;                     ///< set by the entry point: the view the host shows
    /// Finished once the settings are final: the host may still be starting services whose
    /// addresses it hands over through them. The application reads no service setting before.
    /// The default is finished.
    QFuture<void> settingsReady;
};

/// `extern "C" bool tavrix_app_main(AppEntryArguments *)`: starts the application; false when it
/// cannot start. `extern "C" void tavrix_app_exit()`: releases the application's run time before
/// the engine goes away.
using AppEntryPoint = bool (*)(AppEntryArguments *);
using AppExitPoint = void (*)();
inline constexpr const char *kAppEntryPointName = "tavrix_app_main";
inline constexpr const char *kAppExitPointName = "tavrix_app_exit";

} // namespace tavrix::platform
