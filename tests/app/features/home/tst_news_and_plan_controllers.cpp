/*
 * Integration tests that drive the news-feed and subscription-plan controllers of a signed-in
 * application against local services seeded with the demo gym. Each slot acts through controller
 * events or repositories. It then waits for the next gym document snapshot and checks controller
 * state, the stored document, captured HTTP log lines and shown toasts. All slots share one
 * signed-in session and one gym document, so they depend on running in order: "Evening" is added
 * before it is edited, and "Nyári" is added before it is removed. Helpers look the controllers up
 * on every call and read or overwrite the gym document directly to act as another client.
 */
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/home/news/domain/news_feed_repository.h"
#include "features/home/news/presentation/news_feed_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/home/subscriptions/domain/subscriptions_repository.h"
#include "features/home/subscriptions/presentation/subscriptions_controller.h"
#include "local_services_fixture.h"
#include "log_capture.h"
#include "opened_urls.h"
#include "shown_toasts.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// The same gym name is compared against controller state and sent in repository and raw HTTP
// calls.
const QString demoGym = LocalServicesFixture::demoGym();
// Document path under which the local services keep the demo gym; helpers read and overwrite it
// directly, bypassing the controllers.
const QString gymPath = u"gyms/"_s + demoGym;
using Text = SubscriptionFormField::Text;
using Box = SubscriptionFormField::Box;

} // namespace

/// The news feed's and the plans' controllers against the local services with the demo seed:
/// the feed and the plans follow the live gym document; posts are published, edited and deleted
/// and plans added, edited and removed through the backend; restricted administrators change
/// nothing; an edit never reaches a plan other than the one the form was opened on.
class TestNewsAndPlanControllers : public QObject {
    Q_OBJECT

private:
    // Declared before m_app, so by C++ member order it is constructed before it and destroyed
    // after it.
    TemporaryHome m_home;
    // One signed-in session with its local services, shared by every slot from initTestCase to
    // cleanupTestCase.
    SignedInControllers m_app;
    // Controllers are fetched from the registry on each call instead of being kept in members.
    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    NewsFeedController &news() { return controllerRegistry().find<NewsFeedController>(); }
    SubscriptionsController &plans() {
        return controllerRegistry().find<SubscriptionsController>();
    }

    // Keeps the order of the state's post list, so index 0 is the post shown on top; value(0) on
    // an empty list yields an empty string.
    QStringList postContents() {
        QStringList contents;
        for (const NewsPostEntity &post : news().state()->postList())
            contents.append(post.content);
        return contents;
    }

    // Returns the position of the first plan with exactly this title in the controller's list, or
    // -1. That position is what onPrepareSubscriptionFormEvent takes; -1 there opens an empty form
    // for adding a plan.
    int planIndex(const QString &title) {
        const auto &list = plans().state()->plans();
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).title == title)
                return i;
        }
        return -1;
    }

    // Reads the backend's stored document, not the controller. An empty object means no stored
    // plan has the title, which slots use as the check for "removed" or "not yet stored".
    QJsonObject storedPlan(const QString &title) {
        const auto gym = m_app.services().plainDocument(gymPath);
        for (const QJsonValue &plan : gym->value("subscriptionTypes"_L1).toArray()) {
            if (plan.toObject().value("title"_L1).toString() == title)
                return plan.toObject();
        }
        return {};
    }

    /// Takes a stored plan out of the gym document, as another administrator's removal would.
    bool removeStoredPlan(const QString &title) {
        auto gym = m_app.services().plainDocument(gymPath);
        // Every plan with another title is kept, in its stored order; the whole document is then
        // written back.
        QJsonArray kept;
        for (const QJsonValue &plan : gym->value("subscriptionTypes"_L1).toArray()) {
            if (plan.toObject().value("title"_L1).toString() != title)
                kept.append(plan);
        }
        gym->insert(u"subscriptionTypes"_s, kept);
        return m_app.services().writeDocument(gymPath, *gym);
    }

    // The spy exists before the tap, so a close emitted synchronously inside the tap is still
    // counted. The result is true only when the form closed within 10 s and the saving flag is
    // clear again.
    bool submitForm() {
        QSignalSpy closed(&plans(), &SubscriptionsController::formCloseRequested);
        plans().onTapAddEditSubscriptionEvent();
        // An edit that sends nothing closes at once.
        return (!closed.isEmpty() || closed.wait(10000)) && !plans().state()->isSaving();
    }

    /// The shared administrator restricted in the demo gym: by `flags`, or without an entry
    /// when there are none.
    void restrictOwner(const QStringList &flags) {
        // The callback edits the shared administrator's record in place; init() later puts the
        // administrator back for the next slot.
        m_app.useAdmin([&flags](AdminModel &admin) {
            QList<QJsonObject> entries = admin.gym_subscriptions.value();
            if (flags.isEmpty())
                entries.removeFirst();
            // Each flag is set to true on the first entry, overwriting any value it already had.
            for (const QString &flag : flags)
                entries.first().insert(flag, true);
            admin.gym_subscriptions = entries;
        });
    }

    // Matches by substring on log lines that also contain "REQUEST". "[POST]" therefore counts
    // every POST, and "/gym/v1/tavrix/" counts every request under that path whatever its method.
    static int requestsOf(const LogCapture &log, const QString &methodAndPath) {
        return int(
            std::count_if(log.entries().cbegin(), log.entries().cend(), [&](const QString &entry) {
                return entry.contains(u"REQUEST"_s) && entry.contains(methodAndPath);
            }));
    }

private Q_SLOTS:
    void initTestCase() {
        // Without valid local services every later slot would fail, so the services' own error
        // text is reported here.
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        QVERIFY(m_app.startSignedIn());
        // English is needed because slots compare texts such as "1 day", "4 weeks" and the toast
        // messages.
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(u"en"_s).hasValue());
        // The snack bar must be ready before any slot that waits for a toast through ShownToasts.
        CustomSnackBar::instance().init();
        QVERIFY(m_app.waitForLoadedData());
        // Both the followed gym and CurrentGym must name the demo gym; the controllers read the
        // gym document only after that, and the polling waits up to 15 s for it.
        QTRY_VERIFY_WITH_TIMEOUT(home().followedGym() == demoGym, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(injector().get<CurrentGym>().gym().name == demoGym, 15000);
    }

    // Stops the shared session once, after the last slot.
    void cleanupTestCase() { m_app.stop(); }

    void init() {
        // Runs before every slot. When a slot such as the restriction one left a changed
        // administrator, useAdmin() without a callback is called, so the next slot starts
        // unrestricted.
        if (m_app.users().admin() != m_app.admin())
            m_app.useAdmin();
    }

    void feedFollowsTheGymDocumentNewestFirst() {
        // The demo seed has eight readable posts; polling waits for the first snapshot to arrive.
        QTRY_COMPARE(news().state()->count(), 8);
        const QStringList contents = postContents();
        // The undated post counts as posted now.
        QVERIFY(contents.first().startsWith(u"Reminder: bring your own towel"_s));
        QVERIFY(contents.last().startsWith(u"Welcome to Tavrix Demo Gym!"_s));

        // Another client adds a post nobody can read: the others still show.
        LogCapture log("tavrix.home.NewsFeedController");
        auto gym = m_app.services().plainDocument(gymPath);
        QJsonArray posts = gym->value("news"_L1).toArray();
        // A number where the content should be a string makes this post unreadable. Appended after
        // the eight seeded posts it sits at index 8, hence "news[8]" in the log.
        posts.append(QJsonObject{{u"content"_s, 5}, {u"adminName"_s, u"X"_s}});
        gym->insert(u"news"_s, posts);
        QVERIFY(m_app.services().writeDocument(gymPath, *gym));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(u"Unreadable news post left out: news[8]"_s), 10000);
        QCOMPARE(news().state()->count(), 8);
        // The seed is written back without the bad post, so later slots see the original eight.
        posts.removeLast();
        gym->insert(u"news"_s, posts);
        QVERIFY(m_app.services().writeDocument(gymPath, *gym));
    }

    void postIsPublishedEditedAndDeleted() {
        // An undated post counts as posted now: it stays on top until it is deleted.
        news().onRemovePostEvent(u"news-0004"_s);
        // Waiting until "Reminder" has left the top means a later top post can only be one
        // published in this slot.
        QTRY_VERIFY_WITH_TIMEOUT(!postContents().value(0).startsWith(u"Reminder"_s), 10000);
        QCOMPARE(news().state()->count(), 7);
        LogCapture http("tavrix.network.http");
        // isLoadingChanged fires once when the request starts and once when it ends, hence two
        // signals.
        QSignalSpy loading(news().state(), &NewsFeedState::isLoadingChanged);
        QSignalSpy finished(&news(), &NewsFeedController::postRequestFinished);
        news().onAddNewPostEvent(u"Pool closed on Monday"_s);
        QVERIFY(finished.wait(10000));
        QCOMPARE(loading.size(), 2);
        QVERIFY(!news().state()->isLoading());
        // Only the next gym snapshot brings it, newest first.
        QTRY_COMPARE_WITH_TIMEOUT(postContents().value(0), u"Pool closed on Monday"_s, 10000);
        // Taken from the snapshot, not the request, so it carries the stored id the edit and
        // removal below need.
        const NewsPostEntity post = news().state()->postList().first();
        QCOMPARE(post.adminName, u"Andrei Popescu"_s);
        QVERIFY(post.postId && !post.postId->isEmpty());
        // The request body named the gym the post belongs to.
        QVERIFY(http.contains(u"\"gymName\":\"Tavrix Demo Gym\""_s));

        news().onEditPostEvent(u"Pool open on Monday"_s, *post.postId);
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(postContents().value(0), u"Pool open on Monday"_s, 10000);
        // Editing changes the content but keeps the post's original date.
        QCOMPARE(news().state()->postList().first().date, post.date);

        news().onRemovePostEvent(*post.postId);
        QTRY_VERIFY_WITH_TIMEOUT(!postContents().contains(u"Pool open on Monday"_s), 10000);
        QCOMPARE(news().state()->count(), 7);
        // The capture started after news-0004 was removed, so each method counts once: one
        // publish, one edit and one deletion of the new post.
        QCOMPARE(requestsOf(http, u"[POST]"_s), 1);
        QCOMPARE(requestsOf(http, u"[PATCH]"_s), 1);
        QCOMPARE(requestsOf(http, u"[DELETE]"_s), 1);
    }

    void refusedPostIsToldInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("postId");
        QTest::addColumn<QString>("message");
        // 10,001 characters is one over the 10000 the messages name as the limit.
        const QString tooLong(10'001, u'x');
        QTest::newRow("too long, en") << u"en"_s << false << tooLong << QString()
                                      << u"A post holds at most 10000 characters."_s;
        QTest::newRow("too long, hu") << u"hu"_s << false << tooLong << QString()
                                      << u"Egy bejegyzés legfeljebb 10000 karakterből állhat."_s;
        QTest::newRow("edit too long, ro") << u"ro"_s << true << tooLong << u"news-0001"_s
                                           << u"O postare are cel mult 10000 caractere."_s;
        // A reason the application has no words for is told in the backend's own.
        QTest::newRow("unknown reason, hu")
            << u"hu"_s << true << u"Hello"_s << u"no-such-post"_s << u"No post has this id"_s;
    }
    void refusedPostIsToldInTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, isEdit);
        QFETCH(QString, content);
        QFETCH(QString, postId);
        QFETCH(QString, message);
        // Snapshot taken to prove below that a refused post stored nothing.
        const auto before = m_app.services().plainDocument(gymPath);
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(language).hasValue());
        // The guard switches back to English even when a QVERIFY returns early, so later slots
        // still compare English texts.
        auto english = qScopeGuard(
            [] { (void)injector().get<InterfaceLanguage>().switchTo(u"en"_s).hasValue(); });
        // Created before the request, so the toast shown on failure is captured.
        ShownToasts toasts;
        QSignalSpy failed(&news(), &NewsFeedController::postRequestFailed);
        if (isEdit)
            news().onEditPostEvent(content, postId);
        else
            news().onAddNewPostEvent(content);
        QVERIFY(failed.wait(10000));
        // Exactly one toast, in the interface language or, for the unknown reason, in the
        // backend's own words.
        QTRY_COMPARE(toasts.messages, QStringList{message});
        QCOMPARE(m_app.services().plainDocument(gymPath), before);
    }

    void restrictedAdministratorChangesNoNewsAndNoPlan_data() {
        QTest::addColumn<QString>("newsFlag");
        QTest::addColumn<QString>("plansFlag");
        QTest::newRow("blocked") << u"blockPostNews"_s << u"blockPostDetailsAndSubscriptions"_s;
        QTest::newRow("no entry for the gym") << QString() << QString();
    }
    void restrictedAdministratorChangesNoNewsAndNoPlan() {
        QFETCH(QString, newsFlag);
        QFETCH(QString, plansFlag);
        // init() restored the administrator, so both panes start unrestricted.
        QVERIFY(!news().isAdminRestrictedOnNews());
        QVERIFY(!plans().isEditBlocked());

        // The spy exists before the change, so the restriction signal raised by it is caught.
        QSignalSpy newsRestriction(&news(), &NewsFeedController::isAdminRestrictedOnNewsChanged);
        restrictOwner(newsFlag.isEmpty() ? QStringList() : QStringList{newsFlag});
        QVERIFY(!newsRestriction.isEmpty());
        QVERIFY(news().isAdminRestrictedOnNews());
        // Each flag restricts its own pane only; no entry restricts both.
        QCOMPARE(plans().isEditBlocked(), newsFlag.isEmpty());
        QSignalSpy planRestriction(&plans(), &SubscriptionsController::isEditBlockedChanged);
        // The second call adds the plans flag next to the news flag.
        restrictOwner(newsFlag.isEmpty() ? QStringList() : QStringList{newsFlag, plansFlag});
        QVERIFY(!planRestriction.isEmpty());
        QVERIFY(plans().isEditBlocked());
        QVERIFY(news().isAdminRestrictedOnNews());

        const auto before = m_app.services().plainDocument(gymPath);
        LogCapture http("tavrix.network.http");
        QSignalSpy finished(&news(), &NewsFeedController::postRequestFinished);
        news().onAddNewPostEvent(u"Not allowed"_s);
        // A blocked add is refused inside the controller and still finishes exactly once.
        QTRY_COMPARE(finished.size(), 1);
        news().onRemovePostEvent(u"news-0001"_s);
        plans().onPrepareSubscriptionFormEvent(planIndex(u"Standard"_s));
        plans().onFormTextEditedEvent(Text::Price, u"99"_s);
        // A blocked edit still closes the form, so submitForm returns true while nothing is sent.
        QVERIFY(submitForm());
        QSignalSpy closed(&plans(), &SubscriptionsController::formCloseRequested);
        plans().onTapRemoveSubscriptionEvent();
        QTRY_COMPARE(closed.size(), 1);
        // A blocked removal closes the form without ever entering the removing state.
        QVERIFY(!plans().state()->isRemoving());

        // No request reached the backend's gym path and the document is unchanged, so every
        // blocked action stayed local.
        QCOMPARE(requestsOf(http, u"/gym/v1/tavrix/"_s), 0);
        QCOMPARE(m_app.services().plainDocument(gymPath), before);
    }

    void linksOpenOnlyWebAndMailAddresses() {
        // Collects every URL the application asks the platform to open.
        OpenedUrls opened;
        news().onOpenLinkEvent(u"javascript:alert(1)"_s);
        news().onOpenLinkEvent(u"file:///etc/passwd"_s);
        news().onOpenLinkEvent(u"https://tavrix.example/schedule"_s);
        news().onOpenLinkEvent(u"mailto:desk@tavrix.example"_s);
        // Of the four links only the https and mailto ones are opened, and they are opened in the
        // order given.
        QTRY_COMPARE(opened.urls.size(), 2);
        QCOMPARE(opened.urls.at(0), QUrl(u"https://tavrix.example/schedule"_s));
        QCOMPARE(opened.urls.at(1), QUrl(u"mailto:desk@tavrix.example"_s));
    }

    void planIsAddedWithAPeriodAndARecurringDiscount() {
        // Index -1 opens an empty form for a new plan.
        plans().onPrepareSubscriptionFormEvent(-1);
        QVERIFY(!plans().state()->isEditing());
        // The form takes the demo gym's currency, which is appended to the amounts when the plan
        // is stored.
        QCOMPARE(plans().state()->currency(), u"RON"_s);
        plans().onFormTextEditedEvent(Text::Title, u"Evening"_s);
        plans().onFormTextEditedEvent(Text::Price, u"70"_s);
        plans().onFormBoxToggledEvent(Box::HasPeriod, true);
        // Turning the period on selects the first name, "1 day".
        QCOMPARE(plans().state()->selectedPeriod(), u"1 day"_s);
        // Index 2 is "4 weeks", which is stored as 30 days.
        plans().onSelectPeriodEvent(2);
        QCOMPARE(plans().state()->selectedPeriod(), u"4 weeks"_s);
        plans().onFormBoxToggledEvent(Box::HasClassicRecurringDiscount, true);
        QCOMPARE(plans().state()->selectedRecurringPeriod(), u"1 day"_s);
        // Index 4 is "3 months", stored as 90 days; the same index gives "3 hónap" in Hungarian.
        plans().onSelectRecurringPeriodEvent(4);
        plans().onFormTextEditedEvent(Text::ClassicRecurringDiscount, u"10"_s);
        QVERIFY(submitForm());

        QTRY_VERIFY_WITH_TIMEOUT(planIndex(u"Evening"_s) >= 0, 10000);
        const SubscriptionModel plan = plans().state()->plans().at(planIndex(u"Evening"_s));
        // "70" typed in the form is stored as "70 RON".
        QCOMPARE(plan.price, std::optional(u"70 RON"_s));
        QCOMPARE(plan.days, std::optional<qint64>(30));
        QCOMPARE(plan.classicRecurringPeriod, std::optional(u"3 months"_s));
        QCOMPARE(plan.classicRecurringPeriodDays, std::optional<qint64>(90));
        QCOMPARE(plan.classicRecurringValue, std::optional(u"10 RON"_s));
        // A new plan stores no partner flag at all rather than false.
        QCOMPARE(plan.requirePartner, std::nullopt);
        // The plan code is generated as a UUID.
        QVERIFY(!QUuid::fromString(plan.subscriptionCode.value()).isNull());
        const QModelIndex row =
            plans().state()->subscriptionTypes()->index(planIndex(u"Evening"_s));
        // The label shows the name chosen in the form, "4 weeks", not a text derived from the 30
        // stored days.
        QCOMPARE(row.data(SubscriptionListModel::PeriodLabelRole).toString(), u"4 weeks"_s);
        QCOMPARE(row.data(SubscriptionListModel::DiscountNotesRole).toStringList(),
                 QStringList{u"10 RON applied after 3 months"_s});
    }

    void changingOnlyThePriceSendsIt() {
        const QJsonObject before = storedPlan(u"Standard"_s);
        plans().onPrepareSubscriptionFormEvent(planIndex(u"Standard"_s));
        QVERIFY(plans().state()->isEditing());
        // The form shows the stored amounts as bare numbers, without the currency.
        QCOMPARE(plans().state()->form().price, u"150"_s);
        QCOMPARE(plans().state()->form().classicDiscount, u"15"_s);
        plans().onFormTextEditedEvent(Text::Price, u"120"_s);
        LogCapture http("tavrix.network.http");
        QVERIFY(submitForm());
        // The request carries the new price with the currency appended.
        QVERIFY(http.contains(u"\"price\":\"120 RON\""_s));
        QTRY_COMPARE_WITH_TIMEOUT(storedPlan(u"Standard"_s).value("price"_L1),
                                  QJsonValue(u"120 RON"_s), 10000);
        // Nothing else changed but the flags stored false, which an edit sends as null.
        QJsonObject after = storedPlan(u"Standard"_s);
        for (const QString &flag :
             {u"requirePartner"_s, u"requireChild"_s, u"isSubscriptionOnlyForThisGym"_s,
              u"hasRecurringPayment"_s, u"disableGeneralAccess"_s}) {
            QCOMPARE(before.value(flag), QJsonValue(false));
            QVERIFY(!after.contains(flag));
        }
        // Every other key still stored keeps its earlier value.
        for (const QString &key : before.keys()) {
            if (key != u"price"_s && after.contains(key))
                QCOMPARE(after.value(key), before.value(key));
        }
    }

    void unchangedEditWarnsAndSendsNothing() {
        // Relies on "Evening" from planIsAddedWithAPeriodAndARecurringDiscount.
        QTRY_VERIFY(planIndex(u"Evening"_s) >= 0);
        plans().onPrepareSubscriptionFormEvent(planIndex(u"Evening"_s));
        LogCapture http("tavrix.network.http");
        QSignalSpy warned(&plans(), &SubscriptionsController::unchangedEditWarningRequested);
        QVERIFY(submitForm());
        // Submitting an unchanged form raises the warning exactly once.
        QCOMPARE(warned.size(), 1);
        // No request is made for an edit without changes.
        QCOMPARE(requestsOf(http, u"/gym/v1/tavrix/"_s), 0);
    }

    // The form stays with the error toast: closing it would look as if the edit were saved.
    void editOfAPlanAnotherClientRemovedSendsNothing() {
        plans().onPrepareSubscriptionFormEvent(planIndex(u"Junior"_s));
        plans().onFormTextEditedEvent(Text::Price, u"85"_s);
        // Another client removes the plan after the form was opened on it.
        QVERIFY(removeStoredPlan(u"Junior"_s));
        // Waits until the controller's list has dropped the plan, so the form now refers to a plan
        // that no longer exists.
        QTRY_COMPARE_WITH_TIMEOUT(planIndex(u"Junior"_s), -1, 10000);
        LogCapture http("tavrix.network.http");
        ShownToasts toasts;
        QSignalSpy closed(&plans(), &SubscriptionsController::formCloseRequested);
        QSignalSpy failed(&plans(), &SubscriptionsController::saveFailed);
        plans().onTapAddEditSubscriptionEvent();
        // Nothing is sent: it may have failed at once.
        QVERIFY(!failed.isEmpty() || failed.wait(10000));
        // The form stays open after the failure.
        QCOMPARE(closed.size(), 0);
        QTRY_COMPARE(toasts.messages, QStringList{u"Something went wrong"_s});
        QVERIFY(!plans().state()->isSaving());
        // The typed price is kept, so nothing entered is lost.
        QCOMPARE(plans().state()->form().price, u"85"_s);
        QCOMPARE(requestsOf(http, u"/gym/v1/tavrix/"_s), 0);
        // The plan now at the old place is not touched either.
        QVERIFY(storedPlan(u"Junior"_s).isEmpty());
    }

    void planOfSevenDaysKeepsItsPeriod() {
        plans().onPrepareSubscriptionFormEvent(planIndex(u"Weekly"_s));
        // The plan's 7 days become the last entry of the period list and the selected period.
        QCOMPARE(plans().state()->periodNames().last(), u"7 days"_s);
        QCOMPARE(plans().state()->selectedPeriod(), u"7 days"_s);
        plans().onFormTextEditedEvent(Text::Title, u"Weekly pass"_s);
        QVERIFY(submitForm());
        QTRY_VERIFY_WITH_TIMEOUT(!storedPlan(u"Weekly pass"_s).isEmpty(), 10000);
        // Only the title changed; the stored period stays 7 days.
        QCOMPARE(storedPlan(u"Weekly pass"_s).value("days"_L1), QJsonValue(7));
    }

    void languageChangeWhileTheFormIsOpenStillSubmits() {
        plans().onPrepareSubscriptionFormEvent(-1);
        plans().onFormTextEditedEvent(Text::Title, u"Nyári"_s);
        plans().onFormTextEditedEvent(Text::Price, u"300"_s);
        plans().onFormBoxToggledEvent(Box::HasPeriod, true);
        // Index 4, "3 months", is chosen while the interface is English.
        plans().onSelectPeriodEvent(4);
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(u"hu"_s).hasValue());
        // The selection is renamed in the new language but stays the same period.
        QCOMPARE(plans().state()->selectedPeriod(), u"3 hónap"_s);
        QVERIFY(submitForm());
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(u"en"_s).hasValue());
        QTRY_VERIFY_WITH_TIMEOUT(!storedPlan(u"Nyári"_s).isEmpty(), 10000);
        // The stored plan has 90 days whatever language the period was shown in.
        QCOMPARE(storedPlan(u"Nyári"_s).value("days"_L1), QJsonValue(90));
    }

    void planIsRemoved() {
        // Relies on "Nyári" from languageChangeWhileTheFormIsOpenStillSubmits.
        QTRY_VERIFY_WITH_TIMEOUT(planIndex(u"Nyári"_s) >= 0, 10000);
        plans().onPrepareSubscriptionFormEvent(planIndex(u"Nyári"_s));
        QVERIFY(plans().editedPlan());
        QSignalSpy removing(plans().state(), &SubscriptionsControllerState::isRemovingChanged);
        QSignalSpy closed(&plans(), &SubscriptionsController::formCloseRequested);
        plans().onTapRemoveSubscriptionEvent();
        QVERIFY(closed.wait(10000));
        // The removing flag goes on for the request and off after it.
        QCOMPARE(removing.size(), 2);
        // The stored document no longer has the plan when the form closes; the controller's list
        // follows with a later snapshot.
        QVERIFY(storedPlan(u"Nyári"_s).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(planIndex(u"Nyári"_s), -1, 10000);
    }

    // A refusal reaches the caller as an error with the backend's own reason, which a page may
    // tell; the gym stays as it was.
    void refusalKeepsTheBackendsReason_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reason");
        QTest::newRow("post edited") << u"editPost"_s << u"No post has this id"_s;
        QTest::newRow("post removed") << u"removePost"_s << u"No post has this id"_s;
        QTest::newRow("plan edited") << u"editPlan"_s << u"No plan of the gym has this code"_s;
        QTest::newRow("plan removed") << u"removePlan"_s << u"No plan of the gym has this code"_s;
    }
    void refusalKeepsTheBackendsReason() {
        QFETCH(QString, operation);
        QFETCH(QString, reason);
        const auto before = m_app.services().plainDocument(gymPath);
        auto &posts = injector().get<NewsFeedRepository>();
        auto &plans = injector().get<SubscriptionsRepository>();
        // A code no stored plan has; this request is only sent in the "editPlan" row.
        EditSubscriptionRequestModel edit;
        edit.gymName = demoGym;
        edit.subscriptionCode = u"no-such-plan"_s;
        edit.title = u"Any"_s;
        edit.price = u"10 RON"_s;
        // Only the selected branch of the conditional is evaluated, so each row makes exactly one
        // backend call, and taskResult waits for its result.
        const Result<> refused = taskResult(
            operation == u"editPost"_s     ? posts.editPostFromGym(demoGym, u"Hi"_s, u"no-such"_s)
            : operation == u"removePost"_s ? posts.removePostFromGym(demoGym, u"no-such"_s)
            : operation == u"editPlan"_s   ? plans.editSubscription(edit)
                                         : plans.removeSubscriptionFromGym(demoGym, u"no-such"_s));
        QVERIFY(!refused);
        // A refusal is reported as Denied, with the backend's reason kept unchanged in
        // serviceMessage.
        QCOMPARE(refused.error().kind, AppError::Kind::Denied);
        QCOMPARE(refused.error().serviceMessage, reason);
        QCOMPARE(m_app.services().plainDocument(gymPath), before);
    }

    void serverRefusesAWrongTypeAndTheGymStillReads() {
        const QJsonObject before = storedPlan(u"Morning"_s);
        auto &client = injector().get<TavrixHttpClient>();
        // Sent through the raw client, bypassing the repository, with days as a string "30"
        // instead of a number.
        const auto refused = taskResult(
            client.sendJson("PATCH", u"/gym/v1/tavrix/edit-subscription"_s,
                            {{u"gymName"_s, demoGym},
                             {u"subscriptionCode"_s, before.value("subscriptionCode"_L1)},
                             {u"days"_s, u"30"_s}}));
        QVERIFY(!refused);
        // The server answers 400 and the stored plan is untouched.
        QCOMPARE(refused.error().httpStatus, 400);
        QCOMPARE(storedPlan(u"Morning"_s), before);

        // The gym document is still one every client reads: the next change shows.
        news().onAddNewPostEvent(u"Still reading"_s);
        QTRY_COMPARE_WITH_TIMEOUT(postContents().value(0), u"Still reading"_s, 10000);
        // The plan is still listed after the snapshot that carried the new post.
        QVERIFY(planIndex(u"Morning"_s) >= 0);
    }
};

// Qt Test runs the private slots in their declaration order, which the dependencies between slots
// require.
QTEST_MAIN(TestNewsAndPlanControllers)
#include "tst_news_and_plan_controllers.moc"
