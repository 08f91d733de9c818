#include "app_main.h"

#include <QQmlEngine>

#include "interface_language.h"
#include "registries.h"
#include "service_registry.h"
#include "tavrix_di.h"

using namespace Qt::StringLiterals;

bool tavrix_app_main(tavrix::platform::AppEntryArguments *arguments) {
    if (arguments == nullptr || arguments->engine == nullptr)
        return false;
    TavrixDI::instance().initDependencyInjection();
    // Views change language at once: a switch re-evaluates every text of this engine.
    injector().get<InterfaceLanguage>().attachEngine(arguments->engine);
    // The module's qmldir is served from the library's resources.
    arguments->engine->addImportPath(u"qrc:/"_s);
    arguments->rootView = QUrl(u"qrc:/Tavrix/RootView.qml"_s);
    return true;
}

void tavrix_app_exit() {
    resetRegistries();
}
