#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "core/common_models/invoice_model.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/invoices/domain/send_invoice_to_spv_request.h"
#include "tavrix/platform/service_settings.h"

namespace tavrix::platform {
class DocumentDatabase;
}
class Clock;
class TavrixHttpClient;
class WebLauncher;

/// The gym's connection to ANAF's e-invoice system: whether the gym's certificate is connected,
/// the start of its authorisation in the system browser, and the sending of an invoice to SPV
/// through the backend. Failures are logged here and end in the neutral value of each operation.
class AnafConnectionDatasource : public LoggerMixin {
public:
    /// ANAF's certificate-login host (the local services stand in for it when they run).
    static constexpr tavrix::platform::SettingName kAnafLoginUrl{"TAVRIX_ANAF_LOGIN_URL",
                                                                 "anaf/loginUrl"};
    static constexpr QStringView kAuthorizePath = u"/anaf-oauth2/v1/authorize";
    static constexpr QStringView kRedirectPath = u"/gym/v1/tavrix/anaf-oauth";
    static constexpr QStringView kSendToSpvPath = u"/gym/v1/tavrix/send-invoice-to-spv";
    static constexpr QStringView kAnafRequestsCollection = u"anaf-requests";

    /// Where the authorisation goes and with which client id.
    struct Endpoints {
        QUrl authorizeEndpoint;
        QUrl redirectAddress;
        QString clientId;
    };
    /// Read once, at the first authorisation: the settings are final by then.
    using EndpointsSource = std::function<Endpoints()>;

    /// The endpoints of this run: the login host setting (else ANAF's own, or the local services
    /// when they run), the backend's base address and the configured client id.
    [[nodiscard]] static Endpoints configuredEndpoints();

    /// `database` may be null (no plug-in registered): the certificate then reads as not
    /// connected and no authorisation starts.
    AnafConnectionDatasource(tavrix::platform::DocumentDatabase *database,
                             TavrixHttpClient &backend, WebLauncher &launcher, const Clock &clock,
                             EndpointsSource endpoints = configuredEndpoints);

    /// The authorisation address: the endpoint with, in this order, client_id, redirect_uri,
    /// response_type "code", token_content_type "jwt" and state, each value percent-encoded as
    /// a query component (everything but letters, digits and "-._~").
    [[nodiscard]] static QUrl buildAuthorizeUri(const QUrl &endpoint, const QString &clientId,
                                                const QUrl &redirectAddress, const QString &state);

    /// Whether gyms/<gym>/anaf/authorization exists.
    QCoro::Task<Result<bool>> isCertificateConnected(QString gymName);

    /// Records a new request in anaf-requests/<id> and asks the browser to open the
    /// authorisation address with that id as state. An error when the request could not be
    /// recorded or the address not handed to the browser.
    QCoro::Task<Result<>> authenticateCertificate(QString gymName);

    /// Asks the backend to send the invoice to SPV; the updated invoice from the reply's "data".
    /// A reply without it is `NotFound`.
    QCoro::Task<Result<InvoiceModel>> sendInvoiceToSpv(SendInvoiceToSpvRequest request);

private:
    tavrix::platform::DocumentDatabase *m_database;
    TavrixHttpClient &m_backend;
    WebLauncher &m_launcher;
    const Clock &m_clock;
    EndpointsSource m_endpointsSource;
    std::optional<Endpoints> m_endpoints;
};
