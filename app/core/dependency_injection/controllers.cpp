/*
 * Relays the controller registry to QML views: each engine gets its own instance, which re-emits
 * the registry's creation and removal signals and looks controllers up by class name for the view.
 */
#include "core/dependency_injection/controllers.h"

#include <QJSEngine>

#include "core/dependency_injection/controller_registry.h"

Controllers::Controllers(QObject *parent)
    : QObject(parent) {
    // Signal-to-signal connections: each emission of the application's registry is re-emitted
    // here, and they end when the engine deletes this object.
    connect(&controllerRegistry(), &ControllerRegistry::controllerCreated, this,
            &Controllers::controllerCreated);
    connect(&controllerRegistry(), &ControllerRegistry::controllerRemoved, this,
            &Controllers::controllerRemoved);
}

Controllers *Controllers::create(QQmlEngine *, QJSEngine *) {
    // One per engine, owned by it.
    return new Controllers;
}

Controller *Controllers::find(const QString &className) const {
    return controllerRegistry().findByClassName(className);
}
