/*
 * Checks and holds the default application's options and service addresses, which the other
 * plug-ins read through the accessors. initializeApp first requires an API key, an app id and a
 * project id. It then fills any empty address through completeEndpoints: the caller's value first,
 * then a QSettings key, then the production address. Each address must be an http or https URL
 * with a host, and only then is the state stored. A later call with equal options and addresses
 * succeeds again, while different ones give "duplicate-app".
 */
#include "hosted_core_plugin.h"

#include <QLoggingCategory>
#include <QSettings>

#include "firebase_core_plugin.h"

using namespace Qt::StringLiterals;

namespace tavrix::plugins {

namespace {
Q_LOGGING_CATEGORY(lcCore, "tavrix.plugins.HostedCorePlugin")

bool isUsableServiceUrl(const QUrl &url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"https"_s || url.scheme() == u"http"_s);
}
} // namespace

platform::HostedServiceEndpoints
HostedCorePlugin::completeEndpoints(platform::HostedServiceEndpoints endpoints) {
    const QSettings settings;
    const auto production = platform::HostedServiceEndpoints::production();
    // Only empty addresses are filled, so a caller's non-empty address wins over the settings even
    // if it is unusable; initializeApp then rejects it.
    auto complete = [&settings](QUrl &url, const QString &key, const QUrl &fallback) {
        if (!url.isEmpty())
            return;
        // A missing or empty setting gives an empty QUrl, which falls back to the production
        // address.
        const QUrl configured(settings.value(key).toString());
        url = configured.isEmpty() ? fallback : configured;
    };
    complete(endpoints.firestore, u"firebase_core/firestoreUrl"_s, production.firestore);
    complete(endpoints.identityToolkit, u"firebase_core/identityToolkitUrl"_s,
             production.identityToolkit);
    complete(endpoints.secureToken, u"firebase_core/secureTokenUrl"_s, production.secureToken);
    return endpoints;
}

QCoro::Task<platform::Outcome<void>>
HostedCorePlugin::initializeApp(platform::HostedAppOptions options,
                                platform::HostedServiceEndpoints endpoints) {
    if (options.apiKey.isEmpty() || options.appId.isEmpty() || options.projectId.isEmpty()) {
        co_return platform::PlatformError{
            u"invalid-argument"_s, u"The options need an API key, an app id and a project id"_s, 0};
    }
    // Completion runs before validation, so an unusable address in the settings fails the call
    // too.
    endpoints = completeEndpoints(std::move(endpoints));
    for (const QUrl &url :
         {endpoints.firestore, endpoints.identityToolkit, endpoints.secureToken}) {
        if (!isUsableServiceUrl(url)) {
            co_return platform::PlatformError{
                u"invalid-argument"_s, u"Not a usable service address: %1"_s.arg(url.toString()),
                0};
        }
    }
    // The comparison uses the completed addresses, so a repeat call with empty endpoints matches a
    // first call filled from the same settings.
    if (m_initialized) {
        if (m_options == options && m_endpoints == endpoints)
            co_return platform::Outcome<void>{};
        co_return platform::PlatformError{
            u"duplicate-app"_s, u"The default application exists with other options"_s, 0};
    }
    // State is written only after every check passed, so a failed call leaves an earlier
    // application untouched.
    m_options = std::move(options);
    m_endpoints = std::move(endpoints);
    m_initialized = true;
    qCInfo(lcCore) << "Default application of project" << m_options.projectId << "uses"
                   << m_endpoints.firestore.toString();
    co_return platform::Outcome<void>{};
}

} // namespace tavrix::plugins

void FirebaseCorePluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(std::make_unique<tavrix::plugins::HostedCorePlugin>());
}
