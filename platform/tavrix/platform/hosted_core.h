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

    /// The hosted services' own addresses.
    [[nodiscard]] static HostedServiceEndpoints production() {
        return {QUrl(QStringLiteral("https://firestore.googleapis.com")),
                QUrl(QStringLiteral("https://identitytoolkit.googleapis.com")),
                QUrl(QStringLiteral("https://securetoken.googleapis.com"))};
    }
    /// A stand-in serving every service under one origin ("http://127.0.0.1:PORT"), with the
    /// authentication hosts as the first path segment, as the services' local emulators do.
    [[nodiscard]] static HostedServiceEndpoints underOneOrigin(const QUrl &origin) {
        auto under = [&origin](const QString &host) {
            QUrl url = origin;
            QString path = url.path();
            if (path.endsWith(QLatin1Char('/')))
                path.chop(1);
            url.setPath(path + QLatin1Char('/') + host);
            return url;
        };
        return {origin, under(QStringLiteral("identitytoolkit.googleapis.com")),
                under(QStringLiteral("securetoken.googleapis.com"))};
    }
};

/// The hosted services' core plug-in: the default application the other plug-ins work for.
class HostedCore : public Plugin {
public:
    static constexpr const char *kPluginName = "firebase_core";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }

    /// Initialises the default application. Calling it again with the same options succeeds;
    /// different options fail with "duplicate-app". An endpoint left empty is taken from the
    /// settings ("firebase_core/firestoreUrl", "firebase_core/identityToolkitUrl",
    /// "firebase_core/secureTokenUrl"), else from the production hosts.
    virtual QCoro::Task<Outcome<void>> initializeApp(HostedAppOptions options,
                                                     HostedServiceEndpoints endpoints) = 0;
    [[nodiscard]] virtual bool isInitialized() const = 0;
    [[nodiscard]] virtual HostedAppOptions options() const = 0;
    [[nodiscard]] virtual HostedServiceEndpoints endpoints() const = 0;
};

} // namespace tavrix::platform
