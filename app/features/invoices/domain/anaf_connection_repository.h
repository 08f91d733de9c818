#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/invoice_model.h"
#include "core/errors/result.h"
#include "features/invoices/domain/send_invoice_to_spv_request.h"

/// The gym's connection to ANAF's e-invoice system.
class AnafConnectionRepository {
public:
    virtual ~AnafConnectionRepository() = default;

    /// Whether the gym's certificate is connected.
    virtual QCoro::Task<Result<bool>> isCertificateConnected(QString gymName) = 0;
    /// Records an authorisation request and opens ANAF's page in the browser.
    virtual QCoro::Task<Result<>> authenticateCertificate(QString gymName) = 0;
    /// The invoice as the backend updated it after sending it to SPV.
    virtual QCoro::Task<Result<InvoiceModel>> sendInvoiceToSpv(SendInvoiceToSpvRequest request) = 0;
};
