#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/errors/result.h"
#include "features/invoices/domain/invoice_entry.h"

/// The gym's invoices by month and their PDFs. Failures end in each operation's neutral value.
class InvoicesRepository {
public:
    virtual ~InvoicesRepository() = default;

    /// The ids of the gym's month documents; empty on failure.
    virtual QCoro::Task<QStringList> getMonthsWithInvoices(QString gymName) = 0;
    /// The month's invoices, newest first, none selected; empty on failure.
    virtual QCoro::Task<QList<InvoiceEntry>> fetchInvoicesByMonth(QString gymName,
                                                                  QString monthKey) = 0;
    /// Asks for a folder and saves one PDF there; false when cancelled or failed.
    virtual QCoro::Task<bool> downloadPdf(QString fileName, QString address) = 0;
    /// Asks for a folder and saves every selected invoice's PDF there; true when all were saved.
    virtual QCoro::Task<bool> downloadMultiplePdfs(QString series,
                                                   QList<SelectedInvoice> invoices) = 0;
    /// Fetches a PDF into a new file of `folder` for the preview; gives its path.
    virtual QCoro::Task<Result<QString>> fetchPdfToFolder(QString address, QString folder) = 0;
};
