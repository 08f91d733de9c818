/*
 * Reads a gym's invoice months and the invoices of one month from the document database, and saves
 * invoice PDFs into a folder the user picks. Downloads go through handleDownloadPdf, which fetches
 * with the PDF client, picks a free name and writes the file atomically. downloadMultiplePdfs
 * passes it the names written so far so that they do not collide. fetchPdfToFolder instead writes
 * under a fresh temporary name and hands the path to the caller.
 */
#include "features/invoices/data/invoices_datasource.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "core/environment_manager/environment_manager.h"
#include "features/invoices/data/invoice_pdf_client.h"
#include "features/invoices/domain/folder_picker.h"
#include "features/invoices/domain/invoice_file_names.h"
#include "tavrix/platform/document_database.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcInvoicesDatasource, "tavrix.invoices.InvoicesDatasource")

namespace {

/// gyms/<gym>/invoices, or nothing for a name that is no gym document's id.
std::optional<QString> monthsCollection(const QString &gymName) {
    const auto gym = EnvironmentManager::gymDocument(gymName);
    if (!gym)
        return std::nullopt;
    return *gym + u"/invoices"_s;
}

AppError storageError(QString message) {
    return AppError::storage(std::move(message));
}

} // namespace

InvoicesDatasource::InvoicesDatasource(DocumentDatabase *database, FolderPicker &folderPicker,
                                       InvoicePdfClient &pdfClient)
    : LoggerMixin(lcInvoicesDatasource())
    , m_database(database)
    , m_folderPicker(folderPicker)
    , m_pdfClient(pdfClient) {
}

// Returns the ids of the documents in gyms/<gym>/invoices, in the order the query returns them; an
// empty collection gives an empty list.
QCoro::Task<Result<QStringList>> InvoicesDatasource::getMonthsWithInvoices(QString gymName) {
    const auto collection = monthsCollection(gymName);
    if (m_database == nullptr || !collection) {
        const QString why = u"no gym document for \""_s + gymName + u'"';
        showLogsError(u"Error while fetching months with invoices: "_s + why);
        // NoDocumentDatabase when there is no database at all, NotFound when only the gym name
        // fails.
        co_return m_database == nullptr ? AppError::noDocumentDatabase() : AppError::notFound(why);
    }
    Query query;
    query.collectionPath = *collection;
    const Outcome<QuerySnapshot> read = co_await m_database->query(query);
    if (!read) {
        showLogsError(u"Error while fetching months with invoices: "_s + read.error().message);
        co_return AppError::fromPlatform(read.error());
    }
    QStringList ids;
    ids.reserve(read.value().documents.size());
    for (const DocumentSnapshot &document : read.value().documents)
        ids.append(document.id);
    co_return ids;
}

QCoro::Task<Result<QList<InvoiceEntry>>>
InvoicesDatasource::fetchInvoicesByMonth(QString gymName, QString monthKey) {
    const auto collection = monthsCollection(gymName);
    // The month key must also form a valid document path; an invalid key ends in the same NotFound
    // as an unknown gym.
    const auto month = collection ? EnvironmentManager::documentPath(*collection, monthKey)
                                  : std::optional<QString>();
    if (m_database == nullptr || !month) {
        showLogsError(u"Error while fetching invoices for "_s + monthKey +
                      u": no such month document"_s);
        co_return m_database == nullptr ? AppError::noDocumentDatabase()
                                        : AppError::notFound(u"no such month document"_s);
    }
    Query query;
    query.collectionPath = *month + u"/invoices"_s;
    const Outcome<QuerySnapshot> read = co_await m_database->query(query);
    if (!read) {
        showLogsError(u"Error while fetching invoices for "_s + monthKey + u": "_s +
                      read.error().message);
        co_return AppError::fromPlatform(read.error());
    }
    QList<InvoiceEntry> entries;
    entries.reserve(read.value().documents.size());
    for (const DocumentSnapshot &document : read.value().documents) {
        Result<InvoiceModel> invoice = InvoiceModel::fromDocument(document.data);
        if (!invoice) {
            // One unreadable invoice must not hide the month's others.
            showLogsError(u"Error while fetching invoices for "_s + monthKey + u": "_s +
                          document.id + u": "_s + invoice.error().message);
            continue;
        }
        entries.append(InvoiceEntry{std::move(invoice).value(), false});
    }
    // Sorts newest first by date. Invoices with no date go last and, because the sort is stable,
    // keep the query's order among themselves. For dates 10, 30 and none, the result is 30, 10,
    // none.
    std::stable_sort(
        entries.begin(), entries.end(), [](const InvoiceEntry &a, const InvoiceEntry &b) {
            if (!b.invoice.date)
                return a.invoice.date.has_value();
            if (!a.invoice.date)
                return false;
            return a.invoice.date->microsecondsSinceEpoch > b.invoice.date->microsecondsSinceEpoch;
        });
    co_return entries;
}

QCoro::Task<Result<>> InvoicesDatasource::downloadPdf(QString fileName, QString address) {
    const std::optional<QString> folder = co_await m_folderPicker.pickFolder();
    // A cancelled picker and an empty path both count as a cancellation, and nothing is fetched.
    if (!folder || folder->isEmpty())
        co_return AppError::cancelled(u"no folder picked"_s);
    const Result<QString> saved = co_await handleDownloadPdf(fileName, address, *folder);
    if (!saved)
        co_return saved.error();
    co_return {};
}

QCoro::Task<Result<>> InvoicesDatasource::downloadMultiplePdfs(QString series,
                                                               QList<SelectedInvoice> invoices) {
    const std::optional<QString> folder = co_await m_folderPicker.pickFolder();
    if (!folder || folder->isEmpty())
        co_return AppError::cancelled(u"no folder picked"_s);
    // Every invoice is tried even after a failure. Files already saved stay on disk, and the first
    // error is the one returned.
    std::optional<AppError> firstFailure;
    // Two invoices of one client in one month get the same name; the second gets " (2)".
    QSet<QString> taken;
    for (const SelectedInvoice &invoice : invoices) {
        const QString name =
            invoice_file_names::invoicePdfBaseName(series, invoice.monthKey, invoice.clientName);
        const Result<QString> saved =
            co_await handleDownloadPdf(name, invoice.documentUrl, *folder, taken);
        if (saved)
            taken.insert(saved.value().toLower());
        else if (!firstFailure)
            firstFailure = saved.error();
    }
    if (firstFailure)
        co_return *firstFailure;
    // Logged only when every invoice was saved.
    showLogsInfo(u"All PDFs downloaded to: "_s + *folder);
    co_return {};
}

QCoro::Task<Result<QString>> InvoicesDatasource::handleDownloadPdf(QString fileName,
                                                                   QString address, QString folder,
                                                                   QSet<QString> taken) {
    Result<QByteArray> body = co_await m_pdfClient.fetch(address);
    if (!body) {
        // An HTTP status error is logged by its status and anything else by its message; both are
        // returned unchanged.
        if (body.error().httpStatus != 0)
            showLogsError(u"Failed to download PDF, status: "_s +
                          QString::number(body.error().httpStatus));
        else
            showLogsError(u"Error downloading PDF: "_s + body.error().message);
        co_return body.error();
    }
    // Chosen after the fetch, so that the names of files written meanwhile count as taken.
    const QString name = invoice_file_names::uniqueFileName(
        folder, invoice_file_names::safePdfFileName(fileName), taken);
    const QString path = invoice_file_names::pathInFolder(folder, name);
    // An empty path means the sanitised name would not stay inside the folder, so nothing is
    // written.
    if (path.isEmpty()) {
        showLogsError(u"Error downloading PDF: the name leaves the folder"_s);
        co_return storageError(u"unsafe file name"_s);
    }
    // Written beside its place and renamed at the end: a failure leaves no half-written PDF.
    QSaveFile file(path);
    // A short write or a failed commit leaves the target untouched, because QSaveFile discards its
    // temporary copy when destroyed without a commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(body.value()) != body.value().size() ||
        !file.commit()) {
        showLogsError(u"Error downloading PDF: "_s + file.errorString());
        co_return storageError(file.errorString());
    }
    showLogsInfo(u"PDF saved to: "_s + path);
    // Returns the name only, not the full path, so that the caller can add it to its taken set.
    co_return name;
}

QCoro::Task<Result<QString>> InvoicesDatasource::fetchPdfToFolder(QString address, QString folder) {
    Result<QByteArray> body = co_await m_pdfClient.fetch(address);
    if (!body) {
        showLogsError(u"Error fetching the PDF preview: "_s + body.error().message);
        co_return body.error();
    }
    // The XXXXXX part is replaced by a unique suffix, so concurrent previews do not overwrite each
    // other.
    QTemporaryFile file(QDir(folder).filePath(u"invoice-XXXXXX.pdf"_s));
    // The file must survive this object, because only its path is returned.
    file.setAutoRemove(false);
    if (!file.open() || file.write(body.value()) != body.value().size() || !file.flush()) {
        showLogsError(u"Error fetching the PDF preview: "_s + file.errorString());
        // Removed here on failure, since auto-removal is off.
        file.remove();
        co_return storageError(file.errorString());
    }
    co_return file.fileName();
}
