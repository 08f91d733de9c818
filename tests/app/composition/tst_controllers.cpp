#include <memory>

#include <QPointer>
#include <QQmlComponent>
#include <QTest>

#include "composition/controllers.h"
#include "core/common_controllers/user_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/registries.h"
#include "qml_test_engine.h"

using namespace Qt::StringLiterals;

namespace {

AdminModel adminOfGym(const QString &gym) {
    AdminModel admin;
    admin.current_gym = gym;
    return admin;
}

} // namespace

/// Views reach controllers through the typed properties of `Controllers`: the registry's own
/// controller, a new one after a removal, and nothing built for views on their way out.
class TestControllers : public QObject {
    Q_OBJECT

private:
    int m_builds = 0;

    void registerUsers() {
        controllerRegistry().lazyPut<UserController>([this] {
            ++m_builds;
            return std::make_unique<UserController>();
        });
    }

    std::unique_ptr<QObject> makeView(QmlTestEngine &qml) {
        QQmlComponent component(&qml.engine());
        component.setData("import QtQml\nimport Tavrix\nQtObject {\n"
                          "    readonly property UserController users: Controllers.user\n"
                          "    readonly property string gym: Controllers.user.admin.currentGym\n"
                          "    readonly property ProfileController profile: Controllers.profile\n"
                          "}\n",
                          QUrl(u"qrc:/test/ControllersView.qml"_s));
        std::unique_ptr<QObject> view(component.create());
        if (view == nullptr)
            qWarning() << component.errorString();
        return view;
    }

    static UserController *usersOf(const QObject &view) {
        return qobject_cast<UserController *>(view.property("users").value<QObject *>());
    }

private Q_SLOTS:
    void init() { m_builds = 0; }
    void cleanup() { resetRegistries(); }

    void viewsReadTheRegistrysController() {
        registerUsers();
        QmlTestEngine qml;
        const auto view = makeView(qml);
        QVERIFY(view != nullptr);
        QCOMPARE(usersOf(*view), controllerRegistry().findIfCreated<UserController>());
        QVERIFY(usersOf(*view) != nullptr);
        QCOMPARE(m_builds, 1);
        // A type the registration left out reads as null.
        QCOMPARE(view->property("profile").value<QObject *>(), nullptr);

        controllerRegistry().find<UserController>().setAdmin(adminOfGym(u"Gym A"_s));
        QCOMPARE(view->property("gym").toString(), u"Gym A"_s);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }

    void shownViewsFollowANewController() {
        registerUsers();
        QmlTestEngine qml;
        const auto view = makeView(qml);
        QVERIFY(view != nullptr);
        QPointer<UserController> first(usersOf(*view));
        first->setAdmin(adminOfGym(u"Gym A"_s));

        QVERIFY(controllerRegistry().remove<UserController>());
        // Deferred deletes sent at once (as QTest's waits do) leave the old one to the views
        // until they have moved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(usersOf(*view) != nullptr && usersOf(*view) != first);
        QCOMPARE(usersOf(*view), controllerRegistry().findIfCreated<UserController>());
        QCOMPARE(view->property("gym").toString(), QString());
        QCOMPARE(m_builds, 2);
        // The old one was the registry's to delete, not the engine's to keep.
        QTRY_VERIFY(first.isNull());
        // The bindings moved over without ever reading a null controller.
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }

    void aViewMadeAfterTheRemovalLeavesNoOlderViewBehind() {
        registerUsers();
        QmlTestEngine qml;
        const auto older = makeView(qml);
        QVERIFY(older != nullptr);
        QPointer<UserController> first(usersOf(*older));
        QVERIFY(controllerRegistry().remove<UserController>());
        // Made in the same turn: it reads (and builds) the new controller at once.
        const auto newer = makeView(qml);
        QVERIFY(newer != nullptr);
        QVERIFY(usersOf(*newer) != first);
        QTRY_COMPARE(usersOf(*older), usersOf(*newer));
        QCOMPARE(m_builds, 2);
        QTRY_VERIFY(first.isNull());
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }

    void viewsTornDownWithTheRemovalBuildNothing() {
        registerUsers();
        QmlTestEngine qml;
        auto view = makeView(qml);
        QVERIFY(view != nullptr);
        QPointer<UserController> first(usersOf(*view));
        // As at sign-out: in one turn of the event loop the page goes and its controller is
        // removed.
        QObject *leaving = view.release();
        QMetaObject::invokeMethod(
            this,
            [leaving] {
                leaving->deleteLater();
                QVERIFY(controllerRegistry().remove<UserController>());
            },
            Qt::QueuedConnection);
        QTRY_VERIFY(first.isNull());
        QTest::qWait(0);
        QVERIFY(!controllerRegistry().isCreated<UserController>());
        QCOMPARE(m_builds, 1);
    }
};

QTEST_MAIN(TestControllers)
#include "tst_controllers.moc"
