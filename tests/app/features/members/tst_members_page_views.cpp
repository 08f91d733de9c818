// The members page through the real root view at 1280 × 720 against the local services: the
// list and its count, the search, the refresh, the statistics with their tabs and chart, the
// bulk e-mail, and the cache read by the next start — without a single QML warning.

#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "core/dependency_injection/controller_registry.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/selected_member_controller.h"
#include "local_services_fixture.h"
#include "members_page_driver.h"
#include "qml_test_engine.h"
#include "running_application.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString membersPath = u"/gym/v1/tavrix/members"_s;
const QString demoGym = LocalServicesFixture::demoGym();

} // namespace

class TestMembersPageViews : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    LocalServicesFixture &services() { return m_shown.services(); }
    AllMembersController &controller() { return controllerRegistry().find<AllMembersController>(); }

    // The page shows its list once the register is in.
    bool openMembers() {
        return members_page::openPage(window(), 1, demoGym) &&
               QTest::qWaitFor(
                   [this] {
                       return shownItem(window(), u"memberRows"_s) &&
                              !shownItem(window(), u"membersShimmer"_s);
                   },
                   10000);
    }

    int shownRows() { return shownProperty(window(), u"memberRows"_s, "count").toInt(); }

    // The members' cards the list has made, in their order on the screen.
    static QList<QPointer<QQuickItem>> cardsOf(QQuickItem *rows) {
        auto *content = rows->property("contentItem").value<QQuickItem *>();
        QList<QQuickItem *> made;
        for (QQuickItem *child : content->childItems()) {
            if (child->property("memberId").isValid())
                made.append(child);
        }
        std::sort(made.begin(), made.end(),
                  [](const QQuickItem *a, const QQuickItem *b) { return a->y() < b->y(); });
        return {made.cbegin(), made.cend()};
    }

    // Whether the item lies wholly inside the window.
    bool isFullyShown(const QString &objectName) {
        auto *item = shownItem(window(), objectName);
        if (!item)
            return false;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRectF(0, 0, window()->width(), window()->height()).contains(box);
    }

    // Whether the chart's ring is drawn: near the outer edge of its first section the card's
    // colour gives way to the section's (the chart moves its sections in when it is shown).
    bool isChartDrawn() {
        auto *chart = shownItem(window(), u"membersChart"_s);
        if (!chart)
            return false;
        const int sections = int(chart->property("drawnSections").toList().size());
        const qreal outer = chart->property("outerRadius").toReal();
        if (sections == 0 || outer <= 0)
            return false;
        const qreal angle = M_PI / sections;
        const QPointF centre = chart->mapToScene(QPointF(chart->width() / 2, chart->height() / 2));
        const QPointF point = centre + QPointF(std::sin(angle), -std::cos(angle)) * (outer - 8);
        const QImage image = window()->grabWindow();
        return QColor(image.pixel(point.toPoint())) != QColor(0x273244);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_shown.start(), qPrintable(m_shown.failure())); }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    void listAndCountAfterSignIn() {
        QVERIFY(signInOnStart(window()));
        const int calls = services().backendCallCount(membersPath);
        QVERIFY(openMembers());
        QTRY_COMPARE(shownRows(), 24);
        QCOMPARE(services().backendCallCount(membersPath), calls + 1);
        QVERIFY(shownText(window(), u"24 Members"_s));
        QVERIFY(shownText(window(), u"Members list"_s));
        QVERIFY(shownItem(window(), u"statisticsButton"_s));
        // Rows show the name over the e-mail; a member without a name has an empty title.
        QVERIFY(shownText(window(), u"Maria Ionescu"_s));
        QVERIFY(shownText(window(), u"maria.ionescu@example.com"_s));
        QVERIFY(screenshot(window(), u"members-list"_s));
    }

    void searchNarrowsTheRows() {
        QVERIFY(typeInto(window(), shownItem(window(), u"memberSearch"_s), u"an"_s));
        QTRY_COMPARE(shownRows(), 7);
        QCOMPARE(controller().state()->searchText(), u"an"_s);
        QStringList names;
        for (const MemberModel &member : controller().state()->filteredMembers())
            names.append(member.name.value_or(QString()));
        QCOMPARE(names, (QStringList{u"Alexandru Pop"_s, u"Kovács Anna"_s, u"Mihai Stan"_s,
                                     u"Andreea Rusu"_s, u"Dan Moldovan"_s, u"Ioana Tudor"_s,
                                     u"Anca Dobre"_s}));
        // The count is of every member, not of those found.
        QVERIFY(shownText(window(), u"24 Members"_s));
        QVERIFY(screenshot(window(), u"members-search"_s));

        QVERIFY(typeInto(window(), shownItem(window(), u"memberSearch"_s), u"zz"_s));
        QTRY_VERIFY(shownText(window(), u"Cannot find members"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"memberSearch"_s), QString()));
        QTRY_COMPARE(shownRows(), 24);
    }

    void refreshReadsTheBackend() {
        const int calls = services().backendCallCount(membersPath);
        QVERIFY(click(window(), shownItem(window(), u"refreshButton"_s)));
        QTRY_COMPARE(services().backendCallCount(membersPath), calls + 1);
        QTRY_VERIFY(!shownItem(window(), u"membersShimmer"_s));
        QTRY_COMPARE(shownRows(), 24);
    }

    // A reload while the list is scrolled, after a member was renamed at another desk: the
    // renamed member's card shows the new name in place, every card stays the same item and the
    // list keeps its place.
    void aReloadKeepsTheCardsAndThePlace() {
        auto *rows = shownItem(window(), u"memberRows"_s);
        QVERIFY(rows);
        QVERIFY(rows->property("count").toInt() > 10);
        const QPointF inList = rows->mapToScene(QPointF(rows->width() / 2, rows->height() / 2));
        turnWheel(window(), inList);
        turnWheel(window(), inList);
        QTRY_VERIFY(rows->property("contentY").toReal() > 0);
        QTRY_VERIFY(!rows->property("moving").toBool());
        const qreal place = rows->property("contentY").toReal();
        const QList<QPointer<QQuickItem>> cards = cardsOf(rows);
        QVERIFY(cards.size() > 5);
        // The card in the middle of the list's view.
        QQuickItem *middle = nullptr;
        QVERIFY(QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem *, middle),
                                          Q_ARG(qreal, rows->width() / 2),
                                          Q_ARG(qreal, place + rows->height() / 2)));
        QVERIFY(middle);
        const QPointer<QQuickItem> renamed(middle);
        const QString memberId = renamed->property("memberId").toString();
        const QString name = renamed->property("title").toString();
        QVERIFY(!memberId.isEmpty());

        const auto rename = [this, &memberId](const QString &newName) {
            std::optional<QJsonObject> user = services().plainDocument(u"users/"_s + memberId);
            if (!user)
                return false;
            user->insert(u"name"_s, newName);
            return services().writeDocument(u"users/"_s + memberId, *user);
        };
        const auto reload = [this] {
            const int calls = services().backendCallCount(membersPath);
            return click(window(), shownItem(window(), u"refreshButton"_s)) &&
                   QTest::qWaitFor(
                       [this, calls] {
                           return services().backendCallCount(membersPath) == calls + 1 &&
                                  shownItem(window(), u"memberRows"_s) &&
                                  !shownItem(window(), u"membersShimmer"_s);
                       },
                       10000);
        };
        QVERIFY(rename(u"Renamed Elsewhere"_s));
        QVERIFY(reload());
        QTRY_VERIFY(renamed && shownTextsIn(window(), renamed).contains(u"Renamed Elsewhere"_s));
        for (const QPointer<QQuickItem> &card : cards)
            QVERIFY(card);
        QCOMPARE(cardsOf(rows), cards);
        QCOMPARE(rows->property("contentY").toReal(), place);
        QVERIFY(screenshot(window(), u"members-renamed-elsewhere"_s));

        // Named back: the same card again.
        QVERIFY(rename(name));
        QVERIFY(reload());
        QTRY_VERIFY(renamed && shownTextsIn(window(), renamed).contains(name));
        QCOMPARE(cardsOf(rows), cards);
        QCOMPARE(rows->property("contentY").toReal(), place);
        QVERIFY(wheelToTop(window(), rows));
    }

    void statisticsTabs() {
        QVERIFY(click(window(), shownItem(window(), u"statisticsButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"statisticsTab0"_s));
        QVERIFY(!shownItem(window(), u"memberRows"_s));
        const AllMembersControllerState &state = *controller().state();
        QTRY_VERIFY(shownItem(window(), u"membersChart"_s));
        QCOMPARE(shownProperty(window(), u"activeCard"_s, "value").toString(),
                 QString::number(state.activeMembers().size()));
        QCOMPARE(shownProperty(window(), u"inactiveCard"_s, "value").toString(), u"6"_s);
        // Below a width of 1280 the quick summary stands under the panel, further down.
        QCOMPARE(anyItem(window(), u"summaryMembers"_s)->property("count").toInt(), 24);
        QCOMPARE(shownProperty(window(), u"statisticsTabTitle"_s, "text").toString(),
                 u"Statistics"_s);
        // One section per subscription type of the active members, titled with its share.
        auto *chart = shownItem(window(), u"membersChart"_s);
        QCOMPARE(chart->property("drawnSections").toList().size(), state.chartSlices().size());
        QVERIFY(state.chartSlices().size() >= 4);
        QVERIFY(shownText(window(), u"Chart details"_s));
        QTRY_VERIFY(isChartDrawn());
        QVERIFY(screenshot(window(), u"statistics-chart"_s));
        // The wheel scrolls the chart's panel to the legend and the insight below the chart.
        auto *panels = shownItem(window(), u"statisticsPanels"_s);
        auto *preview = shownItem(window(), u"statisticsPreviewScroll"_s);
        const QPointF besideChart = preview->mapToScene(QPointF(10, 10));
        turnWheel(window(), besideChart);
        QTRY_VERIFY(preview->property("contentY").toReal() > 0);
        // For a look at the whole of the legend and the insight: the panel's bottom in view,
        // its content at its end; then the quick summary below the panel.
        QTRY_VERIFY(!preview->property("moving").toBool());
        auto *dashboard = shownItem(window(), u"statisticsDashboard"_s);
        panels->setProperty("contentY", dashboard->height() - panels->height());
        preview->setProperty("contentY",
                             preview->property("contentHeight").toReal() - preview->height());
        QVERIFY(isFullyShown(u"chartInsight"_s));
        QVERIFY(screenshot(window(), u"statistics-legend"_s));
        panels->setProperty("contentY",
                            panels->property("contentHeight").toReal() - panels->height());
        QVERIFY(isFullyShown(u"summaryBirthdays"_s));
        QVERIFY(screenshot(window(), u"statistics-summary"_s));
        panels->setProperty("contentY", 0);
        QVERIFY(shownText(window(), u"It "_s));

        QVERIFY(click(window(), shownItem(window(), u"statisticsTab1"_s)));
        QTRY_COMPARE(shownProperty(window(), u"statisticsTabTitle"_s, "text").toString(),
                     u"Expiring subscriptions"_s);
        QTRY_VERIFY(shownText(window(), u"Andreea Rusu"_s)); // due today
        QVERIFY(!shownText(window(), u"Ioana Tudor"_s));     // due in 8 days
        QVERIFY(screenshot(window(), u"statistics-expiring"_s));

        QVERIFY(click(window(), shownItem(window(), u"statisticsTab2"_s)));
        QTRY_COMPARE(shownProperty(window(), u"statisticsTabTitle"_s, "text").toString(),
                     u"Upcoming birthdays"_s);
        QVERIFY(screenshot(window(), u"statistics-birthdays"_s));

        QVERIFY(click(window(), shownItem(window(), u"statisticsTab3"_s)));
        QTRY_COMPARE(shownProperty(window(), u"statisticsTabTitle"_s, "text").toString(),
                     u"Inactive members"_s);
        QTRY_VERIFY(shownText(window(), u"Mihai Stan"_s));
        QVERIFY(shownItem(window(), u"sendEmailButton"_s));
        QVERIFY(screenshot(window(), u"statistics-inactive"_s));
    }

    // The dialog refuses empty fields, sends to each distinct trimmed address once, says so,
    // closes, and the button goes once the pause arrives with the live gym document.
    void bulkEmailFromTheInactiveTab() {
        QVERIFY(click(window(), shownItem(window(), u"sendEmailButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"emailTitle"_s));
        QVERIFY(screenshot(window(), u"email-dialog"_s));
        const qsizetype before = services().emailOutbox().size();
        QVERIFY(click(window(), shownItem(window(), u"sendEmailConfirm"_s)));
        QTRY_VERIFY(shownText(window(), u"This field cannot be empty."_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"emailTitle"_s), u"   "_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"emailContent"_s), u"We miss you"_s));
        QVERIFY(click(window(), shownItem(window(), u"sendEmailConfirm"_s)));
        QTRY_VERIFY(shownText(window(), u"This field cannot be empty."_s));
        QCOMPARE(services().emailOutbox().size(), before);

        QVERIFY(typeInto(window(), shownItem(window(), u"emailTitle"_s), u" Come back "_s));
        QVERIFY(click(window(), shownItem(window(), u"sendEmailConfirm"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"The email was sent successfully."_s), 10000);
        QTRY_VERIFY(!shownItem(window(), u"emailTitle"_s));
        const QList<QJsonObject> sent = services().emailOutbox().mid(before);
        QStringList recipients;
        for (const QJsonObject &mail : sent) {
            recipients.append(mail.value("recipient"_L1).toString());
            QCOMPARE(mail.value("subject"_L1).toString(), u"Come back"_s);
        }
        QCOMPARE(recipients,
                 (QStringList{u"mihai.stan@example.com"_s, u"shared.family@example.com"_s,
                              u"john.miller@example.com"_s, u"no.name@example.com"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"sendEmailButton"_s), 10000);
        QVERIFY(services()
                    .plainDocument(u"gyms/"_s + demoGym)
                    ->value("sendEmailCountdown"_L1)
                    .isObject());
    }

    // Started again within 30 minutes, the application reads the register from its cache.
    void nextStartReadsTheCache() {
        QVERIFY(click(window(), shownItem(window(), u"membersListButton"_s)));
        m_shown.app().stop();
        const int calls = services().backendCallCount(membersPath);
        QVERIFY(startShown(m_shown.app()));
        // The session may be kept, or the sign-in asked for again.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"menuEntry1"_s) ||
                                     shownItem(window(), u"authenticationView"_s),
                                 20000);
        if (shownItem(window(), u"authenticationView"_s))
            QVERIFY(signInOnStart(window()));
        QVERIFY(openMembers());
        QTRY_COMPARE(shownRows(), 24);
        QCOMPARE(services().backendCallCount(membersPath), calls);
    }

    // Each return to the page starts as its first showing: the list, no search, nobody selected,
    // and the register read again; a member invited on the home page meanwhile is in it, read
    // from the member cache while that is fresh.
    void aReturnStartsAfreshWithTheInvitedMember() {
        QVERIFY(members_page::pickMember(window(), u"Alexandru Pop"_s));
        QCOMPARE(controller().state()->searchText(), u"Alexandru Pop"_s);
        QVERIFY(click(window(), shownItem(window(), u"statisticsButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"statisticsTab0"_s));
        QVERIFY(click(window(), shownItem(window(), u"statisticsTab2"_s)));
        QTRY_COMPARE(controller().state()->statisticsTabIndex(), 2);

        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(shownItem(window(), u"addMemberEmailField"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addMemberEmailField"_s),
                         u"radu.vasile@example.com"_s));
        QVERIFY(click(window(), shownItem(window(), u"addMemberButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"User was subscribed to gym"_s), 10000);

        const int calls = services().backendCallCount(membersPath);
        QVERIFY(openMembers());
        QTRY_COMPARE(shownRows(), 25);
        // The list's delegates are laid out a frame after its rows arrive.
        QTRY_VERIFY(members_page::shownRow(window(), u"Radu Vasile"_s));
        QTRY_VERIFY(shownText(window(), u"25 Members"_s));
        QCOMPARE(shownProperty(window(), u"memberSearch"_s, "text").toString(), QString());
        QVERIFY(!shownItem(window(), u"statisticsTab0"_s));
        QVERIFY(!shownItem(window(), u"memberProfileHeader"_s));
        QVERIFY(
            controllerRegistry().find<SelectedMemberController>().state()->selectedId().isEmpty());
        // The cache is fresh: the backend was not asked.
        QCOMPARE(services().backendCallCount(membersPath), calls);
        QVERIFY(screenshot(window(), u"members-after-invitation"_s));

        // The statistics open on their first tab, as on a first showing.
        QVERIFY(click(window(), shownItem(window(), u"statisticsButton"_s)));
        QTRY_COMPARE(shownProperty(window(), u"statisticsTabTitle"_s, "text").toString(),
                     u"Statistics"_s);
        QVERIFY(click(window(), shownItem(window(), u"membersListButton"_s)));
    }
};

QTEST_MAIN(TestMembersPageViews)
#include "tst_members_page_views.moc"
