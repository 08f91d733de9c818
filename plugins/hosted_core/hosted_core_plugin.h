#pragma once

#include "tavrix/platform/hosted_core.h"

namespace tavrix::plugins {

/// Holds the default application: its options and the service addresses the other plug-ins use.
class HostedCorePlugin final : public platform::HostedCore {
public:
    QCoro::Task<platform::Outcome<void>>
    initializeApp(platform::HostedAppOptions options,
                  platform::HostedServiceEndpoints endpoints) override;
    [[nodiscard]] bool isInitialized() const override { return m_initialized; }
    [[nodiscard]] platform::HostedAppOptions options() const override { return m_options; }
    [[nodiscard]] platform::HostedServiceEndpoints endpoints() const override {
        return m_endpoints;
    }

    /// Fills the endpoints left empty from the settings, then from the production hosts.
    [[nodiscard]] static platform::HostedServiceEndpoints
    completeEndpoints(platform::HostedServiceEndpoints endpoints);

private:
    bool m_initialized = false;
    platform::HostedAppOptions m_options;
    platform::HostedServiceEndpoints m_endpoints;
};

} // namespace tavrix::plugins
