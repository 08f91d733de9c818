#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/errors/result.h"
#include "features/invoices/domain/invoice_entry.h"

/// The gym's invoices by month and their PDFs.
class InvoicesRepository {
public:
    virtual ~InvoicesRepository() = default;

    /// The ids of the gym's month documents.
    virtual QCoro::Task<Result<QStringList>> getMonthsWithInvoices(QString gymName) = 0;
    /// The month's invoices, newest first, none selected.
    virtual QCoro::Task<Result<QList<InvoiceEntry>>> fetchInvoicesByMonth(QString gymName,
                                                                          QString monthKey) = 0;
    /// Asks for a folder and saves one PDF there; `Cancelled` when no folder was picked.
    virtual QCoro::Task<Result<>> downloadPdf(QString fileName, QString address) = 0;
    /// Asks for a folder and saves every selected invoice's PDF there; success when all were
    /// saved.
    virtual QCoro::Task<Result<>> downloadMultiplePdfs(QString series,
                                                       QList<SelectedInvoice> invoices) = 0;
    /// Fetches a PDF into a new file of `folder` for the preview; gives its path.
    virtual QCoro::Task<Result<QString>> fetchPdfToFolder(QString address, QString folder) = 0;
};
