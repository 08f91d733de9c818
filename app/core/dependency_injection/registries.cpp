/*
 * Empties both registries, controllers before services, and arranges once per process for that to
 * run when the QCoreApplication is destroyed.
 */
#include "core/dependency_injection/registries.h"

#include <QCoreApplication>

#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"

void resetRegistries() {
    // Controllers first: they hold repositories and services.
    controllerRegistry().reset();
    injector().reset();
}

void registries_detail::resetWhenTheApplicationEnds() {
    // The static initialiser runs only once, so every accessor call adds the post routine a single
    // time.
    static const bool isArranged = [] {
        qAddPostRoutine(resetRegistries);
        return true;
    }();
    Q_UNUSED(isArranged);
}
