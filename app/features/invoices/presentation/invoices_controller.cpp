/*
 * Drives the invoices page. It loads the current gym's month keys and opens one month, then keeps
 * that month's entries and the subset shown after a day filter. It also runs previews,
 * multi-selection, PDF downloads, and the ANAF certificate and SPV actions. State goes out through
 * InvoicesState, and data comes from InvoicesRepository and AnafConnectionRepository. Work started
 * with startTask checks tokens of m_loads, m_monthLoads and m_previewLoads after each await, so a
 * newer load, a gym change or onClose makes older replies return without touching the state.
 * m_displayedRows maps each shown row to its index in m_monthEntries.
 */
#include "features/invoices/presentation/invoices_controller.h"

#include <algorithm>

#include <QFile>

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/transform_date_controller.h"
#include "core/interface_language/interface_language.h"
#include "features/invoices/domain/anaf_connection_repository.h"
#include "features/invoices/domain/invoice_file_names.h"
#include "features/invoices/domain/invoice_month_rules.h"
#include "features/invoices/domain/invoices_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcInvoicesController, "tavrix.invoices.InvoicesController")

namespace {

const TransformDateController &dates() {
    return TransformDateController::shared();
}

/// The local calendar day of an invoice; today when it has no date.
QDate dayOf(const InvoiceEntry &entry) {
    // The date is taken in local time before its day is read, so the day follows the local
    // calendar.
    return entry.invoice.date ? entry.invoice.date->toLocal().date() : dates().clock().today();
}

InvoicePreviewView viewOf(const PreviewSelection &selection) {
    InvoicePreviewView view;
    view.index = selection.index;
    if (!selection.invoice)
        return view;
    const InvoiceModel &invoice = *selection.invoice;
    view.hasDocument = invoice.documentUrl.has_value();
    // An invoice counts as sent only with an SPV update time, an upload index and a PDF. Sending
    // further needs an XML address and no upload index, so an invoice with an index but no update
    // time can be neither.
    view.isSentToSpv = invoice.spvUpdatedAt && invoice.spvUploadIndex && invoice.documentUrl;
    view.canSendToSpv = !view.isSentToSpv && invoice.xmlDocumentUrl && invoice.documentUrl &&
                        !invoice.spvUploadIndex;
    view.spvUploadIndex = invoice.spvUploadIndex.value_or(QString());
    if (invoice.spvUpdatedAt)
        view.spvUpdatedLabel = dates().prettyDate(invoice.spvUpdatedAt->toLocal().date());
    return view;
}

} // namespace

InvoicesController::InvoicesController(Parts parts, std::unique_ptr<InvoicesState> state,
                                       QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcInvoicesController())
    , m_repository(parts.repository)
    , m_anafRepository(parts.anafRepository)
    , m_state(std::move(state))
    , m_currentGym(parts.currentGym) {
    connect(&m_currentGym, &CurrentGym::nameChanged, this, &InvoicesController::onGymNameChanged);
    connect(&parts.language, &InterfaceLanguage::codeChanged, this, [this] {
        m_state->displayedInvoices()->refreshDateLabels();
        // The selected day is kept by position because its label text changes with the language;
        // the rebuilt labels keep the same sorted order.
        const int day = int(m_state->daysOfMonth().indexOf(m_state->selectedDay()));
        updateListOfDaysByMonth();
        if (day >= 0 && day < m_state->daysOfMonth().size())
            m_state->setSelectedDay(m_state->daysOfMonth().at(day));
        // The preview is set again so its SPV date is told in the new language; the address is
        // unchanged, so no PDF is fetched again.
        setPreview(m_state->previewSelection());
    });
}

InvoicesController::~InvoicesController() = default;

void InvoicesController::onInit() {
    // The page loads from now until its first load is over.
    m_awaitedLoad = m_loads.start();
}

// All three kinds of load are dropped so pending replies are ignored, and the preview file is
// deleted. Resetting the QTemporaryDir removes the folder with anything left in it.
void InvoicesController::onClose() {
    m_loads.dropRunning();
    m_monthLoads.dropRunning();
    m_previewLoads.dropRunning();
    removePreviewFile(m_previewFile);
    m_previewFolder.reset();
}

QString InvoicesController::invoiceSeries() const {
    return m_currentGym.gym().invoicesSeries.value_or(QString());
}

QString InvoicesController::companyRegistrationCode() const {
    return m_currentGym.gym().gymCompanyUniqueRegistrationCode.value_or(QString());
}

// Loading ------------------------------------------------------------------------------------

void InvoicesController::onPageShownEvent() {
    m_isShown = true;
    // Only the first showing runs the full initial load; later showings reset the view and
    // refresh.
    if (!m_hasLoaded) {
        startTask(adminInvoicesInitState(), lcInvoicesController(), u"adminInvoicesInitState"_s);
        return;
    }
    // The first load is still running: it is this showing's.
    if (m_state->isLoading())
        return;
    // As a new controller: no preview, no selection, the month list closed, every day of the
    // initial month; the months and the certificate read again. The cards of the rows that stay
    // are kept, so the list changes only where the invoices did.
    setPreview({});
    m_state->setIsSelectionMode(false);
    m_state->setSelectedInvoices({});
    m_state->setIsMonthListExpanded(false);
    m_state->setIsFilterByDays(false);
    startTask(refresh(), lcInvoicesController(), u"refresh"_s);
}

void InvoicesController::onPageHiddenEvent() {
    m_isShown = false;
}

// Before the first load nothing is held, and the next showing loads whichever gym is then current.
void InvoicesController::onGymNameChanged() {
    // What is held is the gym's before this one: a switch always drops it, so that what is held
    // is always the current gym's.
    if (!m_hasLoaded)
        return;
    dropHeldData();
    // A hidden page only drops its data; the next showing finds m_hasLoaded false and loads the
    // new gym.
    if (m_isShown)
        startTask(adminInvoicesInitState(), lcInvoicesController(), u"adminInvoicesInitState"_s);
}

void InvoicesController::dropHeldData() {
    // The loads still running are the old gym's; the page loads until the new gym's is over.
    m_awaitedLoad = m_loads.start();
    m_monthLoads.dropRunning();
    m_hasLoaded = false;
    m_monthEntries.clear();
    m_displayedRows.clear();
    m_entriesMonth.clear();
    m_days.clear();
    m_state->displayedInvoices()->setEntries({});
    m_state->setMonthsWithInvoices({});
    m_state->setDaysOfMonth({});
    m_state->setSelectedDay({});
    m_state->setSelectedMonth({});
    m_state->setIsFilterByDays(false);
    m_state->setIsSelectionMode(false);
    m_state->setSelectedInvoices({});
    m_state->setCertificateConnected(false);
    m_state->setIsMonthListExpanded(false);
    setPreview({});
}

QCoro::Task<> InvoicesController::adminInvoicesInitState() {
    LoadToken load = m_loads.start();
    // The new load starts before m_awaitedLoad is released, so at no point between them is m_loads
    // without a running load.
    m_awaitedLoad.reset();
    const QString gym = m_currentGym.name();
    // Set as soon as the load starts, so a gym change during it drops the data and starts over.
    m_hasLoaded = true;
    m_state->setIsSelectionMode(false);
    m_state->setSelectedInvoices({});
    // loadMonths gets a token that follows this load of m_loads, so it stops writing once a newer
    // load starts.
    co_await loadMonths(m_loads.follow());
    if (!load.isCurrent())
        co_return;
    // `gym` was read before the first await, so the certificate is checked for the gym this load
    // began with.
    const Result<bool> connected = co_await m_anafRepository.isCertificateConnected(gym);
    if (!load.isCurrent())
        co_return;
    // A failed read shows the certificate as not connected.
    m_state->setCertificateConnected(connected.valueOr(false));
    m_state->setIsFilterByDays(false);
    // Only a load that is still current gets here; a superseded one returned earlier and leaves
    // the finish to the newer load.
    load.finish();
}

QCoro::Task<> InvoicesController::refresh() {
    // The page shows its placeholders while it reads, as at its first showing.
    const LoadToken load = m_loads.start();
    const QString gym = m_currentGym.name();
    co_await loadMonths(m_loads.follow());
    if (!load.isCurrent())
        co_return;
    const Result<bool> connected = co_await m_anafRepository.isCertificateConnected(gym);
    if (!load.isCurrent())
        co_return;
    m_state->setCertificateConnected(connected.valueOr(false));
}

QCoro::Task<> InvoicesController::loadMonths(LoadToken load) {
    const Result<QStringList> read =
        co_await m_repository.getMonthsWithInvoices(m_currentGym.name());
    if (!load.isCurrent())
        co_return;
    // A failed read shows the page as for a gym without invoices.
    const QStringList ids = read.valueOr({});
    const QStringList months = invoice_month_rules::monthsNewestFirst(ids);
    // Uses the shared clock's today: with months 3_2025 and 1_2025 and today in February 2025, the
    // page opens 1_2025.
    const QString month = invoice_month_rules::initialMonth(months, dates().clock().today());
    m_state->setMonthsWithInvoices(months);
    m_state->setSelectedMonth(month);
    // With no months, the entries are cleared without a fetch, and the selected month is today's
    // key.
    if (months.isEmpty()) {
        setMonthEntries(month, {});
        co_return;
    }
    m_state->setIsFilterByDays(false);
    co_await populateMonthInvoiceList(month);
}

// Returns whether the reply was shown; selectMonth closes the month list only then.
QCoro::Task<bool> InvoicesController::populateMonthInvoiceList(QString monthKey) {
    const LoadToken load = m_monthLoads.start();
    Result<QList<InvoiceEntry>> read =
        co_await m_repository.fetchInvoicesByMonth(m_currentGym.name(), monthKey);
    // A newer month asked for meanwhile wins, whichever reply comes last.
    if (!load.isCurrent())
        co_return false;
    // A failed read shows the month empty.
    setMonthEntries(monthKey, read ? std::move(read).value() : QList<InvoiceEntry>());
    co_return true;
}

// Marks are restored from the state's selection, matched on address, client and month key, so a
// month left and reopened shows its earlier marks.
void InvoicesController::setMonthEntries(const QString &monthKey, QList<InvoiceEntry> entries) {
    const QList<SelectedInvoice> &selected = m_state->selectedInvoices();
    for (InvoiceEntry &entry : entries)
        entry.isSelected = selected.contains(SelectedInvoice::of(entry.invoice, monthKey));
    m_entriesMonth = monthKey;
    m_monthEntries = std::move(entries);
    // The day filter starts over: every row is shown, the day labels are rebuilt, and the first
    // label is selected (an empty text when the month has no invoices).
    showAllOfMonth();
    updateListOfDaysByMonth();
    m_state->setSelectedDay(m_state->daysOfMonth().value(0));
}

void InvoicesController::showAllOfMonth() {
    // Every month row is shown, so m_displayedRows becomes 0, 1, ..., n-1.
    m_displayedRows.clear();
    for (int row = 0; row < m_monthEntries.size(); ++row)
        m_displayedRows.append(row);
    m_state->displayedInvoices()->setEntries(m_monthEntries);
}

void InvoicesController::updateListOfDaysByMonth() {
    QList<QDate> days;
    // Days come from the invoices' local dates, with undated ones counting as today; each is kept
    // once, then sorted oldest first.
    for (const InvoiceEntry &entry : m_monthEntries) {
        const QDate day = dayOf(entry);
        if (!days.contains(day))
            days.append(day);
    }
    std::sort(days.begin(), days.end());
    m_days = days;
    QStringList labels;
    for (const QDate &day : days) {
        // Labels are deduplicated again because two different days can be told with the same text.
        const QString label = dates().prettyDate(day, true);
        if (!labels.contains(label))
            labels.append(label);
    }
    m_state->setDaysOfMonth(labels);
}

// Month and day ------------------------------------------------------------------------------

void InvoicesController::onTapDropdownSelectedMonth(const QString &monthKey) {
    // Only keys already listed are accepted, so an unknown key from the view does nothing.
    if (!m_state->monthsWithInvoices().contains(monthKey))
        return;
    startTask(selectMonth(monthKey), lcInvoicesController(), u"onTapDropdownSelectedMonth"_s);
}

QCoro::Task<> InvoicesController::selectMonth(QString monthKey) {
    // The month shows as selected at once, before its invoices arrive.
    m_state->setSelectedMonth(monthKey);
    m_state->setIsFilterByDays(false);
    const bool isShown = co_await populateMonthInvoiceList(monthKey);
    // When a newer month was asked for meanwhile, the list is left open for that month's load.
    if (isShown)
        m_state->setIsMonthListExpanded(false);
}

void InvoicesController::onToggleMonthListEvent(bool expanded) {
    m_state->setIsMonthListExpanded(expanded);
}

void InvoicesController::onCheckBoxTap(bool value) {
    m_state->setIsFilterByDays(value);
    // Turning the filter on changes nothing shown until a day is picked; turning it off shows the
    // whole month again.
    if (!value)
        showAllOfMonth();
}

void InvoicesController::onTapDropdownSelectedDay(const QString &day) {
    const QStringList labels = m_state->daysOfMonth();
    if (!labels.contains(day))
        return;
    m_state->setSelectedDay(day);
    m_displayedRows.clear();
    QList<InvoiceEntry> shown;
    for (int row = 0; row < m_monthEntries.size(); ++row) {
        // Rows are matched by their label text rather than by date, so all days told with the same
        // label are shown together.
        if (dates().prettyDate(dayOf(m_monthEntries.at(row)), true) == day) {
            m_displayedRows.append(row);
            shown.append(m_monthEntries.at(row));
        }
    }
    m_state->displayedInvoices()->setEntries(std::move(shown));
}

// Preview ------------------------------------------------------------------------------------

void InvoicesController::onSelectInvoice(int index) {
    // The index is a row of the shown list; the preview records it with the invoice and the month
    // currently held.
    if (index < 0 || index >= m_displayedRows.size())
        return;
    const InvoiceModel &invoice = m_state->displayedInvoices()->at(index).invoice;
    const PreviewSelection &current = m_state->previewSelection();
    // Tapping the previewed invoice again closes the preview.
    if (current.index == index && current.invoice == invoice) {
        setPreview({});
        return;
    }
    setPreview({index, invoice, m_entriesMonth});
}

// The state is always updated, but the PDF is fetched again only when the document address
// changed. Setting the same invoice again, after a language change or an SPV send, keeps the
// loaded file.
void InvoicesController::setPreview(PreviewSelection selection) {
    const QString address =
        selection.invoice ? selection.invoice->documentUrl.value_or(QString()) : QString();
    const bool hasDocument = selection.invoice && selection.invoice->documentUrl;
    m_state->setPreviewSelection(selection, viewOf(selection));
    if (hasDocument && address == m_previewAddress)
        return;
    m_previewAddress = hasDocument ? address : QString();
    const QString previous = m_previewFile;
    m_previewFile.clear();
    if (!hasDocument) {
        // Without a document, a running fetch is dropped, so its late reply deletes its own file
        // instead of showing it.
        m_previewLoads.dropRunning();
        m_state->setPreviewPdf(InvoicesState::PdfStatus::None, {});
        removePreviewFile(previous);
        return;
    }
    m_state->setPreviewPdf(InvoicesState::PdfStatus::Loading, {});
    // The old file is deleted only after the state has stopped pointing at it.
    removePreviewFile(previous);
    startTask(fetchPreviewPdf(address), lcInvoicesController(), u"fetchPreviewPdf"_s);
}

QCoro::Task<> InvoicesController::fetchPreviewPdf(QString address) {
    const LoadToken load = m_previewLoads.start();
    // The temporary folder is made at the first preview and kept until onClose.
    if (!m_previewFolder)
        m_previewFolder = std::make_unique<QTemporaryDir>();
    if (!m_previewFolder->isValid()) {
        m_state->setPreviewPdf(InvoicesState::PdfStatus::Failed, {});
        co_return;
    }
    const Result<QString> file =
        co_await m_repository.fetchPdfToFolder(address, m_previewFolder->path());
    // A reply that is no longer current removes its file, so superseded fetches leave nothing in
    // the folder.
    if (!load.isCurrent()) {
        if (file)
            QFile::remove(file.value());
        co_return;
    }
    if (!file) {
        m_state->setPreviewPdf(InvoicesState::PdfStatus::Failed, {});
        co_return;
    }
    m_previewFile = file.value();
    m_state->setPreviewPdf(InvoicesState::PdfStatus::Ready, QUrl::fromLocalFile(m_previewFile));
}

void InvoicesController::removePreviewFile(const QString &path) {
    if (!path.isEmpty())
        QFile::remove(path);
}

// Multi-selection ----------------------------------------------------------------------------

void InvoicesController::updateEntry(int monthRow, InvoiceEntry entry) {
    // monthRow indexes m_monthEntries. An entry hidden by the day filter changes only in the month
    // data; a shown one is also replaced in the list.
    if (monthRow < 0 || monthRow >= m_monthEntries.size())
        return;
    m_monthEntries[monthRow] = entry;
    const int shownRow = int(m_displayedRows.indexOf(monthRow));
    if (shownRow >= 0)
        m_state->displayedInvoices()->replace(shownRow, std::move(entry));
}

void InvoicesController::onTapInvoiceSelect(int index) {
    // Works only in selection mode. The shown row is mapped to its month row, the pair is added to
    // or removed from the state's selection, and the mark is flipped.
    if (!m_state->isSelectionMode() || index < 0 || index >= m_displayedRows.size())
        return;
    const int monthRow = m_displayedRows.at(index);
    InvoiceEntry entry = m_monthEntries.at(monthRow);
    const SelectedInvoice pair = SelectedInvoice::of(entry.invoice, m_entriesMonth);
    QList<SelectedInvoice> selected = m_state->selectedInvoices();
    if (entry.isSelected)
        selected.removeOne(pair);
    else
        selected.append(pair);
    m_state->setSelectedInvoices(std::move(selected));
    entry.isSelected = !entry.isSelected;
    updateEntry(monthRow, std::move(entry));
}

void InvoicesController::onCancelSelection(bool isCalledOnConfirmAction) {
    // Flips selection mode either way. Every mark in the held month is cleared, and the whole
    // selection is emptied, including pairs from other months.
    m_state->setIsSelectionMode(!m_state->isSelectionMode());
    if (!m_state->selectedInvoices().isEmpty()) {
        for (int row = 0; row < m_monthEntries.size(); ++row) {
            if (m_monthEntries.at(row).isSelected) {
                InvoiceEntry entry = m_monthEntries.at(row);
                entry.isSelected = false;
                updateEntry(row, std::move(entry));
            }
        }
        m_state->setSelectedInvoices({});
    }
    if (isCalledOnConfirmAction)
        Q_EMIT closeDialogRequested();
}

// Downloads ----------------------------------------------------------------------------------

void InvoicesController::onDownloadPDF(int index) {
    if (index < 0 || index >= m_displayedRows.size())
        return;
    startTask(downloadPdf(index), lcInvoicesController(), u"onDownloadPDF"_s);
}

QCoro::Task<> InvoicesController::downloadPdf(int index) {
    const InvoiceModel invoice = m_state->displayedInvoices()->at(index).invoice;
    // Names the file after the month currently held: series "FCT", month 3_2025 and client Acme
    // give "FCT 3_2025-Acme"; the data source makes it safe.
    const QString name = invoice_file_names::invoicePdfBaseName(
        invoiceSeries(), m_entriesMonth, invoice.clientName.value_or(QString()));
    // The outcome is logged by the data source; the page shows nothing of it.
    co_await m_repository.downloadPdf(name, invoice.documentUrl.value_or(QString()));
}

void InvoicesController::onTapDownloadMultiple() {
    // One multiple download at a time, and only from selection mode.
    if (m_state->isDownloadingMultiple() || !m_state->isSelectionMode())
        return;
    startTask(downloadMultiple(), lcInvoicesController(), u"onTapDownloadMultiple"_s);
}

QCoro::Task<> InvoicesController::downloadMultiple() {
    // The selection belongs to the invoices of the load shown now.
    const LoadToken listed = m_loads.follow();
    LoadToken downloading(m_state.get(), &InvoicesState::setIsDownloadingMultiple);
    const Result<> saved =
        co_await m_repository.downloadMultiplePdfs(invoiceSeries(), m_state->selectedInvoices());
    if (!downloading.isCurrent())
        co_return;
    // The selection is cleared below only when every PDF was saved, the listed load is still
    // current and selection mode is still on; any failure keeps the selection.
    downloading.finish();
    // A change of gym meanwhile has already cleared the selection.
    if (saved && listed.isCurrent() && m_state->isSelectionMode())
        onCancelSelection();
}

// ANAF ---------------------------------------------------------------------------------------

void InvoicesController::onAuthorizeCertificate() {
    // Taps while a request is running are ignored.
    if (m_state->isAuthorizingCertificate())
        return;
    startTask(authorizeCertificate(), lcInvoicesController(), u"onAuthorizeCertificate"_s);
}

QCoro::Task<> InvoicesController::authorizeCertificate() {
    const LoadToken authorizing(m_state.get(), &InvoicesState::setIsAuthorizingCertificate);
    // The state read at the load stays: the page reads it again when next shown.
    co_await m_anafRepository.authenticateCertificate(m_currentGym.name());
}

void InvoicesController::sendInvoiceToSpv() {
    if (m_state->isSendingToSpv() || !m_state->previewSelection().invoice)
        return;
    startTask(sendToSpv(), lcInvoicesController(), u"sendInvoiceToSpv"_s);
}

QCoro::Task<> InvoicesController::sendToSpv() {
    // The preview is copied at the start, so the request is for the invoice previewed when it was
    // asked, even if the preview changes during the waits.
    const PreviewSelection preview = m_state->previewSelection();
    if (!preview.invoice)
        co_return;
    LoadToken sending(m_state.get(), &InvoicesState::setIsSendingToSpv);
    const QString gym = m_currentGym.name();
    // Just after a change of gym its document, which holds the registration code, may still be
    // on its way: the request waits for it rather than go without.
    const bool isGymLoaded = co_await m_currentGym.gymLoaded(kGymDocumentWait);
    if (!sending.isCurrent())
        co_return;
    // Both a timeout and a switch to another gym during the wait stop the send, so the
    // registration code always belongs to `gym`.
    if (!isGymLoaded || m_currentGym.name() != gym) {
        showLogsError(u"Invoice not sent to SPV: the document of "_s + gym + u" did not come"_s);
        co_return;
    }
    const InvoiceModel &invoice = *preview.invoice;
    SendInvoiceToSpvRequest request;
    request.invoiceId = invoice.invoiceId.value_or(QString());
    request.gymName = gym;
    request.gymCompanyUniqueRegistrationCode = companyRegistrationCode();
    request.xmlDocumentUrl = invoice.xmlDocumentUrl.value_or(QString());
    request.monthKey = preview.monthKey;
    const Result<InvoiceModel> sent =
        co_await m_anafRepository.sendInvoiceToSpv(std::move(request));
    if (!sending.isCurrent())
        co_return;
    sending.finish();
    // A failed send, or a reply without an id, leaves the list and the preview as they were.
    if (!sent || !sent->invoiceId || sent->invoiceId->isEmpty())
        co_return;
    // By id, not by position: the list may have changed while the request ran.
    if (m_entriesMonth == preview.monthKey) {
        // Runs only while the held month is the one the invoice was sent from. Every row with that
        // id is replaced and keeps its mark.
        for (int row = 0; row < m_monthEntries.size(); ++row) {
            if (m_monthEntries.at(row).invoice.invoiceId == sent->invoiceId)
                updateEntry(row, InvoiceEntry{*sent, m_monthEntries.at(row).isSelected});
        }
    }
    // The preview is refreshed only if it still shows the same invoice of the same month, at its
    // current position. A new document address in the reply makes setPreview fetch the PDF again.
    const PreviewSelection now = m_state->previewSelection();
    if (now.invoice && now.invoice->invoiceId == sent->invoiceId &&
        now.monthKey == preview.monthKey)
        setPreview({now.index, *sent, now.monthKey});
}
