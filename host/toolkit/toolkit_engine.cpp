#include "toolkit_engine.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcEngine, "tavrix.host.ToolkitEngine")

const QString qtQuickImportFile = u"qrc:/tavrix_desktop/QtQuickImport.qml"_s;
} // namespace

std::unique_ptr<ToolkitEngine> ToolkitEngine::Create(const ProjectDescriptor &project) {
    const QString path = ProjectDescriptor::resolve(project.applicationLibraryPath);
    if (!QFileInfo(path).isFile()) {
        qCCritical(lcEngine) << "No application library at" << path;
        return nullptr;
    }
    auto library = std::make_unique<QLibrary>(path);
    // The application's QML types stay registered with Qt until the process ends, so the library
    // must never be unloaded behind them.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        qCCritical(lcEngine) << "Cannot load the application library:" << library->errorString();
        return nullptr;
    }
    const QByteArray entryName = project.entrypoint.empty()
                                     ? QByteArray(tavrix::platform::kAppEntryPointName)
                                     : QByteArray::fromStdString(project.entrypoint);
    auto entry =
        reinterpret_cast<tavrix::platform::AppEntryPoint>(library->resolve(entryName.constData()));
    if (entry == nullptr) {
        qCCritical(lcEngine) << "The application library has no entry point" << entryName;
        return nullptr;
    }
    auto exit = reinterpret_cast<tavrix::platform::AppExitPoint>(
        library->resolve(tavrix::platform::kAppExitPointName));
    return std::unique_ptr<ToolkitEngine>(
        new ToolkitEngine(std::move(library), entry, exit, project.entrypointArguments));
}

ToolkitEngine::ToolkitEngine(std::unique_ptr<QLibrary> library,
                             tavrix::platform::AppEntryPoint entry,
                             tavrix::platform::AppExitPoint exit,
                             std::vector<std::string> arguments)
    : m_library(std::move(library))
    , m_entry(entry)
    , m_exit(exit)
    , m_arguments(std::move(arguments))
    , m_plugins(std::make_unique<tavrix::platform::PluginRegistry>())
    , m_qmlEngine(std::make_unique<QQmlEngine>()) {
    // The Qt Quick import is read on the engine's loader thread from now on, while the window is
    // made and shown and the application starts: the root view imports it and, loaded at once
    // when shown, would otherwise wait for all of it. The component goes once it is read.
    auto *qtQuickImport = new QQmlComponent(m_qmlEngine.get(), QUrl(qtQuickImportFile),
                                            QQmlComponent::Asynchronous, m_qmlEngine.get());
    const auto release = [qtQuickImport](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading)
            return;
        if (status == QQmlComponent::Error)
            qCWarning(lcEngine).noquote()
                << "Qt Quick could not be read ahead:" << qtQuickImport->errorString();
        qtQuickImport->deleteLater();
    };
    if (qtQuickImport->isLoading())
        connect(qtQuickImport, &QQmlComponent::statusChanged, qtQuickImport, release);
    else
        release(qtQuickImport->status());
}

ToolkitEngine::~ToolkitEngine() {
    // The application lets go of its run time while the QML engine and the plug-ins it used are
    // still there; then the engine, then the plug-ins.
    if (m_status == Status::Running && m_exit != nullptr)
        m_exit();
    m_qmlEngine.reset();
    m_plugins.reset();
}

void ToolkitEngine::Run() {
    if (m_status != Status::Loaded || m_isStartScheduled)
        return;
    m_isStartScheduled = true;
    QTimer::singleShot(0, this, &ToolkitEngine::startApplication);
}

void ToolkitEngine::startApplication() {
    tavrix::platform::AppEntryArguments arguments;
    for (const std::string &argument : m_arguments)
        arguments.arguments.append(QString::fromStdString(argument));
    arguments.plugins = m_plugins.get();
    arguments.engine = m_qmlEngine.get();
    arguments.settingsReady = m_settingsReady;
    if (!m_entry(&arguments)) {
        qCCritical(lcEngine) << "The application's entry point refused to start";
        m_status = Status::Failed;
        Q_EMIT applicationFailed();
        return;
    }
    m_status = Status::Running;
    m_rootView = arguments.rootView;
    Q_EMIT applicationStarted(m_rootView);
}

void ToolkitEngine::ReloadSystemFonts() {
    ++m_systemFontReloadCount;
    Q_EMIT systemFontsReloaded();
}

void ToolkitEngine::RegisterTopLevelWindowEventDelegate(TopLevelWindowEventDelegate delegate) {
    if (delegate)
        m_delegates.push_back(std::move(delegate));
}

std::optional<bool> ToolkitEngine::ProcessTopLevelWindowEvent(QEvent *event) {
    for (const auto &delegate : m_delegates) {
        if (const auto result = delegate(event))
            return result;
    }
    return std::nullopt;
}
