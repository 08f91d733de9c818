#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

// Runs every tst_*.qml file of this folder. The application's module is served from the library's
// resources, so `import Tavrix` works once qrc:/ is an import path.
class QmlTestSetup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { m_home = std::make_unique<TemporaryHome>(); }
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(u"qrc:/"_s);
        // As the application's start-up does.
        TavrixIcons::installProvider(engine);
        // Where a test saves what it drew, for a person to look at; empty: nowhere.
        engine->rootContext()->setContextProperty(u"screenshotFolder"_s,
                                                  qEnvironmentVariable("TAVRIX_SCREENSHOTS"));
    }
    void cleanupTestCase() { m_home.reset(); }

private:
    std::unique_ptr<TemporaryHome> m_home;
};

// The kit's pie draws with Qt Charts, which needs a QApplication rather than the QGuiApplication
// the Quick Test runner would make.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tst_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_qml.moc"
