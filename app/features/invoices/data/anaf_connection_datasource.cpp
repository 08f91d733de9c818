/*
 * Handles a gym's connection to ANAF's e-invoice system. It reads whether the gym's authorisation
 * document exists, records an authorisation request and opens ANAF's authorise page in the browser
 * with that request's id as state, and posts invoices to the backend for SPV. Endpoints are
 * computed once, at the first authorisation, through the injected source and are cached in
 * m_endpoints. Each failure is logged and returned as an AppError, with platform errors converted
 * by AppError::fromPlatform.
 */
#include "features/invoices/data/anaf_connection_datasource.h"

#include <QJsonObject>
#include <QUuid>

#include "core/common_datasources/web_launcher.h"
#include "core/dates/clock.h"
#include "core/environment_manager/environment_manager.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/tavrix_configuration_params/tavrix_config_params.h"
#include "features/invoices/domain/anaf_auth_request_model.h"
#include "tavrix/platform/document_database.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcAnafConnectionDatasource, "tavrix.invoices.AnafConnectionDatasource")

namespace {

// ANAF's certificate login, where gyms authorise the e-invoice connection.
const QString anafLoginHost = u"https://logincert.anaf.ro"_s;

// Joins a base address and an absolute path with one slash between them, because trailing slashes
// of the base's path are dropped first. A base path "/api/" and "/gym/v1/tavrix/anaf-oauth" give
// "/api/gym/v1/tavrix/anaf-oauth", and an empty base path gives the path alone.
QUrl withPath(QUrl base, QStringView path) {
    QString joined = base.path();
    while (joined.endsWith(u'/'))
        joined.chop(1);
    base.setPath(joined + path);
    return base;
}

} // namespace

AnafConnectionDatasource::Endpoints AnafConnectionDatasource::configuredEndpoints() {
    const TavrixServiceAddresses addresses = TavrixServiceAddresses::current();
    // The local services stand in for ANAF's page when they stand in for everything else.
    const QString fallback = addresses.usesLocalServices
                                 ? addresses.hostedEndpoints.firestore.toString()
                                 : anafLoginHost;
    // The setting is trimmed so that stray whitespace does not spoil the address. The client id
    // comes from the production parameters whichever host is used.
    const QUrl login(TavrixConfigParams::setting(kAnafLoginUrl, fallback).trimmed());
    return {
        .authorizeEndpoint = withPath(login, kAuthorizePath),
        .redirectAddress = withPath(addresses.backendBaseUrl, kRedirectPath),
        .clientId = TavrixConfigParams::production().anafClientId,
    };
}

AnafConnectionDatasource::AnafConnectionDatasource(DocumentDatabase *database,
                                                   TavrixHttpClient &backend, WebLauncher &launcher,
                                                   const Clock &clock, EndpointsSource endpoints)
    : LoggerMixin(lcAnafConnectionDatasource())
    , m_database(database)
    , m_backend(backend)
    , m_launcher(launcher)
    , m_clock(clock)
    , m_endpointsSource(std::move(endpoints)) {
}

QUrl AnafConnectionDatasource::buildAuthorizeUri(const QUrl &endpoint, const QString &clientId,
                                                 const QUrl &redirectAddress,
                                                 const QString &state) {
    const auto parameter = [](const char *name, const QString &value) -> QByteArray {
        return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    };
    const QByteArray query =
        parameter("client_id", clientId) + '&' +
        parameter("redirect_uri", redirectAddress.toString(QUrl::FullyEncoded)) + '&' +
        parameter("response_type", u"code"_s) + '&' + parameter("token_content_type", u"jwt"_s) +
        '&' + parameter("state", state);
    QUrl address = endpoint;
    // StrictMode keeps the already encoded query text as given, instead of decoding or re-encoding
    // it.
    address.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return address;
}

QCoro::Task<Result<bool>> AnafConnectionDatasource::isCertificateConnected(QString gymName) {
    const auto gym = EnvironmentManager::gymDocument(gymName);
    // A missing database and a name with no gym document both end here; the returned error tells
    // the two apart.
    if (m_database == nullptr || !gym) {
        showLogsError(u"Error trying to get linked certificate to gym "_s + gymName +
                      u": no gym document"_s);
        co_return m_database == nullptr ? AppError::noDocumentDatabase()
                                        : AppError::notFound(u"no gym document"_s);
    }
    const Outcome<DocumentSnapshot> read =
        co_await m_database->get(*gym + u"/anaf/authorization"_s);
    if (!read) {
        showLogsError(u"Error trying to get linked certificate to gym "_s + gymName + u": "_s +
                      read.error().message);
        co_return AppError::fromPlatform(read.error());
    }
    // Only the document's existence counts; its fields are not read.
    co_return read.value().exists;
}

QCoro::Task<Result<>> AnafConnectionDatasource::authenticateCertificate(QString gymName) {
    // The endpoint source runs on the first call only; later calls reuse the cached endpoints.
    if (!m_endpoints)
        m_endpoints = m_endpointsSource();
    const Endpoints endpoints = *m_endpoints;
    AnafAuthRequestModel request;
    // The same id names the request document and is sent as the state parameter of the authorise
    // address.
    request.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.requestTime = m_clock.now().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    request.gymName = gymName;
    request.isDevelopment = false;
    const auto path =
        EnvironmentManager::documentPath(kAnafRequestsCollection.toString(), request.id);
    if (m_database == nullptr || !path) {
        showLogsError(u"Error to authorize ANAF certificate: no document database"_s);
        co_return AppError::noDocumentDatabase();
    }
    // The request is written before the browser opens, so a failed write never sends the user to
    // ANAF. Merge keeps any fields already present in a document at that path.
    const Outcome<void> written =
        co_await m_database->set(*path, request.toDocument(), SetOptions{.merge = true});
    if (!written) {
        showLogsError(u"Error to authorize ANAF certificate "_s + written.error().message);
        co_return AppError::fromPlatform(written.error());
    }
    const QUrl address = buildAuthorizeUri(endpoints.authorizeEndpoint, endpoints.clientId,
                                           endpoints.redirectAddress, request.id);
    const Result<void> opened =
        co_await m_launcher.launchWebPageWithUrl(address.toString(QUrl::FullyEncoded));
    if (!opened) {
        showLogsError(u"Error to authorize ANAF certificate "_s + opened.error().message);
        co_return opened.error();
    }
    co_return {};
}

QCoro::Task<Result<InvoiceModel>>
AnafConnectionDatasource::sendInvoiceToSpv(SendInvoiceToSpvRequest request) {
    const Result<HttpResponse> reply =
        co_await m_backend.post(kSendToSpvPath.toString(), request.toJson());
    if (!reply) {
        showLogsError(u"Error to send invoice to SPV "_s + reply.error().message);
        co_return reply.error();
    }
    // Transport and status failures come through the reply's error unchanged; from here on the
    // body itself is checked.
    if (!reply.value().data.isObject()) {
        showLogsError(u"Error to send invoice to SPV: the reply is not a JSON object"_s);
        co_return AppError::badData(u"the reply is not a JSON object"_s);
    }
    const QJsonValue data = reply.value().data.toObject().value(u"data"_s);
    // A missing or null "data" is NotFound and, unlike the malformed cases around it, is not
    // logged.
    if (data.isUndefined() || data.isNull())
        co_return AppError::notFound(u"the reply carries no invoice"_s);
    if (!data.isObject()) {
        showLogsError(u"Error to send invoice to SPV: \"data\" is not an invoice"_s);
        co_return AppError::badData(u"\"data\" is not an invoice"_s);
    }
    Result<InvoiceModel> invoice = InvoiceModel::fromJson(data.toObject());
    if (!invoice) {
        showLogsError(u"Error to send invoice to SPV "_s + invoice.error().message);
        co_return invoice.error();
    }
    co_return std::move(invoice).value();
}
