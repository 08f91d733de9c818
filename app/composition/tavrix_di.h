#pragma once

/// The start-up registration: every data source, repository, state and controller of the
/// application goes into the service registry (`injector()`) or the controller registry
/// (`controllerRegistry()`) through the registration functions of registrations.h, and nowhere
/// else. The local store is registered before, by `initCache`.
class TavrixDI {
public:
    static TavrixDI &instance();

    /// Performs the whole registration, once per process, before the root view is shown.
    void initDependencyInjection();

private:
    TavrixDI() = default;
};
