// Every list that staff can fill past its height, through the real root view against the local
// services at 1280 × 720 and 1100 × 650: the members, the invoices, today's check-ins, the news,
// the plans, a day's check-ins, the cart, a member's visits and a sale's lines, each wheeled a
// notch at a time to its last row and back to its first. The demo gym fills most of them; a
// member's visits and a long sale are written into the services first. Screenshots of each list
// at its end go to the folder TAVRIX_SCREENSHOTS names.

#include <algorithm>

#include <QAbstractItemModel>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include "../members/members_page_driver.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

} // namespace

class TestLongListsWheeledThrough : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }

    /// The delegate of row `index` of the list `view` while the list has it made; null otherwise.
    static QQuickItem *rowOf(QQuickItem *view, int index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, index));
        return row;
    }

    /// Opens the home page and its middle pane `button` ("homeMenuButtonN") showing `pane`.
    bool openHomePane(const QString &button, const QString &pane) {
        return openDashboardPage(window(), 0, u"homeContent"_s) &&
               QTest::qWaitFor([&] { return shownItem(window(), button); },
                               tavrix::test::scaledMs(15000)) &&
               click(window(), shownItem(window(), button)) &&
               QTest::qWaitFor([&] { return shownItem(window(), pane); },
                               tavrix::test::scaledMs(15000)) &&
               waitForIdlePages(window());
    }

    /// The shown list `listName` once it holds at least `rows` rows; null otherwise.
    QQuickItem *listOfAtLeast(const QString &listName, int rows) {
        if (!QTest::qWaitFor(
                [&] { return shownProperty(window(), listName, "count").toInt() >= rows; },
                tavrix::test::scaledMs(15000)))
            return nullptr;
        return waitForIdlePages(window()) ? shownItem(window(), listName) : nullptr;
    }

    /// Visits of Tudor Ilie in one month, more than his page shows at once.
    bool writeManyVisits() {
        for (int day = 10; day < 20; ++day) {
            const QString stamp = u"2026-01-%1T17:00:00Z"_s.arg(day);
            QJsonObject visit{{u"name"_s, u"Tudor Ilie"_s},
                              {u"email"_s, u"tudor.ilie@example.com"_s},
                              {u"time_in"_s, u"19:00"_s},
                              {u"time_out"_s, u"20:15"_s},
                              {u"image_path"_s, u""_s},
                              {u"gymAccessUid"_s, u"selected-02"_s},
                              {u"dateUpdated"_s, QJsonObject{{u"$timestamp"_s, stamp}}}};
            // Every third visit also went to the sauna: a card a line taller.
            if (day % 3 == 0) {
                visit.insert(u"access_level_two_title"_s, u"Sauna"_s);
                visit.insert(u"time_in_access_level_two"_s, u"19:30"_s);
            }
            if (!m_shown.services().writeDocument(
                    u"gyms/%1/user_access_history/selected-02/visits/long-%2"_s.arg(demoGym).arg(
                        day),
                    visit))
                return false;
        }
        return true;
    }

    /// A point-of-sale sale of this month with more lines than its details show at once.
    bool writeLongSale() {
        const QDate today = QDate::currentDate();
        const QStringList names{
            u"Protein bar"_s,    u"Water 0.5 l"_s,
            u"Isotonic drink"_s, u"Shaker"_s,
            u"Towel rental"_s,   u"Creatine 300 g"_s,
            u"Lifting gloves"_s, u"Resistance band"_s,
            u"Padlock"_s,        u"Protein bar, chocolate and hazelnut, family pack of twelve"_s,
            u"Water 1.5 l"_s,    u"Energy gel"_s,
            u"Shaker, large"_s,  u"Sports towel"_s};
        QJsonArray items;
        for (qsizetype at = 0; at < names.size(); ++at)
            items.append(
                QJsonObject{{u"productId"_s, u"prod-%1"_s.arg(int(at + 1), 4, 10, QChar(u'0'))},
                            {u"name"_s, names.at(at)},
                            {u"type"_s, u"product"_s},
                            {u"quantity"_s, 1},
                            {u"unitPrice"_s, 5.0},
                            {u"originalPrice"_s, u"5 RON"_s},
                            {u"lineTotal"_s, 5.0},
                            {u"vatGroup"_s, 1}});
        const QJsonObject sale{{u"saleId"_s, u"sale-long"_s},
                               {u"createdAt"_s, QJsonObject{{u"$timestamp"_s, u"now-1h"_s}}},
                               {u"paymentType"_s, u"cash"_s},
                               {u"total"_s, 5.0 * double(names.size())},
                               {u"currency"_s, u"RON"_s},
                               {u"soldByAdminId"_s, u"demo-owner"_s},
                               {u"soldByAdminName"_s, u"Andrei Popescu"_s},
                               {u"items"_s, items}};
        return m_shown.services().writeDocument(
            u"gyms/%1/product_sales_statistics/%2_%3/statistics/sale-long"_s.arg(demoGym)
                .arg(today.month())
                .arg(today.year()),
            sale);
    }

    /// The names of the cart's lines, shown or not.
    QStringList cartNames() {
        QQuickItem *lines = anyItem(window(), u"cartLines"_s);
        const auto *model =
            lines ? lines->property("model").value<QAbstractItemModel *>() : nullptr;
        QStringList names;
        if (model == nullptr)
            return names;
        const int nameRole = model->roleNames().key("name", -1);
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->data(model->index(row, 0), nameRole).toString());
        return names;
    }

    /// Opens the page of the list `listName` with rows enough to scroll (the demo gym's, or rows
    /// written first), and gives the list; null when it does not show.
    QQuickItem *openLongList(const QString &listName) {
        if (listName == u"memberRows"_s) {
            return members_page::openList(window(), demoGym) ? listOfAtLeast(listName, 20)
                                                             : nullptr;
        }
        if (listName == u"invoiceList"_s) {
            return openDashboardPage(window(), 3, u"InvoicesNavigationLayer"_s)
                       ? listOfAtLeast(listName, 8)
                       : nullptr;
        }
        if (listName == u"todayCheckInList"_s) {
            return openDashboardPage(window(), 0, u"homeContent"_s) ? listOfAtLeast(listName, 8)
                                                                    : nullptr;
        }
        if (listName == u"newsList"_s) {
            return openHomePane(u"homeMenuButton0"_s, u"newsPane"_s) ? listOfAtLeast(listName, 8)
                                                                     : nullptr;
        }
        if (listName == u"planList"_s) {
            return openHomePane(u"homeMenuButton1"_s, u"plansPane"_s) ? listOfAtLeast(listName, 10)
                                                                      : nullptr;
        }
        if (listName == u"accessHistoryList"_s) {
            // Today's check-ins, picked in the day picker.
            if (!openHomePane(u"homeMenuButton2"_s, u"accessHistoryDateField"_s) ||
                !click(window(), shownItem(window(), u"accessHistoryDateField"_s)) ||
                !QTest::qWaitFor([this] { return shownText(window(), u"Ok"_s); },
                                 tavrix::test::scaledMs(5000)))
                return nullptr;
            QQuickItem *today = nullptr;
            for (auto *item : allItems(window())) {
                if (item->property("inMonth").toBool() &&
                    item->property("day").toInt() == QDate::currentDate().day() &&
                    isShown(window(), item))
                    today = item;
            }
            return click(window(), today) && click(window(), shownText(window(), u"Ok"_s))
                       ? listOfAtLeast(listName, 8)
                       : nullptr;
        }
        if (listName == u"cartLines"_s) {
            // Every product in stock put in the cart with the mouse.
            if (!openDashboardPage(window(), 5, u"PointOfSalePage"_s) ||
                !QTest::qWaitFor(
                    [this] {
                        const QList<QQuickItem *> items = allItems(window());
                        return std::ranges::any_of(items, [](QQuickItem *item) {
                            return item->objectName().startsWith(u"posCard:"_s);
                        });
                    },
                    tavrix::test::scaledMs(15000)))
                return nullptr;
            const QStringList products{
                u"Protein bar"_s,    u"Water 0.5 l"_s,     u"Isotonic drink"_s,
                u"Shaker"_s,         u"Towel rental"_s,    u"Creatine 300 g"_s,
                u"Lifting gloves"_s, u"Resistance band"_s, u"Padlock"_s};
            QQuickItem *grid = shownItem(window(), u"posGrid"_s);
            for (const QString &name : products) {
                if (cartNames().contains(name))
                    continue;
                QQuickItem *card = wheelToItem(window(), grid, [&name](QQuickItem *item) {
                    return item->objectName() == u"posCard:"_s + name;
                });
                if (!card || !click(window(), card) ||
                    !QTest::qWaitFor([&] { return cartNames().contains(name); },
                                     tavrix::test::scaledMs(5000)))
                    return nullptr;
            }
            return listOfAtLeast(listName, int(products.size()));
        }
        if (listName == u"monthCheckIns"_s) {
            return writeManyVisits() && members_page::openList(window(), demoGym) &&
                           members_page::pickMember(window(), u"Tudor Ilie"_s) &&
                           members_page::clickItem(window(), u"accessHistoryButton"_s)
                       ? listOfAtLeast(listName, 10)
                       : nullptr;
        }
        if (listName == u"saleLines"_s) {
            if (!writeLongSale() || !openDashboardPage(window(), 2, u"SalesNavigationLayer"_s) ||
                !QTest::qWaitFor([this] { return shownItem(window(), u"salesSegments"_s); },
                                 tavrix::test::scaledMs(15000)))
                return nullptr;
            QQuickItem *segments = shownItem(window(), u"salesSegments"_s);
            QQuickItem *segment = nullptr;
            for (auto *item : allItems(window())) {
                if (segments && segments->isAncestorOf(item) && isShown(window(), item) &&
                    item->property("text").toString() == u"Point of sale"_s)
                    segment = item;
            }
            if (!click(window(), segment))
                return nullptr;
            QQuickItem *card = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (card = anyItem(window(), u"saleCard:sale-long"_s)) != nullptr; },
                    tavrix::test::scaledMs(15000)) ||
                !wheelIntoView(window(), card) || !click(window(), card))
                return nullptr;
            return listOfAtLeast(listName, 14);
        }
        qWarning().noquote() << u"No way to open the list %1."_s.arg(listName);
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure())); }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    void everyLongListScrollsToItsEndAndBack_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QSize>("size");
        const QList<std::pair<const char *, QString>> lists{
            {"members", u"memberRows"_s},
            {"invoices", u"invoiceList"_s},
            {"today's check-ins", u"todayCheckInList"_s},
            {"news", u"newsList"_s},
            {"plans", u"planList"_s},
            {"a day's check-ins", u"accessHistoryList"_s},
            {"cart", u"cartLines"_s},
            {"a member's visits", u"monthCheckIns"_s},
            {"a sale's lines", u"saleLines"_s}};
        for (const auto &[label, list] : lists) {
            for (const QSize size : {QSize(1280, 720), QSize(1100, 650)}) {
                QTest::addRow("%s at %d × %d", label, size.width(), size.height()) << list << size;
            }
        }
    }

    // Every list staff can fill past its height, wheeled a notch at a time to its last row and
    // back to its first: each notch moves it the way the wheel turns, never back, and the window
    // keeps answering. A row whose height settles only at its layout's next polish makes a list
    // add and drop rows at its edge without end, which froze the window at one place of the list.
    void everyLongListScrollsToItsEndAndBack() {
        QFETCH(QString, list);
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QQuickItem *view = openLongList(list);
        QVERIFY2(view, qPrintable(list));
        const int rows = view->property("count").toInt();
        QVERIFY2(view->property("contentHeight").toReal() > view->height(),
                 "the rows fit the list: nothing to scroll");
        if (!view->property("atYBeginning").toBool())
            QVERIFY(wheelToTop(window(), view));
        const QPointF over = visibleRect(window(), view).center();
        // Far more notches than the rows need: a list that does not reach its end stalls.
        const int mostNotches = 3 * rows + 30;

        qreal at = view->property("contentY").toReal();
        int notches = 0;
        while (!view->property("atYEnd").toBool()) {
            QVERIFY2(++notches <= mostNotches, "the list does not reach its end");
            turnWheel(window(), over, -120);
            const qreal now = view->property("contentY").toReal();
            QVERIFY2(now > at,
                     qPrintable(u"a notch down moved the list from %1 to %2"_s.arg(at).arg(now)));
            at = now;
        }
        QTRY_VERIFY(isWhollyShown(window(), rowOf(view, rows - 1)));
        QVERIFY(screenshot(window(),
                           u"list-end-%1-%2x%3"_s.arg(list).arg(size.width()).arg(size.height())));

        notches = 0;
        while (!view->property("atYBeginning").toBool()) {
            QVERIFY2(++notches <= mostNotches, "the list does not come back to its top");
            turnWheel(window(), over, 120);
            const qreal now = view->property("contentY").toReal();
            QVERIFY2(now < at,
                     qPrintable(u"a notch up moved the list from %1 to %2"_s.arg(at).arg(now)));
            at = now;
        }
        QTRY_VERIFY(isShown(window(), rowOf(view, 0)));

        // The sale's details close with a tap outside them.
        if (list == u"saleLines"_s) {
            const QPointF outside(8, window()->height() - 8);
            sendMouse(window(), QEvent::MouseButtonPress, outside, Qt::LeftButton);
            sendMouse(window(), QEvent::MouseButtonRelease, outside, Qt::NoButton);
            QTRY_VERIFY(!shownItem(window(), u"saleDetails"_s));
        }
    }
};

QTEST_MAIN(TestLongListsWheeledThrough)
#include "tst_long_lists_wheeled_through.moc"
