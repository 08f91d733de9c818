#include "embedded_local_services.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include "local_services_module/local_services_module.h"
#include "tavrix/platform/kept_library.h"
#include "tavrix/platform/service_settings.h"

using namespace Qt::StringLiterals;
using tavrix::platform::ServiceSettings;
namespace settings = tavrix::platform::settings;

namespace {

Q_LOGGING_CATEGORY(lcLocalServices, "tavrix.host.EmbeddedLocalServices")

QString settingOr(tavrix::platform::SettingName name, const char *fallback) {
    const QString value = ServiceSettings::value(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

void exportSetting(tavrix::platform::SettingName name, const QString &value) {
    qputenv(name.environment, value.toUtf8());
}

/// The folder at `path`, readable by the user alone: the services keep password hashes, sessions
/// and members there. An older, more open one is narrowed.
bool makePrivateFolder(const QString &path) {
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QFileInfo::exists(path)) {
        // Private from the start, so no file of the services is ever in a folder others can
        // enter. When another program made it meanwhile, it is narrowed below all the same.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkdir(path, ownerOnly);
    }
    const QFileInfo folder(path);
    return folder.isDir() && QFile::setPermissions(path, ownerOnly) && folder.isWritable();
}

} // namespace

EmbeddedLocalServices::EmbeddedLocalServices(QString modulePath)
    : m_modulePath(std::move(modulePath)) {
}

EmbeddedLocalServices::~EmbeddedLocalServices() {
    if (m_starter.joinable())
        m_starter.join();
}

QString EmbeddedLocalServices::DataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"local_services"_s);
}

void EmbeddedLocalServices::BeginStartWhenNoHostedProject() {
    if (m_isStartBegun || !ServiceSettings::usesLocalServices())
        return;
    m_isStartBegun = true;
    m_started.start();
    QThread *const ownerThread = QThread::currentThread();
    m_starter = std::thread([this, ownerThread] {
        start();
        // Made here, owned and deleted by the thread that began the start.
        if (m_services)
            m_services->moveToThread(ownerThread);
        QMetaObject::invokeMethod(
            &m_context, [this] { finishStart(); }, Qt::QueuedConnection);
    });
}

QFuture<void> EmbeddedLocalServices::WhenStarted() {
    if (!m_isStartBegun)
        return QtFuture::makeReadyFuture();
    return m_started.future();
}

void EmbeddedLocalServices::finishStart() {
    if (!m_starter.joinable())
        return;
    m_starter.join();
    m_hasFinished = true;
    // Exported on this thread: nothing else writes the environment meanwhile.
    if (m_services)
        exportAddresses();
    else if (m_hasFolderFailed)
        exportSetting(settings::kLocalServicesFailedFolder, QDir::toNativeSeparators(DataFolder()));
    m_started.finish();
}

void EmbeddedLocalServices::start() {
    const QString dataFolder = DataFolder();
    if (!makePrivateFolder(dataFolder)) {
        qCCritical(lcLocalServices) << "Cannot create the local services' folder" << dataFolder;
        m_hasFolderFailed = true;
        return;
    }
    // Loaded here, off the thread that draws the first frames, and never unloaded: what it
    // registered with Qt (its seed's resources, the SQL driver it loaded) stays until the end.
    const auto module = tavrix::platform::resolveInKeptLibrary<StartLocalServices>(
        m_modulePath, kStartLocalServicesName);
    if (module.function == nullptr) {
        qCCritical(lcLocalServices).noquote() << "Cannot load the local services:" << module.error;
        return;
    }

    LocalServicesModuleOptions options;
    options.dataDir = dataFolder;
    // The application reads the same settings with the same fallbacks: both sides agree on the
    // project and on the remote configuration's token and project.
    options.projectId = QString::fromLatin1(settings::local_defaults::kProjectId);
    options.remoteConfigToken =
        settingOr(settings::kConfigFileToken, settings::local_defaults::kConfigFileToken);
    options.remoteConfigProjectId =
        settingOr(settings::kConfigFileProject, settings::local_defaults::kConfigFileProject);
    options.anafClientId =
        settingOr(settings::kAnafClientId, settings::local_defaults::kAnafClientId);

    QString error;
    std::unique_ptr<RunningLocalServices> services(module.function(
        options, [] { qCInfo(lcLocalServices) << "Local services ready"; }, &error));
    if (!services) {
        qCCritical(lcLocalServices).noquote() << "The local services did not start:" << error;
        return;
    }
    m_services = std::move(services);
    qCInfo(lcLocalServices).noquote()
        << "Local services listening on" << m_services->baseUrl().toString() << "with their data in"
        << dataFolder;
}

void EmbeddedLocalServices::exportAddresses() const {
    exportSetting(settings::kLocalServicesUrl, m_services->baseUrl().toString());
    // The backend lives under its own path there; a configured address still wins.
    if (!ServiceSettings::isSet(settings::kBackendUrl))
        exportSetting(settings::kBackendUrl, m_services->backendUrl().toString());
}
