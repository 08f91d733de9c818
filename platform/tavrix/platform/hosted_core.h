#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "tavrix/platform/platform_error.h"
#include "tavrix/platform/plugin.h"

namespace tavrix::platform {

/// The seven options of the hosted services' default application.
struct HostedAppOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;
    bool operator==(const HostedAppOptions &) const = default;
};

/// Where the services are reached: the production hosts, or the local services' address.
struct HostedServiceEndpoints {
    QUrl firestore;       ///< base of "/v1/projects/..."
    QUrl identityToolkit; ///< base of "/v1/accounts:..."
    QUrl secureToken;     ///< base of "/v1/token"
    bool operator==(const HostedServiceEndpoints &) const = default;
};

/// The hosted services' core plug-in: the default application the other plug-ins work for.
class HostedCore : public Plugin {
public:
    static constexpr const char *kPluginName = "firebase_core";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }

    /// Initialises the default application. Calling it again with the same options succeeds;
    /// different options fail with "duplicate-app".
    virtual QCoro::Task<Outcome<void>> initializeApp(HostedAppOptions options,
                                                     HostedServiceEndpoints endpoints) = 0;
    [[nodiscard]] virtual bool isInitialized() const = 0;
    [[nodiscard]] virtual HostedAppOptions options() const = 0;
    [[nodiscard]] virtual HostedServiceEndpoints endpoints() const = 0;
};

} // namespace tavrix::platform
