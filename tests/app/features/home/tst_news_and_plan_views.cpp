#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "features/home/news/presentation/news_feed_controller.h"
#include "features/home/subscriptions/presentation/subscriptions_controller.h"
#include "local_services_fixture.h"
#include "log_capture.h"
#include "opened_urls.h"
#include "shown_application.h"
#include "shown_toasts.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString gymPath = u"gyms/"_s + LocalServicesFixture::demoGym();
const QString adminPath = u"admins/"_s + LocalServicesFixture::demoAdminUid();

} // namespace

/// The news feed and the plans of the home page through the real root view at 1280x720 against
/// the local services with the demo seed: a post published, edited and deleted through its form,
/// menu and confirmation; links that open and those that do not; a plan added, edited and
/// removed through its form; the warning of an unchanged edit; what a restricted administrator
/// and a gym without plans see.
class TestNewsAndPlanViews : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    LocalServicesFixture &services() { return m_shown.services(); }

    bool signInAndWaitForHome(const QString &email, const QString &password) {
        return signInAs(window(), email, password) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"newsPane"_s) != nullptr; },
                               15000);
    }

    /// The card in the list `listName` that `matches`, brought into view with the wheel; null
    /// when the list has none.
    QQuickItem *cardInList(const QString &listName,
                           const std::function<bool(QQuickItem *)> &matches) {
        QQuickItem *list = shownItem(window(), listName);
        return list ? wheelToItem(window(), list, matches) : nullptr;
    }

    /// The card of the post whose text starts with `text`.
    QQuickItem *postCard(const QString &text) {
        return cardInList(u"newsList"_s, [&text](QQuickItem *item) {
            return item->objectName().startsWith(u"newsCard:"_s) &&
                   item->property("content").toString().startsWith(text);
        });
    }

    QQuickItem *planCard(const QString &title) {
        return cardInList(u"planList"_s, [&title](QQuickItem *item) {
            return item->objectName() == u"planCard:"_s + title;
        });
    }

    /// The texts of the posts shown from the top of the list down.
    QStringList shownPostTexts() {
        if (QQuickItem *list = shownItem(window(), u"newsList"_s))
            (void)wheelToTop(window(), list);
        QList<QQuickItem *> cards;
        for (QQuickItem *item : allItems(window())) {
            if (item->objectName().startsWith(u"newsCard:"_s) && isShown(window(), item))
                cards.append(item);
        }
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({}).y() < b->mapToScene({}).y();
        });
        QStringList texts;
        for (QQuickItem *card : cards)
            texts.append(card->property("content").toString());
        return texts;
    }

    /// The scene point of the link numbered `number` in a post's text, if it has one.
    std::optional<QPointF> linkPoint(QQuickItem *text, int number) {
        for (qreal y = 2; y < text->height(); y += 4) {
            for (qreal x = 2; x < text->width(); x += 4) {
                QString link;
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link),
                                          Q_ARG(qreal, x), Q_ARG(qreal, y));
                if (link == QString::number(number))
                    return text->mapToScene({x, y});
            }
        }
        return std::nullopt;
    }

    void clickAt(QPointF point) {
        sendMouse(window(), QEvent::MouseMove, point, Qt::NoButton);
        sendMouse(window(), QEvent::MouseButtonPress, point, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, point, Qt::NoButton);
    }

    bool clickInForm(const QString &objectName) {
        QQuickItem *item = wheelToItemNamed(window(), objectName);
        return item && click(window(), item);
    }

    bool typeInForm(const QString &objectName, const QString &text) {
        QQuickItem *item = wheelToItemNamed(window(), objectName);
        return item && typeInto(window(), item, text);
    }

    /// Replaces the text of a field of the form with `text` from the clipboard, as a person
    /// pastes a long text.
    bool pasteInForm(const QString &objectName, const QString &text) {
        QQuickItem *item = wheelToItemNamed(window(), objectName);
        if (!item || !click(window(), item))
            return false;
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        return QTest::qWaitFor([&] { return item->property("text").toString() == text; }, 5000);
    }

    /// Ticks a check box of the form: a tap on its box, not its label.
    bool tickInForm(const QString &objectName) {
        QQuickItem *item = wheelToItemNamed(window(), objectName);
        if (!item || item->childItems().isEmpty())
            return false;
        const bool before = item->property("checked").toBool();
        QQuickItem *box = item->childItems().first();
        clickAt(box->mapToScene({box->width() / 2, box->height() / 2}));
        return QTest::qWaitFor([&] { return item->property("checked").toBool() != before; }, 5000);
    }

    /// Chooses `label` in the drop-down named `objectName`.
    bool chooseInForm(const QString &objectName, const QString &label) {
        QQuickItem *dropDown = wheelToItemNamed(window(), objectName);
        if (!dropDown)
            return false;
        QQuickItem *combo = nullptr;
        for (QQuickItem *child : dropDown->childItems()) {
            if (child->inherits("QQuickComboBox"))
                combo = child;
        }
        if (!combo)
            return false;
        clickAt(combo->mapToScene({combo->width() / 2, combo->height() / 2}));
        QQuickItem *entry = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QQuickItem *item : allItems(window())) {
                    if (item->inherits("QQuickItemDelegate") &&
                        item->property("text").toString() == label && isShown(window(), item))
                        entry = item;
                }
                return entry != nullptr;
            },
            5000);
        return click(window(), entry) &&
               QTest::qWaitFor([&] { return dropDown->property("selected").toString() == label; },
                               5000);
    }

    QJsonObject storedPlan(const QString &title) {
        for (const QJsonValue &plan :
             services().plainDocument(gymPath)->value("subscriptionTypes"_L1).toArray()) {
            if (plan.toObject().value("title"_L1).toString() == title)
                return plan.toObject();
        }
        return {};
    }

    bool openPlans() {
        return click(window(), shownItem(window(), u"homeMenuButton1"_s)) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"plansPane"_s) != nullptr; },
                               5000);
    }

    bool openNews() {
        return click(window(), shownItem(window(), u"homeMenuButton0"_s)) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"newsPane"_s) != nullptr; },
                               5000);
    }

    bool openPlanCard(const QString &title) {
        QQuickItem *card = planCard(title);
        return card && click(window(), card) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"planForm"_s) != nullptr; },
                               5000);
    }

    bool formIsClosed() {
        return QTest::qWaitFor([this] { return !shownItem(window(), u"planForm"_s); }, 10000);
    }

    /// Fills the gym document to just below what the backend lets a post or a plan grow it to,
    /// as years of posts and plans would; `isFull` false takes the filling out again.
    bool setGymFull(bool isFull) {
        auto gym = services().plainDocument(gymPath);
        if (!gym)
            return false;
        if (isFull)
            gym->insert(u"archivedNotes"_s, QString(990'000, u'n'));
        else
            gym->remove(u"archivedNotes"_s);
        return services().writeDocument(gymPath, *gym);
    }

    /// Writes the gym back as `before` when the case ends, however it ends: a gym left full
    /// would have every later case wait for writes it refuses.
    auto gymRestoredAtEnd(const QJsonObject &before) {
        return qScopeGuard([this, before] {
            if (!services().writeDocument(gymPath, before))
                qWarning("The gym could not be written back as it was");
        });
    }

    /// The error a field of the form shows under it, brought into view with the wheel.
    QString fieldError(const QString &objectName) {
        QQuickItem *field = wheelToItemNamed(window(), objectName);
        return field ? field->property("errorText").toString() : u"(no field)"_s;
    }

    /// The text of a field of the form, brought into view with the wheel.
    QString fieldText(const QString &objectName) {
        QQuickItem *field = wheelToItemNamed(window(), objectName);
        return field ? field->property("text").toString() : u"(no field)"_s;
    }

    static bool postListed(const QString &content) {
        const auto &posts = controllerRegistry().find<NewsFeedController>().state()->postList();
        return std::any_of(posts.cbegin(), posts.cend(), [&content](const NewsPostEntity &post) {
            return post.content == content;
        });
    }

    static bool planListed(const QString &title) {
        const auto &plans = controllerRegistry().find<SubscriptionsController>().state()->plans();
        return std::any_of(plans.cbegin(), plans.cend(),
                           [&title](const SubscriptionModel &plan) { return plan.title == title; });
    }

    static int requestsTo(const LogCapture &log, const QString &path) {
        return int(std::count_if(log.entries().cbegin(), log.entries().cend(),
                                 [&path](const QString &entry) {
                                     return entry.contains(u"REQUEST"_s) && entry.contains(path);
                                 }));
    }

    QStringList cardTexts(const QString &title) {
        QQuickItem *card = planCard(title);
        return card ? shownTextsIn(window(), card) : QStringList();
    }

    bool openAddPlanForm() {
        return openPlans() && click(window(), shownItem(window(), u"addPlanButton"_s)) &&
               QTest::qWaitFor([this] { return shownItem(window(), u"planForm"_s) != nullptr; },
                               5000);
    }

    bool closeFormWithEscape(const QString &form) {
        QTest::keyClick(window(), Qt::Key_Escape);
        return QTest::qWaitFor([&] { return !shownItem(window(), form); }, 5000);
    }

    /// The top of a form's item in the form, wherever the dialog is scrolled.
    qreal topInForm(const QString &objectName) {
        QQuickItem *form = anyItem(window(), u"planForm"_s);
        QQuickItem *item = anyItem(window(), objectName);
        return form && item ? item->mapToItem(form, QPointF()).y() : -1;
    }

    /// The demo gym's administrator blocked from changing plans in the store while
    /// `blocked`, as the owner would meanwhile at another desk; the application still holds the
    /// entry it read at sign-in.
    bool setPlansBlockedInStore(bool blocked) {
        auto admin = services().plainDocument(adminPath);
        if (!admin)
            return false;
        QJsonArray entries = admin->value("gym_subscriptions"_L1).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            if (entry.value("name"_L1).toString() == LocalServicesFixture::demoGym()) {
                entry.insert(u"blockPostDetailsAndSubscriptions"_s, blocked);
                entries.replace(i, entry);
            }
        }
        admin->insert(u"gym_subscriptions"_s, entries);
        return services().writeDocument(adminPath, *admin);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"newsPane"_s), 15000);
    }

    void cleanup() {
        // A case that failed half way leaves no form open over the next one.
        for (int i = 0;
             i < 3 && (anyItem(window(), u"planForm"_s) || anyItem(window(), u"postForm"_s)); ++i) {
            QTest::keyClick(window(), Qt::Key_Escape);
            (void)QTest::qWaitFor(
                [this] {
                    return !anyItem(window(), u"planForm"_s) && !anyItem(window(), u"postForm"_s);
                },
                1000);
        }
        QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure()));
    }

    void cleanupTestCase() { m_shown.stop(); }

    void newsShowsPlainTextNewestFirst() {
        QTRY_VERIFY_WITH_TIMEOUT(postCard(u"Reminder: bring"_s), 10000);
        QVERIFY(shownPostTexts().first().startsWith(u"Reminder: bring"_s));
        QVERIFY(shownItem(window(), u"addPostButton"_s));
        // Markup of a post is shown as the characters it is made of.
        QQuickItem *markup = postCard(u"<b>Sale</b>"_s);
        QVERIFY(markup);
        QQuickItem *text = shownItemIn(window(), markup, u"newsContent"_s);
        QVERIFY(text->property("text").toString().startsWith(u"&lt;b&gt;Sale&lt;/b&gt; &amp;"_s));
        QVERIFY(!linkPoint(text, 0));
        QVERIFY(postCard(u"Reminder: bring"_s));
        QVERIFY(screenshot(window(), u"news-pane"_s));
    }

    void onlyWebAndMailLinksOpen() {
        OpenedUrls opened;
        QQuickItem *notLinks = postCard(u"These are not links"_s);
        QVERIFY(notLinks);
        QQuickItem *text = shownItemIn(window(), notLinks, u"newsContent"_s);
        QVERIFY(!linkPoint(text, 0));
        clickAt(text->mapToScene({text->width() / 4, text->height() / 2}));
        clickAt(text->mapToScene({text->width() * 3 / 4, text->height() / 2}));

        QQuickItem *links = postCard(u"Questions about your subscription?"_s);
        QVERIFY(links);
        text = shownItemIn(window(), links, u"newsContent"_s);
        for (int number = 0; number < 3; ++number) {
            const auto point = linkPoint(text, number);
            QVERIFY(point);
            clickAt(*point);
        }
        QTRY_COMPARE(opened.urls.size(), 3);
        QCOMPARE(opened.urls, (QList<QUrl>{QUrl(u"mailto:contact@tavrix.example"_s),
                                           QUrl(u"mailto:desk@tavrix.example"_s),
                                           QUrl(u"http://tavrix.example/faq"_s)}));
    }

    /// Chooses `entry` in the options menu of the post starting with `text`.
    void chooseInPostMenu(const QString &text, const QString &entry) {
        QQuickItem *card = postCard(text);
        QVERIFY2(card, qPrintable(text));
        QQuickItem *options = shownItemIn(window(), card, u"newsOptions"_s);
        QVERIFY(options && !options->childItems().isEmpty());
        QVERIFY(click(window(), options->childItems().first()));
        QTRY_VERIFY(shownText(window(), entry));
        QVERIFY(click(window(), shownText(window(), entry)));
    }

    /// Deletes the post starting with `text` through its menu and the confirmation.
    void deletePost(const QString &text) {
        QQuickItem *list = shownItem(window(), u"newsList"_s);
        QVERIFY(list);
        const int before = list->property("count").toInt();
        chooseInPostMenu(text, u"Delete"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(openPopup(window(), u"deletePostConfirmation"_s));
        QVERIFY(click(window(), shownText(window(), u"Continue"_s)));
        QTRY_VERIFY(!openPopup(window(), u"deletePostConfirmation"_s));
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), before - 1, 10000);
        QVERIFY(!postCard(text));
    }

    void postIsCreatedEditedAndDeleted() {
        QVERIFY(openNews());
        // The undated post counts as posted now: it stays on top until it is deleted.
        deletePost(u"Reminder: bring"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shownPostTexts().first().startsWith(u"New spinning classes"_s));
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        // Nothing typed: the form says so and stays.
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY(shownText(window(), u"This field cannot be empty."_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"postField"_s),
                         u"Yoga on Sunday, see www.tavrix.example/yoga"_s));
        QVERIFY(screenshot(window(), u"news-post-form"_s));
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"postForm"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shownPostTexts().value(0).startsWith(u"Yoga on Sunday"_s), 10000);

        // Edit from the card's menu: the form opens with the post's text.
        chooseInPostMenu(u"Yoga on Sunday"_s, u"Edit"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        QCOMPARE(shownProperty(window(), u"postField"_s, "text").toString(),
                 u"Yoga on Sunday, see www.tavrix.example/yoga"_s);
        QVERIFY(typeInto(window(), shownItem(window(), u"postField"_s), u"Yoga moves to Monday"_s));
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"postForm"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(postCard(u"Yoga moves to Monday"_s), 10000);

        // Delete through the confirmation.
        deletePost(u"Yoga moves to Monday"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shownPostTexts().first().startsWith(u"New spinning classes"_s));
    }

    // The post field stops at 10,000 characters, emoji counted as one, and shows the count
    // near the limit; what it holds is stored whole. A post the backend refuses (its gym has
    // no room) keeps its text, and the toast gives the backend's reason.
    void postLimitAndRefusal() {
        const QJsonObject before = *services().plainDocument(gymPath);
        auto restore = gymRestoredAtEnd(before);
        QVERIFY(openNews());
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        QQuickItem *field = shownItem(window(), u"postField"_s);
        const QString emoji = u"\U0001F4AA"_s;
        QVERIFY(typeInto(window(), field, u"Hi"_s));
        QVERIFY(!shownItem(window(), u"characterCount"_s));
        QGuiApplication::clipboard()->setText(emoji.repeated(10'001));
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(field->property("text").toString(), emoji.repeated(10'000));
        QTRY_VERIFY(shownText(window(), u"10000 / 10000 characters"_s));
        // A key at the limit adds nothing; one taken away makes room for one.
        QTest::keyClick(window(), Qt::Key_X);
        QCOMPARE(field->property("text").toString(), emoji.repeated(10'000));
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTest::keyClick(window(), Qt::Key_X);
        QCOMPARE(field->property("text").toString(), emoji.repeated(9'999) + u'x');
        QVERIFY(screenshot(window(), u"news-post-form-at-limit"_s));
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"postForm"_s), 10000);
        const auto stored = [this](const QString &content) {
            for (const QJsonValue &post :
                 services().plainDocument(gymPath)->value("news"_L1).toArray()) {
                if (post["content"_L1].toString() == content)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stored(emoji.repeated(9'999) + u'x'), 10000);

        QVERIFY(setGymFull(true));
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"postField"_s), u"Open on Sunday"_s));
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(
            shownText(window(),
                      u"The gym has no room for this: delete old posts or plans first."_s),
            10000);
        QVERIFY(shownItem(window(), u"postForm"_s));
        QCOMPARE(shownProperty(window(), u"postField"_s, "text").toString(), u"Open on Sunday"_s);
        QVERIFY(screenshot(window(), u"news-post-refused"_s));
        // Room made: the same text goes through.
        QVERIFY(setGymFull(false));
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"postForm"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(stored(u"Open on Sunday"_s), 10000);
        // The gym as it was, so that the other cases see the seed's posts.
        restore.dismiss();
        QVERIFY(services().writeDocument(gymPath, before));
        QTRY_VERIFY_WITH_TIMEOUT(!postListed(u"Open on Sunday"_s), 10000);
    }

    // A plan the backend would refuse is refused in the form, in the fields' own words, and
    // nothing is sent; one it still refuses (its gym has no room) keeps the form open with what
    // was typed and shows the error toast. The same for an edit.
    void planTheBackendWouldRefuse() {
        const QJsonObject before = *services().plainDocument(gymPath);
        auto restore = gymRestoredAtEnd(before);
        LogCapture http("tavrix.network.http");
        const QString addPath = u"/gym/v1/tavrix/add-subscription"_s;
        const QString editPath = u"/gym/v1/tavrix/edit-subscription"_s;
        QVERIFY(openPlans());
        QVERIFY(click(window(), shownItem(window(), u"addPlanButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"planForm"_s));
        QVERIFY(pasteInForm(u"planTitleField"_s, QString(1001, u't')));
        QVERIFY(typeInForm(u"planPriceField"_s, u"99999999999999"_s));
        QVERIFY(tickInForm(u"planSessionsBox"_s));
        QVERIFY(typeInForm(u"planSessionsField"_s, u"9007199254740992"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_COMPARE(fieldError(u"planTitleField"_s), u"Use at most 1000 characters."_s);
        QVERIFY(shownText(window(), u"Use at most 1000 characters."_s));
        QCOMPARE(fieldError(u"planPriceField"_s),
                 u"Use at most 12 digits before the decimal point."_s);
        QVERIFY(shownText(window(), u"Use at most 12 digits before the decimal point."_s));
        QVERIFY(screenshot(window(), u"plan-form-refused-fields"_s));
        QCOMPARE(fieldError(u"planSessionsField"_s), u"At most 1000000 sessions."_s);
        QVERIFY(shownText(window(), u"At most 1000000 sessions."_s));
        QVERIFY(shownItem(window(), u"planForm"_s));
        QCOMPARE(requestsTo(http, addPath), 0);

        QVERIFY(setGymFull(true));
        QVERIFY(typeInForm(u"planTitleField"_s, u"Big plan"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"999999999999.99"_s));
        QVERIFY(typeInForm(u"planSessionsField"_s, u"1000000"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Something went wrong"_s), 10000);
        QCOMPARE(requestsTo(http, addPath), 1);
        QVERIFY(shownItem(window(), u"planForm"_s));
        QCOMPARE(fieldText(u"planTitleField"_s), u"Big plan"_s);
        QCOMPARE(fieldText(u"planPriceField"_s), u"999999999999.99"_s);
        QCOMPARE(fieldText(u"planSessionsField"_s), u"1000000"_s);
        QVERIFY(screenshot(window(), u"plan-form-refused-by-the-gym"_s));
        QVERIFY(setGymFull(false));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QVERIFY(formIsClosed());
        QTRY_COMPARE_WITH_TIMEOUT(storedPlan(u"Big plan"_s).value("price"_L1),
                                  QJsonValue(u"999999999999.99 RON"_s), 10000);
        QCOMPARE(storedPlan(u"Big plan"_s).value("numberOfSessions"_L1).toInteger(), 1'000'000);

        // Editing it.
        QTRY_VERIFY_WITH_TIMEOUT(planCard(u"Big plan"_s), 10000);
        QVERIFY(openPlanCard(u"Big plan"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"1000000000000"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_COMPARE(fieldError(u"planPriceField"_s),
                     u"Use at most 12 digits before the decimal point."_s);
        QCOMPARE(requestsTo(http, editPath), 0);
        QVERIFY(setGymFull(true));
        // A title of 400 characters makes the gym document larger, which a full one refuses.
        const QString longer = u"Big plan "_s + QString(391, u'f');
        QVERIFY(pasteInForm(u"planTitleField"_s, longer));
        QVERIFY(typeInForm(u"planPriceField"_s, u"130"_s));
        // The toast of the add has gone, so that the next one is the edit's.
        QTRY_VERIFY_WITH_TIMEOUT(!CustomSnackBar::instance().hasToast(), 20000);
        QStringList toasts;
        QObject listening;
        connect(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged, &listening, [&toasts] {
            if (CustomSnackBar::instance().hasToast())
                toasts.append(CustomSnackBar::instance().toast().message);
        });
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(http, editPath), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(u"Something went wrong"_s), 10000);
        QVERIFY(shownItem(window(), u"planForm"_s));
        QCOMPARE(fieldText(u"planTitleField"_s), longer);
        QCOMPARE(fieldText(u"planPriceField"_s), u"130"_s);
        QVERIFY(setGymFull(false));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QVERIFY(formIsClosed());
        QTRY_COMPARE_WITH_TIMEOUT(storedPlan(longer).value("price"_L1), QJsonValue(u"130 RON"_s),
                                  10000);

        // The gym as it was, so that the other cases see the seed's plans.
        restore.dismiss();
        QVERIFY(services().writeDocument(gymPath, before));
        QTRY_VERIFY_WITH_TIMEOUT(!planListed(longer), 10000);
    }

    void plansShowTheirCards() {
        QVERIFY(openPlans());
        QTRY_VERIFY_WITH_TIMEOUT(planCard(u"Standard"_s), 10000);
        QVERIFY(shownItem(window(), u"addPlanButton"_s));
        const QStringList standard = cardTexts(u"Standard"_s);
        for (const QString &line :
             {u"4 weeks"_s, u"150 RON"_s, u"Full time"_s, u"15 RON"_s, u"Discount"_s})
            QVERIFY2(standard.contains(line), qPrintable(standard.join(u" | "_s)));
        QVERIFY(cardTexts(u"Morning"_s).contains(u"06:00 - 12:00"_s));
        QVERIFY(screenshot(window(), u"plans-pane"_s));
        QQuickItem *week = planCard(u"Weekly"_s);
        QVERIFY(week);
        QVERIFY(!shownItemIn(window(), week, u"planPeriod"_s));
        const QStringList teen = cardTexts(u"Teen evenings"_s);
        for (const QString &line : {u"Limited access: 20:00"_s, u"14 - 17"_s, u"24"_s})
            QVERIFY2(teen.contains(line), qPrintable(teen.join(u" | "_s)));
    }

    void planIsAddedEditedAndRemoved() {
        QVERIFY(openPlans());
        QVERIFY(click(window(), shownItem(window(), u"addPlanButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"planForm"_s));
        QVERIFY(!shownItem(window(), u"planRemoveButton"_s));
        QVERIFY(typeInForm(u"planTitleField"_s, u"Evening"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"70"_s));
        QVERIFY(tickInForm(u"planPeriodBox"_s));
        QVERIFY(chooseInForm(u"planPeriodChoice"_s, u"4 weeks"_s));
        QVERIFY(tickInForm(u"planRecurringDiscountBox"_s));
        // The classic discount is not offered beside a recurring one.
        QVERIFY(!shownItem(window(), u"planClassicDiscountBox"_s));
        QVERIFY(chooseInForm(u"planRecurringPeriodChoice"_s, u"3 months"_s));
        QVERIFY(typeInForm(u"planRecurringDiscountField"_s, u"80"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        // Above the price: the form stays with the field's message.
        QTRY_VERIFY(shownText(window(), u"The discount is higher than the full price"_s));
        QVERIFY(typeInForm(u"planRecurringDiscountField"_s, u"10"_s));
        QVERIFY(screenshot(window(), u"plan-form-adding"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QVERIFY(formIsClosed());
        QTRY_VERIFY_WITH_TIMEOUT(planCard(u"Evening"_s), 10000);
        const QStringList lines = cardTexts(u"Evening"_s);
        for (const QString &line :
             {u"4 weeks"_s, u"70 RON"_s, u"Full time"_s, u"10 RON applied after 3 months"_s})
            QVERIFY2(lines.contains(line), qPrintable(lines.join(u" | "_s)));

        // Only the price changes: the edit sends "120 RON".
        LogCapture http("tavrix.network.http");
        QVERIFY(openPlanCard(u"Evening"_s));
        QCOMPARE(shownProperty(window(), u"planPriceField"_s, "text").toString(), u"70"_s);
        QVERIFY(anyItem(window(), u"planRemoveButton"_s)->isVisible());
        QVERIFY(screenshot(window(), u"plan-form-editing"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"120"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QVERIFY(formIsClosed());
        QVERIFY(http.contains(u"\"price\":\"120 RON\""_s));
        QTRY_COMPARE_WITH_TIMEOUT(storedPlan(u"Evening"_s).value("price"_L1),
                                  QJsonValue(u"120 RON"_s), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(cardTexts(u"Evening"_s).contains(u"120 RON"_s), 10000);

        // Nothing changed: the warning, and no request.
        const int patches = int(http.entries().size());
        QVERIFY(openPlanCard(u"Evening"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_VERIFY(openPopup(window(), u"planUnchangedWarning"_s));
        QVERIFY(formIsClosed());
        QCOMPARE(int(http.entries().size()), patches);
        QVERIFY(screenshot(window(), u"plan-unchanged-warning"_s));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!openPopup(window(), u"planUnchangedWarning"_s));

        // Removed through the confirmation.
        QQuickItem *list = shownItem(window(), u"planList"_s);
        QVERIFY(list);
        const int plans = list->property("count").toInt();
        QVERIFY(openPlanCard(u"Evening"_s));
        QVERIFY(clickInForm(u"planRemoveButton"_s));
        QTRY_VERIFY(openPopup(window(), u"removePlanConfirmation"_s));
        QVERIFY(click(window(), shownText(window(), u"Continue"_s)));
        QVERIFY(formIsClosed());
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), plans - 1, 10000);
        QVERIFY(!planCard(u"Evening"_s));
        QVERIFY(storedPlan(u"Evening"_s).isEmpty());
    }

    void planOfSevenDaysIsEditedWithoutLosingItsPeriod() {
        QVERIFY(openPlans());
        QVERIFY(openPlanCard(u"Weekly"_s));
        QCOMPARE(anyItem(window(), u"planPeriodChoice"_s)->property("selected").toString(),
                 u"7 days"_s);
        QVERIFY(typeInForm(u"planPriceField"_s, u"50"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QVERIFY(formIsClosed());
        QTRY_COMPARE_WITH_TIMEOUT(storedPlan(u"Weekly"_s).value("price"_L1),
                                  QJsonValue(u"50 RON"_s), 10000);
        QCOMPARE(storedPlan(u"Weekly"_s).value("days"_L1), QJsonValue(7));
    }

    // The seeded "Student" plan is priced "150,50 RON", with the decimal comma the backend and
    // the sales take: its form shows the price as stored and takes it, compares a discount with
    // it, and an edit keeps the stored price as it is.
    void planPricedWithADecimalComma() {
        const QJsonObject before = *services().plainDocument(gymPath);
        // The gym as it was whatever happens, so that the other cases see the seed's plans.
        auto restore = qScopeGuard([&] { (void)services().writeDocument(gymPath, before); });
        LogCapture http("tavrix.network.http");
        QVERIFY(openPlans());
        QVERIFY(openPlanCard(u"Student"_s));
        QCOMPARE(fieldText(u"planPriceField"_s), u"150,50"_s);
        QVERIFY(tickInForm(u"planClassicDiscountBox"_s));
        QVERIFY(typeInForm(u"planClassicDiscountField"_s, u"150,51"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_COMPARE(fieldError(u"planClassicDiscountField"_s),
                     u"The discount is higher than the full price"_s);
        QCOMPARE(fieldError(u"planPriceField"_s), QString());
        QVERIFY(typeInForm(u"planClassicDiscountField"_s, u"20,5"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QVERIFY(formIsClosed());
        QCOMPARE(requestsTo(http, u"/gym/v1/tavrix/edit-subscription"_s), 1);
        QTRY_COMPARE_WITH_TIMEOUT(storedPlan(u"Student"_s).value("classicDiscountValue"_L1),
                                  QJsonValue(u"20,5 RON"_s), 10000);
        QCOMPARE(storedPlan(u"Student"_s).value("price"_L1), QJsonValue(u"150,50 RON"_s));
    }

    void negativeNumbersAreRefusedInTheirOwnWords_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << u"en"_s << u"Use a number of 0 or more."_s;
        QTest::newRow("hu") << u"hu"_s << u"0 vagy annál nagyobb számot adj meg."_s;
        QTest::newRow("ro") << u"ro"_s << u"Folosește un număr de 0 sau mai mare."_s;
    }
    // An age or a number of sessions below 0 is refused with what is wrong with it, and nothing
    // is sent.
    void negativeNumbersAreRefusedInTheirOwnWords() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QVERIFY(switchLanguage(language));
        LogCapture http("tavrix.network.http");
        QVERIFY(openAddPlanForm());
        QVERIFY(typeInForm(u"planTitleField"_s, u"Kids"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"40"_s));
        QVERIFY(tickInForm(u"planSessionsBox"_s));
        QVERIFY(typeInForm(u"planSessionsField"_s, u"-5"_s));
        QVERIFY(tickInForm(u"planMaxAgeBox"_s));
        QVERIFY(typeInForm(u"planMaxAgeField"_s, u"-3"_s));
        QVERIFY(tickInForm(u"planMinAgeBox"_s));
        QVERIFY(typeInForm(u"planMinAgeField"_s, u"3"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_COMPARE(fieldError(u"planMaxAgeField"_s), message);
        QVERIFY(shownText(window(), message));
        QCOMPARE(fieldError(u"planSessionsField"_s), message);
        QVERIFY(shownText(window(), message));
        QCOMPARE(fieldError(u"planMinAgeField"_s), QString());
        QVERIFY(screenshotIn(window(), u"plan-form-negative-numbers"_s, language));
        QVERIFY(shownItem(window(), u"planForm"_s));
        QCOMPARE(requestsTo(http, u"/gym/v1/tavrix/add-subscription"_s), 0);
        QVERIFY(closeFormWithEscape(u"planForm"_s));
    }

    // An error that shows, or clears while typing, moves no field: each keeps the room of one
    // error line. A click aimed at the price field after the title's error has cleared lands in
    // the price field, not in the title.
    void errorsMoveNoField() {
        QVERIFY(openAddPlanForm());
        // The form laid out and at rest.
        QVERIFY(wheelToItemNamed(window(), u"planSubmitButton"_s));
        const QStringList below{u"planPriceField"_s,  u"planStartHourBox"_s,
                                u"planEndHourBox"_s,  u"planSessionsBox"_s,
                                u"planPeriodBox"_s,   u"planOnlyThisGymBox"_s,
                                u"planSubmitButton"_s};
        QList<qreal> tops;
        for (const QString &name : below)
            tops.append(topInForm(name));
        const auto topsNow = [&] {
            QList<qreal> now;
            for (const QString &name : below)
                now.append(topInForm(name));
            return now;
        };
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_COMPARE(fieldError(u"planTitleField"_s), u"This field cannot be empty."_s);
        QCOMPARE(fieldError(u"planPriceField"_s), u"This field cannot be empty."_s);
        QCOMPARE(topsNow(), tops);

        // The price field's input, near its lower edge, as the pointer is there before the
        // title's error clears.
        QQuickItem *price = wheelToItemNamed(window(), u"planPriceField"_s);
        QVERIFY(price);
        QVERIFY(wheelIntoView(window(), anyItem(window(), u"planTitleField"_s)));
        QVERIFY(isWhollyShown(window(), price));
        auto *input = price->property("input").value<QQuickItem *>();
        QVERIFY(input);
        const QPointF aim = input->mapToScene({input->width() / 2, input->height() - 2});
        QVERIFY(typeInto(window(), shownItem(window(), u"planTitleField"_s), u"Gold"_s));
        QTRY_COMPARE(fieldError(u"planTitleField"_s), QString());
        QCOMPARE(topsNow(), tops);
        clickAt(aim);
        QTest::keyClick(window(), Qt::Key_2);
        QTest::keyClick(window(), Qt::Key_5);
        QTRY_COMPARE(fieldText(u"planPriceField"_s), u"25"_s);
        QCOMPARE(fieldText(u"planTitleField"_s), u"Gold"_s);
        QCOMPARE(topsNow(), tops);
        QVERIFY(closeFormWithEscape(u"planForm"_s));
    }

    // An edit refused by the form's checks, with the dialog scrolled down to its buttons,
    // brings the first field in error into sight and gives it the keyboard.
    void refusedEditShowsTheFirstError() {
        QVERIFY(openPlans());
        QVERIFY(openPlanCard(u"Standard"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"15O"_s));
        QVERIFY(typeInForm(u"planClassicDiscountField"_s, u"x"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QQuickItem *price = anyItem(window(), u"planPriceField"_s);
        QVERIFY(price);
        QTRY_COMPARE(price->property("errorText").toString(),
                     u"You should follow these examples-> 100 RON or 25.5 RON"_s);
        QTRY_VERIFY(isWhollyShown(window(), price));
        QVERIFY(price->property("inputFocused").toBool());
        QVERIFY(screenshot(window(), u"plan-form-first-error"_s));
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTest::keyClick(window(), Qt::Key_0);
        QTRY_COMPARE(price->property("text").toString(), u"150"_s);
        QVERIFY(closeFormWithEscape(u"planForm"_s));
    }

    void refusedFormShowsTheFieldWithItsCaption_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QSize>("size");
        QTest::newRow("sessions at 1100 × 650")
            << u"planSessionsBox"_s << u"planSessionsField"_s << u"x"_s << QSize(1100, 650);
        QTest::newRow("sessions at 1280 × 720")
            << u"planSessionsBox"_s << u"planSessionsField"_s << u"x"_s << QSize(1280, 720);
        QTest::newRow("max age at 1024 × 650")
            << u"planMaxAgeBox"_s << u"planMaxAgeField"_s << u"x"_s << QSize(1024, 650);
        QTest::newRow("min age at 1100 × 650")
            << u"planMinAgeBox"_s << u"planMinAgeField"_s << u"-1"_s << QSize(1100, 650);
        QTest::newRow("end hour at 1024 × 650")
            << u"planEndHourBox"_s << u"planEndHourField"_s << u"7:30"_s << QSize(1024, 650);
    }
    // A form refused for a field under its check box, pressed with the dialog scrolled down to
    // its buttons, in each language: the field comes into sight with the box above it that says
    // what it holds, and takes the keyboard.
    void refusedFormShowsTheFieldWithItsCaption() {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openAddPlanForm());
        QVERIFY(typeInForm(u"planTitleField"_s, u"Kids"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"40"_s));
        QVERIFY(tickInForm(box));
        QVERIFY(typeInForm(field, typed));
        // Sound fields further down, as a plan with more to it has: the form is then long
        // enough for the field to lie above the dialog's top when its buttons are in sight.
        QVERIFY(tickInForm(u"planLevelTwoBox"_s));
        QVERIFY(typeInForm(u"planLevelTwoTitleField"_s, u"Sauna"_s));
        QVERIFY(typeInForm(u"planLevelTwoCodeField"_s, u"S1A001"_s));
        QVERIFY(tickInForm(u"planClassicDiscountBox"_s));
        QVERIFY(typeInForm(u"planClassicDiscountField"_s, u"10"_s));
        for (const QString &language : {u"en"_s, u"hu"_s, u"ro"_s}) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(clickInForm(u"planSubmitButton"_s));
            QQuickItem *input = anyItem(window(), field);
            QVERIFY(input);
            QTRY_VERIFY(!input->property("errorText").toString().isEmpty());
            QTRY_VERIFY(isWhollyShown(window(), input));
            QVERIFY(input->property("inputFocused").toBool());
            QVERIFY(screenshotIn(
                window(),
                u"plan-form-refused-%1-%2x%3"_s.arg(field).arg(size.width()).arg(size.height()),
                language));
            QVERIFY2(isWhollyShown(window(), anyItem(window(), box)),
                     qPrintable(language + u": the field's check box is out of sight"_s));
        }
        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY(closeFormWithEscape(u"planForm"_s));
        QCOMPARE(planListed(u"Kids"_s), false);
    }

    void periodListFitsInTheWindow_data() { addWindowSizeRows({{1280, 720}, {1100, 650}}); }
    // The period drop-down opened low in the dialog shows its whole list in the window, down to
    // its last entry, which can be chosen.
    void periodListFitsInTheWindow() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openAddPlanForm());
        QVERIFY(tickInForm(u"planPeriodBox"_s));
        QQuickItem *dropDown = wheelToItemNamed(window(), u"planPeriodChoice"_s);
        QVERIFY(dropDown);
        QQuickItem *combo = nullptr;
        for (QQuickItem *child : dropDown->childItems()) {
            if (child->inherits("QQuickComboBox"))
                combo = child;
        }
        QVERIFY(combo);
        clickAt(combo->mapToScene({combo->width() / 2, combo->height() / 2}));
        const auto entry = [this](const QString &label) -> QQuickItem * {
            for (QQuickItem *item : allItems(window())) {
                if (item->inherits("QQuickItemDelegate") &&
                    item->property("text").toString() == label && isShown(window(), item))
                    return item;
            }
            return nullptr;
        };
        QTRY_VERIFY(entry(u"1 day"_s));
        QVERIFY(screenshot(window(), u"plan-form-period-list"_s));
        QTRY_VERIFY(isWhollyShown(window(), entry(u"1 day"_s)));
        QVERIFY(isWhollyShown(window(), entry(u"12 months"_s)));
        QVERIFY(click(window(), entry(u"12 months"_s)));
        QTRY_COMPARE(dropDown->property("selected").toString(), u"12 months"_s);
        QVERIFY(closeFormWithEscape(u"planForm"_s));
    }

    // Another desk removes the plan while its form is open: the edit sends nothing, and the form
    // stays with what was typed and the error toast.
    void editOfAPlanRemovedMeanwhileKeepsTheForm() {
        const QJsonObject before = *services().plainDocument(gymPath);
        auto restore = qScopeGuard([&] { (void)services().writeDocument(gymPath, before); });
        LogCapture http("tavrix.network.http");
        QVERIFY(openPlans());
        QVERIFY(openPlanCard(u"Junior"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"85"_s));
        QJsonObject without = before;
        QJsonArray kept;
        for (const QJsonValue &plan : before.value("subscriptionTypes"_L1).toArray()) {
            if (plan["title"_L1].toString() != u"Junior"_s)
                kept.append(plan);
        }
        without.insert(u"subscriptionTypes"_s, kept);
        QVERIFY(services().writeDocument(gymPath, without));
        QTRY_VERIFY_WITH_TIMEOUT(!planListed(u"Junior"_s), 10000);
        ShownToasts toasts;
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.messages.contains(u"Something went wrong"_s), 10000);
        QVERIFY(shownItem(window(), u"planForm"_s));
        QCOMPARE(fieldText(u"planPriceField"_s), u"85"_s);
        QCOMPARE(requestsTo(http, u"/gym/v1/tavrix/edit-subscription"_s), 0);
        QVERIFY(closeFormWithEscape(u"planForm"_s));
        restore.dismiss();
        QVERIFY(services().writeDocument(gymPath, before));
        QTRY_VERIFY_WITH_TIMEOUT(planListed(u"Junior"_s), 10000);
    }

    // The backend refuses a removal (the owner has blocked plans meanwhile): the form stays, with
    // the error toast, and the plan is still sold; allowed again, the same removal goes through.
    void refusedRemovalKeepsTheForm() {
        const QJsonObject before = *services().plainDocument(gymPath);
        auto restore = qScopeGuard([&] { (void)services().writeDocument(gymPath, before); });
        QVERIFY(openPlans());
        QVERIFY(openPlanCard(u"Quarter"_s));
        QVERIFY(setPlansBlockedInStore(true));
        auto unblock = qScopeGuard([this] { (void)setPlansBlockedInStore(false); });
        ShownToasts toasts;
        QVERIFY(clickInForm(u"planRemoveButton"_s));
        QTRY_VERIFY(openPopup(window(), u"removePlanConfirmation"_s));
        QVERIFY(click(window(), shownText(window(), u"Continue"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.messages.contains(u"Something went wrong"_s), 10000);
        QVERIFY(shownItem(window(), u"planForm"_s));
        QVERIFY(!storedPlan(u"Quarter"_s).isEmpty());
        QVERIFY(planListed(u"Quarter"_s));
        unblock.dismiss();
        QVERIFY(setPlansBlockedInStore(false));

        QVERIFY(clickInForm(u"planRemoveButton"_s));
        QTRY_VERIFY(openPopup(window(), u"removePlanConfirmation"_s));
        QVERIFY(click(window(), shownText(window(), u"Continue"_s)));
        QVERIFY(formIsClosed());
        QTRY_VERIFY_WITH_TIMEOUT(!planListed(u"Quarter"_s), 10000);
        restore.dismiss();
        QVERIFY(services().writeDocument(gymPath, before));
        QTRY_VERIFY_WITH_TIMEOUT(planListed(u"Quarter"_s), 10000);
    }

    void refusedPostIsToldInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << u"en"_s
                            << u"The gym has no room for this: delete old posts or plans first."_s;
        QTest::newRow("hu") << u"hu"_s
                            << u"A terem adatai között nincs több hely ehhez: előbb törölj régi "
                               "bejegyzéseket vagy bérlettípusokat."_s;
        QTest::newRow("ro") << u"ro"_s
                            << u"Sala nu mai are loc pentru aceasta: șterge mai întâi postări sau "
                               "abonamente vechi."_s;
    }
    // A post the backend refuses because the gym has no room left is told in the interface's
    // language; the form keeps the text.
    void refusedPostIsToldInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        const QJsonObject before = *services().plainDocument(gymPath);
        auto restore = qScopeGuard([&] { (void)services().writeDocument(gymPath, before); });
        QVERIFY(switchLanguage(language));
        QVERIFY(openNews());
        QVERIFY(setGymFull(true));
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"postField"_s), u"Open on Sunday"_s));
        ShownToasts toasts;
        QVERIFY(click(window(), shownItem(window(), u"postSubmitButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.messages.isEmpty(), 10000);
        QCOMPARE(toasts.messages, QStringList{message});
        QTRY_VERIFY(shownText(window(), message));
        QVERIFY(screenshotIn(window(), u"news-post-refused"_s, language));
        QCOMPARE(shownProperty(window(), u"postField"_s, "text").toString(), u"Open on Sunday"_s);
        QVERIFY(closeFormWithEscape(u"postForm"_s));
    }

    // A long post lives in the one input it is typed in: a field's hidden input laid the whole
    // text out again at every keystroke, and typing fell far behind the keyboard.
    void longPostIsHeldByTheInputInUseOnly() {
        QVERIFY(openNews());
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        QQuickItem *field = shownItem(window(), u"postField"_s);
        const QString post = u"Dear members, the gym opens at six from Monday. "_s.repeated(200);
        QVERIFY(pasteInForm(u"postField"_s, post.left(9'999)));
        QTest::keyClick(window(), Qt::Key_X);
        QTRY_COMPARE(field->property("text").toString(), post.left(9'999) + u'x');
        const auto holders = [&] {
            int count = 0;
            for (QQuickItem *item : allItems(window())) {
                const bool isInput =
                    item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
                if (isInput && item->property("text").toString().size() > 1000)
                    ++count;
            }
            return count;
        };
        QCOMPARE(holders(), 1);
        QVERIFY(closeFormWithEscape(u"postForm"_s));
    }

    void formsInThreeLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *language : {"en", "hu", "ro"}) {
            for (const QSize size : {QSize(1280, 720), QSize(1100, 650)})
                QTest::addRow("%s %d × %d", language, size.width(), size.height())
                    << QString::fromLatin1(language) << size;
        }
    }
    // The plan form with its errors and the post form, in each language at the two sizes of a
    // front desk, for a person to look at.
    void formsInThreeLanguages() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        const QString suffix = u"%1-%2x%3"_s.arg(language).arg(size.width()).arg(size.height());
        QVERIFY(switchLanguage(language));
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openAddPlanForm());
        QVERIFY(tickInForm(u"planMaxAgeBox"_s));
        QVERIFY(typeInForm(u"planMaxAgeField"_s, u"-3"_s));
        QVERIFY(tickInForm(u"planPeriodBox"_s));
        QVERIFY(clickInForm(u"planSubmitButton"_s));
        QTRY_VERIFY(!fieldError(u"planMaxAgeField"_s).isEmpty());
        QVERIFY(wheelToItemNamed(window(), u"planTitleField"_s));
        QVERIFY(screenshot(window(), u"plan-form-errors-"_s + suffix));
        QVERIFY(wheelToItemNamed(window(), u"planSubmitButton"_s));
        QVERIFY(screenshot(window(), u"plan-form-buttons-"_s + suffix));
        QVERIFY(closeFormWithEscape(u"planForm"_s));
        QVERIFY(openNews());
        QVERIFY(click(window(), shownItem(window(), u"addPostButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"postForm"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"postField"_s),
                         u"Yoga on Sunday, see www.tavrix.example/yoga"_s));
        QVERIFY(screenshot(window(), u"post-form-"_s + suffix));
        QVERIFY(closeFormWithEscape(u"postForm"_s));
    }

    void restrictedAdministratorSeesNoChanges() {
        QVERIFY(signOut(window()));
        const auto admin =
            services().createAdmin(u"desk@example.com"_s, {LocalServicesFixture::demoGym()});
        auto stored = services().plainDocument(u"admins/"_s + admin.uid);
        QJsonArray entries = stored->value("gym_subscriptions"_L1).toArray();
        QJsonObject entry = entries.first().toObject();
        entry.insert(u"blockPostNews"_s, true);
        entry.insert(u"blockPostDetailsAndSubscriptions"_s, true);
        entries.replace(0, entry);
        stored->insert(u"gym_subscriptions"_s, entries);
        QVERIFY(services().writeDocument(u"admins/"_s + admin.uid, *stored));
        QVERIFY(signInAndWaitForHome(admin.email, admin.password));

        QTRY_VERIFY_WITH_TIMEOUT(postCard(u"New spinning classes"_s), 10000);
        QVERIFY(!shownItem(window(), u"addPostButton"_s));
        QVERIFY(!shownItem(window(), u"newsOptions"_s));
        QVERIFY(openPlans());
        QTRY_VERIFY_WITH_TIMEOUT(planCard(u"Standard"_s), 10000);
        QVERIFY(!shownItem(window(), u"addPlanButton"_s));
        QVERIFY(click(window(), planCard(u"Standard"_s)));
        QCoreApplication::processEvents();
        QVERIFY(!anyItem(window(), u"planForm"_s));
        QVERIFY(openNews());
    }

    void gymWithoutNewsOrSeveralPlans() {
        QVERIFY(signOut(window()));
        const auto owner = services().createAdmin(u"nord@example.com"_s, {u"Tavrix Studio Nord"_s});
        QVERIFY(signInAndWaitForHome(owner.email, owner.password));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"noNewsOnFeed"_s), 10000);
        QVERIFY(screenshot(window(), u"news-pane-empty"_s));
        QVERIFY(openPlans());
        // Studio Nord sells one plan: the pane shows its header alone.
        QVERIFY(!shownItem(window(), u"addPlanButton"_s));
        QVERIFY(!shownItem(window(), u"planList"_s));
        QVERIFY(!shownItem(window(), u"noPlansStored"_s));
        QVERIFY(shownText(window(), u"Subscription types"_s));
        QVERIFY(openNews());
    }
};

QTEST_MAIN(TestNewsAndPlanViews)
#include "tst_news_and_plan_views.moc"
