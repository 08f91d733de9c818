// The screens that suffered most in small windows, through the real root view against the local
// services, driven with the mouse, the wheel and the keyboard, in English, Hungarian and Romanian:
// today's check-ins at 1024 × 650 and 1100 × 650 (whole names and times, the check mark beside
// the times, three columns inside the window, the panel's title whole), the news cards' authors
// and dates whole, the home page's left column with its scroll bar where "Add member" lies below
// the window's edge, the members' statistics lists at 1280 × 720 (the
// wheel scrolls the list it is over), the sign-in page at 1280 × 300 (it scrolls to "Sign in")
// and the profile narrower than its cards (a scroll bar and Shift with the wheel), at 1280 (the
// right card whole) and 650 high (a scroll bar on each card that hides a field or a gym).
// Screenshots go to the folder TAVRIX_SCREENSHOTS names.

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "../members/members_page_driver.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/members/presentation/all_members_controller.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QStringList languages{u"en"_s, u"hu"_s, u"ro"_s};

bool isClassOf(QQuickItem *item, const char *name) {
    return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(name));
}

} // namespace

class TestSmallWindows : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }

    /// The check-in cards of today's panel that are in sight.
    QList<QQuickItem *> shownCheckInCards() {
        QQuickItem *list = shownItem(window(), u"todayCheckInList"_s);
        QList<QQuickItem *> cards;
        for (QQuickItem *item : shownInside(window(), list, [](QQuickItem *item) {
                 return isClassOf(item, "GymAccessHistoryCard");
             })) {
            if (isWhollyShown(window(), item))
                cards.append(item);
        }
        return cards;
    }

    /// What is wrong with one check-in card, as a person would see it: a word of the name broken
    /// across lines, the check mark over a time, a time cut short. Empty when nothing is.
    QStringList faultsOfCard(QQuickItem *card) {
        QStringList faults;
        const QString name = card->property("name").toString();
        const auto texts = shownInside(
            window(), card, [](QQuickItem *item) { return item->inherits("QQuickText"); });
        const auto icons = shownInside(
            window(), card, [](QQuickItem *item) { return isClassOf(item, "TavrixIcon"); });
        if (icons.size() != 1)
            return {u"%1 check marks on %2"_s.arg(icons.size()).arg(name)};
        const QRectF mark = sceneRectOf(icons.first());
        for (QQuickItem *text : texts) {
            const QString shown = text->property("text").toString();
            if (shown == name && text->property("truncated").toBool())
                faults.append(u"the name \"%1\" cut short"_s.arg(name));
            if (shown == name) {
                // Every word fits the line: a line break falls between words only.
                const QFontMetricsF metrics(text->property("font").value<QFont>());
                const int wrap = text->property("wrapMode").toInt();
                for (const QString &word : name.split(u' ', Qt::SkipEmptyParts)) {
                    if (wrap != 0 /* NoWrap */ && wrap != 1 /* WordWrap */ &&
                        metrics.horizontalAdvance(word) > text->width())
                        faults.append(u"\"%1\" broken inside \"%2\""_s.arg(word, name));
                }
            }
            if (shown.startsWith(u"Check in"_s) || shown.startsWith(u"Check out"_s)) {
                if (paintedRectOf(text).intersects(mark))
                    faults.append(u"the check mark covers \"%1\" of %2"_s.arg(shown, name));
                if (text->property("truncated").toBool())
                    faults.append(u"\"%1\" of %2 cut short"_s.arg(shown, name));
            }
            if (!shown.isEmpty() && !sceneRectOf(card).contains(paintedRectOf(text)))
                faults.append(u"\"%1\" outside the card of %2"_s.arg(shown, name));
        }
        return faults;
    }

    /// What is wrong with the home page's three columns: one outside the window or over another.
    QStringList faultsOfColumns() {
        QStringList faults;
        const QRectF inWindow(0, 0, window()->width(), window()->height());
        QRectF previous;
        for (const QString &name :
             {u"homeLeftColumn"_s, u"homeMiddleColumn"_s, u"homeRightColumn"_s}) {
            const QRectF column = sceneRectOf(shownItem(window(), name));
            if (column.isEmpty() || !inWindow.contains(column))
                faults.append(u"%1 at %2,%3 %4 × %5 is not inside the window"_s.arg(name)
                                  .arg(column.x())
                                  .arg(column.y())
                                  .arg(column.width())
                                  .arg(column.height()));
            if (!previous.isNull() && column.left() < previous.right())
                faults.append(name + u" overlaps the column before it"_s);
            previous = column;
        }
        return faults;
    }

    /// Where `item` is cut off by an area it scrolls in without a sign that the area scrolls:
    /// each such area needs a vertical scroll bar in sight along its right edge. Empty when
    /// nothing is.
    QStringList hiddenWithoutASign(QQuickItem *item) {
        QStringList faults;
        const auto bars = shownInside(window(), window()->contentItem(), [this](QQuickItem *bar) {
            return bar->inherits("QQuickScrollBar") &&
                   bar->property("orientation").toInt() == Qt::Vertical &&
                   !visibleRect(window(), bar).isEmpty();
        });
        for (QQuickItem *area = scrollingArea(item); area; area = scrollingArea(area)) {
            const QRectF box = sceneRectOf(area);
            if (box.contains(sceneRectOf(item)))
                continue;
            const bool hasSign = std::ranges::any_of(bars, [&box](QQuickItem *bar) {
                const QRectF along = sceneRectOf(bar);
                return along.top() >= box.top() - 1 && along.bottom() <= box.bottom() + 1 &&
                       std::abs(along.center().x() - box.right()) <= 24;
            });
            if (!hasSign)
                faults.append(u"%1 is cut off at %2 of its %3 px by an area with no scroll bar"_s
                                  .arg(item->objectName())
                                  .arg(visibleRect(window(), item).height())
                                  .arg(item->height()));
        }
        return faults;
    }

    /// The profile's gyms, the current one first, as the list shows them (in sight or not).
    QList<QQuickItem *> gymEntries() {
        QList<QQuickItem *> gyms;
        for (QQuickItem *item : allItems(window())) {
            if (item->objectName().startsWith(u"gym:"_s) && item->isVisible())
                gyms.append(item);
        }
        std::ranges::stable_sort(gyms, {}, [](QQuickItem *item) { return sceneRectOf(item).y(); });
        return gyms;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure())); }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    void todaysCheckIns_data() { addWindowSizeRows({{1024, 650}, {1100, 650}, {1280, 720}}); }

    // Today's check-ins: names wrap between words, the check mark stays beside the times, and
    // the three columns of the home page stand side by side inside the window.
    void todaysCheckIns() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openDashboardPage(window(), 0, u"homeContent"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            shownProperty(window(), u"todayCheckInList"_s, "count").toInt() >= 3, 15000);
        QVERIFY(waitForIdlePages(window()));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(),
                                 u"today-check-ins-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 language));
            const QStringList columnFaults = faultsOfColumns();
            QVERIFY2(columnFaults.isEmpty(), qPrintable(columnFaults.join(u"; "_s)));
            const auto cards = shownCheckInCards();
            QVERIFY(cards.size() >= 3);
            QStringList faults;
            for (QQuickItem *card : cards)
                faults.append(faultsOfCard(card));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
        }
    }

    void newsAndTodaysTitleShowWhole_data() {
        addWindowSizeRows({{1024, 650}, {1100, 650}, {1280, 720}});
    }

    // The news cards' author and date, and the title of today's check-ins beside their count:
    // whole (on two lines where one is too short), inside their card or panel, clear of the
    // post's options and of the count.
    void newsAndTodaysTitleShowWhole() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openDashboardPage(window(), 0, u"homeContent"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"homeMenuButton0"_s), 15000);
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton0"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(
            shownItem(window(), u"newsList"_s) &&
                shownProperty(window(), u"todayCheckInList"_s, "count").toInt() >= 1,
            15000);
        const QHash<QString, QString> titles{{u"en"_s, u"Active users today"_s},
                                             {u"hu"_s, u"Ma aktív felhasználók"_s},
                                             {u"ro"_s, u"Utilizatori activi astăzi"_s}};
        // Every language is looked at before the test ends: each says what is cut in it.
        QStringList faultsOfAll;
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(
                window(), u"home-news-%1x%2"_s.arg(size.width()).arg(size.height()), language));
            QStringList faults;
            const auto cards =
                shownInside(window(), shownItem(window(), u"newsList"_s), [](QQuickItem *item) {
                    return item->objectName().startsWith(u"newsCard:"_s);
                });
            QVERIFY(!cards.isEmpty());
            for (QQuickItem *card : cards) {
                if (!isWhollyShown(window(), card))
                    continue;
                QQuickItem *options = shownItemIn(window(), card, u"newsOptions"_s);
                for (const char *field : {"adminName", "dateText"}) {
                    const QString expected = card->property(field).toString();
                    const auto texts = shownInside(window(), card, [&](QQuickItem *item) {
                        return item->inherits("QQuickText") &&
                               item->property("text").toString() == expected;
                    });
                    QVERIFY2(texts.size() == 1, qPrintable(expected));
                    faults.append(faultsOfText(window(), texts.first(), card));
                    if (options && paintedRectOf(texts.first()).intersects(sceneRectOf(options)))
                        faults.append(u"the options cover \"%1\""_s.arg(expected));
                }
            }
            QQuickItem *panel = shownItem(window(), u"logisticsPage"_s);
            QQuickItem *title = nullptr;
            for (QQuickItem *text : shownInside(window(), panel, [&](QQuickItem *item) {
                     return item->inherits("QQuickText") &&
                            item->property("text").toString() == titles.value(language);
                 }))
                title = text;
            faults.append(faultsOfText(window(), title, panel));
            QQuickItem *count = shownItem(window(), u"todayCheckInCount"_s);
            if (title && paintedRectOf(title).intersects(paintedRectOf(count)))
                faults.append(u"the count covers the title"_s);
            if (!faults.isEmpty())
                faultsOfAll.append(language + u": "_s + faults.join(u"; "_s));
        }
        QVERIFY2(faultsOfAll.isEmpty(), qPrintable(faultsOfAll.join(u" | "_s)));
    }

    void homeColumnShowsThatItScrolls_data() {
        addWindowSizeRows({{1024, 650}, {1100, 650}, {1280, 720}});
    }

    // The home page's left column in a short window: "Add member" is whole in sight, or the
    // column shows its scroll bar beside its cards (not over them), and the wheel brings the
    // button whole into sight.
    void homeColumnShowsThatItScrolls() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openDashboardPage(window(), 0, u"homeContent"_s));
        QTRY_VERIFY_WITH_TIMEOUT(anyItem(window(), u"addMemberButton"_s), 15000);
        QQuickItem *column = shownItem(window(), u"homeLeftPanel"_s);
        QVERIFY(column);
        QVERIFY(wheelToTop(window(), column));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(),
                                 u"home-left-column-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 language));
            QQuickItem *button = anyItem(window(), u"addMemberButton"_s);
            QStringList faults = hiddenWithoutASign(button);
            const auto bars = shownInside(window(), column, [](QQuickItem *item) {
                return item->inherits("QQuickScrollBar");
            });
            for (QQuickItem *bar : bars) {
                for (const QString &name : {u"activeMembersCard"_s, u"addMemberCard"_s}) {
                    if (sceneRectOf(anyItem(window(), name)).right() > sceneRectOf(bar).left())
                        faults.append(u"the scroll bar covers %1"_s.arg(name));
                }
            }
            // The cards, narrower beside the bar, keep their words inside.
            QQuickItem *members = shownItem(window(), u"activeMembersCard"_s);
            for (QQuickItem *text : shownInside(window(), members, [](QQuickItem *item) {
                     return item->inherits("QQuickText");
                 }))
                faults.append(faultsOfText(window(), text, members));
            QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
        }
        QQuickItem *button = anyItem(window(), u"addMemberButton"_s);
        QVERIFY(wheelIntoView(window(), button));
        QVERIFY(isWhollyShown(window(), button));
        QVERIFY(screenshotIn(
            window(), u"home-left-column-%1x%2-scrolled"_s.arg(size.width()).arg(size.height()),
            u"ro"_s));
        QVERIFY(wheelToTop(window(), column));
    }

    void checkInButtonShowsItsWholeText_data() { addWindowSizeRows({{1280, 720}, {1100, 650}}); }

    // After a check-in the check-in button says so in words that show whole ("Utilizatorul a
    // efectuat check-in-ul", "A felhasználó sikeresen bejelentkezett"), on one line or more,
    // inside the button.
    void checkInButtonShowsItsWholeText() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(members_page::openList(window(), demoGym));
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QVERIFY(members_page::clickItem(window(), u"gymAccessButton"_s));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
        if (!shownText(window(), u"User checked in"_s)) {
            QVERIFY(members_page::clickItem(window(), u"checkInButton"_s));
            QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"User checked in"_s), 10000);
        }
        const QStringList checkedIn{u"User checked in"_s,
                                    u"A felhasználó sikeresen bejelentkezett"_s,
                                    u"Utilizatorul a efectuat check-in-ul"_s};
        for (qsizetype i = 0; i < languages.size(); ++i) {
            QVERIFY(switchLanguage(languages.at(i)));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *button = shownItem(window(), u"checkInButton"_s);
            QVERIFY(button);
            const QList<QQuickItem *> labels = shownInside(window(), button, [&](QQuickItem *item) {
                return item->inherits("QQuickText") &&
                       item->property("text").toString() == checkedIn.at(i);
            });
            QCOMPARE(labels.size(), 1);
            QQuickItem *label = labels.first();
            QVERIFY(screenshotIn(window(),
                                 u"check-in-button-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 languages.at(i)));
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(checkedIn.at(i)));
            const QRectF text = paintedRectOf(label);
            QVERIFY2(sceneRectOf(button).contains(text),
                     qPrintable(u"%1: the text's %2 px run out of the button's %3 px"_s
                                    .arg(checkedIn.at(i))
                                    .arg(text.width())
                                    .arg(button->width())));
        }
    }

    void statisticsListsScrollWithTheWheel_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("screen");
        QTest::newRow("inactive members") << 3 << u"statistics-inactive"_s;
        QTest::newRow("expiring subscriptions") << 1 << u"statistics-expiring"_s;
    }

    // At 1280 × 720 the statistics' panels stand one above the other in the page's scroll. The
    // wheel over a list scrolls that list, a notch at a time, to its last row and back, and the
    // rows it scrolls are whole in sight, not in a sliver of the panel.
    void statisticsListsScrollWithTheWheel() {
        QFETCH(int, tab);
        QFETCH(QString, screen);
        QVERIFY(members_page::openPage(window(), 1, demoGym));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"statisticsButton"_s), 15000);
        QVERIFY(click(window(), shownItem(window(), u"statisticsButton"_s)));
        const QString tabName = u"statisticsTab%1"_s.arg(tab);
        QTRY_VERIFY(shownItem(window(), tabName));
        QVERIFY(click(window(), shownItem(window(), tabName)));
        QVERIFY(waitForIdlePages(window()));
        const auto lists =
            shownInside(window(), shownItem(window(), u"statisticsTabBody"_s),
                        [](QQuickItem *item) { return item->inherits("QQuickListView"); });
        QCOMPARE(lists.size(), 1);
        QQuickItem *list = lists.first();
        QVERIFY(QTest::qWaitFor([&] { return list->property("count").toInt() > 0; }, 5000));
        QVERIFY2(list->property("contentHeight").toReal() > list->height(),
                 "the list has nothing to scroll at 1280 × 720");
        const auto wholeRows = [&] {
            QList<QQuickItem *> rows;
            for (QQuickItem *row : shownInside(window(), list, [](QQuickItem *item) {
                     return isClassOf(item, "PersonalDataCard");
                 })) {
                if (isWhollyShown(window(), row))
                    rows.append(row);
            }
            return rows;
        };
        const auto overList = [&] {
            const QRectF seen = visibleRect(window(), list);
            return QPointF(seen.center().x(), seen.top() + std::min(seen.height() / 2, 40.0));
        };

        turnWheel(window(), overList());
        QVERIFY(scrolledDown(list) > 0);
        QVERIFY2(isWhollyShown(window(), list), "the list is partly out of sight");
        QVERIFY2(wholeRows().size() >= 3, qPrintable(QString::number(wholeRows().size())));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(), screen, language));
        }
        QVERIFY(switchLanguage(u"en"_s));

        // One notch at a time to the end: the last member's row comes whole into sight.
        for (int turn = 0; turn < 40 && !list->property("atYEnd").toBool(); ++turn)
            turnWheel(window(), overList());
        QVERIFY(list->property("atYEnd").toBool());
        QVERIFY(isWhollyShown(window(), list));
        const auto *members = list->property("model").value<QAbstractItemModel *>();
        QVERIFY(members);
        const int nameRole = members->roleNames().key("name");
        const QString lastName =
            members->index(members->rowCount() - 1, 0).data(nameRole).toString();
        const auto atEnd = wholeRows();
        QVERIFY(!atEnd.isEmpty());
        QCOMPARE(atEnd.last()->property("title").toString(), lastName);

        // And back up to the first row.
        for (int turn = 0; turn < 40 && scrolledDown(list) > 0; ++turn)
            turnWheel(window(), overList(), 120);
        QCOMPARE(scrolledDown(list), 0.0);
        QVERIFY(wholeRows().size() >= 3);
    }

    // In a window 300 high the sign-in page scrolls: the wheel brings "Sign in" into sight, and
    // the page follows the keyboard's focus from the e-mail to the password, where Return signs
    // in.
    void signInInAShortWindow() {
        QVERIFY(signOut(window()));
        QVERIFY(resizeWindow(window(), 1280, 300));
        QQuickItem *button = anyItem(window(), u"signInButton"_s);
        QVERIFY(button);
        QVERIFY2(!isWhollyShown(window(), button), "the sign-in area fits a window 300 high");
        QVERIFY(wheelIntoView(window(), button));
        QVERIFY(isWhollyShown(window(), button));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            // The texts of another language take more or fewer lines.
            QVERIFY(wheelIntoView(window(), anyItem(window(), u"signInButton"_s)));
            QVERIFY(screenshotIn(window(), u"sign-in-1280x300-scrolled"_s, language));
        }
        QVERIFY(switchLanguage(u"en"_s));

        // Shorter still, the password field lies below the e-mail's, out of sight.
        QVERIFY(resizeWindow(window(), 1280, 200));
        QVERIFY(wheelToTop(window(), scrollingArea(button)));
        QQuickItem *email = anyItem(window(), u"emailField"_s);
        QVERIFY(wheelIntoView(window(), email));
        QVERIFY(typeInto(window(), email, LocalServicesFixture::demoEmail()));
        QQuickItem *password = anyItem(window(), u"passwordField"_s);
        QVERIFY(password);
        QVERIFY2(!isWhollyShown(window(), password),
                 "the password field was in sight before the Tab key");
        QTest::keyClick(window(), Qt::Key_Tab);
        QTRY_VERIFY(password->isAncestorOf(window()->activeFocusItem()));
        QTRY_VERIFY(isWhollyShown(window(), password));
        for (const QChar letter : LocalServicesFixture::demoPassword())
            QTest::keyClick(window(), letter.toLatin1());
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"dashboardMenu"_s), 15000);
        QVERIFY(waitForDashboardOf(window(), demoGym));
    }

    void profileAtSixHundredFiftyHigh_data() {
        addWindowSizeRows({{1280, 650}, {1100, 650}, {1024, 650}});
    }

    // 650 high, the profile's cards are shorter than what they hold: the phone field and the
    // second gym are either whole in sight or their card shows a scroll bar, and the wheel over
    // the card brings them whole into sight.
    void profileAtSixHundredFiftyHigh() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openProfile(window()));
        QVERIFY(waitForIdlePages(window()));
        QTRY_VERIFY(gymEntries().size() >= 2);
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(), u"profile-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 language));
            QStringList faults = hiddenWithoutASign(anyItem(window(), u"phoneField"_s));
            faults.append(hiddenWithoutASign(gymEntries().last()));
            QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
        }
        QVERIFY(switchLanguage(u"en"_s));
        QQuickItem *phone = anyItem(window(), u"phoneField"_s);
        QVERIFY(wheelIntoView(window(), phone));
        QVERIFY(isWhollyShown(window(), phone));
        QQuickItem *lastGym = gymEntries().last();
        QVERIFY(wheelIntoView(window(), lastGym));
        QVERIFY(isWhollyShown(window(), lastGym));
        QVERIFY(screenshotIn(
            window(), u"profile-%1x%2-scrolled"_s.arg(size.width()).arg(size.height()), u"en"_s));
        QVERIFY(click(window(), shownItem(window(), u"profileBackButton"_s)));
        QTRY_VERIFY(!shownItem(window(), u"profilePage"_s));
    }

    // At 1280 the profile's right-hand cards keep their margin to the window's edge; narrower
    // than its cards, the profile shows a scroll bar along its bottom and scrolls sideways with
    // Shift and the wheel, over the cards too.
    void profileScrollsSideways() {
        QVERIFY(openProfile(window()));
        QVERIFY(waitForIdlePages(window()));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            for (const QString &name : {u"preferencesSection"_s, u"gymSection"_s}) {
                QQuickItem *card = shownItem(window(), name);
                QVERIFY2(isWhollyShown(window(), card), qPrintable(name));
                QVERIFY2(sceneRectOf(card).right() <= window()->width() - 20,
                         qPrintable(u"%1 ends at %2"_s.arg(name).arg(sceneRectOf(card).right())));
            }
            QVERIFY(screenshotIn(window(), u"profile-1280x720"_s, language));
        }
        QVERIFY(switchLanguage(u"en"_s));

        QVERIFY(resizeWindow(window(), 640, 720));
        QQuickItem *details = shownItem(window(), u"detailsSection"_s);
        QQuickItem *body = scrollingArea(scrollingArea(details));
        QVERIFY(body);
        QVERIFY(body->property("contentWidth").toReal() > body->width());
        const auto bars = shownInside(window(), body, [](QQuickItem *item) {
            return item->inherits("QQuickScrollBar") &&
                   item->property("orientation").toInt() == Qt::Horizontal;
        });
        QCOMPARE(bars.size(), 1);
        QVERIFY(isWhollyShown(window(), bars.first()));
        const QPointF overCard = visibleRect(window(), details).center();
        turnWheel(window(), overCard, -120, Qt::ShiftModifier);
        QTRY_VERIFY(scrolledRight(body) > 0);
        QCOMPARE(scrolledDown(scrollingArea(details)), 0.0);
        for (int turn = 0; turn < 20 && !body->property("atXEnd").toBool(); ++turn)
            turnWheel(window(), overCard, -120, Qt::ShiftModifier);
        QVERIFY(body->property("atXEnd").toBool());
        QVERIFY(isWhollyShown(window(), shownItem(window(), u"gymSection"_s)));
        QVERIFY(screenshotIn(window(), u"profile-640x720-scrolled"_s, u"en"_s));
        for (int turn = 0; turn < 20 && scrolledRight(body) > 0; ++turn)
            turnWheel(window(), overCard, 120, Qt::ShiftModifier);
        QCOMPARE(scrolledRight(body), 0.0);

        QVERIFY(resizeWindow(window(), 1280, 720));
        QVERIFY(click(window(), shownItem(window(), u"profileBackButton"_s)));
        QTRY_VERIFY(!shownItem(window(), u"profilePage"_s));
    }
};

QTEST_MAIN(TestSmallWindows)
#include "tst_small_windows.moc"
