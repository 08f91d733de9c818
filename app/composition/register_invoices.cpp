/*
 * Registers the invoices feature. It builds a folder-picker dialog and a FolderPicker that
 * forwards to that dialog, unless a FolderPicker is already registered. It also registers a PDF
 * client, an invoices datasource and repository over the document database, the picker and that
 * client, and an ANAF connection datasource and repository over the document database, HTTP
 * client, web launcher and clock. The InvoicesController joins both repositories with the current
 * gym and interface language.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/common_datasources/web_launcher.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/invoices/data/anaf_connection_datasource.h"
#include "features/invoices/data/anaf_connection_repository_impl.h"
#include "features/invoices/data/invoice_pdf_client.h"
#include "features/invoices/data/invoices_datasource.h"
#include "features/invoices/data/invoices_repository_impl.h"
#include "features/invoices/presentation/folder_picker_dialog.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "features/invoices/presentation/invoices_state.h"

namespace {

/// The picker of the service registry, which owns the dialog's bridge.
class RegisteredFolderPicker final : public FolderPicker {
public:
    // Holds only the registry, not the dialog, so making this picker needs no FolderPickerDialog.
    explicit RegisteredFolderPicker(ServiceRegistry &services)
        : m_services(services) {}
    // The dialog is fetched from the registry on every pick, and the task the dialog returns is
    // handed back as is.
    QCoro::Task<std::optional<QString>> pickFolder() override {
        return m_services.get<FolderPickerDialog>().pickFolder();
    }

private:
    // A reference: the registry must outlive this picker.
    ServiceRegistry &m_services;
};

} // namespace

void registerInvoices(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<FolderPickerDialog>([&services] {
        return std::make_unique<FolderPickerDialog>(services.get<Toasts>(), nullptr);
    });
    // A test picks its folders itself: it registers its picker before this runs.
    if (!services.isRegistered<FolderPicker>()) {
        // Registered only when absent, so whichever FolderPicker was registered first is the one
        // every consumer gets.
        services.registerLazySingleton<FolderPicker>(
            [&services] { return std::make_unique<RegisteredFolderPicker>(services); });
    }
    services.registerLazySingleton<InvoicePdfClient>(
        [] { return std::make_unique<InvoicePdfClient>(); });
    // The datasource depends on the FolderPicker interface, so it works with either the preset
    // picker or RegisteredFolderPicker.
    services.registerLazySingleton<InvoicesDatasource>([&services] {
        return std::make_unique<InvoicesDatasource>(PlatformPlugins::documentDatabase(),
                                                    services.get<FolderPicker>(),
                                                    services.get<InvoicePdfClient>());
    });
    services.registerLazySingleton<InvoicesRepository>([&services] {
        return std::make_unique<InvoicesRepositoryImpl>(services.get<InvoicesDatasource>());
    });
    services.registerLazySingleton<AnafConnectionDatasource>([&services] {
        return std::make_unique<AnafConnectionDatasource>(
            PlatformPlugins::documentDatabase(), services.get<TavrixHttpClient>(),
            services.get<WebLauncher>(), services.get<Clock>());
    });
    services.registerLazySingleton<AnafConnectionRepository>([&services] {
        return std::make_unique<AnafConnectionRepositoryImpl>(
            services.get<AnafConnectionDatasource>());
    });
    services.registerFactory<InvoicesState>([] { return std::make_unique<InvoicesState>(); });
    // The controller takes both repository interfaces but not the folder picker or the PDF client,
    // which stay behind the invoices datasource.
    controllers.lazyPut<InvoicesController>([&services] {
        return std::make_unique<InvoicesController>(
            InvoicesController::Parts{
                .repository = services.get<InvoicesRepository>(),
                .anafRepository = services.get<AnafConnectionRepository>(),
                .currentGym = services.get<CurrentGym>(),
                .language = services.get<InterfaceLanguage>(),
            },
            services.create<InvoicesState>());
    });
}
