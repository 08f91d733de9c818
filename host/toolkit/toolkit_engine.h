#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFuture>
#include <QLibrary>
#include <QObject>
#include <QUrl>

#include "project_descriptor.h"
#include "tavrix/platform/app_entry.h"
#include "tavrix/platform/plugin_registry.h"

class QEvent;
class QQmlEngine;

/// The engine: runs the application library of a project. It loads the library, hands the
/// application's entry point the arguments, the plug-in registry and a QML engine, and owns
/// everything the application runs on until it is destroyed.
class ToolkitEngine : public QObject {
    Q_OBJECT

public:
    enum class Status { Loaded, Running, Failed };
    Q_ENUM(Status)

    /// Something that sees the top-level window's events before the window does; a value ends
    /// the event's handling with that result.
    using TopLevelWindowEventDelegate = std::function<std::optional<bool>(QEvent *)>;

    /// The engine for `project`; null when the application library or its entry point is missing.
    [[nodiscard]] static std::unique_ptr<ToolkitEngine> Create(const ProjectDescriptor &project);
    ~ToolkitEngine() override;

    /// Starts the application on the next turn of the event loop, so that the plug-ins
    /// registered right after the engine was created are there when the entry point runs.
    void Run();
    /// Handed to the application as the moment its settings are final; until set, they are.
    void SetSettingsReady(QFuture<void> settingsReady) {
        m_settingsReady = std::move(settingsReady);
    }

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] QQmlEngine *qmlEngine() const { return m_qmlEngine.get(); }
    /// The registry the plug-ins are registered with, handed to the application.
    [[nodiscard]] tavrix::platform::PluginRegistry &pluginRegistry() { return *m_plugins; }
    /// The view the application asked for; empty until it is running.
    [[nodiscard]] QUrl rootView() const { return m_rootView; }

    /// The system's font list changed: the application's texts are laid out again with it.
    void ReloadSystemFonts();
    [[nodiscard]] int systemFontReloadCount() const { return m_systemFontReloadCount; }

    void RegisterTopLevelWindowEventDelegate(TopLevelWindowEventDelegate delegate);
    [[nodiscard]] std::optional<bool> ProcessTopLevelWindowEvent(QEvent *event);

Q_SIGNALS:
    void applicationStarted(const QUrl &rootView);
    /// The entry point refused to start; the application shows nothing.
    void applicationFailed();
    void systemFontsReloaded();

private:
    ToolkitEngine(std::unique_ptr<QLibrary> library, tavrix::platform::AppEntryPoint entry,
                  tavrix::platform::AppExitPoint exit, std::vector<std::string> arguments);
    void startApplication();

    std::unique_ptr<QLibrary> m_library;
    tavrix::platform::AppEntryPoint m_entry = nullptr;
    tavrix::platform::AppExitPoint m_exit = nullptr;
    std::vector<std::string> m_arguments;
    std::unique_ptr<tavrix::platform::PluginRegistry> m_plugins;
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::vector<TopLevelWindowEventDelegate> m_delegates;
    QFuture<void> m_settingsReady;
    QUrl m_rootView;
    Status m_status = Status::Loaded;
    bool m_isStartScheduled = false;
    int m_systemFontReloadCount = 0;
};
