#pragma once

#include <QString>
#include <QUrl>

#include "tavrix/platform/hosted_core.h"
#include "tavrix/platform/service_settings.h"

/// The nine configuration values: seven options of the hosted services, the access token of the
/// remote configuration file and the OAuth client id of the e-invoice connection. None is built
/// into the program; each is a setting (see `tavrix::platform::ServiceSettings`), given either
/// plainly or in the encoded form that `TavrixObfuscator::decodeWithTavrix` reads.
struct TavrixConfigParams {
    QString apiKey;
    QString authDomain;
    QString projectId;
    QString storageBucket;
    QString messagingSenderId;
    QString appId;
    QString measurementId;
    QString configFileAccessToken;
    QString anafClientId;

    bool operator==(const TavrixConfigParams &) const = default;

    /// The configuration in effect for this run, read from the settings each time it is asked for.
    [[nodiscard]] static TavrixConfigParams production();

    /// One setting's value: the plain value when one is given, else the encoded form decoded
    /// (environment `<NAME>_ENCODED` with `<NAME>_KEY`, or file keys `<key>Encoded` with
    /// `<key>Key`), else `fallback`.
    [[nodiscard]] static QString setting(tavrix::platform::SettingName name,
                                         const QString &fallback = {});

    [[nodiscard]] tavrix::platform::HostedAppOptions hostedAppOptions() const;
};

/// Where the clients of this run send their requests: the hosted services, or the local
/// services when no hosted project is named.
struct TavrixServiceAddresses {
    /// True when every client points at the embedded local services.
    bool usesLocalServices = true;
    tavrix::platform::HostedServiceEndpoints hostedEndpoints;
    /// The backend's base address; endpoint paths are appended to it.
    QUrl backendBaseUrl;
    /// The full address of the remote configuration file.
    QUrl configFileUrl;

    bool operator==(const TavrixServiceAddresses &) const = default;

    [[nodiscard]] static TavrixServiceAddresses current();
};
