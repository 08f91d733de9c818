/*
 * Checks the application entry point: given a plug-in registry and a QML engine it must return
 * true and fill in a root view that shows a window without QML warnings, and it must return false
 * for arguments without an engine or for no arguments at all.
 */
#include <QTest>

#include "app_main.h"
#include "qml_test_engine.h"
#include "tavrix/platform/plugin_registry.h"

using namespace Qt::StringLiterals;

class TestRootView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryPointGivesAViewThatLoadsWithoutWarnings() {
        QmlTestEngine qml;
        tavrix::platform::PluginRegistry plugins;
        tavrix::platform::AppEntryArguments arguments;
        arguments.plugins = &plugins;
        arguments.engine = &qml.engine();
        QVERIFY(tavrix_app_main(&arguments));
        QVERIFY(arguments.rootView.isValid());

        QObject *root = qml.show(arguments.rootView);
        QVERIFY2(root != nullptr, qPrintable(qml.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
        // Pairs with the successful tavrix_app_main call above; the refusal test below makes no
        // such call after its failed starts.
        tavrix_app_exit();
    }

    void entryPointRefusesMissingEngine() {
        tavrix::platform::AppEntryArguments arguments;
        QVERIFY(!tavrix_app_main(&arguments));
        QVERIFY(!tavrix_app_main(nullptr));
    }
};

QTEST_MAIN(TestRootView)
#include "tst_root_view.moc"
