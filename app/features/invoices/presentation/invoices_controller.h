#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/invoices/presentation/invoices_state.h"

class AnafConnectionRepository;
class CurrentGym;
class InterfaceLanguage;
class InvoicesRepository;

/// The invoices page: the gym's months and the chosen month's invoices, the day filter, the
/// preview with its PDF, the multi-selection and the PDF downloads, the ANAF certificate and the
/// sending of an invoice to SPV.
///
/// The page is kept once made: it loads when first shown, reads again quietly when shown again,
/// and after a change of gym drops what it holds and loads the new gym's when next shown.
class InvoicesController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(InvoicesState *state READ state CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        InvoicesRepository &repository;
        AnafConnectionRepository &anafRepository;
        CurrentGym &currentGym;
        /// The dates on screen follow it.
        InterfaceLanguage &language;
    };

    InvoicesController(Parts parts, std::unique_ptr<InvoicesState> state,
                       QObject *parent = nullptr);
    ~InvoicesController() override;

    [[nodiscard]] InvoicesState *state() const { return m_state.get(); }

    void onInit() override;
    void onClose() override;

    /// The page is on screen: it starts as a new controller would, with nothing held (no
    /// preview, no selection) and the months and the certificate read again.
    Q_INVOKABLE void onPageShownEvent();
    /// Another page took its place.
    Q_INVOKABLE void onPageHiddenEvent();

    Q_INVOKABLE void onTapDropdownSelectedMonth(const QString &monthKey);
    Q_INVOKABLE void onToggleMonthListEvent(bool expanded);
    Q_INVOKABLE void onCheckBoxTap(bool value);
    Q_INVOKABLE void onTapDropdownSelectedDay(const QString &day);
    Q_INVOKABLE void onSelectInvoice(int index);
    Q_INVOKABLE void onTapInvoiceSelect(int index);
    Q_INVOKABLE void onCancelSelection(bool isCalledOnConfirmAction = false);
    Q_INVOKABLE void onDownloadPDF(int index);
    Q_INVOKABLE void onTapDownloadMultiple();
    Q_INVOKABLE void onAuthorizeCertificate();
    Q_INVOKABLE void sendInvoiceToSpv();

    /// How long a sending to SPV waits for the current gym's document after a change of gym.
    static constexpr std::chrono::seconds kGymDocumentWait{30};

    /// The steps behind the event operations, for tests that await them.
    QCoro::Task<> adminInvoicesInitState();
    QCoro::Task<> refresh();
    QCoro::Task<> selectMonth(QString monthKey);
    QCoro::Task<> downloadPdf(int index);
    QCoro::Task<> downloadMultiple();
    QCoro::Task<> authorizeCertificate();
    QCoro::Task<> sendToSpv();

Q_SIGNALS:
    /// The view closes the confirmation dialog it opened.
    void closeDialogRequested();

private:
    [[nodiscard]] QString invoiceSeries() const;
    [[nodiscard]] QString companyRegistrationCode() const;

    /// Reads the months, then the initial month's invoices, while `load` stays current.
    QCoro::Task<> loadMonths(LoadToken load);
    /// True when the month's invoices are shown: no other month was asked for meanwhile.
    QCoro::Task<bool> populateMonthInvoiceList(QString monthKey);
    void setMonthEntries(const QString &monthKey, QList<InvoiceEntry> entries);
    void updateListOfDaysByMonth();
    void showAllOfMonth();
    void updateEntry(int monthRow, InvoiceEntry entry);
    void setPreview(PreviewSelection selection);
    void dropHeldData();
    void onGymNameChanged();
    QCoro::Task<> fetchPreviewPdf(QString address);
    void removePreviewFile(const QString &path);

    InvoicesRepository &m_repository;
    AnafConnectionRepository &m_anafRepository;
    std::unique_ptr<InvoicesState> m_state;
    CurrentGym &m_currentGym;

    // The month's invoices (all of them) and which of them the list shows, by position.
    QList<InvoiceEntry> m_monthEntries;
    QList<int> m_displayedRows;
    // The month the entries belong to (the shown month may be loading already).
    QString m_entriesMonth;
    QList<QDate> m_days;

    // The current gym's months and invoices are held (a change of gym drops them).
    bool m_hasLoaded = false;
    bool m_isShown = false;
    // Holds `isLoading` up while the page waits to be shown with nothing loaded. Declared before
    // the loads, so that it is left alone when the controller goes.
    std::optional<LoadToken> m_awaitedLoad;
    LoadSequence m_loads{m_state.get(), &InvoicesState::setIsLoading};
    LoadSequence m_monthLoads;

    std::unique_ptr<QTemporaryDir> m_previewFolder;
    QString m_previewFile;
    QString m_previewAddress;
    LoadSequence m_previewLoads;
};
