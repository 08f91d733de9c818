// The invoices data source against the local services and a small HTTP server: the month
// documents, a month's invoices, and the PDFs fetched over http(s) only and saved under safe,
// unique names into the picked folder.

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include "core/platform_plugins/platform_plugins.h"
#include "features/invoices/data/invoice_pdf_client.h"
#include "features/invoices/data/invoices_datasource.h"
#include "features/invoices/domain/folder_picker.h"
#include "invoice_month.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

namespace {

// Exercises the invoices data source on its own, built over a signed-in database connection, a
// picker that returns a fixed folder and a PDF client, with no controller involved. The months
// come from the ids of the month documents, and a month's invoices are parsed one by one and
// sorted newest first. handleDownloadPdf fetches a PDF and writes it into a folder under a name
// that cannot leave that folder or replace an existing file. TinyHttpServer serves fixed raw
// replies, so status codes and redirects can be checked apart from the services.
const QString demoGym = LocalServicesFixture::demoGym();

// For example, the current month in January 2025 gives 1_2025.
QString monthKey(int monthsBack) {
    const QDate month = QDate::currentDate().addMonths(-monthsBack);
    return u"%1_%2"_s.arg(month.month()).arg(month.year());
}

/// Answers every question with the folder it holds (nothing: the user cancelled).
class FixedFolderPicker final : public FolderPicker {
public:
    std::optional<QString> folder;
    int asked = 0;
    QCoro::Task<std::optional<QString>> pickFolder() override {
        ++asked;
        // A copy: the task moves what it returns.
        std::optional<QString> answer = folder;
        co_return answer;
    }
};

// Hidden files are listed too, so a name starting with a dot is not overlooked; the list is sorted
// by name.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A 302 reply with a Location header and an empty body.
QByteArray redirectTo(const QByteArray &location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

} // namespace

class TestInvoicesDatasource : public QObject {
    Q_OBJECT

private:
    // Members are declared in construction order: the services before the plugins that sign in to
    // them, and the picker and PDF client before the data source that is given them.
    TemporaryHome m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<PluginsFixture> m_plugins;
    FixedFolderPicker m_picker;
    InvoicePdfClient m_pdfClient;
    std::unique_ptr<InvoicesDatasource> m_datasource;

    // Reads an invoice's stored documentUrl; the dereference assumes the document exists.
    QString documentUrl(const QString &month, const QString &invoice) {
        return m_services
            ->plainDocument(u"gyms/%1/invoices/%2/invoices/%3"_s.arg(demoGym, month, invoice))
            ->value("documentUrl"_L1)
            .toString();
    }

private Q_SLOTS:
    void initTestCase() {
        // The failures are logged, also in a release build.
        QLoggingCategory::setFilterRules(u"tavrix.invoices.*=true"_s);
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_plugins = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        // The data source reads through the database of the signed-in plugins.
        m_datasource =
            std::make_unique<InvoicesDatasource>(&m_plugins->database(), m_picker, m_pdfClient);
    }

    void init() {
        m_picker.folder.reset();
        m_picker.asked = 0;
    }

    void monthsAreTheIdsOfTheMonthDocuments() {
        QStringList months = taskResult(m_datasource->getMonthsWithInvoices(demoGym)).value();
        months.sort();
        QStringList expected{monthKey(0),  monthKey(1),  monthKey(2),
                             monthKey(12), monthKey(13), u"summary"_s};
        expected.sort();
        // The summary document is a month document too, so the data source lists it alongside the
        // five months.
        QCOMPARE(months, expected);

        // No gym document named, or one the administrator may not read: an error.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"months with invoices"_s));
        // A gym name containing a slash, or an empty name, gives NotFound; an unknown gym fails
        // with an error.
        QCOMPARE(taskResult(m_datasource->getMonthsWithInvoices(u"a/b"_s)).error().kind,
                 AppError::Kind::NotFound);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"months with invoices"_s));
        QCOMPARE(taskResult(m_datasource->getMonthsWithInvoices(QString())).error().kind,
                 AppError::Kind::NotFound);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"months with invoices"_s));
        QVERIFY(!taskResult(m_datasource->getMonthsWithInvoices(u"Elsewhere"_s)));
    }

    void aMonthsInvoicesNewestFirst() {
        const QList<InvoiceEntry> entries =
            taskResult(m_datasource->fetchInvoicesByMonth(demoGym, monthKey(0))).value();
        QCOMPARE(entries.size(), 10);
        // Adjacent pairs are compared only up to the second-to-last entry, because the last entry
        // has no date and is checked on its own below.
        for (qsizetype i = 1; i + 1 < entries.size(); ++i) {
            QVERIFY(entries[i - 1].invoice.date->microsecondsSinceEpoch >=
                    entries[i].invoice.date->microsecondsSinceEpoch);
        }
        // The invoice without a date comes last; none is selected.
        QCOMPARE(entries.last().invoice.invoiceId, u"inv-0005"_s);
        QVERIFY(!entries.last().invoice.date);
        QVERIFY(std::none_of(entries.cbegin(), entries.cend(),
                             [](const InvoiceEntry &entry) { return entry.isSelected; }));
    }

    void anUnreadableInvoiceHidesNoOther() {
        const QString month = monthKey(13);
        // This invoice fails to parse because of its price and is logged by id, but the month's
        // valid invoice still comes back.
        QVERIFY(
            m_services->writeDocument(u"gyms/%1/invoices/%2/invoices/broken"_s.arg(demoGym, month),
                                      {{u"invoiceId"_s, u"broken"_s}, {u"price"_s, 100}}));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"broken: InvoiceModel: price"_s));
        const QList<InvoiceEntry> entries =
            taskResult(m_datasource->fetchInvoicesByMonth(demoGym, month)).value();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().invoice.invoiceId, u"inv-0014"_s);
        // Removed so the month stays as seeded for the tests that follow.
        QVERIFY(m_services->deleteDocument(
            u"gyms/%1/invoices/%2/invoices/broken"_s.arg(demoGym, month)));

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"invoices for \\.\\./x"_s));
        // The month key ../x fails and is logged instead of being read.
        QVERIFY(!taskResult(m_datasource->fetchInvoicesByMonth(demoGym, u"../x"_s)));
        // A month without invoices is no failure.
        QVERIFY(
            taskResult(m_datasource->fetchInvoicesByMonth(demoGym, u"1_1999"_s)).value().isEmpty());
    }

    // A large gym's month holds more invoices than a query may read without answering them:
    // the page's read of the month (no filter, no limit) answers them all, newest first.
    void aLargeGymsMonthIsReadWhole() {
        const QString month = u"3_2001"_s;
        constexpr int count = 20010;
        QString error;
        // Writes the invoices commit by commit and stops the test at the first failing write,
        // showing its error.
        for (const auto &commit : invoicesOfAMonth(demoGym, month, count))
            QVERIFY2(m_services->services().applyWrites(commit, &error), qPrintable(error));
        // The application's own time-out, at the test time scale.
        m_plugins->database().setRequestTimeout(
            std::chrono::milliseconds(tavrix::test::scaledMs(15000)));
        const Result<QList<InvoiceEntry>> read =
            taskResult(m_datasource->fetchInvoicesByMonth(demoGym, month));
        QVERIFY2(read, qPrintable(read ? QString() : read.error().message));
        QCOMPARE(read.value().size(), count);
        // Ids are zero-padded to six digits, so the newest is inv-020009 and the oldest is
        // inv-000000.
        QCOMPARE(read.value().first().invoice.invoiceId,
                 u"inv-%1"_s.arg(count - 1, 6, 10, QChar(u'0')));
        QCOMPARE(read.value().last().invoice.invoiceId, u"inv-000000"_s);
    }

    void onlyWebAddressesAreFetched_data() {
        QTest::addColumn<QByteArray>("rawReply");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("logged");

        // A 200 reply whose nine-byte body is %PDF-1.4 followed by a newline.
        const QByteArray pdf = "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n"
                               "Content-Length: 9\r\n\r\n%PDF-1.4\n";
        QTest::newRow("200") << pdf << u"<server>/a.pdf"_s << true << QString();
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                             << u"<server>/a.pdf"_s << false
                             << u"Failed to download PDF, status: 404"_s;
        // A success status that carries no PDF still fails, and the failure is logged with that
        // status.
        QTest::newRow("204 is not the PDF")
            << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << u"<server>/a.pdf"_s << false
            << u"Failed to download PDF, status: 204"_s;
        // A redirect to a file address is not followed, and the request fails with status 302.
        QTest::newRow("redirect to a file")
            << redirectTo("file:///etc/hostname") << u"<server>/a.pdf"_s << false
            << u"Failed to download PDF, status: 302"_s;
        // A redirect to another web address is followed, and the PDF is saved.
        QTest::newRow("redirect to another web address")
            << redirectTo("<services pdf>") << u"<server>/a.pdf"_s << true << QString();
        // The file address, the empty address and the address with no host are all refused before
        // any request.
        QTest::newRow("a file address") << QByteArray() << u"file:///etc/hostname"_s << false
                                        << u"Error downloading PDF: not an http"_s;
        QTest::newRow("no address")
            << QByteArray() << QString() << false << u"Error downloading PDF: not an http"_s;
        QTest::newRow("no host") << QByteArray() << u"http:///a.pdf"_s << false
                                 << u"Error downloading PDF: not an http"_s;
    }

    void onlyWebAddressesAreFetched() {
        QFETCH(QByteArray, rawReply);
        QFETCH(QString, address);
        QFETCH(bool, saved);
        QFETCH(QString, logged);
        TinyHttpServer server;
        // The redirect row's token is replaced with inv-0001's stored address, so the redirect
        // leads to a real PDF.
        rawReply.replace("<services pdf>", documentUrl(monthKey(0), u"inv-0001"_s).toUtf8());
        server.setRawReply(rawReply);
        address.replace(u"<server>"_s, server.url().toString());
        QTemporaryDir folder;
        // Only failing rows expect a message, and the text is escaped so it matches literally.
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(QRegularExpression::escape(logged)));
        const Result<QString> result = taskResult(
            m_datasource->handleDownloadPdf(u"FCT 3_2025-Acme"_s, address, folder.path()));
        QCOMPARE(result.hasValue(), saved);
        QCOMPARE(filesIn(folder.path()),
                 saved ? QStringList{u"FCT 3_2025-Acme.pdf"_s} : QStringList());
        if (saved) {
            QFile file(folder.filePath(u"FCT 3_2025-Acme.pdf"_s));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().startsWith("%PDF-1.4"));
        }
        // For rows whose address does not start with http, the server must not have received any
        // request.
        if (!address.startsWith(u"http"_s))
            QVERIFY(server.requests().isEmpty());
    }

    void namesStayInTheFolderAndReplaceNothing() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir(u"chosen"_s));
        const QString folder = root.filePath(u"chosen"_s);
        // A file already holding the cleaned name, with the contents old, makes the next save
        // choose a (2) name.
        QFile existing(QDir(folder).filePath(u"FCT 3_2025-.._x.pdf"_s));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old") == 3);
        existing.close();

        const QString address = documentUrl(monthKey(0), u"inv-0001"_s);
        // The slash in ../x becomes an underscore, giving .._x. That name already exists, so the
        // returned name is .._x (2).pdf.
        const Result<QString> saved =
            taskResult(m_datasource->handleDownloadPdf(u"FCT 3_2025-../x"_s, address, folder));
        QVERIFY(saved);
        QCOMPARE(saved.value(), u"FCT 3_2025-.._x (2).pdf"_s);
        QCOMPARE(filesIn(folder),
                 (QStringList{u"FCT 3_2025-.._x (2).pdf"_s, u"FCT 3_2025-.._x.pdf"_s}));
        // Nothing appears in the parent folder.
        QCOMPARE(filesIn(root.path()), QStringList());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // The existing file keeps its contents.
        QCOMPARE(existing.readAll(), "old"_ba);

        // A folder that cannot be written leaves nothing behind.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"Error downloading PDF"_s));
        // Saving into a folder that does not exist fails, and nothing besides chosen appears in
        // root.
        QVERIFY(!taskResult(
            m_datasource->handleDownloadPdf(u"x"_s, address, root.filePath(u"missing"_s))));
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"chosen"_s});
    }

    void oneDownloadAsksForTheFolderFirst() {
        const QString address = documentUrl(monthKey(0), u"inv-0002"_s);
        // Cancelled: nothing fetched, nothing written.
        QCOMPARE(taskResult(m_datasource->downloadPdf(u"TDG-John"_s, address)).error().kind,
                 AppError::Kind::Cancelled);
        QCOMPARE(m_picker.asked, 1);

        QTemporaryDir folder;
        m_picker.folder = folder.path();
        // With a folder chosen, the same call saves the file under the given name with .pdf added.
        QVERIFY(taskResult(m_datasource->downloadPdf(u"TDG-John"_s, address)));
        QCOMPARE(filesIn(folder.path()), QStringList{u"TDG-John.pdf"_s});
    }

    void severalDownloadsUnderUniqueNames() {
        QTemporaryDir folder;
        m_picker.folder = folder.path();
        const QString month = monthKey(0);
        // Each entry gives the document address, the buyer and the month key used in the name.
        const QList<SelectedInvoice> invoices{
            {documentUrl(month, u"inv-0001"_s), u"Maria Ionescu"_s, month},
            {documentUrl(month, u"inv-0004"_s), u"Maria Ionescu"_s, month},
            {documentUrl(month, u"inv-0006"_s), u"Acme/Partners SRL"_s, month},
            {documentUrl(monthKey(1), u"inv-0011"_s), u"Ioana Stan"_s, monthKey(1)},
        };
        QVERIFY(taskResult(m_datasource->downloadMultiplePdfs(u"TDG"_s, invoices)));
        // The repeated buyer gets (2), the slash in a buyer becomes an underscore, and the
        // previous month's invoice keeps its own key.
        QStringList expected{u"TDG %1-Maria Ionescu.pdf"_s.arg(month),
                             u"TDG %1-Maria Ionescu (2).pdf"_s.arg(month),
                             u"TDG %1-Acme_Partners SRL.pdf"_s.arg(month),
                             u"TDG %1-Ioana Stan.pdf"_s.arg(monthKey(1))};
        expected.sort();
        QCOMPARE(filesIn(folder.path()), expected);
    }

    void aMissingPdfFailsTheDownloadButNotTheOthers() {
        QTemporaryDir folder;
        m_picker.folder = folder.path();
        const QString month = monthKey(0);
        const QList<SelectedInvoice> invoices{
            {documentUrl(month, u"inv-0010"_s), u"Ana Petrescu"_s, month},
            {u"file:///etc/hostname"_s, u"Radu Pop"_s, month},
            {documentUrl(month, u"inv-0002"_s), u"John Miller"_s, month},
        };
        QTest::ignoreMessage(QtCriticalMsg, "Failed to download PDF, status: 404");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"Error downloading PDF"_s));
        // Both failures are logged, and the returned error carries status 404, while the third
        // invoice is still saved.
        QCOMPARE(
            taskResult(m_datasource->downloadMultiplePdfs(u"TDG"_s, invoices)).error().httpStatus,
            404);
        QCOMPARE(filesIn(folder.path()), QStringList{u"TDG %1-John Miller.pdf"_s.arg(month)});

        // Nothing chosen, once a folder is: a success. Cancelled: a failure.
        QVERIFY(taskResult(m_datasource->downloadMultiplePdfs(u"TDG"_s, {})));
        m_picker.folder.reset();
        // With the picker cancelling, the call fails as Cancelled.
        QCOMPARE(taskResult(m_datasource->downloadMultiplePdfs(u"TDG"_s, invoices)).error().kind,
                 AppError::Kind::Cancelled);
    }

    void thePreviewsFileIsAFileOfItsOwn() {
        QTemporaryDir folder;
        const Result<QString> first = taskResult(
            m_datasource->fetchPdfToFolder(documentUrl(monthKey(0), u"inv-0001"_s), folder.path()));
        const Result<QString> second = taskResult(
            m_datasource->fetchPdfToFolder(documentUrl(monthKey(0), u"inv-0001"_s), folder.path()));
        QVERIFY(first && second);
        // Two fetches of the same address give two different files in the same folder, so one
        // preview never overwrites another.
        QVERIFY(first.value() != second.value());
        QCOMPARE(QFileInfo(first.value()).absolutePath(), QDir(folder.path()).absolutePath());
        QFile file(first.value());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF-"));

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"PDF preview"_s));
        QVERIFY(
            !taskResult(m_datasource->fetchPdfToFolder(u"file:///etc/hostname"_s, folder.path())));
        // The refused file address adds no file, so the two earlier files remain.
        QCOMPARE(filesIn(folder.path()).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestInvoicesDatasource)
#include "tst_invoices_datasource.moc"
