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

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, QmlTestSetup)

#include "tst_qml.moc"
