// Screens as staff leave them and find them again, through the real root view against the local
// services, driven with the mouse, the wheel and the keyboard: the sales page, the inventory's
// forms and the member list come back at their top after they were scrolled, and the member list
// scrolls through to its last member; a member picked at 1100 × 650 keeps the
// list in view; the member's contact edit keeps "Update" in view and nothing moves under the
// pointer as an error line clears; in Hungarian the summary cards keep their amounts in one line
// and the cart's steppers stand in one column; a refused sale's toast leaves the cart's title and
// first line in sight; the invoices show their placeholders while they read again; the access
// history's day picker shows its placeholder until a day is picked. Screenshots go to the folder
// TAVRIX_SCREENSHOTS names.

#include <algorithm>

#include <QFile>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include "../members/members_page_driver.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/sales/presentation/sales_controller.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "temporary_home.h"
#include "test_time.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QStringList languages{u"en"_s, u"hu"_s, u"ro"_s};

} // namespace

class TestScreensKeptInView : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }

    /// The shown item inside `ancestor` whose text reads `text`.
    QQuickItem *shownTextIn(QQuickItem *ancestor, const QString &text) {
        for (auto *item : allItems(window())) {
            if (ancestor && ancestor->isAncestorOf(item) && isShown(window(), item) &&
                item->property("text").toString() == text)
                return item;
        }
        return nullptr;
    }

    /// Turns the wheel down over `area` until it has scrolled, at most `turns` notches.
    bool wheelDown(QQuickItem *area, int turns) {
        for (int turn = 0; turn < turns && !area->property("atYEnd").toBool(); ++turn)
            turnWheel(window(), visibleRect(window(), area).center());
        return scrolledDown(area) > 0;
    }

    /// Leaves for the home page and comes back to the page of menu entry `page`.
    bool leaveAndComeBack(int page, const QString &pageName) {
        return openDashboardPage(window(), 0, u"homeContent"_s) &&
               QTest::qWaitFor([&] { return !shownItem(window(), pageName); }, 5000) &&
               openDashboardPage(window(), page, pageName);
    }

    /// The point of sale shown anew, with an empty cart, its grid filled and at the plan
    /// "Student".
    bool openEmptyPointOfSale() {
        if (!openDashboardPage(window(), 0, u"homeContent"_s) ||
            !openDashboardPage(window(), 5, u"PointOfSalePage"_s) ||
            !QTest::qWaitFor([this] { return shownItem(window(), u"emptyCartView"_s); },
                             tavrix::test::scaledMs(15000)))
            return false;
        // The catalogue is read again at each showing: the grid fills once it is in.
        return QTest::qWaitFor(
            [this] {
                return shownItem(window(), u"posGrid"_s) &&
                       wheelToItem(window(), shownItem(window(), u"posGrid"_s),
                                   [](QQuickItem *item) {
                                       return item->objectName() == u"posCard:Student"_s;
                                   });
            },
            tavrix::test::scaledMs(15000));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure())); }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // Sales at 1100 × 650, scrolled down to its lists and left: it comes back at its top, with
    // its title, month swapper and segments in view.
    void theSalesPageComesBackAtItsTop() {
        QVERIFY(resizeWindow(window(), 1100, 650));
        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"salesMonthSwapper"_s) &&
                                     !shownItem(window(), u"salesShimmer"_s),
                                 15000);
        QQuickItem *page = shownItem(window(), u"salesScroll"_s);
        QVERIFY(page);
        QVERIFY(wheelDown(page, 10));
        QVERIFY(!isWhollyShown(window(), shownItem(window(), u"salesMonthSwapper"_s)));

        QVERIFY(leaveAndComeBack(2, u"SalesNavigationLayer"_s));
        const SalesState &sales = *controllerRegistry().find<SalesController>().state();
        QTRY_VERIFY_WITH_TIMEOUT(
            sales.hasSubscriptionsResponse() && !sales.isLoadingSubscriptions(), 15000);
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(scrolledDown(page), 0.0);
        QVERIFY(isWhollyShown(window(), shownText(window(), u"Sales Analytics"_s)));
        QVERIFY(isWhollyShown(window(), shownItem(window(), u"salesMonthSwapper"_s)));
        QVERIFY(isWhollyShown(window(), shownItem(window(), u"salesSegments"_s)));
        QVERIFY(screenshotIn(window(), u"sales-back-1100x650"_s, u"en"_s));
    }

    // The inventory at 1100 × 650: the add form is taller than its column, and the wheel brings
    // "Add product" into view. Left scrolled, the form comes back at its top, blank; a product
    // chosen after the form was scrolled shows its form from the top, "Edit Product" and the
    // bin in view.
    void theInventoryFormsComeBackAtTheirTop() {
        QVERIFY(resizeWindow(window(), 1100, 650));
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 15000);
        QQuickItem *name = shownItem(window(), u"addProductName"_s);
        QVERIFY(name);
        QQuickItem *formArea = scrollingArea(name);
        QVERIFY(formArea);
        QQuickItem *addButton = anyItem(window(), u"addProductButton"_s);
        QVERIFY2(!isWhollyShown(window(), addButton), "the add form fits its column at 1100 × 650");
        QVERIFY(wheelIntoView(window(), addButton));
        QVERIFY(isWhollyShown(window(), addButton));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s), u"12"_s));
        QVERIFY(!isWhollyShown(window(), shownText(window(), u"Add Product"_s)));

        QVERIFY(leaveAndComeBack(4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 15000);
        QTRY_VERIFY(isWhollyShown(window(), shownItem(window(), u"addProductName"_s)));
        formArea = scrollingArea(shownItem(window(), u"addProductName"_s));
        QCOMPARE(scrolledDown(formArea), 0.0);
        QVERIFY(isWhollyShown(window(), shownText(window(), u"Add Product"_s)));
        QCOMPARE(shownProperty(window(), u"addProductPrice"_s, "text").toString(), QString());
        QVERIFY(screenshotIn(window(), u"inventory-back-1100x650"_s, u"en"_s));
        QVERIFY(wheelIntoView(window(), anyItem(window(), u"addProductButton"_s)));

        // A product chosen with the add form scrolled down.
        QVERIFY(click(window(), shownItem(window(), u"inventoryCard:Shaker"_s)));
        QTRY_VERIFY(shownItem(window(), u"editProductForm"_s));
        QTRY_VERIFY(isWhollyShown(window(), shownText(window(), u"Edit Product"_s)));
        QVERIFY(isWhollyShown(window(), shownItem(window(), u"removeProductButton"_s)));
        QVERIFY(screenshotIn(window(), u"inventory-edit-1100x650"_s, u"en"_s));

        // Scrolled down to "Update" and left: the page comes back to its add form, at the top.
        QVERIFY(wheelIntoView(window(), anyItem(window(), u"updateProductButton"_s)));
        QVERIFY(leaveAndComeBack(4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(isWhollyShown(window(), shownText(window(), u"Add Product"_s)),
                                 15000);
    }

    // The whole member list, rows with and without an e-mail among them, scrolled with the
    // wheel a notch at a time to its last member and back to its first: the list follows every
    // notch and the window keeps answering.
    void theMemberListScrollsToItsEndAndBack() {
        QVERIFY(resizeWindow(window(), 1280, 720));
        QVERIFY(members_page::openList(window(), demoGym));
        const AllMembersControllerState &members =
            *controllerRegistry().find<AllMembersController>().state();
        QTRY_VERIFY_WITH_TIMEOUT(members.filteredMembers().size() > 10, 15000);
        const QList<MemberModel> shown = members.filteredMembers();
        QVERIFY(std::ranges::any_of(shown, [](const MemberModel &member) {
            return member.email.value_or(QString()).isEmpty();
        }));
        QQuickItem *rows = shownItem(window(), u"memberRows"_s);
        QVERIFY(rows);
        QVERIFY(wheelDown(rows, 60));
        QVERIFY(rows->property("atYEnd").toBool());
        const QString last = shown.last().name.value_or(QString());
        QTRY_VERIFY(isWhollyShown(window(), members_page::shownRow(window(), last)));
        QVERIFY(wheelToTop(window(), rows));
        const QString first = shown.first().name.value_or(QString());
        QTRY_VERIFY(isWhollyShown(window(), members_page::shownRow(window(), first)));
    }

    // The member list scrolled down with the wheel and left for another page: it comes back
    // with its first members in view, as a new list would.
    void theMembersListComesBackAtItsTop_data() {
        QTest::addColumn<int>("otherPage");
        QTest::addColumn<QString>("otherPageName");
        QTest::newRow("after the home page") << 0 << u"homeContent"_s;
        QTest::newRow("after the sales page") << 2 << u"SalesNavigationLayer"_s;
    }
    void theMembersListComesBackAtItsTop() {
        QFETCH(int, otherPage);
        QFETCH(QString, otherPageName);
        QVERIFY(resizeWindow(window(), 1280, 720));
        QVERIFY(members_page::openList(window(), demoGym));
        const AllMembersControllerState &members =
            *controllerRegistry().find<AllMembersController>().state();
        QTRY_VERIFY_WITH_TIMEOUT(members.filteredMembers().size() > 10, 15000);
        QQuickItem *rows = shownItem(window(), u"memberRows"_s);
        QVERIFY(rows);
        QVERIFY(wheelDown(rows, 10));
        const QString first = members.filteredMembers().first().name.value_or(QString());
        QVERIFY(!isWhollyShown(window(), members_page::shownRow(window(), first)));

        QVERIFY(openDashboardPage(window(), otherPage, otherPageName));
        QTRY_VERIFY(!shownItem(window(), u"MembersPage"_s));
        QVERIFY(openDashboardPage(window(), 1, u"MembersPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!members.isLoading() && members.filteredMembers().size() > 10 &&
                                     shownItem(window(), u"memberRows"_s),
                                 15000);
        QVERIFY(waitForIdlePages(window()));
        rows = shownItem(window(), u"memberRows"_s);
        QCOMPARE(scrolledDown(rows), 0.0);
        QVERIFY(isWhollyShown(window(), members_page::shownRow(window(), first)));
        QVERIFY(screenshotIn(window(), u"members-back-1280x720"_s, u"en"_s));
    }

    void pickingAMemberKeepsTheListInView_data() {
        addWindowSizeRows({{1100, 650}, {1024, 650}, {1280, 720}});
    }

    // A member picked in a small window (1024 × 650 is the narrowest desktop): the list, the
    // preview and the member's page stand side by side inside the window, the detail panel
    // narrower; nothing scrolls sideways, pick after pick, and Shift with the wheel finds nothing
    // to scroll.
    void pickingAMemberKeepsTheListInView() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(members_page::openList(window(), demoGym));
        QQuickItem *panels = shownItem(window(), u"membersPanelsView"_s);
        QVERIFY(panels);
        const QRectF inWindow(QPointF(0, 0), QSizeF(size));
        for (const QString &member : {u"Alexandru Pop"_s, u"Ilinca Georgiu"_s}) {
            QVERIFY(members_page::pickMember(window(), member));
            QTRY_VERIFY(shownItem(window(), u"aboutMember"_s));
            QVERIFY(waitForIdlePages(window()));
            QCOMPARE(scrolledRight(panels), 0.0);
            for (const QString &name :
                 {u"membersListPanel"_s, u"memberSearch"_s, u"selectedMemberDetailPanel"_s}) {
                QQuickItem *item = shownItem(window(), name);
                QVERIFY2(isWhollyShown(window(), item), qPrintable(name));
                QVERIFY2(inWindow.contains(sceneRectOf(item)), qPrintable(name));
            }
            QVERIFY(isWhollyShown(window(), members_page::shownRow(window(), member)));
        }
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QCOMPARE(scrolledRight(panels), 0.0);
            QVERIFY(isWhollyShown(window(), shownItem(window(), u"memberSearch"_s)));
            QVERIFY(screenshotIn(
                window(), u"member-picked-%1x%2"_s.arg(size.width()).arg(size.height()), language));
        }
        // Shift and the wheel between the list and the preview: there is nothing to the side.
        const QRectF list = sceneRectOf(shownItem(window(), u"membersListPanel"_s));
        turnWheel(window(), QPointF(list.right() + 10, list.center().y()), -120, Qt::ShiftModifier);
        QCOMPARE(scrolledRight(panels), 0.0);
    }

    // The member's contact edit at 1280 × 720: typing into the partner's e-mail at the bottom of
    // the panel shows "Update" in view; a wrong address shows its error, and as the typing mends
    // it the error clears without moving the fields or the button under the pointer.
    void contactEditKeepsUpdateInViewAndStill() {
        QVERIFY(members_page::openList(window(), demoGym));
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QTRY_VERIFY(shownItem(window(), u"aboutMember"_s));
        QVERIFY(wheelToItemNamed(window(), u"partnerEmailField"_s));
        QQuickItem *partner = shownItem(window(), u"partnerEmailField"_s);
        QVERIFY(partner);
        QVERIFY(typeInto(window(), partner, u"ilinca.partner"_s));
        QTRY_VERIFY(shownItem(window(), u"updateContactButton"_s));
        QQuickItem *update = shownItem(window(), u"updateContactButton"_s);
        QVERIFY2(isWhollyShown(window(), update), "\"Update\" is out of view while typing");
        QVERIFY(isWhollyShown(window(), partner));

        QVERIFY(click(window(), update));
        const QString error = u"This field requires a valid email address."_s;
        QTRY_VERIFY(shownText(window(), error));
        QVERIFY(isWhollyShown(window(), shownText(window(), error)));
        QVERIFY(isWhollyShown(window(), update));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(isWhollyShown(window(), update));
            QVERIFY(screenshotIn(window(), u"contact-edit-error-1280x720"_s, language));
        }
        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY(waitForIdlePages(window()));

        const QStringList still{u"partnerEmailField"_s, u"childrenField"_s,
                                u"updateContactButton"_s};
        QList<QRectF> before;
        for (const QString &name : still)
            before.append(sceneRectOf(shownItem(window(), name)));
        for (const QChar letter : u"@example.com"_s)
            QTest::keyClick(window(), letter.toLatin1());
        QTRY_VERIFY(!shownText(window(), error));
        QVERIFY(waitForIdlePages(window()));
        for (qsizetype at = 0; at < still.size(); ++at) {
            const QRectF now = sceneRectOf(shownItem(window(), still.at(at)));
            QVERIFY2(now.topLeft() == before.at(at).topLeft(),
                     qPrintable(u"%1 moved from %2 to %3"_s.arg(still.at(at))
                                    .arg(before.at(at).y())
                                    .arg(now.y())));
        }
        QVERIFY(isWhollyShown(window(), update));
        QVERIFY(screenshotIn(window(), u"contact-edit-mended-1280x720"_s, u"en"_s));
        QVERIFY(click(window(), update));
        QTRY_COMPARE_WITH_TIMEOUT(m_shown.services()
                                      .plainDocument(u"users/selected-01"_s)
                                      ->value("partnerEmail"_L1)
                                      .toString(),
                                  u"ilinca.partner@example.com"_s, 10000);
        QTRY_VERIFY(!shownItem(window(), u"updateContactButton"_s));
    }

    void summaryCardsKeepTheirAmountsInLine_data() {
        addWindowSizeRows({{1100, 650}, {1280, 720}, {1024, 650}});
    }

    // The sales page's summary cards of both segments, in each language: every title keeps to
    // one line, whole inside its card and the window, and the amounts stand at the same height
    // in their cards.
    void summaryCardsKeepTheirAmountsInLine() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QVERIFY(wheelToTop(window(), shownItem(window(), u"salesScroll"_s)));
        for (const QString &segment : {u"subscriptions"_s, u"pointOfSale"_s}) {
            // The page keeps the segment last chosen: each is chosen here.
            QVERIFY(wheelToTop(window(), shownItem(window(), u"salesScroll"_s)));
            QQuickItem *segments = shownItem(window(), u"salesSegments"_s);
            QVERIFY(segments);
            QVERIFY(click(window(),
                          shownTextIn(segments, segment == u"pointOfSale"_s ? u"Point of sale"_s
                                                                            : u"Subscriptions"_s)));
            QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"summaryCard:total"_s) &&
                                         !shownItem(window(), u"salesShimmer"_s),
                                     15000);
            QTRY_VERIFY(shownItem(window(), u"summaryCard:cash"_s));
            for (const QString &language : languages) {
                QVERIFY(switchLanguage(language));
                QVERIFY(waitForIdlePages(window()));
                QStringList faults;
                qreal amountAt = -1;
                for (const QString &kind : {u"total"_s, u"card"_s, u"cash"_s, u"other"_s}) {
                    QQuickItem *card = shownItem(window(), u"summaryCard:"_s + kind);
                    if (!card)
                        continue;
                    QQuickItem *title = shownTextIn(card, card->property("title").toString());
                    QQuickItem *amount = shownTextIn(card, card->property("value").toString());
                    QVERIFY2(title && amount, qPrintable(kind));
                    if (title->property("lineCount").toInt() != 1 ||
                        title->property("truncated").toBool())
                        faults.append(u"the title of %1 takes %2 lines"_s.arg(kind).arg(
                            title->property("lineCount").toInt()));
                    QVERIFY(wheelIntoView(window(), card));
                    faults.append(faultsOfText(window(), title, card));
                    const qreal at = sceneRectOf(amount).top() - sceneRectOf(card).top();
                    if (amountAt >= 0 && at != amountAt)
                        faults.append(
                            u"the amount of %1 stands at %2, not %3"_s.arg(kind).arg(at).arg(
                                amountAt));
                    amountAt = at;
                }
                // The pies of the month's card and cash payments by plan, beside the list.
                for (const QString &name : {u"cardPie"_s, u"cashPie"_s}) {
                    QQuickItem *pie = anyItem(window(), name);
                    if (!pie || !pie->isVisible())
                        continue;
                    QVERIFY(wheelIntoView(window(), pie));
                    QQuickItem *title = shownTextIn(pie, pie->property("title").toString());
                    QVERIFY2(title, qPrintable(name));
                    faults.append(faultsOfText(window(), title, pie));
                    QVERIFY(screenshotIn(
                        window(),
                        u"sales-%1-%2x%3"_s.arg(name).arg(size.width()).arg(size.height()),
                        language));
                }
                QVERIFY(wheelIntoView(window(), anyItem(window(), u"summaryCard:cash"_s)));
                QVERIFY(screenshotIn(
                    window(),
                    u"sales-%1-cards-%2x%3"_s.arg(segment).arg(size.width()).arg(size.height()),
                    language));
                QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
            }
            QVERIFY(switchLanguage(u"en"_s));
        }
    }

    // The cart at 1100 × 650 with a line of a four-digit total beside lines of two and three:
    // the minus and plus of every line stand in one column, in each language.
    void cartSteppersStandInOneColumn() {
        QVERIFY(resizeWindow(window(), 1100, 650));
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 15000);
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QVERIFY(wheelToItem(window(), shownItem(window(), u"posGrid"_s), [](QQuickItem *item) {
            return item->objectName() == u"posCard:Shaker"_s;
        }));
        QVERIFY(click(window(), shownItem(window(), u"posCard:Shaker"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Shaker"_s));
        QQuickItem *student = shownItem(window(), u"cartLine:Student"_s);
        QVERIFY(student);
        for (int more = 0; more < 6; ++more)
            QVERIFY(click(window(), shownItemIn(window(), student, u"incrementLine"_s)));
        QTRY_COMPARE(shownItemIn(window(), student, u"lineTotal"_s)->property("text").toString(),
                     u"1053.5 RON"_s);
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QStringList faults;
            QList<qreal> minus;
            QList<qreal> plus;
            for (const QString &line : {u"cartLine:Student"_s, u"cartLine:Shaker"_s}) {
                QQuickItem *item = shownItem(window(), line);
                QVERIFY2(item, qPrintable(line));
                minus.append(sceneRectOf(shownItemIn(window(), item, u"decrementLine"_s)).x());
                plus.append(sceneRectOf(shownItemIn(window(), item, u"incrementLine"_s)).x());
                QQuickItem *total = shownItemIn(window(), item, u"lineTotal"_s);
                if (total->property("contentWidth").toReal() > total->width())
                    faults.append(line + u"'s total is wider than its room"_s);
            }
            if (minus.first() != minus.last() || plus.first() != plus.last())
                faults.append(u"minus at %1 and %2, plus at %3 and %4"_s.arg(minus.first())
                                  .arg(minus.last())
                                  .arg(plus.first())
                                  .arg(plus.last()));
            QVERIFY(screenshotIn(window(), u"cart-steppers-1100x650"_s, language));
            QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
        }
    }

    void cartLinesShowTheirWholeUnitPrice_data() { addWindowSizeRows({{1100, 650}, {1024, 650}}); }

    // The cart in a small window, with a line of a five-digit total beside others: each line's
    // price "each" shows whole inside its line, in each language, rather than cut with an
    // ellipsis.
    void cartLinesShowTheirWholeUnitPrice() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openEmptyPointOfSale());
        const QStringList names{u"Student"_s, u"Lifting gloves"_s, u"Creatine 300 g"_s};
        for (const QString &name : names) {
            QQuickItem *card =
                wheelToItem(window(), shownItem(window(), u"posGrid"_s), [&name](QQuickItem *item) {
                    return item->objectName() == u"posCard:"_s + name;
                });
            QVERIFY2(card && click(window(), card), qPrintable(name));
            QTRY_VERIFY(shownItem(window(), u"cartLine:"_s + name));
        }
        // Sixty-seven of the plan: a total of five digits, which every line gives room to.
        QQuickItem *student = shownItem(window(), u"cartLine:Student"_s);
        quickClicks(window(),
                    sceneRectOf(shownItemIn(window(), student, u"incrementLine"_s)).center(), 66);
        QTRY_COMPARE(shownItemIn(window(), student, u"lineTotal"_s)->property("text").toString(),
                     u"10083.5 RON"_s);
        QStringList faults;
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(),
                                 u"cart-unit-prices-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 language));
            for (const QString &name : names) {
                QQuickItem *line = shownItem(window(), u"cartLine:"_s + name);
                QVERIFY2(line, qPrintable(name));
                for (const QString &fault :
                     faultsOfText(window(), shownItemIn(window(), line, u"lineUnitPrice"_s), line))
                    faults.append(language + u": "_s + fault);
            }
        }
        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    }

    void refusedSaleToastLeavesTheCartInSight_data() {
        addWindowSizeRows({{1280, 720}, {1100, 650}, {1024, 650}});
    }

    // A sale refused (its receipt cannot be written: the receipt folder's parent is a file), in
    // each language: the error toast stands clear of the cart's title, its count and its first
    // line, and of the search field and the first card of the grid, inside the window; once it
    // has gone, another page's toast stands in the corner again.
    void refusedSaleToastLeavesTheCartInSight() {
        QFETCH(QSize, size);
        QFile blocker(m_shown.home().filePath(u"blocked"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("TAVRIX_RECEIPT_FOLDER", m_shown.home().filePath(u"blocked/Bonuri"_s).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("TAVRIX_RECEIPT_FOLDER"); });
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openEmptyPointOfSale());
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Student"_s));
        QVERIFY(wheelToTop(window(), shownItem(window(), u"posGrid"_s)));
        const auto cards =
            shownInside(window(), shownItem(window(), u"posGrid"_s), [](QQuickItem *item) {
                return item->objectName().startsWith(u"posCard:"_s);
            });
        QVERIFY(!cards.isEmpty());
        QQuickItem *firstCard = cards.first();
        const QHash<QString, QString> carts{
            {u"en"_s, u"Cart"_s}, {u"hu"_s, u"Kosár"_s}, {u"ro"_s, u"Coș"_s}};
        const QRectF inWindow(0, 0, size.width(), size.height());
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(click(window(), shownItem(window(), u"payCash"_s)));
            // Taken once the toast has faded in, before it goes.
            QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"toast"_s) &&
                                         shownItem(window(), u"toast"_s)->opacity() == 1.0,
                                     10000);
            QVERIFY(screenshotIn(window(),
                                 u"pos-refused-toast-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 language));
            const QRectF toast = sceneRectOf(shownItem(window(), u"toast"_s));
            QQuickItem *cart = shownItem(window(), u"posCart"_s);
            QStringList faults;
            if (!inWindow.contains(toast))
                faults.append(u"the toast is not inside the window"_s);
            const QList<std::pair<QString, QQuickItem *>> kept{
                {u"the title"_s, shownTextIn(cart, carts.value(language))},
                {u"the count"_s, shownItem(window(), u"cartBadge"_s)},
                {u"the first line"_s, shownItem(window(), u"cartLine:Student"_s)},
                {u"the search field"_s, shownItem(window(), u"posSearchField"_s)},
                {u"the first card"_s, firstCard}};
            for (const auto &[what, item] : kept) {
                if (!item)
                    faults.append(what + u" is not shown"_s);
                else if (toast.intersects(sceneRectOf(item)))
                    faults.append(u"the toast covers "_s + what);
            }
            QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
            QTRY_VERIFY_WITH_TIMEOUT(!anyItem(window(), u"toast"_s), 10000);
        }
        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY(click(window(), shownItem(window(), u"removeLine"_s)));
        QTRY_VERIFY(shownItem(window(), u"emptyCartView"_s));

        // Away from the cart, a toast stands 24 from the window's right edge.
        QVERIFY(openDashboardPage(window(), 0, u"homeContent"_s));
        QTRY_VERIFY(!shownItem(window(), u"PointOfSalePage"_s));
        CustomSnackBar::instance().generateCustomSnackBar(u"Title"_s, u"Message"_s,
                                                          SnackbarType::Error);
        QTRY_VERIFY(shownItem(window(), u"toast"_s));
        QCOMPARE(sceneRectOf(shownItem(window(), u"toast"_s)).right(), size.width() - 24.0);
        QTRY_VERIFY_WITH_TIMEOUT(!anyItem(window(), u"toast"_s), 10000);
    }

    // Come back to the invoices: while the page reads its months again it shows its loading
    // placeholders, as at its first showing, and then the list.
    void theInvoicesShowTheirPlaceholdersWhileTheyReadAgain() {
        QVERIFY(openDashboardPage(window(), 3, u"InvoicesNavigationLayer"_s));
        const InvoicesState &invoices = *controllerRegistry().find<InvoicesController>().state();
        QTRY_VERIFY_WITH_TIMEOUT(!invoices.isLoading() && shownItem(window(), u"invoiceList"_s),
                                 15000);
        QVERIFY(openDashboardPage(window(), 0, u"homeContent"_s));
        QTRY_VERIFY(!shownItem(window(), u"InvoicesNavigationLayer"_s));

        QVERIFY(waitForIdlePages(window()));
        QVERIFY(click(window(), shownItem(window(), u"menuEntry3"_s)));
        // Checked at once, before the read can end.
        QTRY_VERIFY(shownItem(window(), u"invoicesPageShimmer"_s));
        QVERIFY(invoices.isLoading());
        QVERIFY(!shownItem(window(), u"invoiceList"_s));
        QVERIFY(screenshot(window(), u"invoices-back-loading"_s, false));
        QTRY_VERIFY_WITH_TIMEOUT(!invoices.isLoading() && shownItem(window(), u"invoiceList"_s),
                                 15000);
        QVERIFY(!shownItem(window(), u"invoicesPageShimmer"_s));
    }

    // The day picker of the access history by day says what to do until a day is picked, in
    // each language, in the hint's colour; a picked day takes its place.
    void theDayPickerShowsItsPlaceholder() {
        QVERIFY(openDashboardPage(window(), 0, u"homeContent"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"homeMenuButton2"_s), 15000);
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton2"_s)));
        QTRY_VERIFY(shownItem(window(), u"accessHistoryDateField"_s));
        const QHash<QString, QString> placeholders{{u"en"_s, u"Select date"_s},
                                                   {u"hu"_s, u"Válassz dátumot"_s},
                                                   {u"ro"_s, u"Selectați data"_s}};
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(click(window(), shownItem(window(), u"accessHistoryDateField"_s)));
            QTRY_VERIFY(shownItem(window(), u"datePickerHeader"_s));
            QQuickItem *header = shownItem(window(), u"datePickerHeader"_s);
            QCOMPARE(header->property("text").toString(), placeholders.value(language));
            QVERIFY(!header->property("truncated").toBool());
            QVERIFY(screenshotIn(window(), u"access-history-day-picker-1280x720"_s, language));
            QVERIFY(click(window(), shownItem(window(), u"datePickerCancel"_s)));
            QTRY_VERIFY(!shownItem(window(), u"datePickerHeader"_s));
        }
        QVERIFY(switchLanguage(u"en"_s));

        // A day picked takes the placeholder's place, in the text's colour.
        QVERIFY(click(window(), shownItem(window(), u"accessHistoryDateField"_s)));
        QTRY_VERIFY(shownItem(window(), u"datePickerHeader"_s));
        QQuickItem *header = shownItem(window(), u"datePickerHeader"_s);
        const QColor hint = header->property("color").value<QColor>();
        QQuickItem *today = nullptr;
        for (auto *item : allItems(window())) {
            if (item->property("inMonth").toBool() &&
                item->property("day").toInt() == QDate::currentDate().day() &&
                isShown(window(), item))
                today = item;
        }
        QVERIFY(click(window(), today));
        QTRY_VERIFY(header->property("text").toString() != u"Select date"_s);
        QVERIFY(header->property("color").value<QColor>() != hint);
        QVERIFY(click(window(), shownItem(window(), u"datePickerCancel"_s)));
        QTRY_VERIFY(!shownItem(window(), u"datePickerHeader"_s));
    }
};

QTEST_MAIN(TestScreensKeptInView)
#include "tst_screens_kept_in_view.moc"
