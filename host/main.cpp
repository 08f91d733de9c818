#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickWidget>

#include "tavrix/platform/app_entry.h"
#include "tavrix/platform/plugin_registry.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Tavrix Admin"_s);

    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(u"data/app.so"_s));
    auto entry = reinterpret_cast<tavrix::platform::AppEntryPoint>(
        library.resolve(tavrix::platform::kAppEntryPointName));
    if (entry == nullptr)
        return 1;

    tavrix::platform::PluginRegistry plugins;
    QQuickWidget view;
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    tavrix::platform::AppEntryArguments arguments;
    arguments.arguments = QCoreApplication::arguments().mid(1);
    arguments.plugins = &plugins;
    arguments.engine = view.engine();
    if (!entry(&arguments))
        return 1;
    view.setSource(arguments.rootView);
    view.setWindowTitle(u"Tavrix Admin"_s);
    view.resize(1280, 720);
    view.move(10, 10);
    view.show();
    return QApplication::exec();
}
