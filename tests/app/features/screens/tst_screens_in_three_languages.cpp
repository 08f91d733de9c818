// The screens whose texts run longest, in English, Hungarian and Romanian, through the real root
// view against the local services, driven with the mouse: the point-of-sale entry of six lines,
// the sales month swapper and day filter, the card payments' pie with a section pointed at, the
// point-of-sale cart of five lines, the plan dialog's buttons, the members' statistics cards, the
// best seller's sentence, the inventory's and the post dialog's buttons, the invoices page and a
// member's payment history in small windows. Each is checked for what a person would see cut or
// covered, and saved as a screenshot in the folder TAVRIX_SCREENSHOTS names.

#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>

#include <cmath>

#include "../invoices/invoices_page_driver.h"
#include "../members/members_page_driver.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "features/sales/presentation/sales_controller.h"
#include "local_services_fixture.h"
#include "sale_documents.h"
#include "shown_application.h"
#include "test_time.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QStringList languages{u"en"_s, u"hu"_s, u"ro"_s};
const QString longProductName = u"Protein bar with dark chocolate and nuts"_s;

QString thisMonth() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

} // namespace

class TestScreensInThreeLanguages : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    static SalesState &sales() { return *controllerRegistry().find<SalesController>().state(); }

    bool openPage(int index, const QString &objectName) {
        const QString entry = u"menuEntry%1"_s.arg(index);
        return QTest::qWaitFor([&] { return shownItem(window(), entry); }, 15000) &&
               waitForIdlePages(window()) && click(window(), shownItem(window(), entry)) &&
               QTest::qWaitFor([&] { return shownItem(window(), objectName); }, 15000) &&
               waitForIdlePages(window());
    }

    /// The shown item inside `ancestor` whose `property` reads `value`.
    QQuickItem *shownWith(QQuickItem *ancestor, const char *property, const QString &value) {
        for (auto *item : allItems(window())) {
            if (ancestor && ancestor->isAncestorOf(item) && isShown(window(), item) &&
                item->property(property).toString() == value)
                return item;
        }
        return nullptr;
    }

    /// The shown texts inside `ancestor` that are cut short with an ellipsis.
    QStringList cutTextsIn(QQuickItem *ancestor) {
        QStringList cut;
        for (auto *item : allItems(window())) {
            if (ancestor && ancestor->isAncestorOf(item) && isShown(window(), item) &&
                item->inherits("QQuickText") && item->property("truncated").toBool())
                cut.append(item->property("text").toString());
        }
        return cut;
    }

    /// How many texts are shown inside `ancestor`: a button's label, not its progress.
    qsizetype labelsIn(QQuickItem *ancestor) {
        return shownInside(window(), ancestor,
                           [](QQuickItem *item) { return item->inherits("QQuickText"); })
            .size();
    }

    /// Whether no text shown inside `ancestor` is cut short; the cut ones are logged.
    bool isWhole(QQuickItem *ancestor, const QString &language) {
        const QStringList cut = cutTextsIn(ancestor);
        if (!cut.isEmpty())
            qInfo().noquote() << "Cut short in" << language << ":" << cut.join(u", "_s);
        return cut.isEmpty();
    }

    /// The words a text item shows: its text as it stands when plain, read out of its markup
    /// otherwise.
    static QString readOf(QQuickItem *text) {
        const QString written = text->property("text").toString();
        if (text->property("textFormat").toInt() == 0 /* PlainText */)
            return written;
        QTextDocument document;
        document.setHtml(written);
        return document.toPlainText();
    }

    /// Whether all of `item` is in sight and inside `frame`.
    bool isWhollyInside(QQuickItem *item, QQuickItem *frame) {
        if (!item || !frame)
            return false;
        const QRectF box = sceneRectOf(item);
        return visibleRect(window(), item) == box && sceneRectOf(frame).contains(box);
    }

    /// The text a drop-down shows as its choice.
    QQuickItem *choiceTextOf(QQuickItem *dropDown) {
        for (auto *item : allItems(window())) {
            if (dropDown->isAncestorOf(item) && item->inherits("QQuickText") &&
                isShown(window(), item))
                return item;
        }
        return nullptr;
    }

    QString chosenIn(QQuickItem *dropDown) {
        QQuickItem *text = choiceTextOf(dropDown);
        return text ? text->property("text").toString() : QString();
    }

    /// Of `texts`, the one the drop-down's choice would show widest.
    QString widestOf(QQuickItem *dropDown, const QStringList &texts) {
        QQuickItem *text = choiceTextOf(dropDown);
        if (!text)
            return {};
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        QString widest;
        for (const QString &candidate : texts) {
            if (metrics.horizontalAdvance(candidate) > metrics.horizontalAdvance(widest))
                widest = candidate;
        }
        return widest;
    }

    /// Opens the drop-down with a click and clicks `text` in its menu, turning the wheel over
    /// the menu when the entry is below its end; true once the menu has closed.
    bool chooseIn(QQuickItem *dropDown, const QString &text) {
        const auto entryOfMenu = [&](QQuickItem *item) {
            return item->inherits("QQuickItemDelegate") && !dropDown->isAncestorOf(item);
        };
        const auto openEntry = [&]() -> QQuickItem * {
            for (auto *item : allItems(window())) {
                if (entryOfMenu(item) && isShown(window(), item))
                    return item;
            }
            return nullptr;
        };
        if (!click(window(), dropDown) || !QTest::qWaitFor([&] { return openEntry(); }, 5000))
            return false;
        QQuickItem *menu = scrollingArea(openEntry());
        QQuickItem *entry =
            menu ? wheelToItem(window(), menu,
                               [&](QQuickItem *item) {
                                   return entryOfMenu(item) && item->property("text") == text;
                               })
                 : nullptr;
        return entry && click(window(), entry) &&
               QTest::qWaitFor([&] { return !openEntry(); }, 5000);
    }

    /// The plan "Standard" opened in its form with a click on its card.
    bool openPlanForm() {
        if (!openPage(0, u"homeMenuButton1"_s) ||
            !click(window(), shownItem(window(), u"homeMenuButton1"_s)) ||
            !QTest::qWaitFor([this] { return shownItem(window(), u"planList"_s); },
                             tavrix::test::scaledMs(5000)))
            return false;
        QQuickItem *card =
            wheelToItem(window(), shownItem(window(), u"planList"_s), [](QQuickItem *item) {
                return item->objectName() == u"planCard:Standard"_s;
            });
        return card && click(window(), card) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"planForm"_s); },
                               tavrix::test::scaledMs(5000));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_shown.startSignedIn([](LocalServicesFixture &services) {
            const auto writeSale = [&](const QString &id, const QString &createdAt,
                                       const QString &paymentType, double total,
                                       const QJsonArray &lines) {
                return services.writeDocument(
                    u"gyms/%1/product_sales_statistics/%2/statistics/%3"_s.arg(demoGym, thisMonth(),
                                                                               id),
                    demoOwnerSale(id, paymentType, total, createdAt, lines));
            };
            // A sale of six lines, paid another way, yesterday.
            QJsonArray lines;
            const QStringList names{u"Protein bar"_s, u"Water 0.5 l"_s,  u"Isotonic drink"_s,
                                    u"Shaker"_s,      u"Towel rental"_s, u"Creatine 300 g"_s};
            for (const QString &name : names)
                lines.append(soldLine(name, 1, 10));
            return writeSale(u"sale-six"_s, u"now-1d"_s, u"other"_s, 60.0, lines) &&
                   // The best seller of the month, whose name fills a line of its own.
                   writeSale(u"sale-long"_s, u"now-2d"_s, u"card"_s, 112.5,
                             QJsonArray{soldLine(longProductName, 9, 112.5)}) &&
                   // A product whose name takes two lines on its card.
                   services.writeDocument(u"gyms/%1/inventory/prod-long"_s.arg(demoGym),
                                          {{u"id"_s, u"prod-long"_s},
                                           {u"name"_s, longProductName},
                                           {u"currency"_s, u"RON"_s},
                                           {u"price"_s, QJsonObject{{u"$double"_s, 12.5}}},
                                           {u"quantity"_s, 6},
                                           {u"vatGroup"_s, 1}});
        }),
                 qPrintable(m_shown.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"menuEntry5"_s), 15000);
    }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // The sale of six lines shows four, "..." and, whole inside its card, the total; its
    // "other" icon keeps the header in line.
    void pointOfSaleEntryOfSixLines() {
        QVERIFY(openPage(2, u"salesSegments"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Point of sale"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(anyItem(window(), u"saleCard:sale-six"_s), 15000);
        QQuickItem *card = anyItem(window(), u"saleCard:sale-six"_s);
        QVERIFY(wheelIntoView(window(), card));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            card = shownItem(window(), u"saleCard:sale-six"_s);
            QVERIFY(card);
            QVERIFY(shownTextsIn(window(), card).contains(u"..."_s));
            QQuickItem *total = shownItemIn(window(), card, u"saleTotal"_s);
            QVERIFY2(isWhollyInside(total, card), qPrintable(language));
            QCOMPARE(total->property("text").toString(), u"60.0 RON"_s);
            QCOMPARE(cutTextsIn(card), QStringList());
            QVERIFY(screenshotIn(window(), u"pos-entry-six-lines"_s, language));
        }
    }

    // The sentence on the point of sale's best seller wraps as one sentence: no line of it opens
    // with the blank between its pieces, and it reads whole, in every language.
    void topSellingSentence() {
        QVERIFY(openPage(2, u"salesSegments"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Point of sale"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(anyItem(window(), u"saleCard:sale-long"_s), 15000);
        const QStringList sentences{longProductName + u" is leading with 9 sales this month"_s,
                                    longProductName +
                                        u" vezet ezzel: 9 értékesítés ebben a hónapban"_s,
                                    longProductName + u" conduce cu 9 vânzări luna aceasta"_s};
        for (qsizetype i = 0; i < languages.size(); ++i) {
            const QString &language = languages.at(i);
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *card = anyItem(window(), u"topSelling"_s);
            QVERIFY(card && wheelIntoView(window(), card));
            QQuickItem *leader = shownItemIn(window(), card, u"topSellingLeader"_s);
            QVERIFY(leader);
            // What reads as text, from the top down, and where each piece starts.
            QList<QQuickItem *> pieces = shownInside(
                window(), leader, [](QQuickItem *item) { return item->inherits("QQuickText"); });
            if (leader->inherits("QQuickText"))
                pieces.prepend(leader);
            QString read;
            QStringList opensWithABlank;
            const QRectF area = sceneRectOf(leader);
            qreal lines = 0;
            for (QQuickItem *piece : std::as_const(pieces)) {
                const QString words = readOf(piece);
                read += words;
                const QRectF box = sceneRectOf(piece);
                lines = std::max(lines, piece->property("lineCount").toReal());
                if (box.top() > area.top() && qFuzzyCompare(box.left() + 1, area.left() + 1)) {
                    lines = std::max(lines, 2.0);
                    if (words.startsWith(u' '))
                        opensWithABlank.append(words);
                }
            }
            QCOMPARE(read, sentences.at(i));
            QVERIFY2(lines >= 2, qPrintable(language + u": the sentence fits one line"_s));
            QVERIFY2(opensWithABlank.isEmpty(),
                     qPrintable(language + u": a line opens with \""_s +
                                opensWithABlank.join(u"\", \""_s) + u'"'));
            QVERIFY(screenshotIn(window(), u"top-selling-sentence"_s, language));
        }
    }

    // The month's name with its year shows whole in every language, and so does the day filter's
    // choice: "All days" and the month's widest day, each chosen with the mouse.
    void monthSwapperAndDayFilter() {
        QVERIFY(openPage(2, u"salesMonthSwapper"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Subscriptions"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!sales().displaySalesPage().isEmpty(), 15000);
        QQuickItem *swapper = shownItem(window(), u"salesMonthSwapper"_s);
        QQuickItem *filter = anyItem(window(), u"salesDayFilter"_s);
        QVERIFY(filter && wheelIntoView(window(), filter));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(wheelToTop(window(), shownItem(window(), u"salesScroll"_s)));
            swapper = shownItem(window(), u"salesMonthSwapper"_s);
            QCOMPARE(cutTextsIn(swapper), QStringList());
            filter = anyItem(window(), u"salesDayFilter"_s);
            QVERIFY(wheelIntoView(window(), filter));
            QVERIFY(isShown(window(), filter));
            // A day chosen in the language before reads in this one.
            QVERIFY(isWhole(filter, language));
            const QStringList items = filter->property("items").toStringList();
            QVERIFY(items.size() > 1);
            QVERIFY(chooseIn(filter, items.first()));
            QTRY_VERIFY(sales().displaySalesDayFilter().isEmpty());
            QTRY_COMPARE(chosenIn(filter), items.first());
            QVERIFY(isWhole(filter, language));
            const QString day = widestOf(filter, items.mid(1));
            QVERIFY(chooseIn(filter, day));
            QTRY_COMPARE(sales().displaySalesDayFilter(), day);
            QTRY_COMPARE(chosenIn(filter), day);
            QVERIFY(isWhole(filter, language));
            QVERIFY(screenshotIn(window(), u"sales-swapper-and-day"_s, language));
        }
    }

    // Pointed at, a section of the card payments' pie is raised and names its plan, whole and
    // inside the pie's card, in every language.
    void pieWithAHoveredSection() {
        QVERIFY(openPage(2, u"salesMonthSwapper"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Subscriptions"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!sales().cardPaymentsBySubscription().isEmpty(), 15000);
        const QString plan = sales().cardPaymentsBySubscription().constFirst().subscriptionName;
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *card = anyItem(window(), u"cardPie"_s);
            QVERIFY(card && wheelIntoView(window(), card));
            QQuickItem *pie = shownItemIn(window(), card, u"pie"_s);
            QVERIFY(pie);
            sendMouse(window(), QEvent::MouseMove, pieSectionMiddle(card, 0), Qt::NoButton);
            QTRY_VERIFY(shownWith(pie, "text", plan));
            QVERIFY(
                pie->property("drawnSections").toList().constFirst().toMap()[u"raised"_s].toBool());
            QVERIFY(isWhollyInside(shownWith(pie, "text", plan), card));
            QVERIFY(isWhole(card, language));
            QVERIFY(screenshotIn(window(), u"sales-pie-hovered"_s, language));
            sendMouse(window(), QEvent::MouseMove, pie->mapToScene(QPointF(-10, -10)),
                      Qt::NoButton);
            QTRY_VERIFY(!shownWith(pie, "text", plan));
        }
    }

    // Five products put in the cart with the mouse show whole in the cart's list, nothing in the
    // cart cut short, the total and the payment buttons below them.
    void pointOfSaleCartOfFiveLines() {
        QVERIFY(openPage(5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 15000);
        QQuickItem *grid = shownItem(window(), u"posGrid"_s);
        QVERIFY(grid);
        const QStringList names{u"Protein bar"_s, u"Water 0.5 l"_s, u"Isotonic drink"_s,
                                u"Shaker"_s, u"Towel rental"_s};
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            QQuickItem *card = wheelToItem(window(), grid, [&name](QQuickItem *item) {
                return item->objectName() == u"posCard:"_s + name;
            });
            QVERIFY2(card && click(window(), card), qPrintable(name));
            QTRY_COMPARE(shownTextsIn(window(), shownItem(window(), u"cartBadge"_s)),
                         QStringList{QString::number(i + 1)});
        }
        QQuickItem *lines = shownItem(window(), u"cartLines"_s);
        QVERIFY(lines);
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(), u"pos-cart-five-lines"_s, language));
            for (const QString &name : names) {
                QQuickItem *line = shownItem(window(), u"cartLine:"_s + name);
                QVERIFY2(line && visibleRect(window(), line) == sceneRectOf(line) &&
                             sceneRectOf(lines).contains(sceneRectOf(line)),
                         qPrintable(name + u" in "_s + language));
            }
            QQuickItem *cart = shownItem(window(), u"posCart"_s);
            QCOMPARE(cutTextsIn(cart), QStringList());
            for (const QString &name : {u"cartTotal"_s, u"payCash"_s, u"payCard"_s, u"payOther"_s})
                QVERIFY2(isWhollyInside(shownItem(window(), name), cart), qPrintable(name));
        }
    }

    // Editing a plan, "Edit" and "Remove" sit inside the dialog, clear of its edges.
    void planDialogButtons() {
        QVERIFY(openPlanForm());
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *form = shownItem(window(), u"planForm"_s);
            QVERIFY(wheelToItemNamed(window(), u"planRemoveButton"_s));
            QQuickItem *frame = scrollingArea(form);
            QVERIFY(frame);
            const QRectF inside = sceneRectOf(frame).adjusted(8, 0, -8, 0);
            for (const QString &name : {u"planSubmitButton"_s, u"planRemoveButton"_s}) {
                QQuickItem *button = shownItem(window(), name);
                QVERIFY2(button && inside.contains(sceneRectOf(button)),
                         qPrintable(name + u" in "_s + language));
            }
            QVERIFY(screenshotIn(window(), u"plan-dialog-buttons"_s, language));
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!shownItem(window(), u"planForm"_s));
    }

    void planCardsKeepTheirTextsInside_data() {
        addWindowSizeRows({{1280, 720}, {1100, 650}, {1024, 650}});
    }

    // Every plan's card in each language shows its texts whole and inside itself: a long title
    // beside its period, a long label beside its value. The free trial, stored without a price,
    // shows its price of 0 in the gym's lei. The cards' width follows the window's width alone:
    // the window is made as tall as the list, at the same width, so that every card is in sight
    // at once.
    void planCardsKeepTheirTextsInside() {
        QFETCH(QSize, size);
        const auto restore = qScopeGuard([this] { QVERIFY(resizeWindow(window(), 1280, 720)); });
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openPage(0, u"homeMenuButton1"_s));
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton1"_s)));
        QTRY_VERIFY(shownItem(window(), u"planCard:Standard"_s));
        QQuickItem *list = shownItem(window(), u"planList"_s);
        const qreal cardWidth = shownItem(window(), u"planCard:Standard"_s)->width();
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(
                window(), u"plan-cards-%1x%2"_s.arg(size.width()).arg(size.height()), language));
        }
        QStringList faults;
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(resizeWindow(window(), size));
            // A list measures the cards it has not made by those it has: twice that is room.
            const int tall = static_cast<int>(
                std::ceil(size.height() + 2 * list->property("contentHeight").toReal()));
            QVERIFY(resizeWindow(window(), size.width(), tall));
            QCOMPARE(shownItem(window(), u"planCard:Standard"_s)->width(), cardWidth);
            const auto cards = shownInside(window(), list, [](QQuickItem *item) {
                return item->objectName().startsWith(u"planCard:"_s);
            });
            QCOMPARE(cards.size(), list->property("count").toInt());
            for (QQuickItem *card : cards) {
                QVERIFY2(isWhollyShown(window(), card), qPrintable(card->objectName()));
                for (QQuickItem *text : shownInside(window(), card, [](QQuickItem *item) {
                         return item->inherits("QQuickText") &&
                                !item->property("text").toString().isEmpty();
                     })) {
                    for (const QString &fault : faultsOfText(window(), text, card))
                        faults.append(language + u": "_s + fault);
                }
            }
            QQuickItem *freeTrial = shownItem(window(), u"planCard:Free trial"_s);
            QVERIFY(freeTrial);
            const QStringList price =
                shownTextsIn(window(), shownItemIn(window(), freeTrial, u"planPrice"_s));
            QVERIFY2(price.contains(u"0 RON"_s), qPrintable(price.join(u" | "_s)));
        }
        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

    // The plan form's period drop-down, opened with a click: every row of its menu, the chosen
    // one too, is drawn on an opaque background of its own colour, so the form behind does not
    // seem to show through it: where a row stands the window shows another colour than the form
    // there before the menu opened.
    void dropDownRowsCoverTheFormBehind() {
        QVERIFY(openPlanForm());
        QQuickItem *dropDown = wheelToItemNamed(window(), u"planPeriodChoice"_s);
        QVERIFY(dropDown);
        const QImage form = window()->grabWindow();
        QVERIFY(click(window(), dropDown));
        const auto rows = [&] {
            return shownInside(window(), window()->contentItem(), [&](QQuickItem *item) {
                return item->inherits("QQuickItemDelegate") && !dropDown->isAncestorOf(item);
            });
        };
        QTRY_VERIFY(!rows().isEmpty());
        QVERIFY(waitForIdlePages(window()));
        QVERIFY(screenshot(window(), u"plan-period-drop-down-open"_s));
        const QImage menu = window()->grabWindow();
        const qreal ratio = window()->effectiveDevicePixelRatio();
        QStringList faults;
        for (QQuickItem *row : rows()) {
            const QString text = row->property("text").toString();
            auto *background = row->property("background").value<QQuickItem *>();
            if (!background || !background->isVisible() ||
                background->property("color").value<QColor>().alpha() != 255) {
                faults.append(u"\"%1\" has no opaque background"_s.arg(text));
                continue;
            }
            // Right of the row's text, where the form behind shows nothing but its background.
            const QRectF box = sceneRectOf(row);
            const QPoint point = (QPointF(box.right() - 24, box.center().y()) * ratio).toPoint();
            if (menu.pixelColor(point) == form.pixelColor(point))
                faults.append(u"\"%1\" is drawn in the form's colour %2"_s.arg(
                    text, form.pixelColor(point).name()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(rows().isEmpty());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!shownItem(window(), u"planForm"_s));
    }

    // The four count cards above the members' statistics: no title cut short.
    void statisticsCards() {
        QVERIFY(openPage(1, u"statisticsButton"_s));
        QVERIFY(click(window(), shownItem(window(), u"statisticsButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"activeCard"_s));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            for (const QString &name :
                 {u"birthdaysCard"_s, u"expiringCard"_s, u"activeCard"_s, u"inactiveCard"_s}) {
                QQuickItem *card = shownItem(window(), name);
                if (!card)
                    continue;
                QCOMPARE(cutTextsIn(card), QStringList());
            }
            QVERIFY(screenshotIn(window(), u"members-statistics"_s, language));
        }
    }

    // The buttons whose words run longest in one language show them whole in all three: "Add
    // product" of the inventory ("Termék hozzáadása") and the post dialog's "Create post"
    // ("Creează o postare").
    void buttonsShowTheirWholeLabel() {
        QVERIFY(openPage(4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 15000);
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *button = anyItem(window(), u"addProductButton"_s);
            QVERIFY(wheelIntoView(window(), button));
            QVERIFY(isWhollyShown(window(), button));
            QCOMPARE(labelsIn(button), 1);
            QVERIFY2(isWhole(button, language), qPrintable(language));
            QVERIFY(screenshotIn(window(), u"inventory-add-button"_s, language));
        }
        QVERIFY(switchLanguage(u"en"_s));

        QVERIFY(openPage(0, u"homeMenuButton0"_s));
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton0"_s)));
        QTRY_VERIFY(shownItem(window(), u"addPostButton"_s));
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postSubmitButton"_s));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *button = shownItem(window(), u"postSubmitButton"_s);
            QCOMPARE(labelsIn(button), 1);
            QVERIFY2(isWhole(button, language), qPrintable(language));
            QVERIFY(isWhollyInside(button, shownItem(window(), u"postForm"_s)));
            QVERIFY(screenshotIn(window(), u"post-dialog-button"_s, language));
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!shownItem(window(), u"postForm"_s));
    }

    void invoicesInASmallWindow_data() { addWindowSizeRows({{1100, 650}, {1024, 650}}); }

    // In a small window the invoices page keeps the "Digital Certificate" card inside the window,
    // its texts whole, and "Send to SPV" ("Kibocsátás az SPV-be") shows its whole label, under
    // the message of a PDF that could not be loaded.
    void invoicesInASmallWindow() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        // Shown anew: no invoice previewed yet.
        QVERIFY(openPage(0, u"homeContent"_s));
        QVERIFY(openPage(3, u"InvoicesNavigationLayer"_s));
        const auto &invoices = *controllerRegistry().find<InvoicesController>().state();
        QTRY_VERIFY_WITH_TIMEOUT(!invoices.isLoading() && invoices.displayedInvoices()->count() > 0,
                                 15000);
        QVERIFY(click(window(), invoices_page::card(window(), invoices, u"inv-0009"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(anyItem(window(), u"sendToSpvButton"_s) &&
                                     anyItem(window(), u"sendToSpvButton"_s)->isVisible(),
                                 10000);
        const QRectF inWindow(0, 0, size.width(), size.height());
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *certificate = anyItem(window(), u"certificateButton"_s);
            QVERIFY(certificate && wheelIntoView(window(), certificate));
            QVERIFY2(isWhollyShown(window(), certificate) &&
                         inWindow.contains(sceneRectOf(certificate)),
                     qPrintable(u"%1: the card spans %2 to %3 of a window %4 wide"_s.arg(language)
                                    .arg(sceneRectOf(certificate).left())
                                    .arg(sceneRectOf(certificate).right())
                                    .arg(size.width())));
            QVERIFY(isWhole(certificate, language));
            QVERIFY(screenshotIn(window(),
                                 u"invoices-header-%1x%2"_s.arg(size.width()).arg(size.height()),
                                 language));
            QQuickItem *send = anyItem(window(), u"sendToSpvButton"_s);
            QVERIFY(wheelIntoView(window(), send));
            QVERIFY(isWhollyShown(window(), send));
            QCOMPARE(labelsIn(send), 1);
            QVERIFY2(isWhole(send, language), qPrintable(language));
            QVERIFY(screenshotIn(
                window(), u"invoices-send-%1x%2"_s.arg(size.width()).arg(size.height()), language));
        }
    }

    void paymentHistoryBesideItsButton_data() {
        addWindowSizeRows({{1280, 720}, {1100, 650}, {1024, 650}});
    }

    // A member of four payments: the title "Payment history" and its "Show more" (and, pressed,
    // "Show less") both whole, inside the page and clear of each other.
    void paymentHistoryBesideItsButton() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(members_page::openList(window(), demoGym));
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QVERIFY(members_page::clickItem(window(), u"paymentsButton"_s));
        QTRY_VERIFY(shownItem(window(), u"showMorePaymentsButton"_s));
        // Two payments shown, as a member picked anew shows them.
        if (shownText(window(), u"Show less"_s)) {
            QVERIFY(members_page::clickItem(window(), u"showMorePaymentsButton"_s));
            QTRY_VERIFY(shownText(window(), u"Show more"_s));
        }
        const QHash<QString, QStringList> texts{
            {u"en"_s, {u"Payment history"_s, u"Show more"_s, u"Show less"_s}},
            {u"hu"_s,
             {u"Fizetési előzmények"_s, u"Továbbiak megjelenítése"_s, u"Kevesebb megjelenítése"_s}},
            {u"ro"_s, {u"Istoric plăți"_s, u"Arată mai mult"_s, u"Arată mai puțin"_s}}};
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            for (int pressed = 0; pressed < 2; ++pressed) {
                QQuickItem *page = shownItem(window(), u"previewPayments"_s);
                QQuickItem *button = shownItem(window(), u"showMorePaymentsButton"_s);
                QVERIFY(page && button);
                QQuickItem *title = shownWith(page, "text", texts.value(language).at(0));
                QQuickItem *label =
                    shownWith(button, "text", texts.value(language).at(1 + pressed));
                QVERIFY2(title && label, qPrintable(language));
                QStringList faults = faultsOfText(window(), title, page);
                faults.append(faultsOfText(window(), label, page));
                if (paintedRectOf(title).intersects(sceneRectOf(button)))
                    faults.append(
                        u"\"%1\" runs under its button"_s.arg(title->property("text").toString()));
                QVERIFY(
                    screenshotIn(window(),
                                 u"payment-history-%1-%2x%3"_s.arg(pressed ? u"all"_s : u"two"_s)
                                     .arg(size.width())
                                     .arg(size.height()),
                                 language));
                QVERIFY2(faults.isEmpty(), qPrintable(language + u": "_s + faults.join(u"; "_s)));
                QVERIFY(click(window(), button));
                QTRY_VERIFY(shownWith(shownItem(window(), u"showMorePaymentsButton"_s), "text",
                                      texts.value(language).at(2 - pressed)));
            }
        }
    }

    // An inventory card whose name takes two lines: the name stays clear of the captions under
    // it, and the price inside the card.
    void inventoryCardOfATwoLineName() {
        QVERIFY(openPage(4, u"InventoryPage"_s));
        const QString cardName = u"inventoryCard:"_s + longProductName;
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 15000);
        QVERIFY(
            wheelToItem(window(), shownItem(window(), u"inventoryGrid"_s),
                        [&cardName](QQuickItem *item) { return item->objectName() == cardName; }));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *card = shownItem(window(), cardName);
            QVERIFY(card);
            QQuickItem *name = shownItemIn(window(), card, u"productName"_s);
            QQuickItem *captions = shownItemIn(window(), card, u"productCaptions"_s);
            QVERIFY(name && captions);
            QCOMPARE(name->property("lineCount").toInt(), 2);
            QVERIFY2(!name->property("truncated").toBool(), qPrintable(language));
            const qreal nameBottom =
                name->mapToScene(QPointF(0, name->property("contentHeight").toReal())).y();
            const qreal captionsTop = sceneRectOf(captions).top();
            QVERIFY2(nameBottom + 4 <= captionsTop,
                     qPrintable(u"%1: the name ends at %2, the captions start at %3"_s.arg(
                         language, QString::number(nameBottom), QString::number(captionsTop))));
            QVERIFY(sceneRectOf(card).contains(sceneRectOf(captions)));
            QVERIFY2(cutTextsIn(card).isEmpty(), qPrintable(cutTextsIn(card).join(u", "_s)));
            QVERIFY(screenshotIn(window(), u"inventory-two-line-name"_s, language));
        }
    }
};

QTEST_MAIN(TestScreensInThreeLanguages)
#include "tst_screens_in_three_languages.moc"
