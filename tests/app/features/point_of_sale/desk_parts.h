#pragma once

#include "core/async/pending_writes.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/point_of_sale/domain/get_inventory_use_case.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"
#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"

/// What a point-of-sale desk of a test is made of: the application's registered parts, as the
/// registration hands them to its own desk, with its sales stored through `sales`.
inline PointOfSaleController::Parts deskParts(PointOfSaleRepository &sales) {
    return PointOfSaleController::Parts{
        .sales = sales,
        .getInventory = injector().get<GetInventoryUseCase>(),
        .clock = injector().get<Clock>(),
        .currentGym = injector().get<CurrentGym>(),
        .users = controllerRegistry().find<UserController>(),
        .toasts = injector().get<Toasts>(),
        .pendingWrites = injector().get<PendingWrites>(),
        .receiptRecovery = injector().get<FiscalReceiptRecovery>(),
    };
}
