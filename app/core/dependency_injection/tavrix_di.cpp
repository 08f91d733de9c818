#include "tavrix_di.h"

#include <memory>

#include "clock.h"
#include "controller_registry.h"
#include "service_registry.h"
#include "transform_date_controller.h"

TavrixDI &TavrixDI::instance() {
    static TavrixDI di;
    return di;
}

void TavrixDI::initDependencyInjection() {
    injectThirdPartyDependency();
    injectDatasources();
    injectStates();
    injectRepositories();
    injectControllers();
    injectLazyControllers();
}

void TavrixDI::injectThirdPartyDependency() {
    // A test fixes "now" by registering its own clock before the registration runs; what is
    // built here holds the clock, so it is never replaced afterwards.
    if (!injector().isRegistered<Clock>())
        injector().registerSingleton<Clock>(std::make_unique<SystemClock>());
    injector().registerLazySingleton<TransformDateController>(
        [] { return std::make_unique<TransformDateController>(injector().get<Clock>()); });
}

// Each data source is a lazy single instance.
void TavrixDI::injectDatasources() {
}

// Each state is a factory, so that every controller built gets a state of its own.
void TavrixDI::injectStates() {
}

// Each repository is a lazy single instance under its abstract type.
void TavrixDI::injectRepositories() {
}

// Controllers built now; permanent ones survive every removal.
void TavrixDI::injectControllers() {
}

// Controllers built at their first lookup and re-built after a removal.
void TavrixDI::injectLazyControllers() {
}
