#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "core/common_models/admin_model.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"

class UserController;

/// The application's registration without its views, over local services started for the test,
/// as the controller tests set it up: the backend client pointed at the services, the host's
/// plug-ins on them (live views polled every 50 ms), the member cache's store opened, then the
/// registration, with an administrator signed in or the sign-in screen's route shown. Singletons
/// registered before the start (a clock, a folder picker) are kept by the registration. Create a
/// `TemporaryHome` first: the session and the cache go to the application's data folder.
///
///     TemporaryHome m_home;
///     SignedInControllers m_app;
///     void initTestCase() {
///         QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
///         injector().registerSingleton<Clock>(std::make_unique<FixedClock>(...));
///         QVERIFY(m_app.startSignedIn());
///         QVERIFY(m_app.waitForLoadedData());
///     }
///     void cleanupTestCase() { m_app.stop(); }
class SignedInControllers {
public:
    explicit SignedInControllers(LocalServicesFixture::Options options = {});
    ~SignedInControllers();
    SignedInControllers(const SignedInControllers &) = delete;
    SignedInControllers &operator=(const SignedInControllers &) = delete;

    [[nodiscard]] LocalServicesFixture &services() { return m_services; }
    /// The plug-ins, once started.
    [[nodiscard]] PluginsFixture &plugins() { return *m_plugins; }

    /// Signs `email` in with the plug-ins before the registration, as a session kept from the last
    /// run is at start-up; the registration's loading sequence then reads the administrator.
    [[nodiscard]] bool
    startSignedIn(const QString &email = LocalServicesFixture::demoEmail(),
                  const QString &password = LocalServicesFixture::demoPassword());
    /// The registration with nobody signed in, the guard of the routes registered, the texts in
    /// English, the toasts ready and the sign-in screen's route shown, as at a first start.
    [[nodiscard]] bool startSignedOut();
    /// Signs in through the sign-in controller, as the sign-in screen does; true once the
    /// dashboard's route is shown.
    [[nodiscard]] bool
    signInFromScreen(const QString &email = LocalServicesFixture::demoEmail(),
                     const QString &password = LocalServicesFixture::demoPassword());

    /// True once the loading sequence has read the signed-in administrator and their gyms.
    [[nodiscard]] bool waitForLoadedData();
    /// The stored administrator `uid`; empty when there is none or it cannot be read.
    [[nodiscard]] std::optional<AdminModel>
    storedAdmin(const QString &uid = LocalServicesFixture::demoAdminUid());
    /// Makes the stored administrator `uid` the signed-in one by hand, without the loading
    /// sequence; false when there is no such administrator.
    [[nodiscard]] bool useStoredAdmin(const QString &uid = LocalServicesFixture::demoAdminUid());

    /// The signed-in administrator's controller.
    [[nodiscard]] UserController &users();
    /// The administrator as `waitForLoadedData` or `useStoredAdmin` last found them signed in.
    [[nodiscard]] const AdminModel &admin() const { return m_admin; }
    /// Makes that administrator, changed by `change` (another current gym, other rights), the
    /// signed-in one by hand, as a new read of the administrator would; unchanged without one.
    void useAdmin(const std::function<void(AdminModel &)> &change = {});

    /// Ends the registration and the plug-ins and forgets the services' address; the services
    /// keep running. Called by the destructor when the test did not.
    void stop();

private:
    bool startPlugins();

    LocalServicesFixture m_services;
    std::unique_ptr<PluginsFixture> m_plugins;
    AdminModel m_admin;
    bool m_started = false;
};
