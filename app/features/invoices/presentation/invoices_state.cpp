/*
 * Holds the invoices page's observable values and tells QML of each change. Every single-value
 * setter goes through `assign`, which writes and signals only when the new value differs, so
 * repeated sets with the same value cause no rebinding in the view. The preview pair and the PDF
 * pair are each compared as a whole and raise one signal for both parts. The constructor also
 * builds the invoice list model as a child of the state, giving it a formatter that turns an
 * invoice's date into display text.
 */
#include "features/invoices/presentation/invoices_state.h"

#include "core/dates/transform_date_controller.h"

namespace {

/// Sets `member` and tells `signal` only when the value changed.
template <typename T, typename Signal>
void assign(InvoicesState *state, T &member, T value, Signal signal) {
    // Equal values return early, so listeners never see a change signal that carries no change.
    if (member == value)
        return;
    // The value is stored before the signal goes out, so a handler that reads the getter already
    // gets the new value.
    member = std::move(value);
    // `signal` is a pointer to a member signal of `InvoicesState`, called on `state` here.
    Q_EMIT(state->*signal)();
}

} // namespace

InvoicesState::InvoicesState(QObject *parent)
    : QObject(parent)
    , m_displayedInvoices(new InvoiceListModel(
          [](const std::optional<DateTime> &date) {
              // A date is converted to local time before its day is taken; a missing date shows
              // today's date from the shared clock instead.
              const TransformDateController &dates = TransformDateController::shared();
              return dates.prettyDate(date ? date->toLocal().date() : dates.clock().today());
          },
          this)) {
}

void InvoicesState::setIsLoading(bool value) {
    assign(this, m_isLoading, value, &InvoicesState::isLoadingChanged);
}
void InvoicesState::setIsFilterByDays(bool value) {
    assign(this, m_isFilterByDays, value, &InvoicesState::isFilterByDaysChanged);
}
void InvoicesState::setIsSelectionMode(bool value) {
    assign(this, m_isSelectionMode, value, &InvoicesState::isSelectionModeChanged);
}
void InvoicesState::setIsDownloadingMultiple(bool value) {
    assign(this, m_isDownloadingMultiple, value, &InvoicesState::isDownloadingMultipleChanged);
}
void InvoicesState::setIsSendingToSpv(bool value) {
    assign(this, m_isSendingToSpv, value, &InvoicesState::isSendingToSpvChanged);
}
void InvoicesState::setIsAuthorizingCertificate(bool value) {
    assign(this, m_isAuthorizingCertificate, value,
           &InvoicesState::isAuthorizingCertificateChanged);
}
void InvoicesState::setCertificateConnected(bool value) {
    assign(this, m_certificateConnected, value, &InvoicesState::certificateConnectedChanged);
}
void InvoicesState::setSelectedMonth(const QString &value) {
    assign(this, m_selectedMonth, value, &InvoicesState::selectedMonthChanged);
}
void InvoicesState::setSelectedDay(const QString &value) {
    assign(this, m_selectedDay, value, &InvoicesState::selectedDayChanged);
}
void InvoicesState::setMonthsWithInvoices(const QStringList &value) {
    assign(this, m_monthsWithInvoices, value, &InvoicesState::monthsWithInvoicesChanged);
}
void InvoicesState::setDaysOfMonth(const QStringList &value) {
    assign(this, m_daysOfMonth, value, &InvoicesState::daysOfMonthChanged);
}
// The list is taken by value and moved through `assign`, so the caller's list is not copied again.
void InvoicesState::setSelectedInvoices(QList<SelectedInvoice> value) {
    assign(this, m_selectedInvoices, std::move(value), &InvoicesState::selectedInvoicesChanged);
}
void InvoicesState::setIsMonthListExpanded(bool value) {
    assign(this, m_isMonthListExpanded, value, &InvoicesState::isMonthListExpandedChanged);
}

// The selection and its view are compared together, and a change in either raises `previewChanged`
// once.
void InvoicesState::setPreviewSelection(PreviewSelection selection, InvoicePreviewView view) {
    if (m_previewSelection == selection && m_preview == view)
        return;
    m_previewSelection = std::move(selection);
    m_preview = std::move(view);
    Q_EMIT previewChanged();
}

// Status and URL share one signal, so the view sees a new status and its URL in the same update.
void InvoicesState::setPreviewPdf(PdfStatus status, const QUrl &url) {
    if (m_previewPdfStatus == status && m_previewPdfUrl == url)
        return;
    m_previewPdfStatus = status;
    m_previewPdfUrl = url;
    Q_EMIT previewPdfChanged();
}
