#pragma once

namespace tavrix::local_services {

class BackendService;

/// Registers every backend endpoint. Each area keeps its endpoints in a file of its own
/// (`<area>_routes.cpp`, using the helpers of backend_call.h) with one registration function,
/// declared here and called from `registerBackendRoutes`.
void registerBackendRoutes(BackendService &backend);

void registerNotificationRoutes(BackendService &backend);
void registerHomeRoutes(BackendService &backend);
void registerMemberRoutes(BackendService &backend);
void registerInvoiceRoutes(BackendService &backend);
void registerSelectedMemberRoutes(BackendService &backend);
void registerNewsAndPlanRoutes(BackendService &backend);
void registerSalesRoutes(BackendService &backend);
void registerPaymentRoutes(BackendService &backend);

} // namespace tavrix::local_services
