#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/invoices/domain/invoice_entry.h"

namespace tavrix::platform {
class DocumentDatabase;
}
class FolderPicker;
class InvoicePdfClient;

/// The gym's invoices: the month documents of gyms/<gym>/invoices, the invoices of one month,
/// and their PDFs fetched over plain HTTP and saved into a folder the user picks. Failures are
/// logged here and given to the caller as errors.
class InvoicesDatasource : public LoggerMixin {
public:
    /// `database` may be null (no plug-in registered): every read then finds nothing.
    InvoicesDatasource(tavrix::platform::DocumentDatabase *database, FolderPicker &folderPicker,
                       InvoicePdfClient &pdfClient);

    /// The ids of the gym's month documents, in the order the database gives them.
    QCoro::Task<Result<QStringList>> getMonthsWithInvoices(QString gymName);

    /// The month's invoices, newest first (undated last), none selected. An invoice whose data
    /// cannot be read is left out and logged.
    QCoro::Task<Result<QList<InvoiceEntry>>> fetchInvoicesByMonth(QString gymName,
                                                                  QString monthKey);

    /// Asks for a folder and saves the PDF at `address` there as `fileName` (made safe and
    /// unique); `Cancelled` when the user picked no folder.
    QCoro::Task<Result<>> downloadPdf(QString fileName, QString address);

    /// Asks for a folder and saves each selected invoice's PDF there, named after `series`, its
    /// month and its client, one after the other; a failure does not stop the others. Success
    /// only when a folder was picked and every PDF was saved; otherwise the first error.
    QCoro::Task<Result<>> downloadMultiplePdfs(QString series, QList<SelectedInvoice> invoices);

    /// Fetches one PDF and writes it atomically into `folder` under `fileName` made safe and
    /// unique among the folder's files and `taken` (names in lower case); gives the name used.
    QCoro::Task<Result<QString>> handleDownloadPdf(QString fileName, QString address,
                                                   QString folder, QSet<QString> taken = {});

    /// Fetches the PDF at `address` into a new file of `folder` (a folder of the caller's, for
    /// the preview); gives the file's path.
    QCoro::Task<Result<QString>> fetchPdfToFolder(QString address, QString folder);

private:
    tavrix::platform::DocumentDatabase *m_database;
    FolderPicker &m_folderPicker;
    InvoicePdfClient &m_pdfClient;
};
