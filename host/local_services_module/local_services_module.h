#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QUrl>

// The local services as the host runs them: from a library of their own in the data folder,
// loaded only when they start, so that the program's start does not load the HTTP server, SQL and
// cryptography libraries they need (nor does a run against a hosted project, ever).

/// What the host settles for them.
struct LocalServicesModuleOptions {
    QString dataDir;
    QString projectId;
    QString remoteConfigToken;
    QString remoteConfigProjectId;
    /// The OAuth client id that the stand-in for ANAF's authorisation page accepts.
    QString anafClientId;
};

/// Services that listen; they stop when deleted, on the thread the object belongs to.
class RunningLocalServices : public QObject {
public:
    using QObject::QObject;
    [[nodiscard]] virtual QUrl baseUrl() const = 0;
    [[nodiscard]] virtual QUrl backendUrl() const = 0;
};

/// Starts them and returns once they listen; `onReady` is called on their own thread once the
/// demo gym's seed is in. Null, with `error` set, when they cannot start.
using StartLocalServices = RunningLocalServices *(*)(const LocalServicesModuleOptions &options,
                                                     std::function<void()> onReady, QString *error);

/// The name the library exports `StartLocalServices` under.
inline constexpr char kStartLocalServicesName[] = "tavrix_start_local_services";
