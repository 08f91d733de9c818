#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/invoice_model.h"
#include "features/invoices/domain/send_invoice_to_spv_request.h"

/// The gym's connection to ANAF's e-invoice system. Failures end in each operation's neutral
/// value.
class AnafConnectionRepository {
public:
    virtual ~AnafConnectionRepository() = default;

    /// Whether the gym's certificate is connected; false on failure.
    virtual QCoro::Task<bool> isCertificateConnected(QString gymName) = 0;
    /// Records an authorisation request and opens ANAF's page in the browser; false on failure.
    virtual QCoro::Task<bool> authenticateCertificate(QString gymName) = 0;
    /// The invoice as the backend updated it after sending it to SPV, or nothing.
    virtual QCoro::Task<std::optional<InvoiceModel>>
    sendInvoiceToSpv(SendInvoiceToSpvRequest request) = 0;
};
