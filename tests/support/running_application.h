#pragma once

#include <QFuture>

#include <memory>

#include <QObject>

#include "local_services_fixture.h"
#include "qml_test_engine.h"
#include "tavrix/platform/plugin_registry.h"

/// The whole application as the host runs it: local services of the demo project started for the
/// test with the environment pointing at them, the host's plug-ins, the entry point and the root
/// view in an offscreen window.
class RunningApplication {
public:
    RunningApplication();
    ~RunningApplication();
    RunningApplication(const RunningApplication &) = delete;
    RunningApplication &operator=(const RunningApplication &) = delete;

    [[nodiscard]] LocalServicesFixture &services() { return *m_services; }
    /// Runs the entry point and shows its root view at the given size; null when either fails.
    QObject *start(int width = 1280, int height = 720, QFuture<void> settingsReady = {});
    /// Ends the application and its plug-ins; the services keep running.
    void stop();
    /// Between `start` and `stop`; `qml` only then.
    [[nodiscard]] bool isRunning() const { return m_qml != nullptr; }
    [[nodiscard]] QmlTestEngine &qml() { return *m_qml; }

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<tavrix::platform::PluginRegistry> m_plugins;
    std::unique_ptr<QmlTestEngine> m_qml;
};
