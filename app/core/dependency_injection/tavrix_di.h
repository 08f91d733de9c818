#pragma once

/// The start-up registration: every data source, repository, state and controller of the
/// application goes into the service registry (`injector()`) or the controller registry
/// (`controllerRegistry()`) here, and nowhere else. Each feature adds its lines to its group.
class TavrixDI {
public:
    static TavrixDI &instance();

    /// Performs the whole registration, once per process, before the root view is shown.
    void initDependencyInjection();

private:
    TavrixDI() = default;

    void injectThirdPartyDependency();
    void injectDatasources();
    void injectStates();
    void injectRepositories();
    void injectControllers();
    void injectLazyControllers();
};
