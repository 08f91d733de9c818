/*
 * Drives the account screens of the running application through its real QML window, against a
 * local services fixture, the way a person would: presses, typing, wheel turns and window resizes.
 * One application and one window are made in initTestCase and shared by every test slot. QtTest
 * runs the slots in declaration order, so each test starts from the route, sign-in state, gym,
 * page, language and size the one before left behind. Tests that resize the window or switch the
 * language put them back before returning. Checks read shown texts, object names and properties in
 * the scene, the navigator's route, controller states, and the documents and reset-mail outbox
 * held by the services.
 */
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "composition/app_main.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/tavrix_navigator.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/profile/presentation/profile_controller.h"
#include "local_services_fixture.h"
#include "qml_test_engine.h"
#include "running_application.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

namespace {

// Taken from the fixture, so the expected menu and profile texts follow its data. studioNord is
// the second gym of the demo administrator, which changingTheGymFollowsEverywhere switches to.
const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;

// Maps the item's own 0,0,width,height rectangle into scene coordinates. It is used to aim the
// wheel at the centre of a scrolling area.
QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A real press and release at the centre of `item`, whatever kind of item it is; false when a
// person could not see that point of it (outside the window or clipped away).
bool pressOn(QQuickWindow *window, QQuickItem *item) {
    // A null item, or a false result from waitForIdlePages, ends the call before any event is
    // sent.
    if (!item || !waitForIdlePages(window))
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // The centre is in scene coordinates and is checked against the part of the item that can be
    // seen, so a point that is clipped or outside the window gives false instead of a press.
    if (!visibleRect(window, item).contains(centre))
        return false;
    // A move comes before the press, as a real pointer arrives over the item before pressing it.
    sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    return true;
}

} // namespace

/// The account shell through the real root view against the local services: sign-in and its
/// failures, the password-reset dialog, the dashboard's width classes, menu and pages, the
/// profile's gym, language, version and sign-out, a second administrator after the first, and
/// the administrator still waiting for approval — without a single QML warning.
class TestAccountShellViews : public QObject {
    Q_OBJECT

private:
    // Created before m_app in initTestCase. Both owners are handed to stopShown in
    // cleanupTestCase.
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;
    // Root item returned by startShown. It stays null until initTestCase has run, and resize()
    // sizes it together with the window.
    QQuickItem *m_root = nullptr;

    QQuickWindow *window() const { return m_app->qml().window(); }
    // Read from the navigator singleton, not from anything in the window.
    static QString route() { return TavrixNavigator::instance().currentRoute(); }

    // Sets the root item's size explicitly as well as the window's, then settles. This way
    // width-dependent layouts are recomputed before the caller's next check.
    void resize(int width, int height) {
        window()->resize(width, height);
        m_root->setSize(QSizeF(width, height));
        settle();
    }

    // Lays the scene out and draws it, so that positions are those a person would click on.
    void settle() { (void)window()->grabWindow(); }

    bool signIn(const QString &email, const QString &password) {
        return signInAs(window(), email, password);
    }

    // Opens the list of a kit drop-down, as a tap on its box does.
    bool openDropDown(QQuickItem *dropDown) {
        if (!dropDown)
            return false;
        // Only direct children are searched, and only the first QQuickComboBox found is used. A
        // missing popup or a failed invokeMethod returns false, as does having no such child.
        for (auto *child : dropDown->childItems()) {
            if (child->inherits("QQuickComboBox")) {
                auto *popup = child->property("popup").value<QObject *>();
                return popup && QMetaObject::invokeMethod(popup, "open");
            }
        }
        return false;
    }

    // The :: qualification is needed because these members hide the free functions of the same
    // names.
    bool openProfile() { return ::openProfile(window()); }
    bool signOut() { return ::signOut(window()); }

private Q_SLOTS:
    // Runs once before any test. The services must be valid before the window starts, and warning
    // capture begins before startShown so warnings from the first load are collected too.
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));

        qt_warnings::start();
        m_root = startShown(*m_app, 1400, 900);
        // On a null root, the failure message is the QML engine's warning text.
        QVERIFY2(m_root, qPrintable(m_app->qml().warningText()));
    }

    // Runs after every test slot, and after every data row. Any text returned by takeWarnings
    // fails the test and is shown as the message.
    void cleanup() {
        const QString warnings = takeWarnings(*m_app);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    }

    // Runs once after the last test and hands both owners to stopShown.
    void cleanupTestCase() { stopShown(m_app, m_home); }

    void startsOnTheSignInScreen() {
        // The first showing is given up to 20 seconds, since it includes the application's
        // start-up.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"authenticationView"_s), 20000);
        QCOMPARE(route(), u"/authentication"_s);
        const QStringList expected{
            u"Tavrix"_s,
            u"Best gym management choice"_s,
            u"Email"_s,
            u"Password"_s,
            u"Press here"_s,
            u"Forgot password?"_s,
            u"Sign in"_s,
            u"Please enter your credentials below to access the administration panel for Tavrix"_s};
        // The message recomputes missingTexts, so a failure lists just the texts that are absent.
        QTRY_VERIFY2(missingTexts(window(), expected).isEmpty(),
                     qPrintable(missingTexts(window(), expected).join(u", "_s)));
        // The logo block beside a sign-in area of 30 % of the width.
        QVERIFY(shownItem(window(), u"logoBlock"_s));
        // At 1400 wide the expected width is 1400 × 0.3 = 420.
        QCOMPARE(shownProperty(window(), u"loginArea"_s, "width").toReal(), 1400 * 0.3);
        QVERIFY(screenshot(window(), u"sign-in"_s));

        // Below 900 the sign-in area alone, as wide as the window less its margins.
        resize(899, 900);
        // 899 is one pixel below the 900 threshold named above.
        QTRY_VERIFY(!shownItem(window(), u"logoBlock"_s));
        // 899 − 2 × 22 = 855, a margin of 22 on each side.
        QTRY_COMPARE(shownProperty(window(), u"loginArea"_s, "width").toReal(), 899 - 2 * 22);
        // Back to the size set in initTestCase, which later tests assume.
        resize(1400, 900);
        QTRY_VERIFY(shownItem(window(), u"logoBlock"_s));
    }

    // Two fields typed in one after the other: only the one with the focus shows its caret, and
    // the labels float on plates of the card's colour.
    void onlyTheFieldBeingTypedInShowsItsCaret() {
        // Email is typed first and password second, so focus should end on the password field.
        QVERIFY(typeInto(window(), shownItem(window(), u"emailField"_s), u"a@example.com"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"passwordField"_s), u"x"_s));
        settle();
        QList<QQuickItem *> carets;
        // Collects every shown item named textCursor; exactly one is expected.
        for (auto *item : allItems(window())) {
            if (item->objectName() == u"textCursor"_s && isShown(window(), item))
                carets.append(item);
        }
        QCOMPARE(carets.size(), 1);
        QVERIFY(shownItem(window(), u"passwordField"_s)->isAncestorOf(carets.first()));
        // The floating label's plate is of the sign-in card's colour, not a box of the page's.
        for (auto *item : allItems(window())) {
            if (item->objectName() == u"labelPlate"_s && isShown(window(), item) &&
                shownItem(window(), u"emailField"_s)->isAncestorOf(item))
                QCOMPARE(item->property("color").value<QColor>(), QColor(0x27, 0x32, 0x44));
        }
    }

    void wrongPasswordShowsTheErrorToast() {
        // The sign-in itself fails here; the result is read from the toast and the unchanged
        // route.
        QVERIFY(signIn(LocalServicesFixture::demoEmail(), u"not-the-password"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Wrong password"_s), 10000);
        QVERIFY(shownText(window(), u"Something went wrong"_s));
        QCOMPARE(route(), u"/authentication"_s);
        // The fields keep what was typed.
        QCOMPARE(shownProperty(window(), u"emailField"_s, "text").toString(),
                 LocalServicesFixture::demoEmail());
    }

    void resetDialogShowsTheServiceErrorCode() {
        QVERIFY(click(window(), shownItem(window(), u"pressHereLink"_s)));
        QTRY_VERIFY(shownItem(window(), u"changePasswordPage"_s));
        // The expected text is kept as written, trailing space included.
        QVERIFY(shownText(window(), u"Reset your password "_s));
        QVERIFY(
            typeInto(window(), shownItem(window(), u"resetEmailField"_s), u"nobody@example.com"_s));
        QVERIFY(click(window(), shownItem(window(), u"continueButton"_s)));
        // The service's error code is expected as shown text. On timeout, the message lists every
        // shown text.
        QTRY_VERIFY2_WITH_TIMEOUT(shownText(window(), u"user-not-found"_s),
                                  qPrintable(shownTexts(window()).join(u" | "_s)), 10000);
        // The dialog stays open after the request; it closes by its own dismissal.
        QVERIFY(shownItem(window(), u"changePasswordPage"_s));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!anyItem(window(), u"changePasswordPage"_s));

        QVERIFY(click(window(), shownItem(window(), u"pressHereLink"_s)));
        QTRY_VERIFY(shownItem(window(), u"changePasswordPage"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"resetEmailField"_s),
                         LocalServicesFixture::demoEmail()));
        QVERIFY(click(window(), shownItem(window(), u"continueButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Check your email"_s), 10000);
        // Exactly one mail: the unknown address sent none, and no earlier test sent any.
        QCOMPARE(m_app->services().passwordResetOutbox().size(), 1);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!anyItem(window(), u"changePasswordPage"_s));
    }

    // At the default window the whole form fits in the reset dialog: the wheel moves nothing out
    // of reach, and "Continue" is pressed with the mouse.
    void resetDialogWorksWithTheMouseAtTheDefaultSize() {
        // Shrinks the window to 1280 × 720, the default size named in the comment above; it is
        // restored at the end.
        resize(1280, 720);
        QVERIFY(screenshot(window(), u"sign-in-1280"_s));
        // The outbox already holds the mail of the previous test, so the count is taken first and
        // sent + 1 is expected, for example 1 before and 2 after.
        const qsizetype sent = m_app->services().passwordResetOutbox().size();
        QVERIFY(pressOn(window(), shownItem(window(), u"pressHereLink"_s)));
        QTRY_VERIFY(shownItem(window(), u"changePasswordPage"_s));
        settle();
        QQuickItem *box = scrollingArea(shownItem(window(), u"continueButton"_s));
        QVERIFY(box);
        // −3 × 120 = −360: three wheel notches of 120, negative so that the content scrolls
        // towards its end.
        turnWheel(window(), sceneRect(box).center(), -3 * 120);
        // After the scroll, both the button below and the field above must still be reachable by
        // wheeling.
        QVERIFY(wheelIntoView(window(), shownItem(window(), u"continueButton"_s)));
        QVERIFY(wheelIntoView(window(), shownItem(window(), u"resetEmailField"_s)));
        QVERIFY(typeInto(window(), shownItem(window(), u"resetEmailField"_s),
                         LocalServicesFixture::demoEmail()));
        // Fetched again after typing, and wheeled into view again before the real press.
        auto *button = shownItem(window(), u"continueButton"_s);
        QVERIFY(wheelIntoView(window(), button));
        QVERIFY(pressOn(window(), button));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->services().passwordResetOutbox().size(), sent + 1, 10000);
        QTRY_VERIFY(shownText(window(), u"Check your email"_s));
        QVERIFY(screenshot(window(), u"reset-dialog"_s));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!anyItem(window(), u"changePasswordPage"_s));
        resize(1400, 900);
    }

    // The reset asked for on the sign-in screen leaves its mail in the outbox beside the
    // services' database, in the interface language, with the link to the services' page.
    void theResetMailIsInTheInterfaceLanguage() {
        // switchTo's result converts to true on success. The language is switched before the
        // request so the mail is made in it.
        QVERIFY(bool(injector().get<InterfaceLanguage>().switchTo(u"hu"_s)));
        const qsizetype sent = m_app->services().passwordResetOutbox().size();
        QVERIFY(click(window(), shownItem(window(), u"pressHereLink"_s)));
        QTRY_VERIFY(shownItem(window(), u"changePasswordPage"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"resetEmailField"_s),
                         LocalServicesFixture::demoEmail()));
        QVERIFY(click(window(), shownItem(window(), u"continueButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->services().passwordResetOutbox().size(), sent + 1, 10000);
        // The last entry is the mail just sent.
        const QJsonObject mail = m_app->services().passwordResetOutbox().last();
        QCOMPARE(mail.value("email"_L1).toString(), LocalServicesFixture::demoEmail());
        QCOMPARE(mail.value("locale"_L1).toString(), u"hu"_s);
        const QUrl link(mail.value("link"_L1).toString());
        // The link's lang query item must carry the same code as the mail's locale.
        QCOMPARE(QUrlQuery(link).queryItemValue(u"lang"_s), u"hu"_s);
        // Only the name of the file's parent directory is checked.
        QCOMPARE(QFileInfo(mail.value("file"_L1).toString()).dir().dirName(), u"outbox"_s);
        // The link is fetched through the services; a 200 page must contain the Hungarian text.
        const auto page = m_app->services().request("GET", link);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Új jelszó"));
        // Its toast is gone before the tests after this one show theirs.
        const QString sentToast = qtTrId("check_your_email");
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), sentToast), 10000);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!anyItem(window(), u"changePasswordPage"_s));
        // English comes back only after the toast has gone, up to 20 seconds later.
        QTRY_VERIFY_WITH_TIMEOUT(!shownText(window(), sentToast), 20000);
        QVERIFY(bool(injector().get<InterfaceLanguage>().switchTo(u"en"_s)));
    }

    void demoSignInShowsTheMenuOfTheGym() {
        // First successful sign-in of the run. The session it opens is shared by the tests up to
        // the sign-out test.
        QVERIFY(signIn(LocalServicesFixture::demoEmail(), LocalServicesFixture::demoPassword()));
        QTRY_VERIFY2_WITH_TIMEOUT(
            shownItem(window(), u"dashboardMenu"_s),
            qPrintable(route() + u": "_s + shownTexts(window()).join(u" | "_s)), 10000);
        QCOMPARE(route(), u"/dashboard"_s);
        // The demo gym has invoices, inventory and sales: every entry.
        const QStringList expected{demoGym,        u"Administration"_s, u"Dashboard"_s,
                                   u"Members"_s,   u"Sales"_s,          u"Invoices"_s,
                                   u"Inventory"_s, u"Point of sale"_s,  u"T"_s};
        QTRY_VERIFY2_WITH_TIMEOUT(missingTexts(window(), expected).isEmpty(),
                                  qPrintable(missingTexts(window(), expected).join(u", "_s)),
                                  10000);
        // The update card is Windows' alone.
        QVERIFY(!shownItem(window(), u"updateCard"_s));
        // The sign-in fields were emptied behind the dashboard.
        QCOMPARE(anyItem(window(), u"emailField"_s)->property("text").toString(), QString());
        // Both fields were cleared, not just the email field checked above.
        QCOMPARE(anyItem(window(), u"passwordField"_s)->property("text").toString(), QString());
        QVERIFY(screenshot(window(), u"dashboard"_s));
    }

    // 1023 is the widest row that is not desktop and 1024 the narrowest that is, so the rows pin
    // the boundary at 1024.
    void narrowWindowShowsTheMobilePointer_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("isDesktop");
        QTest::newRow("mobile 800") << 800 << false;
        QTest::newRow("tablet 1000") << 1000 << false;
        QTest::newRow("tablet 1023") << 1023 << false;
        QTest::newRow("desktop 1024") << 1024 << true;
    }

    // Runs once per data row, with cleanup after each row.
    void narrowWindowShowsTheMobilePointer() {
        QFETCH(int, width);
        QFETCH(bool, isDesktop);
        resize(width, 900);
        const QString notice = u"If you want to use the admin dashboard in mobile or tablet view "
                               u"please use the mobile app."_s;
        // shownText returns a pointer, so non-null means shown; the notice must appear exactly
        // when the width is not desktop.
        QTRY_COMPARE(shownText(window(), notice) != nullptr, !isDesktop);
        QCOMPARE(shownItem(window(), u"dashboardMenu"_s) != nullptr, isDesktop);
        QCOMPARE(shownItem(window(), u"pageArea"_s) != nullptr, isDesktop);
        // Each row waits for the menu to return at 1400 before the next row resizes again.
        resize(1400, 900);
        QTRY_VERIFY(shownItem(window(), u"dashboardMenu"_s));
    }

    // A slot's item property stays null until its page is first visited. Slot 1 is the page
    // reached through menuEntry1.
    void pagesAreMadeOnFirstUseAndKept() {
        auto *members = anyItem(window(), u"pageSlot1"_s);
        QVERIFY(members);
        QCOMPARE(members->property("item").value<QObject *>(), nullptr);
        QVERIFY(shownItem(window(), u"homeContent"_s));

        QVERIFY(click(window(), shownItem(window(), u"menuEntry1"_s)));
        QTRY_VERIFY(members->property("item").value<QObject *>() != nullptr);
        // Held in a QPointer: if the page were destroyed, the pointer becomes null and the check
        // after the second visit fails, instead of comparing a stale address.
        const QPointer<QObject> membersPage = members->property("item").value<QObject *>();
        QTRY_VERIFY(shownItem(window(), u"MembersPage"_s));
        QVERIFY(!shownItem(window(), u"homeContent"_s));

        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(shownItem(window(), u"homeContent"_s));
        QVERIFY(click(window(), shownItem(window(), u"menuEntry1"_s)));
        QTRY_VERIFY(shownItem(window(), u"MembersPage"_s));
        // The same page, kept from its first use; no other page was made.
        QVERIFY(membersPage);
        QCOMPARE(members->property("item").value<QObject *>(), membersPage.data());
        // Slots 2 to 5 were never visited and must still be empty.
        for (int index : {2, 3, 4, 5}) {
            QCOMPARE(
                anyItem(window(), u"pageSlot%1"_s.arg(index))->property("item").value<QObject *>(),
                nullptr);
        }
        // pages() lists the indices made so far. The test leaves pageIndex at 1, which
        // changingTheGymFollowsEverywhere relies on.
        QCOMPARE(controllerRegistry().find<DashboardController>().state()->pages(),
                 (QList<int>{0, 1}));
    }

    void profileShowsTheAdministratorAndTheVersion() {
        QVERIFY(openProfile());
        QCOMPARE(route(), u"/profile"_s);
        // The version and build number come from the loading controller. For example, "1.2.0" and
        // "45" give the expected line "v1.2.0 (45)".
        const auto &loading = *controllerRegistry().find<LoadApplicationController>().state();
        QVERIFY(!loading.version().isEmpty());
        QVERIFY(!loading.buildNumber().isEmpty());
        // The year comes from the current date, so the expected title follows the clock.
        const QStringList expected{u"Tavrix Admin © %1"_s.arg(QDate::currentDate().year()),
                                   u"v%1 (%2)"_s.arg(loading.version(), loading.buildNumber()),
                                   u"Andrei Popescu"_s,
                                   u"demo@tavrix.local"_s,
                                   u"Preferences"_s,
                                   u"Language"_s,
                                   u"English"_s,
                                   u"Settings"_s,
                                   u"Privacy and Policy"_s,
                                   u"Services"_s,
                                   u"Reset your password "_s,
                                   u"Select Gym"_s,
                                   demoGym,
                                   studioNord};
        QTRY_VERIFY2_WITH_TIMEOUT(missingTexts(window(), expected).isEmpty(),
                                  qPrintable(missingTexts(window(), expected).join(u", "_s)),
                                  10000);
        // expected.at(0) and at(1) are the title and version lines built above.
        QCOMPARE(shownProperty(window(), u"versionTitle"_s, "text").toString(), expected.at(0));
        QCOMPARE(shownProperty(window(), u"versionLine"_s, "text").toString(), expected.at(1));
        QCOMPARE(shownProperty(window(), u"nameField"_s, "text").toString(), u"Andrei Popescu"_s);
        QCOMPARE(shownProperty(window(), u"cityField"_s, "text").toString(), u"Cluj-Napoca"_s);
        // The current gym first and marked.
        auto *current = shownItem(window(), u"gym:"_s + demoGym);
        auto *other = shownItem(window(), u"gym:"_s + studioNord);
        QVERIFY(current && other);
        QVERIFY(current->property("isSelected").toBool());
        QVERIFY(!other->property("isSelected").toBool());
        // Compares the scene y of each item's top-left corner; the smaller one is higher.
        QVERIFY(current->mapToScene({}).y() < other->mapToScene({}).y());
        QVERIFY(screenshot(window(), u"profile"_s));
    }

    // "Update" writes only what changed. The stored phone number is changed behind the
    // application's back first: a write of the unchanged phone would put the old one back.
    void updateWritesOnlyTheChangedDetails() {
        // At 1280 × 720 the fields may be out of view, hence wheelIntoView before each
        // interaction.
        resize(1280, 720);
        const QString path = u"admins/demo-owner"_s;
        // Kept whole so it can be written back at the end of the test.
        const QJsonObject stored = *m_app->services().plainDocument(path);
        QJsonObject behind = stored;
        behind[u"phone_number"_s] = u"+40700000001"_s;
        // Written straight into the services, so the page still holds the old phone number.
        QVERIFY(m_app->services().writeDocument(path, behind));

        QVERIFY(screenshot(window(), u"profile-1280"_s));
        // No update button while nothing has been edited.
        QVERIFY(!shownItem(window(), u"updateProfileButton"_s));
        auto *city = shownItem(window(), u"cityField"_s);
        QVERIFY(wheelIntoView(window(), city));
        QVERIFY(typeInto(window(), city, u"Turda"_s));
        QTRY_VERIFY(anyItem(window(), u"updateProfileButton"_s)->isVisible());
        auto *update = anyItem(window(), u"updateProfileButton"_s);
        QVERIFY(wheelIntoView(window(), update));
        QVERIFY(pressOn(window(), update));

        QTRY_COMPARE_WITH_TIMEOUT(m_app->services().plainDocument(path)->value(u"city"_s),
                                  QJsonValue(u"Turda"_s), 10000);
        const QJsonObject written = *m_app->services().plainDocument(path);
        // The phone is still the value written behind the application's back, so the unchanged
        // phone was not written.
        QCOMPARE(written.value(u"phone_number"_s), QJsonValue(u"+40700000001"_s));
        QCOMPARE(written.value(u"name"_s), stored.value(u"name"_s));
        QTRY_VERIFY(shownText(window(), u"Profile updated successfully"_s));
        QTRY_VERIFY(!anyItem(window(), u"updateProfileButton"_s)->isVisible());

        // The city back as it was, through the page again; then the phone behind its back.
        QVERIFY(wheelIntoView(window(), city));
        // Typing the old value back is a change from the stored city, so the button shows again.
        QVERIFY(typeInto(window(), city, u"Cluj-Napoca"_s));
        QTRY_VERIFY(update->isVisible());
        QVERIFY(wheelIntoView(window(), update));
        QVERIFY(pressOn(window(), update));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->services().plainDocument(path)->value(u"city"_s),
                                  QJsonValue(u"Cluj-Napoca"_s), 10000);
        QTRY_VERIFY(!update->isVisible());
        // Restores the whole document, phone included, for the tests that follow.
        QVERIFY(m_app->services().writeDocument(path, stored));
        resize(1400, 900);
    }

    void changingTheLanguageRetranslatesAtOnceAndIsKept() {
        auto &profile = controllerRegistry().find<ProfileController>();
        // Index 1 is taken as Romanian and index 0 as English; the selected code checked next
        // confirms the choice.
        const QString romanian = profile.languageLabels().at(1);
        QVERIFY(openDropDown(shownItem(window(), u"languageDropDown"_s)));
        QTRY_VERIFY(shownText(window(), romanian));
        QVERIFY(click(window(), shownText(window(), romanian)));

        QTRY_COMPARE(profile.state()->selectedLanguageCode(), u"ro"_s);
        // The open screen speaks Romanian at once.
        const QString settingsTitle = qtTrId("settings");
        const QString logOut = qtTrId("log_out");
        QVERIFY(settingsTitle != u"Settings"_s);
        QTRY_VERIFY2(missingTexts(window(), {settingsTitle, logOut}).isEmpty(),
                     qPrintable(shownTexts(window()).join(u" | "_s)));
        // presentTexts lists English texts still shown; there must be none.
        QVERIFY(presentTexts(window(), {u"Settings"_s, u"Log out"_s, u"Preferences"_s}).isEmpty());
        // Kept for the next start: stored as the preference the loading page reads.
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s);
        QCOMPARE(stored.value(QString(AppLocalPreferences::localeCodeKey)).toString(), u"ro"_s);
        // With an English system locale and a stored ro, the stored preference wins.
        QCOMPARE(LoadApplicationController::resolveLocale(QLocale(u"en"_s), u"ro"_s).name(),
                 QLocale(u"ro"_s).name());
        // The administrator's document is not written.
        QCOMPARE(m_app->services().plainDocument(u"admins/demo-owner"_s)->value(u"localeCode"_s),
                 QJsonValue(u"en"_s));

        const QString english = profile.languageLabels().at(0);
        QVERIFY(openDropDown(shownItem(window(), u"languageDropDown"_s)));
        QTRY_VERIFY(shownText(window(), english));
        QVERIFY(click(window(), shownText(window(), english)));
        QTRY_VERIFY(shownText(window(), u"Settings"_s));
        // The stored preference follows the switch back to English.
        QCOMPARE(stored.value(QString(AppLocalPreferences::localeCodeKey)).toString(), u"en"_s);
    }

    void changingTheGymFollowsEverywhere() {
        auto &home = controllerRegistry().find<HomeController>();
        auto &dashboard = controllerRegistry().find<DashboardController>();
        // Left at 1 by pagesAreMadeOnFirstUseAndKept.
        QCOMPARE(dashboard.state()->pageIndex(), 1);
        // Records each emission; its first argument is the gym the streams restarted for.
        QSignalSpy restarted(&home, &HomeController::streamsStarted);

        QVERIFY(click(window(), shownItem(window(), u"gym:"_s + studioNord)));
        // Exactly one restart within 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(restarted.size(), 1, 10000);
        QCOMPARE(restarted.at(0).at(0).toString(), studioNord);
        // The choice is written to the administrator's current_gym field.
        QCOMPARE(m_app->services().plainDocument(u"admins/demo-owner"_s)->value(u"current_gym"_s),
                 QJsonValue(studioNord));
        // The dashboard returns to its first page and the home details to index 0.
        QTRY_COMPARE(dashboard.state()->pageIndex(), 0);
        QCOMPARE(home.state()->selectedDetails(), 0);
        // The new gym first and marked.
        QTRY_VERIFY(shownProperty(window(), u"gym:"_s + studioNord, "isSelected").toBool());
        auto *newGym = shownItem(window(), u"gym:"_s + studioNord);
        auto *oldGym = shownItem(window(), u"gym:"_s + demoGym);
        QVERIFY(newGym && oldGym);
        QVERIFY(!oldGym->property("isSelected").toBool());
        QVERIFY(newGym->mapToScene({}).y() < oldGym->mapToScene({}).y());

        // Back on the dashboard: the home page of the new gym, whose flags allow fewer entries;
        // the members page made before stays made.
        QVERIFY(click(window(), shownItem(window(), u"profileBackButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"dashboardMenu"_s));
        QTRY_VERIFY(shownItem(window(), u"homeContent"_s));
        // These entries must be shown for the new gym.
        QTRY_VERIFY(missingTexts(window(), {studioNord, u"Dashboard"_s, u"Members"_s, u"Sales"_s})
                        .isEmpty());
        // These entries must be gone, along with the old gym's name.
        QTRY_VERIFY(
            presentTexts(window(), {demoGym, u"Invoices"_s, u"Inventory"_s, u"Point of sale"_s})
                .isEmpty());
        // Still {0, 1}: the page made before the switch is kept and no page is added.
        QCOMPARE(dashboard.state()->pages(), (QList<int>{0, 1}));
    }

    void signOutReturnsToSignInAndTheNextAdministratorSeesNothingOfTheFirst() {
        // The previous test ended on the dashboard, so the profile is opened again.
        QVERIFY(openProfile());
        QVERIFY(click(window(), shownItem(window(), u"logOutButton"_s)));
        QTRY_VERIFY(shownText(window(), u"Are you sure you want to log out?"_s));
        // "Cancel" changes nothing.
        QVERIFY(click(window(), shownText(window(), u"Cancel"_s)));
        QTRY_VERIFY(!shownText(window(), u"Are you sure you want to log out?"_s));
        QCOMPARE(route(), u"/profile"_s);

        QVERIFY(signOut());
        // After sign-out the navigation stack holds only the root and the sign-in route.
        QCOMPARE(TavrixNavigator::instance().stack(), (QStringList{u"/"_s, u"/authentication"_s}));
        QCOMPARE(shownProperty(window(), u"emailField"_s, "text").toString(), QString());

        // A second administrator with one gym, whose document is written with just its name.
        m_app->services().createAdmin(u"other@example.com"_s, {u"Gym B"_s});
        QVERIFY(m_app->services().writeDocument(u"gyms/Gym B"_s, {{u"name"_s, u"Gym B"_s}}));
        QVERIFY(signIn(u"other@example.com"_s, u"secret-pw"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"dashboardMenu"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Gym B"_s), 10000);
        QVERIFY(shownItem(window(), u"homeContent"_s));
        // Only the home page is made; the first administrator's members page does not carry over.
        QCOMPARE(controllerRegistry().find<DashboardController>().state()->pages(), QList<int>{0});
        // Texts of the first administrator that must not be shown to the second, on the dashboard
        // or on the profile.
        const QStringList first{demoGym, studioNord, u"Andrei Popescu"_s, u"demo@tavrix.local"_s};
        QVERIFY2(presentTexts(window(), first).isEmpty(),
                 qPrintable(presentTexts(window(), first).join(u", "_s)));

        QVERIFY(openProfile());
        QTRY_VERIFY(shownItem(window(), u"gym:Gym B"_s));
        QVERIFY(shownText(window(), u"other@example.com"_s));
        QVERIFY2(presentTexts(window(), first).isEmpty(),
                 qPrintable(presentTexts(window(), first).join(u", "_s)));
        // Leaves the sign-in screen for the next test.
        QVERIFY(signOut());
    }

    // Without a stored phone number (or city) the form has no phone field to check, and the
    // name alone is written.
    void updateWithoutAStoredPhoneSavesTheName() {
        resize(1280, 720);
        // The returned uid builds the document path checked below.
        const auto admin = m_app->services().createAdmin(u"nophone@example.com"_s, {u"Gym C"_s});
        QVERIFY(m_app->services().writeDocument(u"gyms/Gym C"_s, {{u"name"_s, u"Gym C"_s}}));
        const QString path = u"admins/"_s + admin.uid;
        QVERIFY(signIn(u"nophone@example.com"_s, u"secret-pw"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"dashboardMenu"_s), 10000);
        QVERIFY(screenshot(window(), u"dashboard-1280"_s));
        QVERIFY(openProfile());
        QTRY_VERIFY(shownItem(window(), u"nameField"_s));
        // Neither optional field is shown for an account that stores neither.
        QVERIFY(!shownItem(window(), u"phoneField"_s));
        QVERIFY(!shownItem(window(), u"cityField"_s));

        QVERIFY(typeInto(window(), shownItem(window(), u"nameField"_s), u"Nora Pop"_s));
        auto *update = anyItem(window(), u"updateProfileButton"_s);
        QTRY_VERIFY(update->isVisible());
        QVERIFY(wheelIntoView(window(), update));
        QVERIFY(pressOn(window(), update));
        QTRY_COMPARE_WITH_TIMEOUT(m_app->services().plainDocument(path)->value(u"name"_s),
                                  QJsonValue(u"Nora Pop"_s), 10000);
        const QJsonObject written = *m_app->services().plainDocument(path);
        // Only the name was written: neither key was added to the document.
        QVERIFY(!written.contains(u"city"_s));
        QVERIFY(!written.contains(u"phone_number"_s));
        QTRY_VERIFY(shownText(window(), u"Profile updated successfully"_s));
        // The header shows the new name.
        QTRY_VERIFY(shownText(window(), u"Nora Pop"_s));
        // Signs out so the pending account can sign in next.
        QVERIFY(signOut());
        resize(1400, 900);
    }

    void pendingAdministratorSeesTheWaitingMessage() {
        // Signs in a pending account with the demo password.
        QVERIFY(signIn(u"pending@tavrix.local"_s, LocalServicesFixture::demoPassword()));
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(window(), u"Your account is not valid yet, please wait to be validated by "
                                u"an app admin"_s),
            10000);
        // The route is the dashboard, even though neither the menu nor the page area is shown.
        QCOMPARE(route(), u"/dashboard"_s);
        QVERIFY(!shownItem(window(), u"dashboardMenu"_s));
        QVERIFY(!shownItem(window(), u"pageArea"_s));
        // Shrunk before the presses, so the waiting screen is exercised at 1280 × 720 with the
        // real mouse.
        resize(1280, 720);
        QVERIFY(screenshot(window(), u"waiting"_s));

        // The way out, so that someone else can sign in at the same desk: the sign-out with its
        // confirmation, whose "Cancel" changes nothing.
        QVERIFY(pressOn(window(), shownItem(window(), u"waitingLogOutButton"_s)));
        QTRY_VERIFY(shownText(window(), u"Are you sure you want to log out?"_s));
        QVERIFY(screenshot(window(), u"waiting-sign-out"_s));
        auto *cancel = shownText(window(), u"Cancel"_s);
        QVERIFY(cancel);
        // The Cancel text's colour is compared exactly.
        QCOMPARE(cancel->property("color").value<QColor>(), QColor(0xC5, 0xC6, 0xD0));
        QVERIFY(pressOn(window(), cancel));
        QTRY_VERIFY(!shownText(window(), u"Are you sure you want to log out?"_s));
        // Cancel leaves the route unchanged.
        QCOMPARE(route(), u"/dashboard"_s);

        QVERIFY(pressOn(window(), shownItem(window(), u"waitingLogOutButton"_s)));
        QTRY_VERIFY(shownText(window(), u"Confirm"_s));
        // Confirm is pressed with the real mouse, as Cancel was.
        QVERIFY(pressOn(window(), shownText(window(), u"Confirm"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"authenticationView"_s), 10000);
        QCOMPARE(route(), u"/authentication"_s);
        // The authentication plugin itself has no current user, not only the views.
        QVERIFY(!PlatformPlugins::authentication()->currentUser());
        resize(1400, 900);
    }
};

// Creates the application object and runs the private slots in order. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestAccountShellViews)
#include "tst_account_shell_views.moc"
