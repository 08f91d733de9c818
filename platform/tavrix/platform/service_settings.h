#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace tavrix::platform {

/// One setting: the environment variable that gives it, and its key in the settings file.
struct SettingName {
    const char *environment;
    const char *fileKey;
};

/// The settings the host and the application share. No value is compiled in: each is read from
/// the environment, then from the settings file "tavrix.ini" (beside the program, else in the
/// user's configuration folder), and what is given nowhere takes the application's default.
namespace settings {

// The seven options of the hosted services' default application.
inline constexpr SettingName kApiKey{"TAVRIX_FIREBASE_API_KEY", "firebase/apiKey"};
inline constexpr SettingName kAuthDomain{"TAVRIX_FIREBASE_AUTH_DOMAIN", "firebase/authDomain"};
inline constexpr SettingName kProjectId{"TAVRIX_FIREBASE_PROJECT_ID", "firebase/projectId"};
inline constexpr SettingName kStorageBucket{"TAVRIX_FIREBASE_STORAGE_BUCKET",
                                            "firebase/storageBucket"};
inline constexpr SettingName kMessagingSenderId{"TAVRIX_FIREBASE_MESSAGING_SENDER_ID",
                                                "firebase/messagingSenderId"};
inline constexpr SettingName kAppId{"TAVRIX_FIREBASE_APP_ID", "firebase/appId"};
inline constexpr SettingName kMeasurementId{"TAVRIX_FIREBASE_MEASUREMENT_ID",
                                            "firebase/measurementId"};
/// The access token sent as "private-token" with the remote configuration request.
inline constexpr SettingName kConfigFileToken{"TAVRIX_CONFIG_FILE_TOKEN",
                                              "remoteConfig/privateToken"};
/// The OAuth client id of the e-invoice connection.
inline constexpr SettingName kAnafClientId{"TAVRIX_ANAF_CLIENT_ID", "anaf/clientId"};

/// The address of the backend's cloud functions (every endpoint path is relative to it).
inline constexpr SettingName kBackendUrl{"TAVRIX_BACKEND_URL", "backend/baseUrl"};
/// The source-hosting service that keeps the remote configuration file, and its project number.
inline constexpr SettingName kConfigFileHost{"TAVRIX_CONFIG_FILE_HOST", "remoteConfig/host"};
inline constexpr SettingName kConfigFileProject{"TAVRIX_CONFIG_FILE_PROJECT",
                                                "remoteConfig/projectId"};
/// The address of the embedded local services ("http://127.0.0.1:PORT"). The host exports it
/// after starting them in-process; every client then points at it.
inline constexpr SettingName kLocalServicesUrl{"TAVRIX_LOCAL_SERVICES_URL", "localServices/url"};
/// Exported by the host, instead of the address above, when the embedded local services could
/// not start because their data folder (the value) cannot be made or written.
inline constexpr SettingName kLocalServicesFailedFolder{"TAVRIX_LOCAL_SERVICES_FAILED_FOLDER",
                                                        "localServices/failedFolder"};
/// The publisher an update installer's code signature must name.
inline constexpr SettingName kUpdatePublisher{"TAVRIX_UPDATE_PUBLISHER", "update/publisher"};
/// The folder the cash-register bridge reads its receipt files from. On Windows it defaults to
/// the bridge's own folder; elsewhere to "Tavrix Admin/Bonuri" in the user's documents folder.
inline constexpr SettingName kReceiptFolder{"TAVRIX_RECEIPT_FOLDER", "cashRegister/receiptFolder"};

/// What the application and the local services that the host starts agree on when no hosted
/// project is named: the demo project and the remote configuration's token and project number.
/// Loopback stand-in values, not secrets; a setting of the same name still wins.
namespace local_defaults {
inline constexpr const char *kProjectId = "demo-tavrix";
inline constexpr const char *kConfigFileToken = "local-token";
inline constexpr const char *kConfigFileProject = "1";
/// The OAuth client id that the local stand-in for ANAF's authorisation page accepts.
inline constexpr const char *kAnafClientId = "local-anaf-client";
} // namespace local_defaults

} // namespace settings

/// Reads the shared settings in their order of precedence.
class ServiceSettings {
public:
    static constexpr const char *kFileName = "tavrix.ini";

    /// The settings file in use: "tavrix.ini" beside the program when it exists, else the one in
    /// the user's configuration folder (which need not exist).
    [[nodiscard]] static QString settingsFilePath() {
        if (QCoreApplication::instance() != nullptr) {
            const QString beside = QDir(QCoreApplication::applicationDirPath())
                                       .filePath(QString::fromLatin1(kFileName));
            if (QFileInfo::exists(beside))
                return beside;
        }
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("tavrix/") + QString::fromLatin1(kFileName));
    }

    /// The value from the environment, else from the settings file; empty when neither has one.
    [[nodiscard]] static QString value(SettingName name) {
        const QByteArray fromEnvironment = qgetenv(name.environment);
        if (!fromEnvironment.isEmpty())
            return QString::fromUtf8(fromEnvironment);
        return fileValue(name);
    }

    /// Whether the environment or the settings file gives the setting a non-empty value.
    [[nodiscard]] static bool isSet(SettingName name) { return !value(name).isEmpty(); }

    /// The value of the settings file alone.
    [[nodiscard]] static QString fileValue(SettingName name) {
        const QString path = settingsFilePath();
        if (!QFileInfo::exists(path))
            return {};
        const QSettings file(path, QSettings::IniFormat);
        return file.value(QString::fromLatin1(name.fileKey)).toString();
    }

    /// True when no hosted project is named: the host then starts the local services in-process
    /// and exports their address as `settings::kLocalServicesUrl`.
    [[nodiscard]] static bool usesLocalServices() { return !isSet(settings::kProjectId); }
};

} // namespace tavrix::platform
