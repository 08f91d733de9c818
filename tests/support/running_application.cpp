/*
 * Starts local services for the demo project when constructed and points the environment at them.
 * `start` then registers fresh plug-ins, runs the entry point over a new QML test engine and shows
 * its root view. `stop` tears the engine, the application and the plug-ins down, and the services
 * live until destruction.
 */
#include "running_application.h"

#include "composition/app_main.h"
#include "plugin_registration.h"
#include "tavrix/platform/app_entry.h"
#include "tavrix/platform/service_settings.h"

using namespace tavrix::platform;

RunningApplication::RunningApplication() {
    LocalServicesFixture::Options options;
    options.remoteConfigToken = QString::fromLatin1(settings::local_defaults::kConfigFileToken);
    options.projectId = QString::fromLatin1(settings::local_defaults::kProjectId);
    m_services = std::make_unique<LocalServicesFixture>(options);
    // Cleared so a project id in the caller's environment cannot reach the application; the
    // services' address is set in its place.
    qunsetenv(settings::kProjectId.environment);
    qputenv(settings::kLocalServicesUrl.environment, m_services->baseUrl().toEncoded());
}

RunningApplication::~RunningApplication() {
    stop();
    qunsetenv(settings::kLocalServicesUrl.environment);
}

QObject *RunningApplication::start(int width, int height, QFuture<void> settingsReady) {
    m_plugins = std::make_unique<PluginRegistry>();
    RegisterAllPlugins(*m_plugins);
    m_qml = std::make_unique<QmlTestEngine>();
    AppEntryArguments arguments;
    arguments.plugins = m_plugins.get();
    arguments.engine = &m_qml->engine();
    arguments.settingsReady = std::move(settingsReady);
    // On failure `m_qml` is already set, so `isRunning` reports true and `stop` still tears down
    // the engine and the plug-ins.
    if (!tavrix_app_main(&arguments))
        return nullptr;
    return m_qml->show(arguments.rootView, {}, width, height);
}

void RunningApplication::stop() {
    // Guarded by `m_qml`, so the destructor's call after an explicit `stop` does nothing.
    if (!m_qml)
        return;
    m_qml.reset();
    tavrix_app_exit();
    m_plugins.reset();
}
