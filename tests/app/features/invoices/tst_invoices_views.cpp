// The invoices page through the real QML of the running application against the local services,
// driven as a person would at 1280x720: the months, a month and a day, the PDF preview, the
// selection and its download into a folder, the ANAF certificate through the stand-in for its
// page, and the sending of an invoice to SPV.

#include <QDir>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/invoices/domain/folder_picker.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "invoices_page_driver.h"
#include "local_services_fixture.h"
#include "opened_urls.h"
#include "running_application.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

QString monthKey(int monthsBack) {
    const QDate month = QDate::currentDate().addMonths(-monthsBack);
    return u"%1_%2"_s.arg(month.month()).arg(month.year());
}

/// Stands in for the system's folder dialog: answers with the folder the test chose.
class ChosenFolder final : public FolderPicker {
public:
    QString folder;
    QCoro::Task<std::optional<QString>> pickFolder() override {
        std::optional<QString> answer = folder;
        co_return answer;
    }
};

/// The final status of a GET that follows redirects, as a browser does.
int browserStatus(const QUrl &url) {
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return 0;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

/// The share of pixels of `area` darker than mid grey: text drawn on a white page.
double darkShare(const QImage &image, const QRect &area) {
    int dark = 0;
    int all = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); y += 2) {
        for (int x = clipped.left(); x <= clipped.right(); x += 2) {
            ++all;
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        }
    }
    return all == 0 ? 0 : double(dark) / all;
}

/// The relative luminance of a colour, as the contrast of text on its ground is measured.
double luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

/// The contrast of what is drawn in `area` against its ground: the ground is the colour most of
/// its pixels have, the text the pixel that stands out most from it. 1 when nothing stands out.
double contrastIn(const QImage &image, const QRect &area) {
    QHash<QRgb, int> counts;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    }
    if (counts.isEmpty())
        return 1;
    QRgb ground = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(ground))
            ground = it.key();
    }
    const double base = luminance(ground);
    double most = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const double other = luminance(it.key());
        most = std::max(most, (std::max(base, other) + 0.05) / (std::min(base, other) + 0.05));
    }
    return most;
}

} // namespace

class TestInvoicesViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;
    std::unique_ptr<OpenedUrls> m_opened;
    ChosenFolder *m_picker = nullptr;
    QQuickItem *m_root = nullptr;

    QQuickWindow *window() const { return m_app->qml().window(); }
    static InvoicesState &state() {
        return *controllerRegistry().find<InvoicesController>().state();
    }

    static int rowOf(const QString &invoiceId) { return invoices_page::rowOf(state(), invoiceId); }

    QQuickItem *card(const QString &invoiceId) {
        return invoices_page::card(window(), state(), invoiceId);
    }

    /// The item of the preview pane, scrolled into the pane's view with the mouse wheel; null
    /// while the pane does not show it.
    QQuickItem *inPreview(const QString &objectName) {
        QQuickItem *item = anyItem(window(), objectName);
        if (!item || !item->isVisible())
            return nullptr;
        return wheelIntoView(window(), item) && isShown(window(), item) ? item : nullptr;
    }

    /// Opens the list of a kit drop-down, as a tap on its box does.
    static bool openDropDown(QQuickItem *dropDown) {
        if (!dropDown)
            return false;
        for (auto *child : dropDown->childItems()) {
            if (child->inherits("QQuickComboBox")) {
                auto *popup = child->property("popup").value<QObject *>();
                return popup && QMetaObject::invokeMethod(popup, "open");
            }
        }
        return false;
    }

    bool showInvoicesPage() {
        // The menu offers the page once the gym's live document says it issues invoices.
        if (!openDashboardPage(window(), 3))
            return false;
        return QTest::qWaitFor(
            [this] {
                return shownItem(window(), u"InvoicesNavigationLayer"_s) && !state().isLoading() &&
                       shownItem(window(), u"certificateButton"_s);
            },
            15000);
    }

    /// Scrolls the invoice list back to its top, where the month and the selection controls are.
    bool scrollListToTop() {
        QQuickItem *list = shownItem(window(), u"invoiceList"_s);
        return list && wheelToTop(window(), list);
    }

    /// Taps the month accordion's header, the button around the shown month's name.
    bool openMonthList() {
        QQuickItem *header = shownItem(window(), u"monthSelector"_s);
        const QString title =
            TransformDateController::shared().transformGivenSaleDate(state().selectedMonth());
        QQuickItem *button = header ? shownText(window(), title) : nullptr;
        while (button && !button->inherits("QQuickAbstractButton"))
            button = button->parentItem();
        return click(window(), button) &&
               QTest::qWaitFor([] { return state().isMonthListExpanded(); }, 5000);
    }

    bool chooseMonth(const QString &key) {
        if (!scrollListToTop() || (!state().isMonthListExpanded() && !openMonthList()))
            return false;
        const QString item = u"monthItem_"_s + key;
        if (!QTest::qWaitFor([&] { return shownItem(window(), item); }, 5000))
            return false;
        QQuickItem *entry = shownItem(window(), item);
        QQuickItem *button = nullptr;
        for (QQuickItem *child : entry->childItems()) {
            if (child->inherits("QQuickAbstractButton"))
                button = child;
        }
        return click(window(), button) &&
               QTest::qWaitFor(
                   [&] { return state().selectedMonth() == key && !state().isMonthListExpanded(); },
                   10000);
    }

private Q_SLOTS:
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
        m_opened = std::make_unique<OpenedUrls>();
        // The application's start-up keeps a picker registered before it.
        auto picker = std::make_unique<ChosenFolder>();
        m_picker = picker.get();
        injector().registerSingleton<FolderPicker>(std::move(picker));

        m_root = startSignedIn(*m_app);
        QVERIFY2(m_root, qPrintable(m_app->qml().warningText()));
    }

    void cleanup() {
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void cleanupTestCase() {
        m_app->stop();
        m_app.reset();
        m_opened.reset();
        m_home.reset();
    }

    void monthsNewestFirstThenAMonthAndADay() {
        QVERIFY(showInvoicesPage());
        const QStringList missing =
            missingTexts(window(), {u"Invoices"_s, u"Digital Certificate"_s, u"Not connected"_s,
                                    u"Filter sales by days"_s, u"Select"_s,
                                    u"Select an invoice to view details"_s});
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_s)));
        // The current month first; "summary" is no month and is left out.
        const QStringList months{monthKey(0), monthKey(1), monthKey(2), monthKey(12), monthKey(13)};
        QCOMPARE(state().monthsWithInvoices(), months);
        QCOMPARE(state().selectedMonth(), monthKey(0));

        QVERIFY(chooseMonth(monthKey(1)));
        QTRY_COMPARE(state().displayedInvoices()->count(), 2);
        QTRY_VERIFY(shownItem(window(), u"invoiceCard_1"_s));

        // The opened accordion lists the months newest first, top to bottom.
        QVERIFY(openMonthList());
        QTRY_VERIFY(shownItem(window(), u"monthItem_"_s + months.last()));
        qreal above = -1;
        for (const QString &key : months) {
            QQuickItem *item = shownItem(window(), u"monthItem_"_s + key);
            QVERIFY2(item, qPrintable(key));
            const qreal y = item->mapToScene(QPointF(0, 0)).y();
            QVERIFY(y > above);
            above = y;
        }
        QVERIFY(chooseMonth(monthKey(0)));
        QTRY_COMPARE(state().displayedInvoices()->count(), 10);

        // A day: the filter, then a day of the drop-down.
        QVERIFY(pressCheckBox(window(), shownItem(window(), u"dayFilterCheckBox"_s)));
        QTRY_VERIFY(state().isFilterByDays());
        QTRY_VERIFY(shownItem(window(), u"dayDropDown"_s));
        const QStringList days = state().daysOfMonth();
        QVERIFY(days.size() >= 2);
        const QString day = days.last();
        QVERIFY(openDropDown(shownItem(window(), u"dayDropDown"_s)));
        QTRY_VERIFY(shownText(window(), day));
        QVERIFY(click(window(), shownText(window(), day)));
        QTRY_COMPARE(state().selectedDay(), day);
        QVERIFY(state().displayedInvoices()->count() < 10);
        QVERIFY(rowOf(u"inv-0002"_s) >= 0);
        QCOMPARE(rowOf(u"inv-0003"_s), -1);
        QVERIFY(pressCheckBox(window(), shownItem(window(), u"dayFilterCheckBox"_s)));
        QTRY_COMPARE(state().displayedInvoices()->count(), 10);
    }

    void aPdfIsPreviewedRendered() {
        QVERIFY(click(window(), card(u"inv-0002"_s)));
        QTRY_VERIFY(shownItem(window(), u"pdfView"_s));
        auto *document = shownProperty(window(), u"pdfView"_s, "document").value<QObject *>();
        QVERIFY(document);
        QTRY_COMPARE_WITH_TIMEOUT(document->property("pageCount").toInt(), 1, 10000);
        // The page is drawn: white paper with dark text on it.
        QQuickItem *frame = shownItem(window(), u"pdfFrame"_s);
        QVERIFY(frame);
        // Only the part of the page that the pane shows (the page runs on below it), inside its
        // rounded corners and the view's scroll bar.
        QQuickItem *scroller = frame;
        while (scroller && !scroller->inherits("QQuickScrollView"))
            scroller = scroller->parentItem();
        QVERIFY(scroller);
        const QRectF pane =
            scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        const QRect area = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()))
                               .intersected(pane)
                               .adjusted(24, 24, -24, -24)
                               .toRect();
        QTRY_VERIFY_WITH_TIMEOUT(darkShare(window()->grabWindow(), area) > 0.001, 10000);
        QVERIFY(darkShare(window()->grabWindow(), area) < 0.5);
        QVERIFY(!shownItem(window(), u"selectInvoiceHint"_s));
        QVERIFY(screenshot(window(), u"invoices-preview"_s, false));
        QVERIFY(inPreview(u"sendToSpvButton"_s));

        // A file: address is never fetched: the pane says it could not show it, in the kit's
        // light text on the dark panel, not on a white page where it cannot be read.
        QVERIFY(click(window(), card(u"inv-0009"_s)));
        QTRY_COMPARE(state().previewPdfStatus(), InvoicesState::PdfStatus::Failed);
        QVERIFY(!shownItem(window(), u"pdfView"_s));
        QQuickItem *failure = inPreview(u"pdfError"_s);
        QVERIFY(failure);
        const auto message = shownInside(
            window(), failure, [](QQuickItem *item) { return item->inherits("QQuickText"); });
        QCOMPARE(message.size(), 1);
        QCOMPARE(message.first()->property("text").toString(),
                 u"Something went wrong. Try again in a moment"_s);
        QVERIFY(isWhollyShown(window(), message.first()));
        const QRect words = sceneRectOf(message.first()).toAlignedRect().adjusted(-4, -4, 4, 4);
        const double contrast = contrastIn(window()->grabWindow(), words);
        QVERIFY2(contrast >= 4.5, qPrintable(u"the message stands out %1:1 from its ground"_s.arg(
                                      contrast, 0, 'f', 2)));
        QVERIFY(screenshot(window(), u"invoices-preview-failed"_s, false));
    }

    void severalSelectedAndDownloaded() {
        QTemporaryDir folder;
        m_picker->folder = folder.path();
        QVERIFY(scrollListToTop());
        QVERIFY(click(window(), shownItem(window(), u"selectOrCancelButton"_s)));
        QTRY_VERIFY(shownText(window(), u"0 invoices selected"_s));
        QVERIFY(shownText(window(), u"Cancel"_s));
        QVERIFY(!shownItem(window(), u"dayFilterCheckBox"_s));
        const QStringList chosen{u"inv-0001"_s, u"inv-0004"_s, u"inv-0006"_s, u"inv-0007"_s,
                                 u"inv-0008"_s};
        for (const QString &id : chosen) {
            QQuickItem *item = card(id);
            QVERIFY2(item, qPrintable(id));
            const int before = state().selectedInvoiceCount();
            QQuickItem *check = nullptr;
            for (QQuickItem *child : allItems(window())) {
                if (child->objectName() == "invoiceSelectCheck"_L1 && child->parentItem() == item)
                    check = child;
            }
            QVERIFY(pressCheckBox(window(), check));
            QTRY_COMPARE(state().selectedInvoiceCount(), before + 1);
        }
        QVERIFY(scrollListToTop());
        QTRY_VERIFY(shownText(window(), u"5 invoices selected"_s));
        QVERIFY(screenshot(window(), u"invoices-selection"_s, false));

        QVERIFY(click(window(), shownItem(window(), u"downloadSelectedButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!state().isSelectionMode(), 15000);
        const QString month = monthKey(0);
        QStringList expected{u"TDG %1-Maria Ionescu.pdf"_s.arg(month),
                             u"TDG %1-Maria Ionescu (2).pdf"_s.arg(month),
                             u"TDG %1-Acme_Partners SRL.pdf"_s.arg(month),
                             u"TDG %1-.._escape.pdf"_s.arg(month), u"TDG %1-CON.pdf"_s.arg(month)};
        expected.sort();
        QStringList files = QDir(folder.path()).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, expected);
        // Nothing left the folder, and each file is a PDF.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                 expected.size());
        for (const QString &name : files) {
            QFile file(QDir(folder.path()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.read(5) == "%PDF-");
        }
        QTRY_VERIFY(shownText(window(), u"Select"_s));
        QVERIFY(!shownItem(window(), u"selectionBar"_s));
    }

    void showingThePageAgainKeepsItsCardsAndChangesOnlyWhatChanged() {
        // The page reads the month again each time it is shown; meanwhile another desk changed
        // the price of one invoice.
        QQuickItem *changedCard = card(u"inv-0002"_s);
        QVERIFY(changedCard);
        QList<QPointer<QQuickItem>> cards;
        for (QQuickItem *item : allItems(window())) {
            if (item->objectName().startsWith(u"invoiceCard_"_s))
                cards.append(item);
        }
        QVERIFY(cards.size() >= 2);
        const QPointer<QQuickItem> changed(changedCard);
        const QString path = u"gyms/%1/invoices/%2/invoices/inv-0002"_s.arg(demoGym, monthKey(0));
        auto stored = m_app->services().plainDocument(path);
        QVERIFY(stored);
        stored->insert(u"price"_s, u"175 RON"_s);
        QVERIFY(m_app->services().writeDocument(path, *stored));

        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"InvoicesNavigationLayer"_s));
        QVERIFY(showInvoicesPage());
        QTRY_COMPARE_WITH_TIMEOUT(
            state().displayedInvoices()->at(rowOf(u"inv-0002"_s)).invoice.price.value_or(QString()),
            u"175 RON"_s, 10000);
        // The list kept every card it had: the changed one shows the new price in place.
        for (const QPointer<QQuickItem> &kept : std::as_const(cards))
            QVERIFY(kept);
        QVERIFY(changed);
        QVERIFY(shownTextsIn(window(), changed).contains(u"175 RON"_s));
        QCOMPARE(card(u"inv-0002"_s), changed.data());
    }

    // A return to the page starts as its first showing did: no invoice previewed.
    void aReturnStartsWithoutAPreview() {
        QTRY_VERIFY(rowOf(u"inv-0004"_s) >= 0);
        QQuickItem *item = card(u"inv-0004"_s);
        QVERIFY(item);
        if (state().previewSelection().index != rowOf(u"inv-0004"_s))
            QVERIFY(click(window(), item));
        QTRY_COMPARE(state().previewSelection().index, rowOf(u"inv-0004"_s));
        QTRY_VERIFY(!shownText(window(), u"Select an invoice to view details"_s));

        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"InvoicesNavigationLayer"_s));
        QVERIFY(showInvoicesPage());
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Select an invoice to view details"_s),
                                 10000);
        QCOMPARE(state().previewSelection().index, -1);
    }

    void theCertificateIsAuthorisedAndConnectedAtTheNextShowing() {
        QVERIFY(shownText(window(), u"Not connected"_s));
        QVERIFY(click(window(), shownItem(window(), u"certificateButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_opened->urls.size(), 1, 10000);
        const QUrl opened = m_opened->urls.first();
        const QString requestId = QUrlQuery(opened).queryItemValue(u"state"_s);
        const QString base = m_app->services().baseUrl().toString();
        QCOMPARE(opened.toString(QUrl::FullyEncoded),
                 base + u"/anaf-oauth2/v1/authorize?client_id=local-anaf-client&redirect_uri="_s +
                     QString::fromLatin1(
                         QUrl::toPercentEncoding(base + u"/backend/gym/v1/tavrix/anaf-oauth"_s)) +
                     u"&response_type=code&token_content_type=jwt&state="_s + requestId);
        const auto request = m_app->services().plainDocument(u"anaf-requests/"_s + requestId);
        QVERIFY(request);
        QCOMPARE(request->value("id"_L1).toString(), requestId);
        QCOMPARE(request->value("gymName"_L1).toString(), demoGym);

        // The administrator signs in on the page; the page keeps what it read until shown again.
        QCOMPARE(browserStatus(opened), 200);
        QVERIFY(m_app->services().plainDocument(u"gyms/%1/anaf/authorization"_s.arg(demoGym)));
        QVERIFY(shownText(window(), u"Not connected"_s));
        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"InvoicesNavigationLayer"_s));
        QVERIFY(showInvoicesPage());
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Connected"_s), 10000);
        QVERIFY(!shownText(window(), u"Not connected"_s));
        QVERIFY(screenshot(window(), u"invoices-certificate-connected"_s, false));
    }

    void sendToSpvShowsTheCardSentWithItsIndex() {
        QTRY_VERIFY(rowOf(u"inv-0004"_s) >= 0);
        QQuickItem *item = card(u"inv-0004"_s);
        QVERIFY(item);
        QVERIFY(shownTextsIn(window(), item).contains(u"Invoice not sent"_s));
        if (state().previewSelection().index != rowOf(u"inv-0004"_s))
            QVERIFY(click(window(), item));
        QTRY_VERIFY(inPreview(u"sendToSpvButton"_s));
        QVERIFY(click(window(), inPreview(u"sendToSpvButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(inPreview(u"spvLines"_s), 10000);
        const QString index = state()
                                  .displayedInvoices()
                                  ->at(rowOf(u"inv-0004"_s))
                                  .invoice.spvUploadIndex.value_or(QString());
        QVERIFY(!index.isEmpty());
        QVERIFY(shownText(window(), u"ANAF index - "_s + index));
        QVERIFY(!anyItem(window(), u"sendToSpvButton"_s)->isVisible());
        QTRY_VERIFY(
            shownTextsIn(window(), card(u"inv-0004"_s)).contains(u"Invoice sent successfully"_s));
        const auto stored = m_app->services().plainDocument(
            u"gyms/%1/invoices/%2/invoices/inv-0004"_s.arg(demoGym, monthKey(0)));
        QVERIFY(stored);
        QCOMPARE(stored->value("spvUploadIndex"_L1).toString(), index);
    }

    void aMonthWithoutInvoices() {
        // The preview outlives a change of month; closed first, the month is seen alone.
        QVERIFY(click(window(), card(u"inv-0004"_s)));
        QTRY_VERIFY(shownItem(window(), u"selectInvoiceHint"_s));
        QVERIFY(chooseMonth(monthKey(2)));
        QTRY_COMPARE(state().displayedInvoices()->count(), 0);
        QVERIFY(!shownItem(window(), u"invoiceCard_0"_s));
        QVERIFY(shownItem(window(), u"monthSelector"_s));
        QVERIFY(screenshot(window(), u"invoices-empty-month"_s, false));
    }
};

QTEST_MAIN(TestInvoicesViews)
#include "tst_invoices_views.moc"
