// The invoices page saving PDFs through the application's own folder dialog (Qt's non-native
// dialog under the offscreen platform), driven as a person would at 1280x720: "Download PDF" on a
// card and the download icon of the selection open the dialog, a folder is chosen in it with the
// keyboard and the mouse, and the PDFs are found there under their safe names.

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "features/invoices/domain/folder_picker.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "invoices_page_driver.h"
#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

QString currentMonthKey() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

} // namespace

class TestInvoiceFolderDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;

    QQuickWindow *window() const { return m_app->qml().window(); }
    static InvoicesState &state() {
        return *controllerRegistry().find<InvoicesController>().state();
    }

    /// A press and a release of the left button at the middle of the shown item.
    bool pressWithMouse(QQuickItem *item) {
        if (!item || !isShown(window(), item) || !waitForIdlePages(window()))
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        sendMouse(window(), QEvent::MouseMove, centre, Qt::NoButton);
        sendMouse(window(), QEvent::MouseButtonPress, centre, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, centre, Qt::NoButton);
        return true;
    }

    /// The folder dialog of the page, while it is open.
    QObject *folderDialog() {
        QQuickItem *page = anyItem(window(), u"InvoicesNavigationLayer"_s);
        QObject *dialog = page ? page->findChild<QObject *>(u"invoiceFolderDialog"_s) : nullptr;
        return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
    }

    static int rowOf(const QString &invoiceId) { return invoices_page::rowOf(state(), invoiceId); }

    QQuickItem *card(const QString &invoiceId) {
        return invoices_page::card(window(), state(), invoiceId);
    }

    /// The shown item of that name inside the card of the invoice.
    QQuickItem *onCard(const QString &invoiceId, const QString &objectName) {
        QQuickItem *item = card(invoiceId);
        return item ? shownItemIn(window(), item, objectName) : nullptr;
    }

    /// In the open dialog: the path typed into its location field (Ctrl+L opens it), then the
    /// sub-folder `name` clicked in its list, then its "Open" button clicked.
    bool chooseInDialog(const QString &parent, const QString &name, const QString &shot) {
        if (!QTest::qWaitFor([this] { return folderDialog() != nullptr; }, 10000))
            return false;
        // The dialog's list has the keyboard focus; Ctrl+L turns its path bar into a field.
        QTest::keyClick(window(), Qt::Key_L, Qt::ControlModifier);
        QQuickItem *field = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    for (QQuickItem *item : allItems(window())) {
                        if (item->inherits("QQuickTextField") && item->hasActiveFocus() &&
                            isShown(window(), item))
                            field = item;
                    }
                    return field != nullptr;
                },
                5000))
            return false;
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : QDir::toNativeSeparators(parent))
            QTest::keyClick(window(), character.toLatin1());
        QTest::keyClick(window(), Qt::Key_Return);
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    entry = shownText(window(), name);
                    return entry != nullptr;
                },
                10000))
            return false;
        if (!pressWithMouse(entry) || !screenshot(window(), shot, false))
            return false;
        QQuickItem *open = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    for (QQuickItem *item : allItems(window())) {
                        if (item->inherits("QQuickAbstractButton") &&
                            item->property("text").toString() == u"Open"_s &&
                            isShown(window(), item))
                            open = item;
                    }
                    return open != nullptr;
                },
                5000))
            return false;
        return pressWithMouse(open) &&
               QTest::qWaitFor([this] { return folderDialog() == nullptr; }, 5000);
    }

private Q_SLOTS:
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
        QVERIFY2(startSignedIn(*m_app), qPrintable(m_app->qml().warningText()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"menuEntry3"_s), 15000);
    }

    void cleanup() {
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void cleanupTestCase() {
        m_app->stop();
        m_app.reset();
        m_home.reset();
    }

    // Before the invoices page was ever shown nothing can show the dialog: the person is told
    // with the kit's error message rather than left waiting.
    void aDialogThatCannotOpenIsTold() {
        QTRY_VERIFY_WITH_TIMEOUT(!CustomSnackBar::instance().hasToast(), 15000);
        QVERIFY(!anyItem(window(), u"InvoicesNavigationLayer"_s));
        const std::optional<QString> chosen =
            QCoro::waitFor(injector().get<FolderPicker>().pickFolder());
        QCOMPARE(chosen, std::nullopt);
        QTRY_VERIFY(shownText(window(), u"Something went wrong. Try again in a moment"_s));
        QCOMPARE(CustomSnackBar::instance().toast(),
                 CustomSnackBar::contentOf(u"Error"_s,
                                           u"Something went wrong. Try again in a moment"_s,
                                           SnackbarType::Error));
    }

    void downloadPdfOnACardSavesItInTheChosenFolder() {
        QVERIFY(pressWithMouse(shownItem(window(), u"menuEntry3"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"InvoicesNavigationLayer"_s) &&
                                     !state().isLoading() && shownItem(window(), u"invoiceList"_s),
                                 15000);
        QTRY_COMPARE(state().selectedMonth(), currentMonthKey());
        QTRY_VERIFY(rowOf(u"inv-0006"_s) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!CustomSnackBar::instance().hasToast(), 15000);

        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(u"Invoices desk"_s));
        const QString folder = root.filePath(u"Invoices desk"_s);

        QVERIFY(pressWithMouse(onCard(u"inv-0006"_s, u"downloadPdfButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(folderDialog() != nullptr, 10000);
        QVERIFY(screenshot(window(), u"invoices-folder-dialog"_s, false));
        QVERIFY(chooseInDialog(root.path(), u"Invoices desk"_s, u"invoices-folder-chosen"_s));

        // The client "Acme/Partners SRL": no folder of that name, one file in the folder chosen.
        const QString name = u"TDG %1-Acme_Partners SRL.pdf"_s.arg(currentMonthKey());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(folder).filePath(name)), 10000);
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{name});
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"Invoices desk"_s});
        // Saved without a word, as the page does.
        QVERIFY(!CustomSnackBar::instance().hasToast());
    }

    void theSelectionsDownloadIconSavesEveryPdfInTheChosenFolder() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(u"Month end"_s));
        const QString folder = root.filePath(u"Month end"_s);
        QQuickItem *list = shownItem(window(), u"invoiceList"_s);
        QVERIFY(list && wheelToTop(window(), list));
        QVERIFY(pressWithMouse(shownItem(window(), u"selectOrCancelButton"_s)));
        QTRY_VERIFY(state().isSelectionMode());
        for (const QString &id : {u"inv-0001"_s, u"inv-0007"_s}) {
            const int before = state().selectedInvoiceCount();
            QQuickItem *check = onCard(id, u"invoiceSelectCheck"_s);
            QVERIFY2(check, qPrintable(id));
            // On the box, which lies at the left of its label.
            const QPointF centre =
                check->mapToScene(QPointF(std::min(check->width() / 2, 13.0), check->height() / 2));
            sendMouse(window(), QEvent::MouseMove, centre, Qt::NoButton);
            sendMouse(window(), QEvent::MouseButtonPress, centre, Qt::LeftButton);
            sendMouse(window(), QEvent::MouseButtonRelease, centre, Qt::NoButton);
            QTRY_COMPARE(state().selectedInvoiceCount(), before + 1);
        }
        QVERIFY(wheelToTop(window(), list));
        QTRY_VERIFY(shownText(window(), u"2 invoices selected"_s));

        QVERIFY(pressWithMouse(shownItem(window(), u"downloadSelectedButton"_s)));
        QVERIFY(chooseInDialog(root.path(), u"Month end"_s, u"invoices-folder-chosen-several"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!state().isSelectionMode(), 15000);
        const QString month = currentMonthKey();
        QStringList expected{u"TDG %1-Maria Ionescu.pdf"_s.arg(month),
                             u"TDG %1-.._escape.pdf"_s.arg(month)};
        expected.sort();
        QStringList files = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        files.sort();
        QCOMPARE(files, expected);
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"Month end"_s});
        // Saved as a person would see them: the names, for the test's log.
        qInfo().noquote() << "Saved in" << folder << ":" << files.join(u", "_s);
    }
};

QTEST_MAIN(TestInvoiceFolderDialog)
#include "tst_invoice_folder_dialog.moc"
