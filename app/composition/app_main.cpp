/*
 * Hooks the application into the host. tavrix_app_main checks the arguments, hands over the
 * plug-in registry, installs the icon provider and names the root view, then starts the start-up
 * coroutine without waiting for it. tavrix_app_exit resets the shared singletons and clears the
 * registry that main set.
 */
#include "composition/app_main.h"

#include <QQmlEngine>

#include "composition/app_startup.h"
#include "core/async/start_task.h"
#include "core/dependency_injection/registries.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/tavrix_navigator.h"

Q_LOGGING_CATEGORY(lcAppMain, "tavrix.main.entry")

using namespace Qt::StringLiterals;

bool tavrix_app_main(tavrix::platform::AppEntryArguments *arguments) {
    // Fails before any shared state is touched, so this path leaves nothing to undo.
    if (arguments == nullptr || arguments->engine == nullptr)
        return false;
    PlatformPlugins::setRegistry(arguments->plugins);
    // The module's qmldir is served from the library's resources.
    arguments->engine->addImportPath(u"qrc:/"_s);
    TavrixIcons::installProvider(arguments->engine);
    arguments->rootView = QUrl(u"qrc:/Tavrix/RootView.qml"_s);
    // The steps wait for the root view's window, which the host makes from `rootView` next.
    startTask(AppStartup::instance().run(arguments->engine, arguments->settingsReady), lcAppMain(),
              u"start-up"_s);
    return true;
}

void tavrix_app_exit() {
    resetRegistries();
    TavrixNavigator::instance().reset();
    CustomSnackBar::instance().reset();
    AppStartup::instance().reset();
    // Cleared last, after the singletons have been reset, since main set it first.
    PlatformPlugins::setRegistry(nullptr);
}
