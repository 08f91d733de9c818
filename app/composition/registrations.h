#pragma once

class ControllerRegistry;
class ServiceRegistry;

/// The registration of each area, one function in one file of this folder
/// (`register_<area>.cpp`), called in order by `TavrixDI::initDependencyInjection`.
///
/// A feature registers here, and only here, what it builds: its data sources and repositories
/// as lazy single instances (the repository under its abstract type), its states as factories
/// (each controller gets a fresh one) and its controllers with `lazyPut`, so that they are
/// built at their first lookup and again after a removal. A new feature adds its file, its
/// declaration below, its call in `TavrixDI` and the file to composition.cmake; if a view
/// reaches its controller, a property on `Controllers` (controllers.h).
///
/// Builders capture the registries by reference and look their parts up when they run, so the
/// order of the calls matters only for what is built at once (`put`, `registerSingleton`).

/// The preference store, the stored preferences and the interface language: part of the shared
/// services, and all that a start-up stopped before the registration needs to speak the
/// person's language.
void registerLanguage(ServiceRegistry &services);
/// The services every area shares (clock, dates, preferences, language, backend client, member
/// cache, user lookups), the sign-in guard, the shared administrator with its restrictions, and
/// the current gym.
void registerShared(ServiceRegistry &services, ControllerRegistry &controllers);
/// The loading page's controller, made at once and kept for the run.
void registerApplication(ServiceRegistry &services, ControllerRegistry &controllers);
/// The warning shown while the connection is lost, made at once and kept for the run.
void registerOfflineWarning(ServiceRegistry &services, ControllerRegistry &controllers);
void registerAuthentication(ServiceRegistry &services, ControllerRegistry &controllers);
void registerDashboard(ServiceRegistry &services, ControllerRegistry &controllers);
void registerHome(ServiceRegistry &services, ControllerRegistry &controllers);
void registerMembers(ServiceRegistry &services, ControllerRegistry &controllers);
/// The selected member's pages: details and contact, gym access and access history.
void registerSelectedMember(ServiceRegistry &services, ControllerRegistry &controllers);
/// The home page's news feed and subscription plans, which follow the home controller's gym.
void registerNewsFeed(ServiceRegistry &services, ControllerRegistry &controllers);
void registerSubscriptions(ServiceRegistry &services, ControllerRegistry &controllers);
void registerLogistics(ServiceRegistry &services, ControllerRegistry &controllers);
void registerGymDetails(ServiceRegistry &services, ControllerRegistry &controllers);
void registerProfile(ServiceRegistry &services, ControllerRegistry &controllers);
void registerInventory(ServiceRegistry &services, ControllerRegistry &controllers);
/// After the inventory's: the point of sale reads and lowers the inventory's stock.
void registerPointOfSale(ServiceRegistry &services, ControllerRegistry &controllers);
/// The monthly sales reports.
void registerSales(ServiceRegistry &services, ControllerRegistry &controllers);
void registerInvoices(ServiceRegistry &services, ControllerRegistry &controllers);
/// The recording of a member's payment: its data source and repository, its state and the
/// calendar's set-up.
void registerMemberUpdatePayment(ServiceRegistry &services, ControllerRegistry &controllers);
