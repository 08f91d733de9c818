// The invoices page saving PDFs through the kit's folder dialog, driven as a person would at
// 1280x720: "Download PDF" on a card and the download icon of the selection open the dialog; a
// path is typed into its field (with Enter or not, or started at the list, or after Ctrl+L), a
// folder is clicked, double-clicked or picked with the keys, "Open" or "Cancel" is pressed,
// Escape is typed. The path field shows what "Open" will choose. After each, the whole tree of
// the folders involved is listed: the PDFs are in exactly the folder the person saw (or picked),
// under their safe names, and nowhere else; a path that names no folder writes nothing.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/interface_language.h"
#include "features/invoices/domain/folder_picker.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "invoices_page_driver.h"
#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString genericError = u"Something went wrong. Try again in a moment"_s;

QString currentMonthKey() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

QString pdfName(const QString &client) {
    return u"TDG %1-%2.pdf"_s.arg(currentMonthKey(), client);
}

/// Every file and folder under `root`, by its path inside it with "/" between folders, sorted.
QStringList tree(const QString &root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(root).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

/// What `after` lists that `before` did not.
QStringList added(const QStringList &before, const QStringList &after) {
    QStringList result;
    for (const QString &entry : after) {
        if (!before.contains(entry))
            result.append(entry);
    }
    return result;
}

/// `entries` with the folders above each of them, sorted: what `tree` lists once they exist.
QStringList withFolders(const QStringList &entries) {
    QStringList result;
    for (const QString &entry : entries) {
        for (qsizetype slash = entry.indexOf(u'/'); slash >= 0;
             slash = entry.indexOf(u'/', slash + 1)) {
            if (!result.contains(entry.left(slash)))
                result.append(entry.left(slash));
        }
        if (!result.contains(entry))
            result.append(entry);
    }
    result.sort();
    return result;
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

    /// The shown item of that name inside the card of the invoice.
    QQuickItem *onCard(const QString &invoiceId, const QString &objectName) {
        QQuickItem *item = invoices_page::card(window(), state(), invoiceId);
        return item ? shownItemIn(window(), item, objectName) : nullptr;
    }

    /// The shown item of the open folder dialog of that name.
    QQuickItem *inDialog(const QString &objectName) {
        return folderDialog() ? shownItem(window(), objectName) : nullptr;
    }

    /// What the open dialog's path field reads.
    QString pathShown() {
        QQuickItem *field = inDialog(u"folderPathField"_s);
        return field ? field->property("text").toString() : u"<no path field>"_s;
    }

    /// In the open dialog: `path` typed into its path field over what it read, then Enter when
    /// `enter`.
    bool typePath(const QString &path, bool enter) {
        if (!QTest::qWaitFor([this] { return folderDialog() != nullptr; }, 10000) ||
            !typeInto(window(), inDialog(u"folderPathField"_s), path))
            return false;
        if (enter)
            QTest::keyClick(window(), Qt::Key_Return);
        return true;
    }

    /// The row of the folder `name` in the open dialog's list, once listed.
    QQuickItem *listedFolder(const QString &name) {
        QQuickItem *entry = nullptr;
        const bool listed = QTest::qWaitFor(
            [&] {
                entry = inDialog(u"folderEntry:"_s + name);
                return entry != nullptr;
            },
            10000);
        return listed ? entry : nullptr;
    }

    /// "Open" pressed with the mouse, the dialog as the person saw it saved as `shot` first.
    bool pressOpen(const QString &shot) {
        return screenshot(window(), shot, false) && pressWithMouse(inDialog(u"folderOpenButton"_s));
    }

    bool dialogCloses() {
        return QTest::qWaitFor([this] { return folderDialog() == nullptr; }, 5000);
    }

    /// The card's "Download PDF" of the invoice pressed; the dialog opens.
    bool downloadOnCard(const QString &invoiceId) {
        return pressWithMouse(onCard(invoiceId, u"downloadPdfButton"_s)) &&
               QTest::qWaitFor([this] { return folderDialog() != nullptr; }, 10000);
    }

    /// Selection mode with the invoices ticked, then the selection's download icon pressed; the
    /// dialog opens.
    bool downloadSelection(const QStringList &ids) {
        QQuickItem *list = shownItem(window(), u"invoiceList"_s);
        if (!list || !wheelToTop(window(), list) ||
            !pressWithMouse(shownItem(window(), u"selectOrCancelButton"_s)) ||
            !QTest::qWaitFor([] { return state().isSelectionMode(); }, 5000))
            return false;
        for (const QString &id : ids) {
            const int before = state().selectedInvoiceCount();
            QQuickItem *check = onCard(id, u"invoiceSelectCheck"_s);
            if (!check) {
                qWarning() << "no selection check on the card of" << id;
                return false;
            }
            if (!pressCheckBox(window(), check) ||
                !QTest::qWaitFor([&] { return state().selectedInvoiceCount() == before + 1; },
                                 5000))
                return false;
        }
        return wheelToTop(window(), list) &&
               QTest::qWaitFor(
                   [&] { return shownText(window(), u"%1 invoices selected"_s.arg(ids.size())); },
                   5000) &&
               pressWithMouse(shownItem(window(), u"downloadSelectedButton"_s)) &&
               QTest::qWaitFor([this] { return folderDialog() != nullptr; }, 10000);
    }

    /// The invoices page shown from the menu, its month read and no message left.
    bool showInvoicesPage() {
        return pressWithMouse(shownItem(window(), u"menuEntry3"_s)) &&
               QTest::qWaitFor(
                   [] {
                       return !state().isLoading() &&
                              state().selectedMonth() == currentMonthKey() &&
                              rowOf(u"inv-0006"_s) >= 0;
                   },
                   15000) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"invoiceList"_s) != nullptr; },
                               15000) &&
               QTest::qWaitFor([] { return !CustomSnackBar::instance().hasToast(); }, 15000);
    }

    /// Resized as a person drags the window's corner; true once the views have the new size.
    bool resizeTo(int width, int height) {
        window()->resize(width, height);
        return QTest::qWaitFor(
                   [&] {
                       const QQuickItem *root = window()->contentItem()->childItems().value(0);
                       return root && root->width() == width && root->height() == height;
                   },
                   5000) &&
               waitForIdlePages(window());
    }

    /// Whether the whole of `item` can be seen inside the open dialog.
    bool wholeInDialog(QQuickItem *item) {
        QQuickItem *background = inDialog(u"folderDialogFrame"_s);
        if (!item || !background)
            return false;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF frame =
            background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
        return frame.contains(rect) && visibleRect(window(), item) == rect;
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
        QTRY_VERIFY(shownText(window(), genericError));
        QCOMPARE(CustomSnackBar::instance().toast(),
                 CustomSnackBar::contentOf(u"Error"_s, genericError, SnackbarType::Error));
    }

    // "Open" at once: the folder the dialog opened at and shows (the documents folder), not a
    // folder of its list. The whole home folder gains that one file and nothing else.
    void openAtOnceSavesInTheStartFolder() {
        QVERIFY(showInvoicesPage());
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(QDir(documents).filePath(u"Archive"_s)));
        const QString home = m_home->path();
        const QStringList before = tree(home);
        QVERIFY(downloadOnCard(u"inv-0006"_s));
        QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(documents));
        QVERIFY(listedFolder(u"Archive"_s));
        QVERIFY(pressOpen(u"invoices-folder-open-at-once"_s));
        QVERIFY(dialogCloses());
        const QString name = pdfName(u"Acme_Partners SRL"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(documents).filePath(name)), 10000);
        QFile file(QDir(documents).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        QCOMPARE(added(before, tree(home)),
                 QStringList{QDir(home).relativeFilePath(documents) + u'/' + name});
        // Saved without a word, as the page does.
        QVERIFY(!CustomSnackBar::instance().hasToast());
    }

    // The dialog's state is its own: what it lists, what is clicked, a refusal and an answer
    // cannot be written from outside, nor can its path field's cutting to its limit; the dialog
    // goes on as before.
    void theDialogsStateIsItsOwn() {
        QVERIFY(showInvoicesPage());
        QVERIFY(downloadOnCard(u"inv-0006"_s));
        QObject *dialog = folderDialog();
        QVERIFY(dialog);
        const QUrl elsewhere = QUrl::fromLocalFile(QDir::tempPath());
        for (const auto &[name, value] : {std::pair{"currentFolder", QVariant(elsewhere)},
                                          {"clickedName", u"Archive"_s},
                                          {"isPathRefused", true},
                                          {"hasAnswered", true}}) {
            const QVariant before = dialog->property(name);
            QVERIFY2(!dialog->setProperty(name, value), name);
            QCOMPARE(dialog->property(name), before);
        }
        QQuickItem *field = inDialog(u"folderPathField"_s);
        QVERIFY(field);
        QVERIFY(!field->setProperty("fitting", true));
        QVERIFY(!inDialog(u"folderPathRefused"_s));
        QVERIFY(pressWithMouse(inDialog(u"folderCancelButton"_s)));
        QVERIFY(dialogCloses());
        QVERIFY(!CustomSnackBar::instance().hasToast());
    }

    // A path typed, with or without Enter, and no folder clicked: "Open" saves in the folder
    // typed, also when it has sub-folders (listed once Enter went there) or none at all. `{root}`
    // stands for the temporary folder; `first` is typed with Enter before `typed`.
    void typedPathWithoutAClick_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("subfolders");
        const QStringList two{u"Alpha"_s, u"beta"_s};
        QTest::newRow("sub-folders, Enter")
            << QString() << u"{root}/Desk"_s << true << u"Desk"_s << two;
        QTest::newRow("sub-folders, no Enter")
            << QString() << u"{root}/Desk"_s << false << u"Desk"_s << two;
        QTest::newRow("an empty folder, Enter")
            << QString() << u"{root}/Empty"_s << true << u"Empty"_s << QStringList();
        QTest::newRow("an empty folder, no Enter")
            << QString() << u"{root}/Empty"_s << false << u"Empty"_s << QStringList();
        QTest::newRow("blanks and a closing separator, Enter")
            << QString() << u" {root}/Desk/ "_s << true << u"Desk"_s << two;
        QTest::newRow("a name in the folder shown, Enter")
            << u"{root}"_s << u"Desk"_s << true << u"Desk"_s << two;
        QTest::newRow("a path from the home folder, Enter")
            << QString() << u"~/{home}/Desk"_s << true << u"Desk"_s << two;
        QTest::newRow("the folder shown typed again, Enter")
            << u"{root}/Desk"_s << u"{root}/Desk"_s << true << u"Desk"_s << two;
    }
    void typedPathWithoutAClick() {
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, target);
        QFETCH(QStringList, subfolders);
        // "~" rows work in a folder of the home folder, which `{home}` names from there.
        const bool fromHome = typed.startsWith(u'~');
        QTemporaryDir root =
            fromHome ? QTemporaryDir(m_home->filePath(u"typed-XXXXXX"_s)) : QTemporaryDir();
        QVERIFY(root.isValid());
        const QString native = QDir::toNativeSeparators(root.path());
        typed.replace(u"{home}"_s, QDir(m_home->path()).relativeFilePath(root.path()));
        const QString folder = root.filePath(target);
        QVERIFY(QDir().mkpath(folder));
        for (const QString &sub : subfolders)
            QVERIFY(QDir(folder).mkpath(sub));
        QStringList expected;
        for (const QString &sub : subfolders)
            expected.append(target + u'/' + sub);
        const QStringList before = tree(root.path());
        const QStringList homeBefore = tree(m_home->path());

        QVERIFY(downloadOnCard(u"inv-0006"_s));
        if (!first.isEmpty())
            QVERIFY(typePath(QString(first).replace(u"{root}"_s, native), true));
        QVERIFY(typePath(typed.replace(u"{root}"_s, native), enter));
        if (enter) {
            QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(folder));
            for (const QString &sub : subfolders)
                QVERIFY(listedFolder(sub));
            // An empty folder says so, and can be chosen all the same.
            if (subfolders.isEmpty())
                QTRY_VERIFY(shownText(window(), u"This folder has no sub-folders."_s));
        }
        QVERIFY(!inDialog(u"folderPathRefused"_s));
        QVERIFY(
            pressOpen(u"invoices-folder-typed-"_s + QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(dialogCloses());
        const QString name = pdfName(u"Acme_Partners SRL"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(folder).filePath(name)), 10000);
        expected.append(target + u'/' + name);
        QCOMPARE(added(before, tree(root.path())), QStringList{target + u'/' + name});
        QCOMPARE(tree(root.path()), withFolders(expected));
        const QStringList inHome{QDir(m_home->path()).relativeFilePath(folder) + u'/' + name};
        QCOMPARE(added(homeBefore, tree(m_home->path())), fromHome ? inHome : QStringList());
        QVERIFY(!CustomSnackBar::instance().hasToast());
    }

    // A folder picked in the list of the folder shown is the one chosen, and the path field
    // says so before "Open": clicked once (also after another), entered with a double-click, or
    // picked with the arrow keys and entered with Enter; the arrow button goes to the folder
    // above. A path typed after a click wins over the click.
    void aFolderPickedInTheList_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("clicked") << u"click beta"_s << u"beta"_s << u"beta"_s;
        QTest::newRow("clicked after another")
            << u"click Alpha, click beta"_s << u"beta"_s << u"beta"_s;
        QTest::newRow("double-clicked") << u"double-click beta"_s << u"beta"_s << u"beta"_s;
        QTest::newRow("arrow keys and Enter") << u"keys"_s << u"beta"_s << u"beta"_s;
        QTest::newRow("the folder above") << u"up from beta/inner"_s << u"beta"_s << u"beta"_s;
        QTest::newRow("clicked, then a path typed")
            << u"click beta, type Alpha"_s << u"Alpha"_s << u"Alpha"_s;
    }
    void aFolderPickedInTheList() {
        QFETCH(QString, how);
        QFETCH(QString, target);
        QFETCH(QString, shownAfter);
        QTemporaryDir root;
        for (const QString &sub : {u"Alpha"_s, u"beta"_s, u"beta/inner"_s})
            QVERIFY(QDir(root.path()).mkpath(sub));
        const QStringList before = tree(root.path());

        QVERIFY(downloadOnCard(u"inv-0006"_s));
        QVERIFY(typePath(QDir::toNativeSeparators(root.path()), true));
        QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.path()));
        QQuickItem *beta = listedFolder(u"beta"_s);
        QVERIFY(beta && listedFolder(u"Alpha"_s));
        if (how == u"click beta"_s || how == u"click beta, type Alpha"_s ||
            how == u"click Alpha, click beta"_s) {
            if (how == u"click Alpha, click beta"_s) {
                QVERIFY(pressWithMouse(listedFolder(u"Alpha"_s)));
                QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(u"Alpha"_s)));
            }
            QVERIFY(pressWithMouse(beta));
            QTRY_COMPARE(beta->property("isClicked").toBool(), true);
            QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(u"beta"_s)));
            if (how == u"click beta, type Alpha"_s)
                QVERIFY(typePath(QDir::toNativeSeparators(root.filePath(u"Alpha"_s)), false));
        } else if (how == u"up from beta/inner"_s) {
            QVERIFY(typePath(QDir::toNativeSeparators(root.filePath(u"beta/inner"_s)), true));
            QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(u"beta/inner"_s)));
            QVERIFY(pressWithMouse(inDialog(u"folderUpButton"_s)));
        } else if (how == u"double-click beta"_s) {
            QVERIFY(doubleClickAt(
                window(), beta->mapToScene(QPointF(beta->width() / 2, beta->height() / 2))));
        } else {
            // From the path field, Tab goes on to the list.
            QQuickItem *list = inDialog(u"folderList"_s);
            QVERIFY(list);
            QTest::keyClick(window(), Qt::Key_Tab);
            QTRY_VERIFY(list->hasActiveFocus());
            QTest::keyClick(window(), Qt::Key_Down);
            QTest::keyClick(window(), Qt::Key_Down);
            QTRY_COMPARE(beta->property("isClicked").toBool(), true);
            QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(u"beta"_s)));
            QTest::keyClick(window(), Qt::Key_Return);
        }
        if (!shownAfter.isEmpty()) {
            if (how != u"click beta, type Alpha"_s)
                QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(shownAfter)));
            else
                QCOMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(shownAfter)));
        }
        QVERIFY(
            pressOpen(u"invoices-folder-picked-"_s + QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(dialogCloses());
        const QString name = pdfName(u"Acme_Partners SRL"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(root.filePath(target)).filePath(name)), 10000);
        QCOMPARE(added(before, tree(root.path())), QStringList{target + u'/' + name});
        QVERIFY(!CustomSnackBar::instance().hasToast());
    }

    // The keys of the desktop's own dialogs: typing at the list (as soon as the dialog opens, or
    // after a click) starts a path in the path field, and Ctrl+L selects the field, so that what
    // is typed next replaces it. Nothing typed is lost; "Open" saves where the field says, also
    // when the typing ended with Enter, which goes to the folder typed.
    void keysStartThePath_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("target");
        QTest::newRow("typed at once, Enter")
            << u"at once"_s << u"{root}/beta"_s << true << u"beta"_s;
        QTest::newRow("typed at once") << u"at once"_s << u"{root}/Alpha"_s << false << u"Alpha"_s;
        QTest::newRow("typed after a click")
            << u"after a click"_s << u"Alpha"_s << false << u"Alpha"_s;
        QTest::newRow("typed after a click, Enter")
            << u"after a click"_s << u"beta/inner"_s << true << u"beta/inner"_s;
        QTest::newRow("Ctrl+L, typed") << u"Ctrl+L"_s << u"{root}/Alpha"_s << false << u"Alpha"_s;
        QTest::newRow("Ctrl+L after a click, Enter")
            << u"Ctrl+L after a click"_s << QString() << true << u"beta"_s;
    }
    void keysStartThePath() {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, target);
        QTemporaryDir root;
        for (const QString &sub : {u"Alpha"_s, u"beta"_s, u"beta/inner"_s})
            QVERIFY(QDir(root.path()).mkpath(sub));
        const QStringList before = tree(root.path());
        typed.replace(u"{root}"_s, QDir::toNativeSeparators(root.path()));

        QVERIFY(downloadOnCard(u"inv-0006"_s));
        QQuickItem *field = inDialog(u"folderPathField"_s);
        QQuickItem *list = inDialog(u"folderList"_s);
        QVERIFY(field && list);
        QTRY_VERIFY(list->hasActiveFocus());
        QString expectedField = typed;
        if (how != u"at once"_s && how != u"Ctrl+L"_s) {
            QVERIFY(typePath(QDir::toNativeSeparators(root.path()), true));
            QQuickItem *beta = listedFolder(u"beta"_s);
            QVERIFY(beta && pressWithMouse(beta));
            QTRY_COMPARE(beta->property("isClicked").toBool(), true);
            QTRY_VERIFY(list->hasActiveFocus());
            if (how == u"after a click"_s) {
                QTest::keyClick(window(), typed.at(0).toLatin1());
                // The click gives way to what is typed.
                QTRY_COMPARE(beta->property("isClicked").toBool(), false);
            }
        }
        if (how.startsWith(u"Ctrl+L"_s)) {
            const QString shown = pathShown();
            QTest::keyClick(window(), Qt::Key_L, Qt::ControlModifier);
            QTRY_VERIFY(field->property("inputFocused").toBool());
            auto *input = field->property("input").value<QQuickItem *>();
            QVERIFY(input);
            QCOMPARE(input->property("selectedText").toString(), shown);
            if (typed.isEmpty())
                expectedField = shown;
        }
        const qsizetype start = how == u"after a click"_s ? 1 : 0;
        for (const QChar character : QStringView(typed).mid(start))
            QTest::keyClick(window(), character.toLatin1());
        QVERIFY(field->property("inputFocused").toBool());
        QCOMPARE(pathShown(), expectedField);
        if (enter) {
            QTest::keyClick(window(), Qt::Key_Return);
            QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(target)));
        }
        QVERIFY(!inDialog(u"folderPathRefused"_s));
        QVERIFY(pressOpen(u"invoices-folder-keys-"_s + QString::fromUtf8(QTest::currentDataTag())));
        QVERIFY(dialogCloses());
        const QString name = pdfName(u"Acme_Partners SRL"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(root.filePath(target)).filePath(name)), 10000);
        QCOMPARE(added(before, tree(root.path())), QStringList{target + u'/' + name});
        QVERIFY(!CustomSnackBar::instance().hasToast());
    }

    // A path that names no folder (with Enter, or only typed before "Open"), and a folder shown
    // that was removed meanwhile, are said under the field; the dialog stays and nothing is
    // written. Cancel and Escape then close it in silence; a dialog closed without the person's
    // answer is told with the error message. Asked for by the selection's download, whose end
    // shows when everything it would write is written; the selection stays for another try.
    void refusedPathsCancelEscapeAndAnUnansweredClose_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("leave");
        QTest::newRow("no such folder, Enter, Cancel")
            << u"missing"_s << true << false << u"cancel"_s;
        QTest::newRow("no such folder, Open, Escape")
            << u"missing/deeper"_s << false << false << u"escape"_s;
        QTest::newRow("a file, Enter, Escape") << u"notes.txt"_s << true << false << u"escape"_s;
        QTest::newRow("the folder shown removed, Open, Cancel")
            << u"Gone"_s << true << true << u"cancel"_s;
        QTest::newRow("closed without an answer") << u"Desk"_s << true << false << u"close"_s;
    }
    void refusedPathsCancelEscapeAndAnUnansweredClose() {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(bool, removed);
        QFETCH(QString, leave);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(u"Gone"_s));
        QVERIFY(QDir(root.path()).mkpath(u"Desk"_s));
        QFile notes(root.filePath(u"notes.txt"_s));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("notes") == 5);
        notes.close();
        const QStringList before = tree(root.path());
        const QStringList homeBefore = tree(m_home->path());

        QVERIFY(downloadSelection({u"inv-0001"_s}));
        QVERIFY(typePath(QDir::toNativeSeparators(root.filePath(typed)), enter));
        const bool refused = typed != u"Desk"_s && typed != u"Gone"_s;
        if (removed) {
            QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(typed)));
            QVERIFY(QDir(root.filePath(typed)).removeRecursively());
        }
        if (refused || removed) {
            if (enter && !removed)
                QTRY_VERIFY(inDialog(u"folderPathRefused"_s));
            QVERIFY(pressOpen(u"invoices-folder-refused-"_s +
                              QString::fromUtf8(QTest::currentDataTag())));
            QTRY_VERIFY(inDialog(u"folderPathRefused"_s));
            QVERIFY(shownText(window(), u"There is no folder at this path."_s));
            QVERIFY(folderDialog() != nullptr);
        }
        if (leave == u"cancel"_s)
            QVERIFY(pressWithMouse(inDialog(u"folderCancelButton"_s)));
        else if (leave == u"escape"_s)
            QTest::keyClick(window(), Qt::Key_Escape);
        else
            QVERIFY(QMetaObject::invokeMethod(folderDialog(), "close"));
        QVERIFY(dialogCloses());
        QTRY_VERIFY_WITH_TIMEOUT(!state().isDownloadingMultiple(), 10000);
        QVERIFY(state().isSelectionMode());
        QCOMPARE(state().selectedInvoiceCount(), 1);
        if (leave == u"close"_s) {
            QTRY_VERIFY(shownText(window(), genericError));
            QCOMPARE(CustomSnackBar::instance().toast(),
                     CustomSnackBar::contentOf(u"Error"_s, genericError, SnackbarType::Error));
            QTRY_VERIFY_WITH_TIMEOUT(!CustomSnackBar::instance().hasToast(), 15000);
        } else {
            QVERIFY(!CustomSnackBar::instance().hasToast());
        }
        QStringList left = before;
        if (removed)
            left.removeAll(typed);
        QCOMPARE(tree(root.path()), left);
        QCOMPARE(added(homeBefore, tree(m_home->path())), QStringList());

        // The selection left with its confirmation; the next question opens the dialog again,
        // at its start, without the refusal.
        QVERIFY(pressWithMouse(shownItem(window(), u"selectOrCancelButton"_s)));
        QTRY_VERIFY(openPopup(window(), u"cancelSelectionDialog"_s));
        QVERIFY(pressWithMouse(shownText(window(), u"Confirm"_s)));
        QTRY_VERIFY(!state().isSelectionMode());
        QTRY_VERIFY(!openPopup(window(), u"cancelSelectionDialog"_s));
        QVERIFY(downloadOnCard(u"inv-0001"_s));
        QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(QStandardPaths::writableLocation(
                                      QStandardPaths::DocumentsLocation)));
        QVERIFY(!inDialog(u"folderPathRefused"_s));
        QVERIFY(pressWithMouse(inDialog(u"folderCancelButton"_s)));
        QVERIFY(dialogCloses());
    }

    // The dialog as a person sees it, in English, Hungarian and Romanian, in a large and a small
    // window: its title, field, list and buttons whole inside it, and the refusal of a path that
    // names no folder. Saved as screenshots.
    void theDialogInThreeLanguagesAndTwoSizes_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("texts");
        const QStringList english{u"Choose a folder for the invoices"_s, u"Open"_s, u"Cancel"_s,
                                  u"There is no folder at this path."_s};
        const QStringList hungarian{u"Válassz mappát a számláknak"_s, u"Megnyitás"_s, u"Mégse"_s,
                                    u"Ezen az útvonalon nincs mappa."_s};
        const QStringList romanian{u"Alegeți un folder pentru facturi"_s, u"Deschide"_s,
                                   u"Anulează"_s, u"Nu există niciun folder la această cale."_s};
        for (const QSize size : {QSize(1280, 720), QSize(1100, 650)}) {
            for (const auto &[language, texts] :
                 {std::pair{u"en"_s, english}, {u"hu"_s, hungarian}, {u"ro"_s, romanian}}) {
                QTest::addRow("%s %dx%d", qPrintable(language), size.width(), size.height())
                    << language << size << texts;
            }
        }
    }
    void theDialogInThreeLanguagesAndTwoSizes() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(QStringList, texts);
        const QString tag = u"%1-%2x%3"_s.arg(language).arg(size.width()).arg(size.height());
        QTemporaryDir root;
        for (const QString &sub :
             {u"2024 invoices"_s, u"2025 invoices"_s, u"Accountant"_s, u"Scans"_s})
            QVERIFY(QDir(root.path()).mkpath(sub));
        QVERIFY(resizeTo(size.width(), size.height()));
        QVERIFY(bool(injector().get<InterfaceLanguage>().switchTo(language)));
        QTRY_VERIFY(shownItem(window(), u"invoiceList"_s));

        QVERIFY(downloadOnCard(u"inv-0001"_s));
        QVERIFY(typePath(QDir::toNativeSeparators(root.path()), true));
        QQuickItem *accountant = listedFolder(u"Accountant"_s);
        QVERIFY(accountant && pressWithMouse(accountant));
        QVERIFY(shownText(window(), texts.at(0)));
        QVERIFY(shownText(window(), texts.at(1)));
        QVERIFY(shownText(window(), texts.at(2)));
        for (const QString &name :
             {u"folderUpButton"_s, u"folderPathField"_s, u"folderOpenButton"_s,
              u"folderCancelButton"_s, u"folderEntry:Scans"_s})
            QVERIFY2(wholeInDialog(inDialog(name)), qPrintable(name));
        QVERIFY(screenshot(window(), u"invoices-folder-dialog-"_s + tag, false));

        QVERIFY(typePath(QDir::toNativeSeparators(root.filePath(u"Accountants"_s)), true));
        QTRY_VERIFY(inDialog(u"folderPathRefused"_s));
        QVERIFY(shownText(window(), texts.at(3)));
        QVERIFY(wholeInDialog(inDialog(u"folderPathRefused"_s)));
        QVERIFY(wholeInDialog(inDialog(u"folderOpenButton"_s)));
        QVERIFY(screenshot(window(), u"invoices-folder-dialog-refused-"_s + tag, false));
        QVERIFY(pressWithMouse(inDialog(u"folderCancelButton"_s)));
        QVERIFY(dialogCloses());
        QCOMPARE(tree(root.path()), (QStringList{u"2024 invoices"_s, u"2025 invoices"_s,
                                                 u"Accountant"_s, u"Scans"_s}));
    }

    // Ten invoices selected (two of one client, names to make safe among them), a path typed and
    // no folder clicked: all ten PDFs in that folder, none in its sub-folder, and the selection
    // ends.
    void tenInvoicesToATypedFolder() {
        QVERIFY(bool(injector().get<InterfaceLanguage>().switchTo(u"en"_s)));
        QVERIFY(resizeTo(1280, 720));
        const QString month = currentMonthKey();
        QStringList ids{u"inv-0001"_s, u"inv-0002"_s, u"inv-0003"_s, u"inv-0004"_s,
                        u"inv-0005"_s, u"inv-0006"_s, u"inv-0007"_s, u"inv-0008"_s};
        QStringList expected{u"Ten/Older"_s,
                             u"Ten/"_s + pdfName(u"Maria Ionescu"_s),
                             u"Ten/"_s + pdfName(u"John Miller"_s),
                             u"Ten/"_s + pdfName(u"Elena Dumitru"_s),
                             u"Ten/"_s + pdfName(u"Maria Ionescu (2)"_s),
                             u"Ten/"_s + pdfName(QString()),
                             u"Ten/"_s + pdfName(u"Acme_Partners SRL"_s),
                             u"Ten/"_s + pdfName(u".._escape"_s),
                             u"Ten/"_s + pdfName(u"CON"_s)};
        // Two more of the seed's PDF, for clients of their own.
        const std::optional<QJsonObject> seeded = m_app->services().plainDocument(
            u"gyms/%1/invoices/%2/invoices/inv-0001"_s.arg(LocalServicesFixture::demoGym(), month));
        QVERIFY(seeded);
        const QString address = seeded->value("documentUrl"_L1).toString();
        QVERIFY(address.startsWith(u"http"_s));
        QStringList addedPaths;
        for (int i = 1; i <= 2; ++i) {
            const QString id = u"inv-20%1"_s.arg(i, 2, 10, QChar(u'0'));
            const QString client = u"Client %1"_s.arg(i, 2, 10, QChar(u'0'));
            const QString path = u"gyms/%1/invoices/%2/invoices/%3"_s.arg(
                LocalServicesFixture::demoGym(), month, id);
            QVERIFY(m_app->services().writeDocument(
                path, QJsonObject{
                          {u"clientId"_s, u"member-01"_s},
                          {u"clientName"_s, client},
                          {u"documentUrl"_s, address},
                          {u"gymCode"_s, 1001},
                          {u"invoiceId"_s, id},
                          {u"invoicePath"_s, u"invoices/Tavrix Demo Gym/inv-0001.pdf"_s},
                          {u"price"_s, u"150 RON"_s},
                          {u"subscriptionTypeName"_s, u"Standard"_s},
                      }));
            addedPaths.append(path);
            ids.append(id);
            expected.append(u"Ten/"_s + pdfName(client));
        }
        // Shown again, the page reads the month anew.
        QVERIFY(pressWithMouse(shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"invoiceList"_s));
        QVERIFY(showInvoicesPage());
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(ids.last()) >= 0, 10000);

        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(u"Ten/Older"_s));
        const QStringList homeBefore = tree(m_home->path());
        QVERIFY(downloadSelection(ids));
        QVERIFY(typePath(QDir::toNativeSeparators(root.filePath(u"Ten"_s)), true));
        QTRY_COMPARE(pathShown(), QDir::toNativeSeparators(root.filePath(u"Ten"_s)));
        QVERIFY(listedFolder(u"Older"_s));
        QVERIFY(pressOpen(u"invoices-folder-ten"_s));
        QVERIFY(dialogCloses());
        QTRY_VERIFY_WITH_TIMEOUT(!state().isSelectionMode(), 20000);
        QCOMPARE(tree(root.path()), withFolders(expected));
        QCOMPARE(QDir(root.filePath(u"Ten"_s)).entryList(QDir::Files).size(), 10);
        QCOMPARE(added(homeBefore, tree(m_home->path())), QStringList());
        QVERIFY(!CustomSnackBar::instance().hasToast());
        for (const QString &path : std::as_const(addedPaths))
            QVERIFY(m_app->services().deleteDocument(path));
    }
};

QTEST_MAIN(TestInvoiceFolderDialog)
#include "tst_invoice_folder_dialog.moc"
