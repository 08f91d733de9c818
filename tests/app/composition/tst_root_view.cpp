/*
 * Tests that the app entry point, given a plugin registry and a QML engine, fills in a root view
 * that shows without QML warnings, and that it refuses to run without an engine. It also checks
 * that the singletons QML reads from the Tavrix module are the very objects C++ reaches through
 * each class's instance(). Each test builds its own QmlTestEngine, while the TemporaryHome member
 * stays in place for the whole test object.
 */
#include <QQmlComponent>
#include <QTest>

#include "composition/app_main.h"
#include "composition/app_startup.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"
#include "core/router/tavrix_navigator.h"
#include "qml_test_engine.h"
#include "tavrix/platform/plugin_registry.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

class TestRootView : public QObject {
    Q_OBJECT

    // The entry point opens the member cache in the documents folder.
    TemporaryHome m_home;

private Q_SLOTS:
    void entryPointGivesAViewThatLoadsWithoutWarnings() {
        QmlTestEngine qml;
        tavrix::platform::PluginRegistry plugins;
        tavrix::platform::AppEntryArguments arguments;
        arguments.plugins = &plugins;
        arguments.engine = &qml.engine();
        // The entry point reports success as true and hands the view back through
        // arguments.rootView, which must be valid before it can be shown.
        QVERIFY(tavrix_app_main(&arguments));
        QVERIFY(arguments.rootView.isValid());

        // show gives null when the view fails to load; the engine's collected warnings then
        // explain why.
        QObject *root = qml.show(arguments.rootView);
        QVERIFY2(root != nullptr, qPrintable(qml.warningText()));
        // Waiting for the window to be exposed lets warnings raised while it is first shown land
        // before the empty-warnings check.
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
        tavrix_app_exit();
    }

    // Views and C++ must meet the same service: a second instance made for QML would leave the
    // views following a navigator or a toast service that nobody drives.
    void sharedServicesAreTheViewsSingletons() {
        QmlTestEngine qml;
        QQmlComponent component(&qml.engine());
        component.setData("import QtQml\nimport Tavrix\nQtObject {\n"
                          "    property QtObject navigator: TavrixNavigator\n"
                          "    property QtObject toasts: CustomSnackBar\n"
                          "    property QtObject startup: AppStartup\n"
                          "    property QtObject icons: TavrixIcons\n}\n",
                          QUrl(u"qrc:/test/Singletons.qml"_s));
        // The unique_ptr owns the created object, so it is deleted when the test returns.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object != nullptr, qPrintable(component.errorString()));
        // Both sides are cast to QObject pointers because QCOMPARE needs matching types; equal
        // pointers mean QML got the C++ instance and not a second copy.
        QCOMPARE(object->property("navigator").value<QObject *>(),
                 static_cast<QObject *>(&TavrixNavigator::instance()));
        QCOMPARE(object->property("toasts").value<QObject *>(),
                 static_cast<QObject *>(&CustomSnackBar::instance()));
        QCOMPARE(object->property("startup").value<QObject *>(),
                 static_cast<QObject *>(&AppStartup::instance()));
        QCOMPARE(object->property("icons").value<QObject *>(),
                 static_cast<QObject *>(&TavrixIcons::instance()));
    }

    // Default arguments carry no engine, and both that case and a null arguments pointer must give
    // false.
    void entryPointRefusesMissingEngine() {
        tavrix::platform::AppEntryArguments arguments;
        QVERIFY(!tavrix_app_main(&arguments));
        QVERIFY(!tavrix_app_main(nullptr));
    }
};

QTEST_MAIN(TestRootView)
#include "tst_root_view.moc"
