/*
 * Calls each area's registration function on one backend in a fixed order; each one adds its
 * area's endpoints to the backend's route table.
 */
#include "backend/backend_routes.h"

namespace tavrix::local_services {

void registerBackendRoutes(BackendService &backend) {
    registerNotificationRoutes(backend);
    registerHomeRoutes(backend);
    registerMemberRoutes(backend);
    registerInvoiceRoutes(backend);
    registerSelectedMemberRoutes(backend);
    registerNewsAndPlanRoutes(backend);
    registerSalesRoutes(backend);
    registerPaymentRoutes(backend);
}

} // namespace tavrix::local_services
