#include "app_main.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

bool tavrix_app_main(tavrix::platform::AppEntryArguments *arguments) {
    if (arguments == nullptr || arguments->engine == nullptr)
        return false;
    // The module's qmldir is served from the library's resources.
    arguments->engine->addImportPath(u"qrc:/"_s);
    arguments->rootView = QUrl(u"qrc:/Tavrix/RootView.qml"_s);
    return true;
}

void tavrix_app_exit() {
}
