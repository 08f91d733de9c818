#include "tavrix_di.h"

#include <memory>

#include <QSettings>

#include "app_local_preferences.h"
#include "clock.h"
#include "controller_registry.h"
#include "interface_language.h"
#include "local_box_store.h"
#include "members_cache_storage_datasource.h"
#include "service_registry.h"
#include "tavrix_http_client.h"
#include "transform_date_controller.h"

using namespace Qt::StringLiterals;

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
    // The preference store: the user's own file, apart from the configuration settings. A test
    // may register a store of its own first.
    if (!injector().isRegistered<QSettings>()) {
        injector().registerSingleton<QSettings>(std::make_unique<QSettings>(
            QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s));
    }
    injector().registerLazySingleton<AppLocalPreferences>(
        [] { return std::make_unique<AppLocalPreferences>(&injector().get<QSettings>()); });
    // Built at once: it installs the texts of the system's language (registering the first
    // `AppLocalizations`) before any view or controller asks for a text.
    injector().registerSingleton<InterfaceLanguage>(
        std::make_unique<InterfaceLanguage>(injector()));
    // The first data source that calls the backend builds it.
    injector().registerLazySingleton<TavrixHttpClient>(
        [] { return std::make_unique<TavrixHttpClient>(); });
}

// Each data source is a lazy single instance.
void TavrixDI::injectDatasources() {
    // The local store of named boxes, in the documents folder; a test may register one of its
    // own first.
    if (!injector().isRegistered<LocalBoxStore>()) {
        injector().registerLazySingleton<LocalBoxStore>(
            [] { return std::make_unique<LocalBoxStore>(LocalBoxStore::defaultFilePath()); });
    }
    injector().registerLazySingleton<MembersCacheStorageDatasource>([] {
        return std::make_unique<MembersCacheStorageDatasource>(injector().get<LocalBoxStore>(),
                                                               injector().get<Clock>());
    });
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
