/*
 * Resolves each configuration value and service address of this run from the settings. Each value
 * is taken plainly, or else from an encoded form decoded with its key, or else from a fallback.
 * production() fills all nine values; its fallbacks are local defaults only when the local
 * services are in use, and empty otherwise. current() builds the endpoints and the
 * configuration-file address: either under one local base, or at fixed hosted endpoints with a
 * configured backend and file host. Nothing is cached, so each call reads the settings again.
 */
#include "core/tavrix_configuration_params/tavrix_config_params.h"

#include <QSettings>

#include "core/tavrix_configuration_params/tavrix_obfuscator.h"

using namespace Qt::StringLiterals;
using tavrix::platform::ServiceSettings;
namespace settings = tavrix::platform::settings;

namespace {

// The local services accept any non-empty key and serve the demo project.
const QString localApiKey = u"local-services-api-key"_s;
const QString localProjectId = QString::fromLatin1(settings::local_defaults::kProjectId);
const QString localConfigProject =
    QString::fromLatin1(settings::local_defaults::kConfigFileProject);
// Where the local services listen when the host did not say (it normally exports the address).
const QString localServicesFallback = u"http://127.0.0.1:8787"_s;

// A non-empty environment variable wins; an empty or unset one falls through to the INI settings
// file, where a missing key gives an empty string that callers treat as not given.
QString environmentOrFile(const QByteArray &environment, const QString &fileKey) {
    const QByteArray value = qgetenv(environment.constData());
    if (!value.isEmpty())
        return QString::fromUtf8(value);
    const QString path = ServiceSettings::settingsFilePath();
    return QSettings(path, QSettings::IniFormat).value(fileKey).toString();
}

// Strips every trailing slash, so that joined() can append paths that begin with '/' without
// doubling it: '…/backend//' ends as '…/backend'.
QUrl withoutTrailingSlash(QString address) {
    while (address.endsWith(u'/'))
        address.chop(1);
    return QUrl(address);
}

// Appends to the base's path instead of replacing it: a base whose path is /backend, joined with
// /x, gives /backend/x.
QUrl joined(const QUrl &base, const QString &path) {
    QUrl url = base;
    url.setPath(url.path() + path);
    return url;
}

} // namespace

QString TavrixConfigParams::setting(tavrix::platform::SettingName name, const QString &fallback) {
    const QString plain = ServiceSettings::value(name);
    if (!plain.isEmpty())
        return plain;

    const QByteArray environment(name.environment);
    const QString fileKey = QString::fromLatin1(name.fileKey);
    // Both names get their suffixes, so environment NAME pairs NAME_ENCODED with NAME_KEY, and
    // file key k pairs kEncoded with kKey; each half prefers the environment over the file on its
    // own.
    const QString encoded = environmentOrFile(environment + "_ENCODED", fileKey + u"Encoded"_s);
    if (!encoded.isEmpty()) {
        const QString key = environmentOrFile(environment + "_KEY", fileKey + u"Key"_s);
        // The key goes in as a single part; an empty key makes the decoder hand back the encoded
        // text unchanged, and that text is then the value.
        return TavrixObfuscator::instance().decodeWithTavrix(encoded, {key});
    }
    // Reached only when neither a plain value nor an encoded one is given.
    return fallback;
}

TavrixConfigParams TavrixConfigParams::production() {
    const bool local = ServiceSettings::usesLocalServices();
    // Outside local mode every fallback is empty, so an unset setting stays empty instead of
    // taking a local default.
    const auto localOr = [local](const QString &value) { return local ? value : QString(); };
    return {
        .apiKey = setting(settings::kApiKey, localOr(localApiKey)),
        .authDomain = setting(settings::kAuthDomain, localOr(u"127.0.0.1"_s)),
        .projectId = setting(settings::kProjectId, localOr(localProjectId)),
        .storageBucket = setting(settings::kStorageBucket, localOr(localProjectId + u".local"_s)),
        .messagingSenderId = setting(settings::kMessagingSenderId, localOr(u"0"_s)),
        .appId = setting(settings::kAppId, localOr(u"1:0:desktop:local"_s)),
        .measurementId = setting(settings::kMeasurementId),
        .configFileAccessToken =
            setting(settings::kConfigFileToken,
                    localOr(QString::fromLatin1(settings::local_defaults::kConfigFileToken))),
        .anafClientId =
            setting(settings::kAnafClientId,
                    localOr(QString::fromLatin1(settings::local_defaults::kAnafClientId))),
    };
}

// Copies the seven hosted options only; the configuration-file token and the e-invoice client id
// are left out.
tavrix::platform::HostedAppOptions TavrixConfigParams::hostedAppOptions() const {
    return {
        .apiKey = apiKey,
        .appId = appId,
        .messagingSenderId = messagingSenderId,
        .projectId = projectId,
        .authDomain = authDomain,
        .storageBucket = storageBucket,
        .measurementId = measurementId,
    };
}

TavrixServiceAddresses TavrixServiceAddresses::current() {
    TavrixServiceAddresses addresses;
    addresses.usesLocalServices = ServiceSettings::usesLocalServices();
    const QString configProject = TavrixConfigParams::setting(
        settings::kConfigFileProject, addresses.usesLocalServices ? localConfigProject : QString());
    const QString configPath = u"/api/v4/projects/"_s + configProject +
                               u"/repository/files/desktop-app-config-prod.json/raw"_s;

    if (addresses.usesLocalServices) {
        const QUrl local = withoutTrailingSlash(
            TavrixConfigParams::setting(settings::kLocalServicesUrl, localServicesFallback));
        // The first endpoint is the local base itself; the other two are that base plus a path
        // named after the hosted service's host.
        addresses.hostedEndpoints = {
            .firestore = local,
            .identityToolkit = joined(local, u"/identitytoolkit.googleapis.com"_s),
            .secureToken = joined(local, u"/securetoken.googleapis.com"_s),
        };
        // The local services answer the backend's routes under one base path.
        addresses.backendBaseUrl = withoutTrailingSlash(TavrixConfigParams::setting(
            settings::kBackendUrl, joined(local, u"/backend"_s).toString()));
        // The file host defaults to the local base, so in local mode the configuration address
        // gets a host even when none is set.
        const QUrl configHost = withoutTrailingSlash(
            TavrixConfigParams::setting(settings::kConfigFileHost, local.toString()));
        addresses.configFileUrl = joined(configHost, configPath);
        return addresses;
    }

    addresses.hostedEndpoints = {
        .firestore = QUrl(u"https://firestore.googleapis.com"_s),
        .identityToolkit = QUrl(u"https://identitytoolkit.googleapis.com"_s),
        .secureToken = QUrl(u"https://securetoken.googleapis.com"_s),
    };
    // No default here: an unset backend address leaves backendBaseUrl empty.
    addresses.backendBaseUrl =
        withoutTrailingSlash(TavrixConfigParams::setting(settings::kBackendUrl));
    const QString configHost = TavrixConfigParams::setting(settings::kConfigFileHost);
    // An empty host leaves configFileUrl empty, which getConfigFile reports as not found instead
    // of sending a request.
    addresses.configFileUrl =
        configHost.isEmpty() ? QUrl() : joined(withoutTrailingSlash(configHost), configPath);
    return addresses;
}
