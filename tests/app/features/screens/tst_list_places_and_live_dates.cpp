// Where lists stand and which language their dates speak, through the real root view at
// 1280 × 720 against the local services, driven with the mouse, the wheel and the keyboard: the
// invoice list keeps its top while its month list opens and its day filter appears, a new member
// search starts at its first result, a new member's preview at its top, and the dates on screen
// follow a switch of language while their page stays shown.

#include <QQuickItem>
#include <QTest>

#include "../members/members_page_driver.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/home/news/presentation/news_feed_controller.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/selected_member_controller.h"
#include "features/sales/presentation/sales_controller.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

/// The item's top in the window.
qreal sceneTop(QQuickItem *item) {
    return item ? item->mapToScene(QPointF(0, 0)).y() : -1;
}

} // namespace

class TestListPlacesAndLiveDates : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    static InvoicesState &invoices() {
        return *controllerRegistry().find<InvoicesController>().state();
    }
    static SelectedMemberState &selected() {
        return *controllerRegistry().find<SelectedMemberController>().state();
    }
    static SalesState &sales() { return *controllerRegistry().find<SalesController>().state(); }
    /// The date the news feed writes for its first post.
    static QString firstPostDate() {
        NewsPostListModel &posts =
            *controllerRegistry().find<NewsFeedController>().state()->posts();
        return posts.rowCount() > 0
                   ? posts.data(posts.index(0), NewsPostListModel::DateTextRole).toString()
                   : QString();
    }

    bool openPage(int index, const QString &objectName) {
        return members_page::openPage(window(), index, demoGym) &&
               QTest::qWaitFor([&] { return shownItem(window(), objectName); }, 15000) &&
               waitForIdlePages(window());
    }

    bool openMembers() {
        return openPage(1, u"memberRows"_s) &&
               QTest::qWaitFor([this] { return !shownItem(window(), u"membersShimmer"_s); }, 10000);
    }

    /// Turns the wheel over `view`, a notch at a time, until it has scrolled `distance` down or
    /// is at its end.
    bool wheelDown(QQuickItem *view, qreal distance) {
        if (!view)
            return false;
        const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
        for (int turn = 0;
             turn < 12 && scrolledDown(view) < distance && !view->property("atYEnd").toBool();
             ++turn)
            turnWheel(window(), centre);
        return scrolledDown(view) > 0;
    }

    /// The shown texts inside the item of that name.
    QStringList textsIn(const QString &objectName) {
        QQuickItem *item = shownItem(window(), objectName);
        return item ? shownTextsIn(window(), item) : QStringList();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure())); }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // Scrolled to the end of the whole register, a search shows its first results at the top.
    void newSearchStartsAtTheTop() {
        QVERIFY(openMembers());
        QQuickItem *search = shownItem(window(), u"memberSearch"_s);
        QVERIFY(typeInto(window(), search, QString()));
        QTRY_COMPARE(shownProperty(window(), u"memberRows"_s, "count").toInt(), 24);
        QQuickItem *rows = shownItem(window(), u"memberRows"_s);
        QVERIFY(wheelDown(rows, 400));
        QVERIFY(scrolledDown(rows) > 0);

        QVERIFY(typeInto(window(), shownItem(window(), u"memberSearch"_s), u"an"_s));
        QTRY_COMPARE(shownProperty(window(), u"memberRows"_s, "count").toInt(), 7);
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(scrolledDown(rows), 0.0);
        const auto &found =
            controllerRegistry().find<AllMembersController>().state()->filteredMembers();
        QVERIFY(!found.isEmpty());
        QQuickItem *first =
            members_page::shownRow(window(), found.first().name.value_or(QString()));
        QVERIFY(first);
        QCOMPARE(visibleRect(window(), first).height(), first->height());
    }

    // The preview of the next member starts at its top, whatever was scrolled in the last one.
    void newMemberPreviewStartsAtTheTop() {
        QVERIFY(openMembers());
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QQuickItem *preview = shownItem(window(), u"previewMemberScroll"_s);
        QVERIFY(preview);
        QVERIFY2(preview->property("contentHeight").toReal() > preview->height(),
                 "the preview has nothing to scroll at 1280 × 720");
        QVERIFY(wheelDown(preview, 200));
        QVERIFY(scrolledDown(preview) > 0);

        QVERIFY(members_page::pickMember(window(), u"Maria Ionescu"_s));
        QVERIFY(waitForIdlePages(window()));
        preview = shownItem(window(), u"previewMemberScroll"_s);
        QVERIFY(preview);
        QCOMPARE(scrolledDown(preview), 0.0);
        QQuickItem *header = shownItem(window(), u"memberProfileHeader"_s);
        QVERIFY(header);
        QCOMPARE(visibleRect(window(), header).height(), header->height());
        // Where "Payments" was drawn in the last preview, "User details" now is, at the top.
        QQuickItem *details = shownItem(window(), u"userDetailsButton"_s);
        QVERIFY(details);
        QCOMPARE(visibleRect(window(), details).height(), details->height());
    }

    // Opening the month list and ticking the day filter leave the month and the controls where
    // they were, at the top of the list.
    void invoiceListKeepsItsTop() {
        QVERIFY(openPage(3, u"invoiceList"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            !invoices().isLoading() && invoices().displayedInvoices()->count() > 0, 15000);
        QQuickItem *list = shownItem(window(), u"invoiceList"_s);
        QVERIFY(list);
        QVERIFY(wheelToTop(window(), list));
        QQuickItem *month = shownItem(window(), u"monthSelector"_s);
        QVERIFY(month);
        const qreal top = sceneTop(month);

        // The accordion's header, the button around the month's name.
        QQuickItem *header = month;
        QList<QQuickItem *> below{month};
        while (!below.isEmpty()) {
            QQuickItem *item = below.takeFirst();
            if (item->inherits("QQuickAbstractButton")) {
                header = item;
                break;
            }
            below.append(item->childItems());
        }
        QVERIFY(header != month);
        QVERIFY(click(window(), header));
        QTRY_VERIFY(invoices().isMonthListExpanded());
        QTRY_VERIFY(shownItem(window(), u"monthItem_"_s + invoices().monthsWithInvoices().last()));
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(scrolledDown(list), 0.0);
        QCOMPARE(sceneTop(month), top);
        QVERIFY(isShown(window(), shownItem(window(), u"monthSelector"_s)));
        QVERIFY(screenshot(window(), u"invoices-month-list-open"_s));

        // Closed again by its header, then the day filter.
        QVERIFY(click(window(), header));
        QTRY_VERIFY(!invoices().isMonthListExpanded());
        QQuickItem *check = shownItem(window(), u"dayFilterCheckBox"_s);
        QVERIFY(check);
        const QPointF box =
            check->mapToScene(QPointF(std::min(check->width() / 2, 13.0), check->height() / 2));
        sendMouse(window(), QEvent::MouseButtonPress, box, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, box, Qt::NoButton);
        QTRY_VERIFY(invoices().isFilterByDays());
        QTRY_VERIFY(shownItem(window(), u"dayDropDown"_s));
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(scrolledDown(list), 0.0);
        QCOMPARE(sceneTop(shownItem(window(), u"monthSelector"_s)), top);
        QVERIFY(isShown(window(), shownItem(window(), u"dayFilterCheckBox"_s)));
    }

    // The selected member's paid-until date, date of birth and last check-in change language
    // at once.
    void memberDatesFollowTheLanguage() {
        QVERIFY(openMembers());
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QVERIFY(members_page::clickItem(window(), u"userDetailsButton"_s));
        QTRY_VERIFY(shownItem(window(), u"aboutMember"_s));
        const auto texts = [] {
            const auto &dates = TransformDateController::shared();
            return QStringList{dates.prettyDate(selected().paidUntil(), false),
                               dates.prettyDate(selected().dateOfBirth(), false),
                               dates.prettyDate(selected().lastCheckIn(), false)};
        };
        const QStringList english = texts();
        QCOMPARE(missingTexts(window(), english), QStringList());

        QVERIFY(switchLanguage(u"ro"_s));
        const QStringList romanian = texts();
        for (qsizetype i = 0; i < english.size(); ++i)
            QVERIFY2(romanian[i] != english[i], qPrintable(romanian[i]));
        QTRY_COMPARE(missingTexts(window(), romanian), QStringList());
        QCOMPARE(presentTexts(window(), english), QStringList());
        QVERIFY(shownItem(window(), u"aboutMember"_s));
        QVERIFY(screenshot(window(), u"member-dates-ro"_s));
    }

    // The date of a news post on the home page changes language at once.
    void newsDatesFollowTheLanguage() {
        QVERIFY(openPage(0, u"homeMiddleColumn"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!firstPostDate().isEmpty(), 15000);
        const QString english = firstPostDate();
        QTRY_VERIFY(shownText(window(), english));

        QVERIFY(switchLanguage(u"ro"_s));
        const QString romanian = firstPostDate();
        QVERIFY2(romanian != english, qPrintable(romanian));
        QTRY_VERIFY(shownText(window(), romanian));
        QVERIFY(!shownText(window(), english));
        QVERIFY(screenshot(window(), u"news-dates-ro"_s));
    }

    // The day chosen in the access history by day is written in each language at once, as
    // every other date on screen.
    void accessHistoryDayFollowsTheLanguage() {
        QVERIFY(openPage(0, u"homeMiddleColumn"_s));
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton2"_s)));
        QTRY_VERIFY(shownItem(window(), u"accessHistoryDateField"_s));
        QVERIFY(click(window(), shownItem(window(), u"accessHistoryDateField"_s)));
        QTRY_VERIFY(shownItem(window(), u"datePickerConfirm"_s));
        const QDate today = QDate::currentDate();
        QQuickItem *cell = nullptr;
        for (QQuickItem *item : allItems(window())) {
            if (item->property("inMonth").toBool() &&
                item->property("day").toInt() == today.day() && isShown(window(), item))
                cell = item;
        }
        QVERIFY(click(window(), cell));
        QVERIFY(click(window(), shownItem(window(), u"datePickerConfirm"_s)));
        const auto &dates = TransformDateController::shared();
        const auto dateField = [this] {
            return shownProperty(window(), u"accessHistoryDateField"_s, "text").toString();
        };
        const QString english = dates.prettyDate(today);
        QTRY_COMPARE(dateField(), english);
        QVERIFY(screenshot(window(), u"access-history-day-en"_s));

        for (const QString &code : {u"ro"_s, u"hu"_s}) {
            QVERIFY(switchLanguage(code));
            const QString written = dates.prettyDate(today);
            QVERIFY2(written != english, qPrintable(written));
            QTRY_COMPARE(dateField(), written);
            QVERIFY(screenshot(window(), u"access-history-day-"_s + code));
        }
        QVERIFY(switchLanguage(u"en"_s));
        QTRY_COMPARE(dateField(), english);
    }

    // The sales month and the days of the cards, and the invoices' month, change language at
    // once; a chosen day stays chosen.
    void salesAndInvoiceDatesFollowTheLanguage() {
        QVERIFY(openPage(2, u"salesMonthSwapper"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!sales().displaySalesPage().isEmpty(), 15000);
        const QString key = sales().subscriptionsMonthKey();
        const auto &dates = TransformDateController::shared();
        const QString englishMonth = dates.transformGivenSaleDate(key);
        const QString englishDay = sales().displaySalesPage().first().dayLabel;
        QVERIFY(textsIn(u"salesMonthSwapper"_s).contains(englishMonth));
        QVERIFY(shownText(window(), englishDay));

        QVERIFY(switchLanguage(u"ro"_s));
        const QString romanianMonth = dates.transformGivenSaleDate(key);
        QVERIFY(romanianMonth != englishMonth);
        QTRY_VERIFY(textsIn(u"salesMonthSwapper"_s).contains(romanianMonth));
        const QString romanianDay = sales().displaySalesPage().first().dayLabel;
        QVERIFY2(romanianDay != englishDay, qPrintable(romanianDay));
        QTRY_VERIFY(shownText(window(), romanianDay));
        QVERIFY(!shownText(window(), englishDay));
        QVERIFY(shownItem(window(), u"salesMonthSwapper"_s));

        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY(openPage(3, u"monthSelector"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!invoices().isLoading(), 15000);
        const QString invoiceMonth = invoices().selectedMonth();
        QTRY_VERIFY(
            textsIn(u"monthSelector"_s).contains(dates.transformGivenSaleDate(invoiceMonth)));
        QVERIFY(switchLanguage(u"ro"_s));
        QTRY_VERIFY(
            textsIn(u"monthSelector"_s).contains(dates.transformGivenSaleDate(invoiceMonth)));
    }
};

QTEST_MAIN(TestListPlacesAndLiveDates)
#include "tst_list_places_and_live_dates.moc"
