/*
 * Runs the whole start-up registration in a fixed order: the shared services first, then the
 * loading page, the offline warning and each feature area. The order matters only for what a call
 * builds at once; lazily registered builders look their parts up when they first run.
 */
#include "composition/tavrix_di.h"

#include "composition/registrations.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"

// A function-local static: one instance per process, built at the first call, with initialization
// guaranteed once by C++11.
TavrixDI &TavrixDI::instance() {
    static TavrixDI di;
    return di;
}

void TavrixDI::initDependencyInjection() {
    ServiceRegistry &services = injector();
    ControllerRegistry &controllers = controllerRegistry();
    // Must come first: `registerOfflineWarning` calls `services.get<Toasts>()` at once, and the
    // builders below call `controllers.find<UserController>()`, both of which `registerShared`
    // registers.
    registerShared(services, controllers);
    // The loading controller's ready step starts the loading sequence; it comes before the
    // offline watch's, which loads the system's network backend.
    registerApplication(services, controllers);
    registerOfflineWarning(services, controllers);
    registerAuthentication(services, controllers);
    registerDashboard(services, controllers);
    registerHome(services, controllers);
    registerMembers(services, controllers);
    registerSelectedMember(services, controllers);
    registerNewsFeed(services, controllers);
    registerSubscriptions(services, controllers);
    registerLogistics(services, controllers);
    registerGymDetails(services, controllers);
    registerProfile(services, controllers);
    registerInventory(services, controllers);
    registerPointOfSale(services, controllers);
    registerSales(services, controllers);
    registerInvoices(services, controllers);
    registerMemberUpdatePayment(services, controllers);
}
