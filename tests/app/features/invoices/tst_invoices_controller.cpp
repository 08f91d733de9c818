// The invoices controller against the local services with the demo gym: the load, the months,
// the day filter, the preview and its PDF file, the multi-selection and the downloads, the ANAF
// certificate through the stand-in for its page, the sending to SPV and the change of gym.

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPdfDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <QCoro/QCoroSignal>

#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/invoices/domain/anaf_connection_repository.h"
#include "features/invoices/domain/folder_picker.h"
#include "features/invoices/domain/invoices_repository.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "local_services_fixture.h"
#include "opened_urls.h"
#include "raw_get.h"
#include "signed_in_controllers.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// Drives the invoices page controller through the signed-in application and its local services,
// using the demo gym's seeded invoices, and checks what the page state shows after each user
// event. Most tests start from showPage, which drops the registered controller so the next lookup
// builds a new one, then waits for its load to end. init resets the shared folder picker and the
// list of opened addresses between tests. GatedRepository wraps the application's repository and
// holds back one month's reply, so a test can deliver an older reply after a newer one.
// countDocuments reads the services' database directly, and setCurrentGym changes the
// administrator's gym outside the page.
const QString demoGym = LocalServicesFixture::demoGym();

// Builds a month key as the month number and then the year, with no zero padding. For example, two
// months back from March 2025 gives 2_2025, and one month back from January 2025 gives 12_2024
// because addMonths crosses the year.
QString monthKey(int monthsBack) {
    const QDate month = QDate::currentDate().addMonths(-monthsBack);
    return u"%1_%2"_s.arg(month.month()).arg(month.year());
}

// Answers each folder request with folder, where an empty optional means the user cancelled. It
// counts the requests in asked, so a test can check whether the folder dialog was reached.
class FixedFolderPicker final : public FolderPicker {
public:
    std::optional<QString> folder;
    int asked = 0;
    QCoro::Task<std::optional<QString>> pickFolder() override {
        ++asked;
        std::optional<QString> answer = folder;
        co_return answer;
    }
};

/// Opens when told; a month read waits for it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

/// The application's repository, whose read of one month waits for the gate: a reply that
/// comes after a later one.
class GatedRepository final : public InvoicesRepository {
public:
    // Holds a reference to the repository it forwards to, so that repository must outlive this
    // wrapper; here it is the injector's own instance.
    explicit GatedRepository(InvoicesRepository &real)
        : m_real(real) {}
    // The month whose reply is held back after its real read has finished.
    QString gatedMonth;
    Gate gate;
    // Set when the held read reaches the gate, so the test knows the reply exists and is only
    // waiting to be delivered.
    bool isWaiting = false;

    // Every call except the month read passes straight through to the real repository.
    QCoro::Task<Result<QStringList>> getMonthsWithInvoices(QString gymName) override {
        return m_real.getMonthsWithInvoices(gymName);
    }
    QCoro::Task<Result<QList<InvoiceEntry>>> fetchInvoicesByMonth(QString gymName,
                                                                  QString month) override {
        // The real read completes first and only its delivery waits. The result handed back after
        // opened is the one fetched earlier, which is what makes it a stale reply.
        Result<QList<InvoiceEntry>> entries = co_await m_real.fetchInvoicesByMonth(gymName, month);
        if (month == gatedMonth) {
            isWaiting = true;
            // Suspends until the next emission of opened. An emission before this point would be
            // missed, which is why the test waits for isWaiting before emitting.
            co_await qCoro(&gate, &Gate::opened);
        }
        co_return entries;
    }
    QCoro::Task<Result<>> downloadPdf(QString fileName, QString address) override {
        return m_real.downloadPdf(fileName, address);
    }
    QCoro::Task<Result<>> downloadMultiplePdfs(QString series,
                                               QList<SelectedInvoice> invoices) override {
        return m_real.downloadMultiplePdfs(series, invoices);
    }
    QCoro::Task<Result<QString>> fetchPdfToFolder(QString address, QString folder) override {
        return m_real.fetchPdfToFolder(address, folder);
    }

private:
    InvoicesRepository &m_real;
};

// Lists only plain files and sorts them, so comparisons do not depend on the order the file system
// returns.
QStringList filesIn(const QString &folder) {
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    return files;
}

} // namespace

// One application, signed in once in initTestCase, serves every test, and the slots run in
// declaration order. A test that changes a services document, such as the ANAF authorization, can
// therefore affect the tests that follow.
class TestInvoicesController : public QObject {
    Q_OBJECT

private:
    // Declared first, so it is constructed before m_app and destroyed after it.
    TemporaryHome m_home;
    SignedInControllers m_app;
    std::unique_ptr<OpenedUrls> m_opened;
    // The injector owns the picker after initTestCase; this pointer only lets tests set its answer
    // and read its count.
    FixedFolderPicker *m_picker = nullptr;

    // Looks the controller up on every call. The tests rely on the registry building a new one
    // after remove.
    InvoicesController &controller() { return controllerRegistry().find<InvoicesController>(); }
    InvoicesState &state() { return *controller().state(); }

    /// A fresh page controller, shown and loaded.
    bool showPage() {
        // Dropping the registered controller gives the next lookup a fresh state, so no selection,
        // month or preview carries over from the previous test.
        controllerRegistry().remove<InvoicesController>();
        controller().onPageShownEvent();
        // Waits up to ten seconds for loading to end and returns whether it did, which is what
        // QVERIFY(showPage()) checks.
        return QTest::qWaitFor([this] { return !state().isLoading(); }, 10000);
    }

    QStringList shownIds() {
        QStringList ids;
        for (const InvoiceEntry &entry : state().displayedInvoices()->entries())
            ids.append(entry.invoice.invoiceId.value_or(QString()));
        return ids;
    }

    // Returns -1 when the id is not shown, and that -1 is then passed on to the controller.
    int rowOf(const QString &invoiceId) { return int(shownIds().indexOf(invoiceId)); }

    // Counts documents whose path starts with prefix by opening the services' SQLite file under
    // its own connection name. It returns -1 when the file cannot be opened or queried.
    int countDocuments(const QString &prefix) {
        const QString connection = u"count"_s;
        int count = -1;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            database.setDatabaseName(m_app.services().dataDir() + u"/data/local_services.sqlite"_s);
            QSqlQuery query(database);
            if (database.open() &&
                query.prepare(u"SELECT COUNT(*) FROM documents WHERE path LIKE ?"_s)) {
                // The trailing % makes LIKE match every path that begins with prefix.
                query.addBindValue(QString(prefix + u'%'));
                if (query.exec() && query.next())
                    count = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return count;
    }

    // Changes the gym through the user controller's administrator record, which is how the page
    // learns of a new gym. It always returns true so it can sit inside QVERIFY.
    bool setCurrentGym(const QString &gym) {
        AdminModel admin = controllerRegistry().find<UserController>().admin();
        admin.current_gym = gym;
        controllerRegistry().find<UserController>().setAdmin(admin);
        return true;
    }

private Q_SLOTS:
    void initTestCase() {
        // Enables the invoices logging categories, so the critical messages the tests expect
        // through ignoreMessage are emitted in every build.
        QLoggingCategory::setFilterRules(u"tavrix.invoices.*=true"_s);
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        m_opened = std::make_unique<OpenedUrls>();
        // The picker is registered with the injector before the application starts. The raw
        // pointer stays valid because the injector keeps the object alive.
        auto picker = std::make_unique<FixedFolderPicker>();
        m_picker = picker.get();
        injector().registerSingleton<FolderPicker>(std::move(picker));
        QVERIFY(m_app.startSignedIn());
        QVERIFY(m_app.waitForLoadedData());
        // Every test relies on the demo gym being current at the start.
        QCOMPARE(controllerRegistry().find<UserController>().currentGym(), demoGym);
    }

    void cleanupTestCase() { m_app.stop(); }

    void init() {
        // Each test starts with a cancelling picker, a request count of zero and no opened
        // addresses.
        m_picker->folder.reset();
        m_picker->asked = 0;
        m_opened->urls.clear();
    }

    void loadsTheMonthsNewestFirstAndTheCurrentMonth() {
        controllerRegistry().remove<InvoicesController>();
        // Right after removal, the new controller's state already reports loading before the page
        // has been shown.
        QVERIFY(state().isLoading());
        QVERIFY(showPage());
        // Five months, newest first, with the gap between two and twelve months back kept. The
        // summary document that the data source also returns is not listed here.
        QCOMPARE(state().monthsWithInvoices(),
                 (QStringList{monthKey(0), monthKey(1), monthKey(2), monthKey(12), monthKey(13)}));
        QCOMPARE(state().selectedMonth(), monthKey(0));
        QCOMPARE(state().displayedInvoices()->count(), 10);
        // inv-0005 has no date and sorts last.
        QCOMPARE(shownIds().last(), u"inv-0005"_s);
        QVERIFY(!state().certificateConnected());
        QVERIFY(!state().isFilterByDays());
        QVERIFY(!state().isSelectionMode());
        QCOMPARE(state().preview().index, -1);
        // Days ascending, the first chosen.
        QVERIFY(state().daysOfMonth().size() >= 2);
        QCOMPARE(state().selectedDay(), state().daysOfMonth().first());
    }

    void choosingAMonthLoadsItAndClosesTheList() {
        QVERIFY(showPage());
        // Opening the month list and turning on the day filter first shows that choosing a month
        // turns the filter off and collapses the list.
        controller().onToggleMonthListEvent(true);
        QVERIFY(state().isMonthListExpanded());
        controller().onCheckBoxTap(true);
        controller().onTapDropdownSelectedMonth(monthKey(1));
        QCOMPARE(state().selectedMonth(), monthKey(1));
        QVERIFY(!state().isFilterByDays());
        // The month loads asynchronously, so the list is polled until the previous month's two
        // invoices show, newest first.
        QTRY_COMPARE(shownIds(), (QStringList{u"inv-0012"_s, u"inv-0011"_s}));
        QVERIFY(!state().isMonthListExpanded());
        // A key that is not listed changes nothing.
        controller().onTapDropdownSelectedMonth(u"summary"_s);
        QCOMPARE(state().selectedMonth(), monthKey(1));
    }

    void aNewerMonthWinsOverAnOlderReply() {
        GatedRepository gated(injector().get<InvoicesRepository>());
        // This test builds its own controller from the injector's parts, with the gated repository
        // in place of the real one. Only this page sees the delayed replies, and the registered
        // controller is untouched.
        InvoicesController page(
            InvoicesController::Parts{
                .repository = gated,
                .anafRepository = injector().get<AnafConnectionRepository>(),
                .currentGym = injector().get<CurrentGym>(),
                .language = injector().get<InterfaceLanguage>(),
            },
            std::make_unique<InvoicesState>());
        page.onInit();
        page.onPageShownEvent();
        QTRY_VERIFY(!page.state()->isLoading());
        // The reply for twelve months back is requested and held. The request for one month back
        // goes right after it and arrives first.
        gated.gatedMonth = monthKey(12);
        page.onTapDropdownSelectedMonth(monthKey(12));
        page.onTapDropdownSelectedMonth(monthKey(1));
        QTRY_COMPARE(page.state()->displayedInvoices()->count(), 2);
        QTRY_VERIFY(gated.isWaiting);
        // Month A's reply after month B's.
        Q_EMIT gated.gate.opened();
        // qWait(0) lets the released reply reach the controller before the checks. The checks show
        // the stale reply was dropped: the page stays on one month back, with two invoices and
        // inv-0012 first.
        QTest::qWait(0);
        QCOMPARE(page.state()->selectedMonth(), monthKey(1));
        QCOMPARE(page.state()->displayedInvoices()->at(0).invoice.invoiceId, u"inv-0012"_s);
        QCOMPARE(page.state()->displayedInvoices()->count(), 2);
    }

    void theDayFilterNarrowsTheList() {
        QVERIFY(showPage());
        // The days are captured before filtering so the last one can be chosen by value.
        const QStringList days = state().daysOfMonth();
        controller().onCheckBoxTap(true);
        QVERIFY(state().isFilterByDays());
        // Turning the filter on by itself still shows all ten invoices.
        QCOMPARE(state().displayedInvoices()->count(), 10);
        // The invoice without a date counts as today, the last day.
        controller().onTapDropdownSelectedDay(days.last());
        QCOMPARE(state().selectedDay(), days.last());
        QVERIFY(shownIds().contains(u"inv-0005"_s));
        QVERIFY(shownIds().contains(u"inv-0002"_s));
        QVERIFY(!shownIds().contains(u"inv-0003"_s));
        // An unknown day is ignored and the previously chosen day stays.
        controller().onTapDropdownSelectedDay(u"no such day"_s);
        QCOMPARE(state().selectedDay(), days.last());
        controller().onCheckBoxTap(false);
        QCOMPARE(state().displayedInvoices()->count(), 10);
    }

    void thePreviewFetchesItsPdfIntoAFileOfItsOwn() {
        QVERIFY(showPage());
        // The row is looked up by id because the order depends on dates relative to today.
        const int row = rowOf(u"inv-0002"_s);
        controller().onSelectInvoice(row);
        QCOMPARE(state().preview().index, row);
        QVERIFY(state().preview().hasDocument);
        QVERIFY(state().preview().canSendToSpv);
        // The PDF is fetched asynchronously into a file, and the status becomes Ready once that
        // file is written.
        QTRY_COMPARE(state().previewPdfStatus(), InvoicesState::PdfStatus::Ready);
        const QString file = state().previewPdfUrl().toLocalFile();
        QPdfDocument document;
        // The file is loaded as a real PDF and its first page's text is searched for the buyer's
        // name, so a wrong or empty file fails here.
        document.load(file);
        QCOMPARE(document.status(), QPdfDocument::Status::Ready);
        QVERIFY(document.getAllText(0).text().contains(u"John Miller"_s));
        document.close();

        // The same card again ends the preview and removes the file.
        controller().onSelectInvoice(row);
        QCOMPARE(state().preview().index, -1);
        QCOMPARE(state().previewPdfStatus(), InvoicesState::PdfStatus::None);
        QVERIFY(!QFile::exists(file));

        // A file address is never fetched; a missing PDF fails.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"not an http or https"_s));
        // According to the logged messages, inv-0009's document address is a file address, so it
        // is refused before any request. inv-0010 points to a missing PDF, which the server
        // answers with 404.
        controller().onSelectInvoice(rowOf(u"inv-0009"_s));
        QTRY_COMPARE(state().previewPdfStatus(), InvoicesState::PdfStatus::Failed);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"status 404"_s));
        controller().onSelectInvoice(rowOf(u"inv-0010"_s));
        QTRY_COMPARE(state().previewPdfStatus(), InvoicesState::PdfStatus::Failed);
        // Out of the list: nothing.
        controller().onSelectInvoice(99);
        controller().onSelectInvoice(-1);
        // The out-of-range taps leave the preview on the last valid row.
        QCOMPARE(state().preview().index, rowOf(u"inv-0010"_s));
        // The page's files go with the page.
        const QString folder = QFileInfo(file).absolutePath();
        controllerRegistry().remove<InvoicesController>();
        QTRY_VERIFY(!QFileInfo::exists(folder));
    }

    void selectingAndCancelling() {
        QVERIFY(showPage());
        // Outside selection mode, a tap selects nothing.
        controller().onTapInvoiceSelect(0);
        QCOMPARE(state().selectedInvoiceCount(), 0);

        // Called without the confirmation flag, this enters selection mode instead of leaving it.
        controller().onCancelSelection();
        QVERIFY(state().isSelectionMode());
        controller().onTapInvoiceSelect(0);
        controller().onTapInvoiceSelect(1);
        QCOMPARE(state().selectedInvoiceCount(), 2);
        QVERIFY(state().displayedInvoices()->at(0).isSelected);
        // Selecting again takes it back.
        controller().onTapInvoiceSelect(0);
        QCOMPARE(state().selectedInvoiceCount(), 1);
        QVERIFY(!state().displayedInvoices()->at(0).isSelected);
        // A row past the end of the list is ignored.
        controller().onTapInvoiceSelect(42);
        QCOMPARE(state().selectedInvoiceCount(), 1);

        // The confirmation clears the flags and the selection and closes the dialog.
        QSignalSpy closed(&controller(), &InvoicesController::closeDialogRequested);
        controller().onCancelSelection(true);
        QVERIFY(!state().isSelectionMode());
        QCOMPARE(state().selectedInvoiceCount(), 0);
        QVERIFY(!state().displayedInvoices()->at(1).isSelected);
        // Exactly one close request is emitted.
        QCOMPARE(closed.size(), 1);
    }

    void aSelectionKeepsItsMarksAcrossMonthsAndTheDayFilter() {
        QVERIFY(showPage());
        controller().onCheckBoxTap(true);
        controller().onTapDropdownSelectedDay(state().daysOfMonth().last());
        // Enters selection mode while the list shows only the last day.
        controller().onCancelSelection();
        const int row = rowOf(u"inv-0002"_s);
        controller().onTapInvoiceSelect(row);
        controller().onCheckBoxTap(false);
        // The mark on inv-0002 survives turning the filter off.
        QVERIFY(state().displayedInvoices()->at(rowOf(u"inv-0002"_s)).isSelected);
        controller().onTapDropdownSelectedMonth(monthKey(1));
        QTRY_COMPARE(state().displayedInvoices()->count(), 2);
        controller().onTapDropdownSelectedMonth(monthKey(0));
        QTRY_COMPARE(state().displayedInvoices()->count(), 10);
        // It also survives a round trip to another month, and the count stays at one.
        QVERIFY(state().displayedInvoices()->at(rowOf(u"inv-0002"_s)).isSelected);
        QCOMPARE(state().selectedInvoiceCount(), 1);
        controller().onCancelSelection();
    }

    void severalDownloadedUnderSafeUniqueNames() {
        QVERIFY(showPage());
        QTemporaryDir folder;
        // The temporary folder becomes the picker's answer, so the files land where the test can
        // list them.
        m_picker->folder = folder.path();
        controller().onCancelSelection();
        for (const QString &id : {u"inv-0001"_s, u"inv-0004"_s, u"inv-0006"_s, u"inv-0007"_s,
                                  u"inv-0008"_s, u"inv-0005"_s})
            controller().onTapInvoiceSelect(rowOf(id));
        // The month changes meanwhile: each file keeps its own month.
        controller().onTapDropdownSelectedMonth(monthKey(1));
        QTRY_COMPARE(state().displayedInvoices()->count(), 2);
        controller().onTapInvoiceSelect(0);
        // Six invoices from this month and one from the previous month make seven.
        QCOMPARE(state().selectedInvoiceCount(), 7);

        QSignalSpy downloading(state().displayedInvoices(), &InvoiceListModel::dataChanged);
        controller().onTapDownloadMultiple();
        // The flag is already set when the call returns and is cleared once every file has been
        // handled.
        QVERIFY(state().isDownloadingMultiple());
        QTRY_VERIFY(!state().isDownloadingMultiple());
        const QString month = monthKey(0);
        // Each name is the series, a space, the month key, a dash and the buyer. A repeated buyer
        // gets (2), a slash in a buyer becomes an underscore (so ../escape stays inside the folder
        // as .._escape), an empty buyer leaves only the dash, and the previous month's invoice
        // keeps its own month key.
        QStringList expected{u"TDG %1-Maria Ionescu.pdf"_s.arg(month),
                             u"TDG %1-Maria Ionescu (2).pdf"_s.arg(month),
                             u"TDG %1-Acme_Partners SRL.pdf"_s.arg(month),
                             u"TDG %1-.._escape.pdf"_s.arg(month),
                             u"TDG %1-CON.pdf"_s.arg(month),
                             u"TDG %1-.pdf"_s.arg(month),
                             u"TDG %1-Mihai Georgescu.pdf"_s.arg(monthKey(1))};
        // Sorted to match filesIn.
        expected.sort();
        QCOMPARE(filesIn(folder.path()), expected);
        // A full success leaves selection mode.
        QVERIFY(!state().isSelectionMode());
        QCOMPARE(state().selectedInvoiceCount(), 0);
        QVERIFY(!state().displayedInvoices()->at(0).isSelected);
    }

    void aFailedDownloadKeepsTheSelection() {
        QVERIFY(showPage());
        QTemporaryDir folder;
        m_picker->folder = folder.path();
        controller().onCancelSelection();
        controller().onTapInvoiceSelect(rowOf(u"inv-0010"_s));
        controller().onTapInvoiceSelect(rowOf(u"inv-0003"_s));
        // The exact 404 message for inv-0010 must appear.
        QTest::ignoreMessage(QtCriticalMsg, "Failed to download PDF, status: 404");
        controller().onTapDownloadMultiple();
        QTRY_VERIFY(!state().isDownloadingMultiple());
        // inv-0003 is still written even though inv-0010 fails.
        QCOMPARE(filesIn(folder.path()),
                 QStringList{u"TDG %1-Elena Dumitru.pdf"_s.arg(monthKey(0))});
        // A partial failure keeps selection mode and both marks, so the user can retry.
        QVERIFY(state().isSelectionMode());
        QCOMPARE(state().selectedInvoiceCount(), 2);
        QVERIFY(state().displayedInvoices()->at(rowOf(u"inv-0010"_s)).isSelected);

        // Cancelled in the folder dialog: the same.
        m_picker->folder.reset();
        controller().onTapDownloadMultiple();
        QTRY_VERIFY(!state().isDownloadingMultiple());
        QVERIFY(state().isSelectionMode());
        QCOMPARE(state().selectedInvoiceCount(), 2);
        controller().onCancelSelection();
    }

    void oneDownloadedFromItsCard() {
        QVERIFY(showPage());
        QTemporaryDir folder;
        m_picker->folder = folder.path();
        // A single download from a card names its file with the series, the month key and the
        // buyer.
        controller().onDownloadPDF(rowOf(u"inv-0002"_s));
        QTRY_COMPARE(filesIn(folder.path()),
                     QStringList{u"TDG %1-John Miller.pdf"_s.arg(monthKey(0))});
        controller().onDownloadPDF(rowOf(u"inv-0005"_s));
        QTRY_COMPARE(filesIn(folder.path()).size(), 2);
        // inv-0005's buyer part is empty, which gives a name ending in a dash followed by .pdf.
        QVERIFY(filesIn(folder.path()).contains(u"TDG %1-.pdf"_s.arg(monthKey(0))));
        // A file address: the folder is asked, nothing is fetched or written.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"Error downloading PDF"_s));
        const int asked = m_picker->asked;
        controller().onDownloadPDF(rowOf(u"inv-0009"_s));
        // The picker is asked before the address is checked, so the count rises by one even though
        // nothing is fetched.
        QTRY_COMPARE(m_picker->asked, asked + 1);
        // qWait(0) lets the refused fetch finish before the folder is listed.
        QTest::qWait(0);
        QCOMPARE(filesIn(folder.path()).size(), 2);
        controller().onDownloadPDF(99);
        // A row out of range returns before the picker is asked.
        QCOMPARE(m_picker->asked, asked + 1);
    }

    void theCertificateIsAuthorisedThroughAnafsPage() {
        QVERIFY(showPage());
        QVERIFY(!state().certificateConnected());
        const int before = countDocuments(u"anaf-requests/"_s);
        controller().onAuthorizeCertificate();
        // A second press while the first runs is ignored.
        controller().onAuthorizeCertificate();
        // The first press starts the request; the second press finds it already running.
        QVERIFY(state().isAuthorizingCertificate());
        QTRY_VERIFY(!state().isAuthorizingCertificate());
        // One opened address and exactly one new document under anaf-requests/ show that the
        // second press did nothing.
        QCOMPARE(m_opened->urls.size(), 1);
        QCOMPARE(countDocuments(u"anaf-requests/"_s), before + 1);

        const QUrl opened = m_opened->urls.first();
        // The state parameter carries the id of the stored request document, which the later
        // checks look up.
        const QString requestId = QUrlQuery(opened).queryItemValue(u"state"_s);
        const QString base = m_app.services().baseUrl().toString();
        // The whole address is compared in encoded form. It holds the authorize endpoint on the
        // services' base, the client id, the backend's callback as a percent-encoded redirect_uri,
        // a code response type, JWT token content and the request id as state.
        QCOMPARE(opened.toString(QUrl::FullyEncoded),
                 base + u"/anaf-oauth2/v1/authorize?client_id=local-anaf-client&redirect_uri="_s +
                     QString::fromLatin1(
                         QUrl::toPercentEncoding(base + u"/backend/gym/v1/tavrix/anaf-oauth"_s)) +
                     u"&response_type=code&token_content_type=jwt&state="_s + requestId);
        const auto request = m_app.services().plainDocument(u"anaf-requests/"_s + requestId);
        QVERIFY(request);
        QCOMPARE(request->value("id"_L1).toString(), requestId);
        QCOMPARE(request->value("gymName"_L1).toString(), demoGym);
        // The stored request names the current gym, is not marked for development, and carries a
        // valid ISO time with milliseconds.
        QCOMPARE(request->value("isDevelopment"_L1), QJsonValue(false));
        QVERIFY(
            QDateTime::fromString(request->value("requestTime"_L1).toString(), Qt::ISODateWithMs)
                .isValid());

        // The administrator signs in at the page; the state shown stays until the next load.
        const RawReply page = rawGet(opened);
        // The authorize address answers with a redirect, and following it returns 200.
        QCOMPARE(page.status, 302);
        QCOMPARE(rawGet(QUrl(QString::fromLatin1(page.location))).status, 200);
        QTest::qWait(50);
        // After a short wait the page still shows no certificate, because the state is refreshed
        // only by a load.
        QVERIFY(!state().certificateConnected());
        controller().onPageHiddenEvent();
        controller().onPageShownEvent();
        // Hiding and showing the page starts a new load, and that load reports the connection.
        QTRY_VERIFY(state().certificateConnected());
    }

    void sendingToSpvUpdatesTheCardAndThePreview() {
        QVERIFY(showPage());
        // Without a connected certificate the backend refuses: nothing changes.
        m_app.services().deleteDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym));
        const int row = rowOf(u"inv-0004"_s);
        // The previewed invoice is the one that sendInvoiceToSpv sends.
        controller().onSelectInvoice(row);
        // The card is copied so it can be compared whole after the refused send.
        const InvoiceEntry before = state().displayedInvoices()->at(row);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"Error to send invoice to SPV"_s));
        controller().sendInvoiceToSpv();
        QVERIFY(state().isSendingToSpv());
        QTRY_VERIFY(!state().isSendingToSpv());
        // The refused send leaves the card unchanged and the preview still sendable.
        QCOMPARE(state().displayedInvoices()->at(row), before);
        QVERIFY(state().preview().canSendToSpv);

        // With the authorization document written back, the backend accepts the send.
        QVERIFY(m_app.services().writeDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym),
                                               {{u"requestId"_s, u"r"_s}}));
        controller().sendInvoiceToSpv();
        // A second call while the first is running is ignored.
        controller().sendInvoiceToSpv();
        QTRY_VERIFY(!state().isSendingToSpv());
        const InvoiceModel &sent = state().displayedInvoices()->at(row).invoice;
        QVERIFY(sent.spvUploadIndex && !sent.spvUploadIndex->isEmpty());
        QVERIFY(sent.spvUpdatedAt);
        // The preview follows the card: it is marked sent, is no longer sendable, shows the same
        // upload index and has a non-empty update label.
        QVERIFY(state().preview().isSentToSpv);
        QVERIFY(!state().preview().canSendToSpv);
        QCOMPARE(state().preview().spvUploadIndex, *sent.spvUploadIndex);
        QVERIFY(!state().preview().spvUpdatedLabel.isEmpty());

        // Nothing previewed: nothing sent.
        controller().onSelectInvoice(row);
        controller().sendInvoiceToSpv();
        // Tapping the same card ends the preview, which leaves nothing to send, so no send starts.
        QVERIFY(!state().isSendingToSpv());
    }

    void aSentInvoiceIsFoundByItsIdAfterTheListMoved() {
        QVERIFY(showPage());
        controller().onTapDropdownSelectedMonth(monthKey(1));
        QTRY_COMPARE(state().displayedInvoices()->count(), 2);
        controller().onSelectInvoice(rowOf(u"inv-0012"_s));
        controller().sendInvoiceToSpv();
        // The list moves to another month and back while the request runs.
        controller().onCheckBoxTap(true);
        controller().onTapDropdownSelectedDay(state().daysOfMonth().first());
        // The reply finds its card by invoice id rather than by row, so once the filter is off,
        // inv-0012 shows its upload index.
        QTRY_VERIFY(!state().isSendingToSpv());
        controller().onCheckBoxTap(false);
        const InvoiceModel &sent = state().displayedInvoices()->at(rowOf(u"inv-0012"_s)).invoice;
        QVERIFY(sent.spvUploadIndex);
        QVERIFY(state().preview().isSentToSpv);
    }

    void aChangeOfGymDropsWhatIsHeld() {
        QVERIFY(showPage());
        controller().onPageHiddenEvent();
        QVERIFY(setCurrentGym(u"Tavrix Studio Nord"_s));
        // Changing the gym empties the months and the list at once and marks the state loading,
        // even while the page is hidden.
        QVERIFY(state().isLoading());
        QVERIFY(state().monthsWithInvoices().isEmpty());
        QCOMPARE(state().displayedInvoices()->count(), 0);
        controller().onPageShownEvent();
        QTRY_VERIFY(!state().isLoading());
        // The second gym has no month documents and no certificate at this point.
        QVERIFY(state().monthsWithInvoices().isEmpty());
        QVERIFY(!state().certificateConnected());
        QVERIFY(setCurrentGym(demoGym));
        controller().onPageShownEvent();
        QTRY_VERIFY(!state().isLoading());
        // Back on the demo gym, showing the page again loads its five months.
        QCOMPARE(state().monthsWithInvoices().size(), 5);
    }

    // A change of gym, then a sending to SPV before the new gym's document has come: the one
    // request sent carries the new gym's name with that gym's own registration code, never the
    // code of the gym before.
    void aSendingAfterAChangeOfGymCarriesTheNewGymsCode() {
        const QString nord = u"Tavrix Studio Nord"_s;
        const QString gymPath = u"gyms/"_s + nord;
        const QString monthPath = u"%1/invoices/%2"_s.arg(gymPath, monthKey(0));
        const QString invoicePath = monthPath + u"/invoices/nord-0001"_s;
        const QString authorizationPath = gymPath + u"/anaf/authorization"_s;
        // Kept so the scope guard can restore the gym document exactly.
        const std::optional<QJsonObject> nordGym = m_app.services().plainDocument(gymPath);
        // The demo invoice inv-0004 is copied as nord-0001 with gym code 1002 and its SPV fields
        // cleared, so it starts sendable.
        std::optional<QJsonObject> invoice = m_app.services().plainDocument(
            u"gyms/%1/invoices/%2/invoices/inv-0004"_s.arg(demoGym, monthKey(0)));
        QVERIFY(nordGym && invoice);
        invoice->insert(u"invoiceId"_s, u"nord-0001"_s);
        invoice->insert(u"gymCode"_s, 1002);
        for (const QString &field : {u"spvResponse"_s, u"spvUpdatedAt"_s, u"spvUploadIndex"_s})
            invoice->insert(field, QJsonValue::Null);
        // A month document must exist for the month to be listed.
        QVERIFY(m_app.services().writeDocument(monthPath, {{u"invoiceCount"_s, 1}}));
        QVERIFY(m_app.services().writeDocument(invoicePath, *invoice));
        QVERIFY(m_app.services().writeDocument(authorizationPath, {{u"requestId"_s, u"r"_s}}));
        // The new gym's document is not there when the page changes gym.
        QVERIFY(m_app.services().deleteDocument(gymPath));
        // Runs on every exit from the test, including the early return of a failed check, so later
        // tests find the services as before.
        const auto restore = qScopeGuard([&] {
            QVERIFY(m_app.services().writeDocument(gymPath, *nordGym));
            QVERIFY(m_app.services().deleteDocument(invoicePath));
            QVERIFY(m_app.services().deleteDocument(monthPath));
            QVERIFY(m_app.services().deleteDocument(authorizationPath));
            QVERIFY(setCurrentGym(demoGym));
        });

        QVERIFY(showPage());
        QVERIFY(setCurrentGym(nord));
        // The page follows the gym change and lists the new gym's single invoice.
        QTRY_COMPARE(shownIds(), QStringList{u"nord-0001"_s});
        QTRY_VERIFY(!state().isLoading());
        controller().onSelectInvoice(0);
        QVERIFY(state().preview().canSendToSpv);
        const QString sendPath = u"/gym/v1/tavrix/send-invoice-to-spv"_s;
        // Comparing the backend call count before and after proves exactly one send request is
        // made.
        const int sentBefore = m_app.services().backendCallCount(sendPath);
        controller().sendInvoiceToSpv();
        QVERIFY(state().isSendingToSpv());
        // The gym document, now with a registration code, is written only after the send has
        // started. The request received must still carry that code.
        QJsonObject withCode = *nordGym;
        withCode.insert(u"gymCompanyUniqueRegistrationCode"_s, u"RO87654321"_s);
        QVERIFY(m_app.services().writeDocument(gymPath, withCode));
        QTRY_VERIFY(!state().isSendingToSpv());
        QCOMPARE(m_app.services().backendCallCount(sendPath), sentBefore + 1);
        const QJsonObject received = m_app.services().lastBackendBody(sendPath);
        QCOMPARE(received.value("gymName"_L1).toString(), nord);
        QCOMPARE(received.value("gymCompanyUniqueRegistrationCode"_L1).toString(), u"RO87654321"_s);
        QCOMPARE(received.value("invoiceId"_L1).toString(), u"nord-0001"_s);
        const InvoiceModel &sent = state().displayedInvoices()->at(0).invoice;
        QVERIFY(sent.spvUploadIndex && !sent.spvUploadIndex->isEmpty());
        QVERIFY(state().preview().isSentToSpv);
        // The upload index shown on the card matches the one stored on the invoice document.
        QCOMPARE(m_app.services().plainDocument(invoicePath)->value("spvUploadIndex"_L1),
                 QJsonValue(*sent.spvUploadIndex));
    }
};

QTEST_GUILESS_MAIN(TestInvoicesController)
#include "tst_invoices_controller.moc"
