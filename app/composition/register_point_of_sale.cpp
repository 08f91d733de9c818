#include <memory>

#include <QDir>
#include <QStandardPaths>

#include "composition/registrations.h"
#include "core/async/pending_writes.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/point_of_sale/data/point_of_sale_datasource.h"
#include "features/point_of_sale/data/point_of_sale_repository_impl.h"
#include "features/point_of_sale/domain/get_inventory_use_case.h"
#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "features/point_of_sale/presentation/point_of_sale_state.h"
#include "tavrix/platform/service_settings.h"

using namespace Qt::StringLiterals;

namespace {

// The folder of the cash-register bridge: the setting, else on Windows the bridge's own folder
// and elsewhere "Tavrix Admin/Bonuri" in the user's documents folder.
QString receiptFolder() {
    using tavrix::platform::ServiceSettings;
    const QString folder = ServiceSettings::value(tavrix::platform::settings::kReceiptFolder);
    if (!folder.isEmpty())
        return folder;
#ifdef Q_OS_WIN
    return u"C:\\Data\\Tavrix_Admin\\Bonuri"_s;
#else
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(u"Tavrix Admin/Bonuri"_s);
#endif
}

} // namespace

// Needs the inventory's registration: the point of sale reads and lowers its stock.
void registerPointOfSale(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<PointOfSaleDatasource>([&services] {
        // Beside which receipt folders receipts may wait: listed in the program's data folder,
        // so that a start with another folder set still finds them.
        const QString folderList =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(u"receipt_folders"_s);
        return std::make_unique<PointOfSaleDatasource>(PlatformPlugins::documentDatabase(),
                                                       services.get<TransformDateController>(),
                                                       receiptFolder, folderList);
    });
    services.registerLazySingleton<PointOfSaleRepository>([&services] {
        return std::make_unique<PointOfSaleRepositoryImpl>(services.get<PointOfSaleDatasource>());
    });
    services.registerLazySingleton<GetInventoryUseCase>([&services] {
        return std::make_unique<GetInventoryUseCase>(services.get<InventoryRepository>());
    });
    // Made now, so that it sees the first sign-in of the run.
    services.registerSingleton<FiscalReceiptRecovery>(std::make_unique<FiscalReceiptRecovery>(
        [&services]() -> PointOfSaleRepository & { return services.get<PointOfSaleRepository>(); },
        services.get<CurrentGym>(), services.get<Toasts>()));
    services.registerFactory<PointOfSaleState>([] { return std::make_unique<PointOfSaleState>(); });
    controllers.lazyPut<PointOfSaleController>([&services, &controllers] {
        return std::make_unique<PointOfSaleController>(
            PointOfSaleController::Parts{
                .sales = services.get<PointOfSaleRepository>(),
                .getInventory = services.get<GetInventoryUseCase>(),
                .clock = services.get<Clock>(),
                .currentGym = services.get<CurrentGym>(),
                .users = controllers.find<UserController>(),
                .toasts = services.get<Toasts>(),
                .pendingWrites = services.get<PendingWrites>(),
                .receiptRecovery = services.get<FiscalReceiptRecovery>(),
            },
            services.create<PointOfSaleState>());
    });
}
