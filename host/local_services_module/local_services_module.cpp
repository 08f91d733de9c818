// The library the host loads to run the local services (local_services_module.h).

#include "local_services_module.h"

#include <memory>

#include "local_services.h"

namespace {

class ModuleLocalServices final : public RunningLocalServices {
public:
    explicit ModuleLocalServices(tavrix::local_services::LocalServicesOptions options)
        : m_services(
              std::make_unique<tavrix::local_services::LocalServices>(std::move(options), this)) {}
    ~ModuleLocalServices() override { m_services->stop(); }

    [[nodiscard]] tavrix::local_services::LocalServices &services() { return *m_services; }
    [[nodiscard]] QUrl baseUrl() const override { return m_services->baseUrl(); }
    [[nodiscard]] QUrl backendUrl() const override { return m_services->backendUrl(); }

private:
    // A child, so it moves with this object to the thread that owns it.
    std::unique_ptr<tavrix::local_services::LocalServices> m_services;
};

} // namespace

extern "C" Q_DECL_EXPORT RunningLocalServices *
tavrix_start_local_services(const LocalServicesModuleOptions &options,
                            std::function<void()> onReady, QString *error) {
    tavrix::local_services::LocalServicesOptions serviceOptions;
    serviceOptions.dataDir = options.dataDir;
    serviceOptions.projectId = options.projectId;
    serviceOptions.remoteConfigToken = options.remoteConfigToken;
    serviceOptions.remoteConfigProjectId = options.remoteConfigProjectId;
    serviceOptions.anafClientId = options.anafClientId;
    auto running = std::make_unique<ModuleLocalServices>(std::move(serviceOptions));
    // Connected before they start, so the moment the seed is in is never missed.
    if (onReady) {
        QObject::connect(&running->services(), &tavrix::local_services::LocalServices::ready,
                         std::move(onReady));
    }
    QString startError;
    if (!running->services().start(&startError)) {
        if (error != nullptr)
            *error = startError;
        return nullptr;
    }
    return running.release();
}

// Checked here: the host calls it through this type.
static_assert(std::is_same_v<decltype(&tavrix_start_local_services), StartLocalServices>);
