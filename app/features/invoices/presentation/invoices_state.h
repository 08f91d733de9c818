/*
 * Declares the preview pane's value type and the QObject the invoices page binds to.
 * `InvoicePreviewView` is a gadget replaced as a whole, which is why its properties are constant
 * and its equality is defaulted. `InvoicesState` exposes each value as a QML property whose NOTIFY
 * signal is raised by the matching setter only on a real change. `selectedInvoiceCount` has no
 * signal of its own and follows `selectedInvoicesChanged`, and the two preview PDF properties
 * share `previewPdfChanged`. `previewSelection` has a getter but no property, so only C++ reads
 * it.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "features/invoices/domain/invoice_entry.h"
#include "features/invoices/presentation/invoice_list_model.h"

/// What the preview pane shows of the previewed invoice, decided here rather than in the view.
class InvoicePreviewView {
    // A gadget, so QML gets a copy of this value; its properties are constant because a new view
    // replaces the old one through `setPreviewSelection` rather than being edited in place.
    Q_GADGET
    QML_VALUE_TYPE(invoicePreview)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(bool hasDocument MEMBER hasDocument CONSTANT)
    Q_PROPERTY(bool isSentToSpv MEMBER isSentToSpv CONSTANT)
    Q_PROPERTY(bool canSendToSpv MEMBER canSendToSpv CONSTANT)
    Q_PROPERTY(QString spvUploadIndex MEMBER spvUploadIndex CONSTANT)
    Q_PROPERTY(QString spvUpdatedLabel MEMBER spvUpdatedLabel CONSTANT)

public:
    /// Position in the shown list; -1 while nothing is previewed.
    int index = -1;
    /// The invoice has a PDF address: the viewer shows it.
    bool hasDocument = false;
    /// Upload index, update time and PDF address all present: the SPV lines show.
    bool isSentToSpv = false;
    /// XML and PDF addresses present and no upload index: "Send to SPV" shows.
    bool canSendToSpv = false;
    // The upload index shown in the SPV lines; empty when the invoice has none.
    QString spvUploadIndex;
    /// The update time told in the interface language, with the year.
    QString spvUpdatedLabel;

    // Defaulted equality compares every member, and `setPreviewSelection` uses it to skip a signal
    // when the pane would show the same thing.
    bool operator==(const InvoicePreviewView &) const = default;
};

/// The observable state of the invoices page. Only `InvoicesController` sets it.
class InvoicesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(InvoiceListModel *displayedInvoices READ displayedInvoices CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isFilterByDays READ isFilterByDays NOTIFY isFilterByDaysChanged)
    Q_PROPERTY(bool isSelectionMode READ isSelectionMode NOTIFY isSelectionModeChanged)
    Q_PROPERTY(
        bool isDownloadingMultiple READ isDownloadingMultiple NOTIFY isDownloadingMultipleChanged)
    Q_PROPERTY(bool isSendingToSpv READ isSendingToSpv NOTIFY isSendingToSpvChanged)
    Q_PROPERTY(bool isAuthorizingCertificate READ isAuthorizingCertificate NOTIFY
                   isAuthorizingCertificateChanged)
    Q_PROPERTY(
        bool certificateConnected READ certificateConnected NOTIFY certificateConnectedChanged)
    Q_PROPERTY(QString selectedMonth READ selectedMonth NOTIFY selectedMonthChanged)
    Q_PROPERTY(QString selectedDay READ selectedDay NOTIFY selectedDayChanged)
    Q_PROPERTY(
        QStringList monthsWithInvoices READ monthsWithInvoices NOTIFY monthsWithInvoicesChanged)
    // A list of texts (not QStringList) so that the drop-down's list<string> takes it as it is.
    Q_PROPERTY(QList<QString> daysOfMonth READ daysOfMonth NOTIFY daysOfMonthChanged)
    Q_PROPERTY(int selectedInvoiceCount READ selectedInvoiceCount NOTIFY selectedInvoicesChanged)
    Q_PROPERTY(bool isMonthListExpanded READ isMonthListExpanded NOTIFY isMonthListExpandedChanged)
    Q_PROPERTY(InvoicePreviewView preview READ preview NOTIFY previewChanged)
    Q_PROPERTY(PdfStatus previewPdfStatus READ previewPdfStatus NOTIFY previewPdfChanged)
    Q_PROPERTY(QUrl previewPdfUrl READ previewPdfUrl NOTIFY previewPdfChanged)

public:
    /// The previewed invoice's PDF: none to show, being fetched, ready in `previewPdfUrl`, or it
    /// could not be fetched.
    enum class PdfStatus { None, Loading, Ready, Failed };
    // Registers the enum so QML can compare `previewPdfStatus` against its named values.
    Q_ENUM(PdfStatus)

    explicit InvoicesState(QObject *parent = nullptr);

    // The model is created in the constructor with this state as its parent, so the pointer stays
    // valid as long as the state does and callers must not delete it.
    [[nodiscard]] InvoiceListModel *displayedInvoices() const { return m_displayedInvoices; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isFilterByDays() const { return m_isFilterByDays; }
    [[nodiscard]] bool isSelectionMode() const { return m_isSelectionMode; }
    [[nodiscard]] bool isDownloadingMultiple() const { return m_isDownloadingMultiple; }
    [[nodiscard]] bool isSendingToSpv() const { return m_isSendingToSpv; }
    [[nodiscard]] bool isAuthorizingCertificate() const { return m_isAuthorizingCertificate; }
    [[nodiscard]] bool certificateConnected() const { return m_certificateConnected; }
    [[nodiscard]] QString selectedMonth() const { return m_selectedMonth; }
    [[nodiscard]] QString selectedDay() const { return m_selectedDay; }
    [[nodiscard]] QStringList monthsWithInvoices() const { return m_monthsWithInvoices; }
    [[nodiscard]] QStringList daysOfMonth() const { return m_daysOfMonth; }
    // A reference into the state; it stays valid only until the next `setSelectedInvoices`
    // replaces the list.
    [[nodiscard]] const QList<SelectedInvoice> &selectedInvoices() const {
        return m_selectedInvoices;
    }
    // Derived from the selection list rather than stored, so it cannot drift from it; the size is
    // narrowed to `int` for QML.
    [[nodiscard]] int selectedInvoiceCount() const { return int(m_selectedInvoices.size()); }
    [[nodiscard]] bool isMonthListExpanded() const { return m_isMonthListExpanded; }
    // Not a property: the view reads the derived `preview`, while the controller keeps the raw
    // selection here.
    [[nodiscard]] const PreviewSelection &previewSelection() const { return m_previewSelection; }
    [[nodiscard]] InvoicePreviewView preview() const { return m_preview; }
    [[nodiscard]] PdfStatus previewPdfStatus() const { return m_previewPdfStatus; }
    [[nodiscard]] QUrl previewPdfUrl() const { return m_previewPdfUrl; }

    // Each setter below stores its value and raises its NOTIFY signal only when the value differs
    // from the stored one.
    void setIsLoading(bool value);
    void setIsFilterByDays(bool value);
    void setIsSelectionMode(bool value);
    void setIsDownloadingMultiple(bool value);
    void setIsSendingToSpv(bool value);
    void setIsAuthorizingCertificate(bool value);
    void setCertificateConnected(bool value);
    void setSelectedMonth(const QString &value);
    void setSelectedDay(const QString &value);
    void setMonthsWithInvoices(const QStringList &value);
    void setDaysOfMonth(const QStringList &value);
    void setSelectedInvoices(QList<SelectedInvoice> value);
    void setIsMonthListExpanded(bool value);
    /// `view` is what the pane shows of `selection`.
    void setPreviewSelection(PreviewSelection selection, InvoicePreviewView view);
    // Status and URL are set as a pair, for example `Loading` with an empty URL, then `Ready` with
    // the file's URL.
    void setPreviewPdf(PdfStatus status, const QUrl &url);

Q_SIGNALS:
    void isLoadingChanged();
    void isFilterByDaysChanged();
    void isSelectionModeChanged();
    void isDownloadingMultipleChanged();
    void isSendingToSpvChanged();
    void isAuthorizingCertificateChanged();
    void certificateConnectedChanged();
    void selectedMonthChanged();
    void selectedDayChanged();
    void monthsWithInvoicesChanged();
    void daysOfMonthChanged();
    // Also the NOTIFY signal of `selectedInvoiceCount`.
    void selectedInvoicesChanged();
    void isMonthListExpandedChanged();
    // Raised for the selection and its view together; there is no separate signal for the
    // selection.
    void previewChanged();
    void previewPdfChanged();

private:
    // Not owned through a smart pointer: the QObject parent link deletes it with the state.
    InvoiceListModel *m_displayedInvoices;
    bool m_isLoading = false;
    bool m_isFilterByDays = false;
    bool m_isSelectionMode = false;
    bool m_isDownloadingMultiple = false;
    bool m_isSendingToSpv = false;
    bool m_isAuthorizingCertificate = false;
    bool m_certificateConnected = false;
    QString m_selectedMonth;
    QString m_selectedDay;
    QStringList m_monthsWithInvoices;
    QStringList m_daysOfMonth;
    QList<SelectedInvoice> m_selectedInvoices;
    bool m_isMonthListExpanded = false;
    // Starts empty with the default view, whose index of -1 means nothing is previewed.
    PreviewSelection m_previewSelection;
    InvoicePreviewView m_preview;
    // `None` with an empty URL until a previewed invoice's PDF is fetched.
    PdfStatus m_previewPdfStatus = PdfStatus::None;
    QUrl m_previewPdfUrl;
};
