/*
 * Exercises the home page controllers against local services seeded with demo data, under a fixed
 * clock registered before sign-in, so each test decides what "now" is. Most tests use controllers
 * found in the shared registry. restartHome removes the home controller so the next lookup builds
 * a fresh one, and setCurrentGym rewrites the shared administrator so the controllers react as to
 * a gym change. Check-ins are written and deleted directly as service documents under a
 * gym/day/entry path to drive the live streams. A few tests build a controller by hand over a
 * local HTTP server and a separate cache, to get replies the local services do not give. Test
 * slots run in declaration order and share the signed-in state, and init resets the clock and the
 * administrator before each one.
 */
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "cached_members.h"
#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/home/data/home_page_datasource.h"
#include "features/home/data/home_page_repository_impl.h"
#include "features/home/presentation/home_controller.h"
#include "features/logistics/presentation/gym_access_history_controller.h"
#include "features/logistics/presentation/logistics_controller.h"
#include "local_services_fixture.h"
#include "log_capture.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

namespace {

// The seeded demo gym's name, taken from the fixture so the paths and comparisons below match the
// seed.
const QString demoGym = LocalServicesFixture::demoGym();
// A second gym with its own seeded check-ins and, later, its own administrator.
const QString studioNord = u"Tavrix Studio Nord"_s;
/// An instant far from the real one, whose days hold no seeded check-ins.
const QDateTime lateEvening(QDate(2031, 5, 10), QTime(23, 59, 50));

// Maps each entry to its name, or "(none)" when the name is absent, so nameless entries still
// count and can be compared in lists.
QStringList namesOf(const QList<CheckedInModel> &entries) {
    QStringList names;
    for (const CheckedInModel &entry : entries)
        names.append(entry.name.value_or(u"(none)"_s));
    return names;
}

// Builds one access-entry document. time_in is kept as the given string, so it may be unreadable
// like "8:5". A null time_out leaves the entry not checked out. dateUpdated is wrapped in a
// "$timestamp" object holding the instant as UTC ISO text with milliseconds.
QJsonObject checkIn(const QString &name, const QString &timeIn, const QDateTime &updated) {
    return {{u"name"_s, name},
            {u"time_in"_s, timeIn},
            {u"time_out"_s, QJsonValue::Null},
            {u"dateUpdated"_s,
             QJsonObject{{u"$timestamp"_s, updated.toUTC().toString(Qt::ISODateWithMs)}}}};
}

} // namespace

/// The home page's controllers against the local services with the demo seed and a clock the
/// test sets: the live gym and today's check-ins with their count, the restart for another day,
/// gym or administrator, the invitation of members, the restrictions of today's panel and the
/// access history by day.
class TestHomeControllers : public QObject {
    Q_OBJECT

private:
    // Holds the files of the caches built by hand in the tests over the test server.
    TemporaryHome m_home;
    SignedInControllers m_app;
    // Owned by the injector once initTestCase registers it. This raw pointer is kept only to move
    // the time.
    FixedClock *m_clock = nullptr;
    // The administrator as loaded at start. init sets it back when a test has changed it.
    AdminModel m_owner;
    // Each accessor looks the controller up anew, so after a removal the next call gets a newly
    // built one.
    UserController &users() { return controllerRegistry().find<UserController>(); }
    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    const CurrentGym &currentGym() { return injector().get<CurrentGym>(); }
    LogisticsController &logistics() { return controllerRegistry().find<LogisticsController>(); }

    /// The parts of a home controller built by hand over `repository` and its own member cache.
    HomeController::Parts partsWith(HomePageRepository &repository,
                                    MembersCacheStorageDatasource &cache) {
        // Only the repository and the member cache are the test's own. The other parts are the
        // shared registered services and controllers.
        return HomeController::Parts{
            .repository = repository,
            .memberCache = cache,
            .dates = injector().get<TransformDateController>(),
            .toasts = injector().get<Toasts>(),
            .currentGym = currentGym(),
            .users = users(),
            .language = injector().get<InterfaceLanguage>(),
        };
    }
    GymAccessHistoryController &history() {
        return controllerRegistry().find<GymAccessHistoryController>();
    }
    QStringList todayNames() { return namesOf(logistics().state()->todayCheckIns()); }
    static QString dayKey(QDate day) {
        return TransformDateController::getGivenDateTransformed(day);
    }

    /// The shared administrator with another current gym (or none), as a gym change leaves it.
    void setCurrentGym(const std::optional<QString> &gym) {
        AdminModel admin = users().admin();
        admin.current_gym = gym;
        users().setAdmin(admin);
    }

    /// A new home controller for the administrator's current gym, its streams started.
    HomeController &restartHome(const QString &expectedGym) {
        // Removing the controller first makes home() build a new one, which starts its streams for
        // the administrator's current gym.
        controllerRegistry().remove<HomeController>();
        HomeController &controller = home();
        // Waits up to ten seconds for loading to end with the expected gym followed. The outcome
        // is not asserted here, so callers check the state themselves.
        [[maybe_unused]] const bool started = QTest::qWaitFor(
            [&] {
                return !controller.state()->isLoading() && controller.followedGym() == expectedGym;
            },
            10000);
        return controller;
    }

    /// The demo gym's seeded entries present at the test's clock: the four named ones of the
    /// last hour and the nameless one; and, early in the day, also the one from two hours back,
    /// whose time the seed keeps within today (00:00) and which is then still within the window.
    int seededPresent() const {
        // The presence window measured from midnight. With a window of 90 minutes, since is 01:30:
        // a clock at 01:00 gives 6 present entries, and one at 10:00 gives 5.
        const QTime since = QTime(0, 0).addSecs(HomePageDatasource::presentForMinutes * 60);
        return m_clock->now().time() < since ? 6 : 5;
    }

    // Writes one entry under the gym, the day's key and the given id, and returns whether the
    // services accepted it.
    bool writeCheckIn(const QString &gym, QDate day, const QString &id, const QJsonObject &entry) {
        return m_app.services().writeDocument(
            u"gyms/%1/check_in/%2/gym_access_entries/%3"_s.arg(gym, dayKey(day), id), entry);
    }

private Q_SLOTS:
    void initTestCase() {
        // Stops the whole case with the services' own message when they cannot be reached.
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        // "Now" is the test's: the registration keeps a clock registered before it.
        auto clock = std::make_unique<FixedClock>(QDateTime::currentDateTime());
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        m_clock = clock.get();
        injector().registerSingleton<Clock>(std::move(clock));
        QVERIFY(m_app.startSignedIn());
        // English is switched on so that toast titles and messages can be compared as literal
        // text.
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(u"en"_s).hasValue());
        CustomSnackBar::instance().init();
        // Waits for the data loaded after sign-in, so the first test sees the demo administrator
        // and gym.
        QVERIFY(m_app.waitForLoadedData());
        QCOMPARE(users().userId(), LocalServicesFixture::demoAdminUid());
        m_owner = users().admin();
    }

    void cleanupTestCase() { m_app.stop(); }

    void init() {
        // Each test starts at the real current time, since earlier tests move the clock to other
        // days.
        m_clock->set(QDateTime::currentDateTime());
        // Only an administrator that a test changed is set back, so an unchanged one does not
        // trigger the reactions that setting it causes.
        if (users().admin() != m_owner)
            users().setAdmin(m_owner);
    }

    void followsTheGymAndTodaysCheckIns() {
        // Another client's entry whose time cannot be read, from three hours back.
        const QDateTime now = m_clock->now();
        // The path is kept so the guard can delete the same document.
        const QString oddPath =
            u"gyms/%1/check_in/%2/gym_access_entries/odd-clock"_s.arg(demoGym, dayKey(now.date()));
        QVERIFY(writeCheckIn(demoGym, now.date(), u"odd-clock"_s,
                             checkIn(u"Odd Clock"_s, u"8:5"_s, now.addSecs(-3 * 3600))));
        // The guard runs when the function returns, including the early return of a failed
        // comparison, so the odd entry does not leak into later tests.
        const auto removeOdd =
            qScopeGuard([this, &oddPath] { QVERIFY(m_app.services().deleteDocument(oddPath)); });
        QSignalSpy started(&home(), &HomeController::streamsStarted);
        // The odd entry is written before the restart, so the first read of the day already
        // includes it.
        HomeController &controller = restartHome(demoGym);
        QCOMPARE(controller.followedGym(), demoGym);
        QCOMPARE(controller.followedDay(), dayKey(m_clock->today()));
        QVERIFY(controller.hasCheckInSubscription());
        QTRY_COMPARE(currentGym().gym().nameOrEmpty(), demoGym);
        // Present: the seeded ones (not the ones checked out), not the one whose time cannot be
        // read.
        QCOMPARE(controller.state()->activeMembersCount(), seededPresent());
        const QStringList names = todayNames();
        // Nine names: the demo gym's eight seeded entries, checked out or not, plus the odd one.
        QCOMPARE(names.size(), 9);
        QVERIFY(names.contains(u"Odd Clock"_s));
        QCOMPARE(names.first(), u"Laura Georgescu"_s);
        QVERIFY(names.contains(u"(none)"_s));
        // The panel's date text is the pretty form of the clock's date, not of the real one.
        QCOMPARE(controller.state()->todayText(),
                 injector().get<TransformDateController>().prettyDate(m_clock->today()));
    }

    // A check-in written by another client shows up after the controller's next tick, at the head
    // of today's list.
    void checkInOfAnotherClientArrivesWithTheNextTick() {
        HomeController &controller = restartHome(demoGym);
        // A short tick interval makes the next refresh come within the wait.
        controller.setTickInterval(std::chrono::milliseconds(100));
        const QDateTime now = m_clock->now();
        QVERIFY(writeCheckIn(demoGym, now.date(), u"test-new"_s,
                             checkIn(u"Zoe Newcomer"_s, now.toString(u"HH:mm"_s), now)));
        // value(0) gives an empty string while the list is empty, so the wait can poll safely.
        QTRY_COMPARE_WITH_TIMEOUT(todayNames().value(0), u"Zoe Newcomer"_s, 10000);
        QTRY_COMPARE(controller.state()->activeMembersCount(), seededPresent() + 1);
        QVERIFY(m_app.services().deleteDocument(
            u"gyms/%1/check_in/%2/gym_access_entries/test-new"_s.arg(demoGym, dayKey(now.date()))));
        // Deleting the entry brings the count back to the seeded number on a later tick.
        QTRY_COMPARE_WITH_TIMEOUT(controller.state()->activeMembersCount(), seededPresent(), 10000);
    }

    // The clock is set to 23:59:50 on the first day. The late entry is at 23:30 on that day, and
    // the early one's dateUpdated, 80 seconds on, is 00:01:10 on the next.
    void aTickOnANewDayFollowsTheNewDay() {
        m_clock->set(lateEvening);
        const QDate first = lateEvening.date();
        const QDate second = first.addDays(1);
        QVERIFY(writeCheckIn(demoGym, first, u"late"_s,
                             checkIn(u"Night Owl"_s, u"23:30"_s, lateEvening.addSecs(-1200))));
        QVERIFY(writeCheckIn(demoGym, second, u"early"_s,
                             checkIn(u"Early Bird"_s, u"00:01"_s, lateEvening.addSecs(80))));
        HomeController &controller = restartHome(demoGym);
        QCOMPARE(controller.followedDay(), dayKey(first));
        QCOMPARE(todayNames(), QStringList{u"Night Owl"_s});
        // The seed holds nothing on these days, so the one written entry is both the list and the
        // count.
        QCOMPARE(controller.state()->activeMembersCount(), 1);

        QSignalSpy rolledOver(&controller, &HomeController::dayRolledOver);
        QSignalSpy started(&controller, &HomeController::streamsStarted);
        // Moving the clock to 00:02 of the second day and shortening the tick lets the next tick
        // see the new date.
        m_clock->set(QDateTime(second, QTime(0, 2)));
        controller.setTickInterval(std::chrono::milliseconds(50));
        QTRY_COMPARE_WITH_TIMEOUT(rolledOver.size(), 1, 10000);
        // The signal carries the key of the day now followed.
        QCOMPARE(rolledOver.first().first().toString(), dayKey(second));
        QCOMPARE(controller.followedDay(), dayKey(second));
        QTRY_COMPARE(todayNames(), QStringList{u"Early Bird"_s});
        QCOMPARE(controller.state()->activeMembersCount(), 1);
        QCOMPARE(controller.state()->todayText(),
                 injector().get<TransformDateController>().prettyDate(second));
        // Only the check-ins moved on: no new set-up ran.
        QCOMPARE(controller.followedGym(), demoGym);
        QCOMPARE(started.size(), 0);
        // The day's stream is live: a check-in of the new day shows.
        QVERIFY(writeCheckIn(demoGym, second, u"early-2"_s,
                             checkIn(u"Second Bird"_s, u"00:02"_s, lateEvening.addSecs(140))));
        // The newer entry (00:02) comes before the earlier one (00:01).
        QTRY_COMPARE_WITH_TIMEOUT(todayNames(), (QStringList{u"Second Bird"_s, u"Early Bird"_s}),
                                  10000);
    }

    // Two set-ups run back to back: one for the second gym, then one after switching back. The
    // newer is awaited first, and the overtaken one must not emit streamsStarted or change the
    // followed gym.
    void aSetUpOvertakenByANewerOneOpensNothing() {
        HomeController &controller = restartHome(demoGym);
        QSignalSpy started(&controller, &HomeController::streamsStarted);
        setCurrentGym(studioNord);
        QCoro::Task<> overtaken = controller.initStreams();
        setCurrentGym(demoGym);
        QCoro::Task<> newer = controller.initStreams();
        QCoro::waitFor(std::move(newer));
        QCoro::waitFor(std::move(overtaken));
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().toString(), demoGym);
        QCOMPARE(controller.followedGym(), demoGym);
        // The demo gym's eight seeded names, with no entries of the second gym mixed in.
        QCOMPARE(todayNames().size(), 8);
    }

    void aFailedFirstReadCountsAsNoCheckIns() {
        // A current gym the administrator has no entry for: the database refuses every read.
        setCurrentGym(u"Tavrix Elsewhere"_s);
        // restartHome returns once loading has ended with this gym followed, even though every
        // read failed.
        HomeController &controller = restartHome(u"Tavrix Elsewhere"_s);
        QVERIFY(!controller.state()->isLoading());
        QCOMPARE(controller.state()->activeMembersCount(), 0);
        QVERIFY(todayNames().isEmpty());
    }

    // Without a current gym, loading still ends but no check-in stream is opened and no gym is
    // followed.
    void noCurrentGymOpensNothing() {
        setCurrentGym(std::nullopt);
        controllerRegistry().remove<HomeController>();
        HomeController &controller = home();
        QTRY_VERIFY(!controller.state()->isLoading());
        QVERIFY(!controller.hasCheckInSubscription());
        QCOMPARE(controller.followedGym(), QString());
        QCOMPARE(controller.state()->activeMembersCount(), 0);
    }

    void noEntryForTheCurrentGymBlocksTodaysPanel() {
        QSignalSpy changed(&logistics(), &LogisticsController::blockCheckInViewChanged);
        QVERIFY(!logistics().blockCheckInView());
        setCurrentGym(u"Gym Without Entry"_s);
        // At least one change. The signal may fire more than once while the administrator is
        // replaced.
        QVERIFY(changed.size() >= 1);
        QVERIFY(logistics().blockCheckInView());
        // An entry that forbids it blocks it as well.
        AdminModel restricted = m_owner;
        // Dereferences the owner's subscriptions and edits the first entry, so this relies on the
        // owner having at least one.
        QList<QJsonObject> entries = *restricted.gym_subscriptions;
        entries[0].insert(u"blockCheckInView"_s, true);
        restricted.gym_subscriptions = entries;
        users().setAdmin(restricted);
        QVERIFY(logistics().blockCheckInView());
        // Restoring the owner lifts the block again, so the flag follows the current
        // administrator.
        users().setAdmin(m_owner);
        QVERIFY(!logistics().blockCheckInView());
    }

    void signOutEmptiesTheStateAndTheNextSignInStartsAgain() {
        HomeController &controller = restartHome(demoGym);
        // An address typed before sign-out, to show that sign-out clears it.
        controller.onEmailEditedEvent(u"someone@example.com"_s);
        // The QPointer turns null if the controller is deleted. Checking it after the next sign-in
        // shows that the same object carried on.
        QPointer<HomeController> kept(&controller);

        // An empty administrator is how sign-out reaches the controllers.
        users().setAdmin(AdminModel{});
        QCOMPARE(controller.state()->activeMembersCount(), 0);
        QCOMPARE(currentGym().gym(), GymFullModel{});
        QVERIFY(controller.state()->isLoading());
        QCOMPARE(controller.state()->email(), QString());
        QVERIFY(!controller.hasCheckInSubscription());
        QVERIFY(todayNames().isEmpty());

        // The other administrator, of Studio Nord only.
        const auto other = m_app.services().createAdmin(u"nord.admin@example.com"_s, {studioNord});
        QVERIFY(m_app.plugins().signOutIfSignedIn());
        QVERIFY(m_app.plugins().signIn(other.email, other.password));
        AdminModel admin;
        admin.user_ID = other.uid;
        admin.current_gym = studioNord;
        admin.is_approved = true;
        // The new administrator's subscriptions are read from its admin document and converted to
        // a list of objects, as the app would hold them.
        admin.gym_subscriptions = m_app.services()
                                      .plainDocument(u"admins/"_s + other.uid)
                                      ->value("gym_subscriptions"_L1)
                                      .toVariant()
                                      .value<QList<QJsonObject>>();
        QSignalSpy started(&controller, &HomeController::streamsStarted);
        users().setAdmin(admin);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        QVERIFY(kept);
        QCOMPARE(controller.followedGym(), studioNord);
        QTRY_COMPARE(currentGym().gym().nameOrEmpty(), studioNord);
        // The second gym's two seeded names, of which one is present.
        QCOMPARE(todayNames(), (QStringList{u"Bianca Toma"_s, u"Vlad Ene"_s}));
        QCOMPARE(controller.state()->activeMembersCount(), 1);
        // Live for the new gym.
        controller.setTickInterval(std::chrono::milliseconds(100));
        const QDateTime now = m_clock->now();
        QVERIFY(writeCheckIn(studioNord, now.date(), u"test-nord"_s,
                             checkIn(u"Dana Live"_s, now.toString(u"HH:mm"_s), now)));
        // One live entry for the second gym raises the present count from one to two.
        QTRY_COMPARE_WITH_TIMEOUT(controller.state()->activeMembersCount(), 2, 10000);
        QVERIFY(m_app.services().deleteDocument(
            u"gyms/%1/check_in/%2/gym_access_entries/test-nord"_s.arg(studioNord,
                                                                      dayKey(now.date()))));

        QVERIFY(m_app.plugins().signOutIfSignedIn());
        QVERIFY(m_app.plugins().signIn(LocalServicesFixture::demoEmail(),
                                       LocalServicesFixture::demoPassword()));
        // The signed-out state comes first, as a real sign-out does, and then the owner is set so
        // the controller follows the demo gym again.
        users().setAdmin(AdminModel{});
        users().setAdmin(m_owner);
        QTRY_COMPARE_WITH_TIMEOUT(controller.followedGym(), demoGym, 10000);
    }

    void aControllerBuiltWhileSignedOutStartsWithTheNextSignIn() {
        // As at sign-out: the old controller is removed and a view still shown looks the
        // controller up again before anybody signs in.
        users().setAdmin(AdminModel{});
        controllerRegistry().remove<HomeController>();
        HomeController &controller = home();
        // Without a window the ready steps run on the next turn of the event loop: a call queued
        // after the build runs after them.
        QObject turn;
        bool isReadyStepDone = false;
        QMetaObject::invokeMethod(
            &turn, [&isReadyStepDone] { isReadyStepDone = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(isReadyStepDone);
        // With no administrator, the controller stays loading and opens no stream.
        QVERIFY(controller.state()->isLoading());
        QVERIFY(!controller.hasCheckInSubscription());

        QSignalSpy started(&controller, &HomeController::streamsStarted);
        users().setAdmin(m_owner);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 10000);
        QCOMPARE(controller.followedGym(), demoGym);
        QVERIFY(!controller.state()->isLoading());
        // Once the owner signs in, the same controller loads the demo gym's eight names.
        QTRY_COMPARE(todayNames().size(), 8);
    }

    void invitingARegisteredUserCachesThemAndSaysSo() {
        HomeController &controller = restartHome(demoGym);
        QTRY_COMPARE(currentGym().gym().nameOrEmpty(), demoGym);
        // Resetting and re-initialising the snack bar drops toasts left by earlier tests, so the
        // checks below see only this invitation's.
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();
        QSignalSpy adding(controller.state(), &HomeState::isAddingMemberChanged);
        controller.onEmailEditedEvent(u"radu.vasile@example.com"_s);
        QCoro::waitFor(controller.addMemberEvent());

        // Two changes of the flag: raised when the invitation starts and lowered when it ends.
        QCOMPARE(adding.size(), 2);
        QVERIFY(!controller.state()->isAddingMember());
        QCOMPARE(controller.state()->email(), QString());
        QVERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Great"_s);
        QCOMPARE(CustomSnackBar::instance().toast().message, u"User was subscribed to gym"_s);

        const auto cached = cachedMembers(injector().get<MembersCacheStorageDatasource>(), demoGym);
        const auto member = std::find_if(cached.cbegin(), cached.cend(),
                                         [](const auto &m) { return m.id == u"invitee-01"_s; });
        QVERIFY(member != cached.cend());
        QCOMPARE(member->name, std::optional(u"Radu Vasile"_s));
        QCOMPARE(member->email, std::optional(u"radu.vasile@example.com"_s));
        QCOMPARE(member->subscriptionTypeName, std::optional(u"Standard"_s));
        // The cached next payment is one day before the test's clock.
        QCOMPARE(member->nextPayment->toQDateTime(), m_clock->now().addDays(-1));
        // The date of birth is compared as a UTC date, so the machine's time zone does not shift
        // the day.
        QCOMPARE(member->dateOfBirth->toQDateTime().toUTC().date(), QDate(1996, 2, 18));
        const auto user = m_app.services().plainDocument(u"users/invitee-01"_s);
        // The invited user's own document now names the demo gym as current.
        QCOMPARE(user->value("current_gym"_L1).toString(), demoGym);
    }

    // Relies on the previous test having invited the same address. The repeat warns and leaves the
    // address in the field for editing.
    void invitingAMemberAgainWarnsAndKeepsTheAddress() {
        HomeController &controller = home();
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();
        controller.onEmailEditedEvent(u"radu.vasile@example.com"_s);
        QCoro::waitFor(controller.addMemberEvent());
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Warning"_s);
        QCOMPARE(CustomSnackBar::instance().toast().message,
                 u"This user is already a member of this gym"_s);
        QCOMPARE(controller.state()->email(), u"radu.vasile@example.com"_s);
        QVERIFY(!controller.state()->isAddingMember());
    }

    // An address with no account clears the field, and no toast is shown or queued.
    void invitingAnUnknownAddressClearsItWithoutAToast() {
        HomeController &controller = home();
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();
        controller.onEmailEditedEvent(u"nobody@example.com"_s);
        QCoro::waitFor(controller.addMemberEvent());
        QCOMPARE(controller.state()->email(), QString());
        QVERIFY(!CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().queuedCount(), 0);
        QVERIFY(!controller.state()->isAddingMember());
    }

    // Replies the local services never give, from a test server; and a cache that cannot be
    // written, in a folder that is a file: its warning shows first, the success waits behind it.
    void oddRepliesAndAFailingCacheNeverLeaveTheFlagSet_data() {
        // Per row: the server's JSON reply, the expected toast title (empty for none), how many
        // toasts should wait in the queue, and the field's text afterwards.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("emailAfter");
        QTest::newRow("success without data")
            << QByteArray(R"({"success": true})") << QString() << 0 << QString();
        QTest::newRow("new member, cache not written")
            << QByteArray(R"({"success": true, "data": {"gymName": "G", "addedGymCodes": [1],
                "alreadyRegistered": false, "notificationSent": false, "userId": "u-9",
                "userName": null, "dateOfBirth": null}})")
            << u"Warning"_s << 1 << QString();
    }
    // Builds the whole chain by hand: an HTTP client to the test server, a datasource and
    // repository over it, and a cache whose store cannot be created.
    void oddRepliesAndAFailingCacheNeverLeaveTheFlagSet() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(int, waiting);
        QFETCH(QString, emailAfter);
        TinyHttpServer server;
        server.setReply(200, reply);
        TavrixHttpClient client(server.url(), {});
        HomePageDatasource datasource(nullptr, &client, *m_clock,
                                      injector().get<TransformDateController>());
        HomePageRepositoryImpl repository(datasource);
        // A file named "not-a-folder" stands where the store's folder would be, so the store below
        // cannot be created.
        QFile blocker(m_home.filePath(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LocalBoxStore store(m_home.filePath(u"not-a-folder/store.sqlite"_s));
        MembersCacheStorageDatasource cache(store, *m_clock, injector().get<Toasts>());
        HomeController controller(partsWith(repository, cache), std::make_unique<HomeState>());
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();

        controller.onEmailEditedEvent(u"ana@example.com"_s);
        QCoro::waitFor(controller.addMemberEvent());
        QVERIFY(!controller.state()->isAddingMember());
        QCOMPARE(controller.state()->email(), emailAfter);
        QCOMPARE(CustomSnackBar::instance().hasToast(), !toast.isEmpty());
        if (!toast.isEmpty())
            QCOMPARE(CustomSnackBar::instance().toast().title, toast);
        QCOMPARE(CustomSnackBar::instance().queuedCount(), waiting);
        // Exactly one request reached the server, whatever the reply.
        QCOMPARE(server.requests().size(), 1);
    }

    // The field's check lets blanks around an address pass; the backend is sent the address
    // alone, and the member cache keeps it so.
    void anAddressWithBlanksAroundItIsSentAndCachedTrimmed() {
        TinyHttpServer server;
        server.setReply(200, QByteArray(R"({"success": true, "data": {"gymName": "G",
            "addedGymCodes": [1], "alreadyRegistered": false, "notificationSent": true,
            "userId": "u-blank", "userName": "Blank Around", "dateOfBirth": null}})"));
        TavrixHttpClient client(server.url(), {});
        HomePageDatasource datasource(nullptr, &client, *m_clock,
                                      injector().get<TransformDateController>());
        HomePageRepositoryImpl repository(datasource);
        LocalBoxStore store(m_home.filePath(u"trimmed/store.sqlite"_s));
        MembersCacheStorageDatasource cache(store, *m_clock, injector().get<Toasts>());
        HomeController controller(partsWith(repository, cache), std::make_unique<HomeState>());
        CustomSnackBar::instance().reset();
        CustomSnackBar::instance().init();

        // A space and a tab before the address and two spaces after it.
        controller.onEmailEditedEvent(u" \t blank.around@example.com  "_s);
        QCoro::waitFor(controller.addMemberEvent());
        QCOMPARE(server.requests().size(), 1);
        // The request body is parsed as JSON to read the address exactly as sent.
        const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
        QCOMPARE(sent.value("email"_L1).toString(), u"blank.around@example.com"_s);
        // Read back from the test's own cache under the current gym's name.
        const auto cached = cachedMembers(cache, currentGym().name());
        const auto member = std::find_if(cached.cbegin(), cached.cend(),
                                         [](const auto &m) { return m.id == u"u-blank"_s; });
        QVERIFY(member != cached.cend());
        QCOMPARE(member->email, std::optional(u"blank.around@example.com"_s));
        // The field is cleared after the successful invitation.
        QCOMPARE(controller.state()->email(), QString());
    }

    // Yesterday's seeded entries, in the order their check-ins happened, with the nameless one
    // shown as "(none)".
    void aChosenDayIsReadInCheckInOrder() {
        auto &controller = history();
        const QDate yesterday = m_clock->today().addDays(-1);
        QCoro::waitFor(controller.onSelectDay(yesterday));
        const auto *state = controller.state();
        QCOMPARE(state->selectedDayKey(), dayKey(yesterday));
        QCOMPARE(state->dateText(),
                 injector().get<TransformDateController>().prettyDate(yesterday));
        QVERIFY(!state->isLoading());
        const QStringList day{u"MARIA IONESCU"_s,  u"alexandru pop"_s, u"Kovács  Anna"_s,
                              u"Ana Maria Popa"_s, u"(none)"_s,        u"Laura Georgescu"_s};
        QCOMPARE(namesOf(state->dayCheckIns()), day);
        // With no search text, the shown list equals the whole day.
        QCOMPARE(namesOf(state->shownCheckIns()), day);
        QVERIFY(state->hasDayCheckIns());
    }

    // Relies on yesterday still being selected from the previous test. Matching ignores letter
    // case, finds text anywhere in the name, and keeps accents. Two spaces match only the name
    // that holds a double space, and an empty text shows the whole day again.
    void searchIsByNameWithoutLetterCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("lower finds capitals")
            << u"maria"_s << QStringList{u"MARIA IONESCU"_s, u"Ana Maria Popa"_s};
        QTest::newRow("capitals find lower") << u"ALEX"_s << QStringList{u"alexandru pop"_s};
        QTest::newRow("anywhere in the name")
            << u"scu"_s << QStringList{u"MARIA IONESCU"_s, u"Laura Georgescu"_s};
        QTest::newRow("accents count") << u"kovács"_s << QStringList{u"Kovács  Anna"_s};
        QTest::newRow("a blank is not trimmed") << u"  "_s << QStringList{u"Kovács  Anna"_s};
        QTest::newRow("nothing matches") << u"zzz"_s << QStringList{};
        QTest::newRow("cleared shows the day")
            << QString()
            << QStringList{u"MARIA IONESCU"_s,  u"alexandru pop"_s, u"Kovács  Anna"_s,
                           u"Ana Maria Popa"_s, u"(none)"_s,        u"Laura Georgescu"_s};
    }
    void searchIsByNameWithoutLetterCase() {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        history().searchMember(text);
        // The search text is kept as typed, without trimming.
        QCOMPARE(history().state()->searchText(), text);
        QCOMPARE(namesOf(history().state()->shownCheckIns()), shown);
    }

    // A search set before a day is read filters that day once it arrives: three entries are read,
    // and only one matches.
    void theSearchIsAppliedToTheNextDayRead() {
        history().searchMember(u"maria"_s);
        QCoro::waitFor(history().onSelectDay(m_clock->today().addDays(-3)));
        QCOMPARE(namesOf(history().state()->dayCheckIns()).size(), 3);
        QCOMPARE(namesOf(history().state()->shownCheckIns()), QStringList{u"maria ionescu"_s});
        // Cleared so later tests read days without a filter.
        history().searchMember(QString());
    }

    // The older read is started first and awaited first, but the state ends with the newer day's
    // key and entries.
    void aDayChosenWhileAnotherLoadsWins() {
        const QDate first = m_clock->today().addDays(-1);
        const QDate second = m_clock->today().addDays(-3);
        QCoro::Task<> older = history().onSelectDay(first);
        // The loading flag is raised as soon as a read starts, before it is awaited.
        QVERIFY(history().state()->isLoading());
        QCoro::Task<> newer = history().onSelectDay(second);
        QCoro::waitFor(std::move(older));
        QCoro::waitFor(std::move(newer));
        QCOMPARE(history().state()->selectedDayKey(), dayKey(second));
        QCOMPARE(namesOf(history().state()->dayCheckIns()),
                 (QStringList{u"john MILLER"_s, u"Szabó Péter"_s, u"maria ionescu"_s}));
        QVERIFY(!history().state()->isLoading());
    }

    void aDayWithoutCheckInsAndDaysOutsideTheCalendar() {
        // The seed has no entries two days back, so the day is selected but empty.
        QCoro::waitFor(history().onSelectDay(m_clock->today().addDays(-2)));
        QCOMPARE(history().state()->selectedDayKey(), dayKey(m_clock->today().addDays(-2)));
        QVERIFY(!history().state()->hasDayCheckIns());
        QVERIFY(history().state()->shownCheckIns().isEmpty());
        // Tomorrow and a day before 2010 are not offered: nothing changes.
        for (const QDate day : {m_clock->today().addDays(1), QDate(2009, 12, 31), QDate()}) {
            QCoro::waitFor(history().onSelectDay(day));
            QCOMPARE(history().state()->selectedDayKey(), dayKey(m_clock->today().addDays(-2)));
        }
        // The calendar runs from the start of 2010-01-01 to the start of the clock's today.
        QCOMPARE(history().firstSelectableDay(), QDate(2010, 1, 1).startOfDay());
        QCOMPARE(history().lastSelectableDay(), m_clock->today().startOfDay());
    }

    void aChangeOfGymForgetsTheDay() {
        QCoro::waitFor(history().onSelectDay(m_clock->today().addDays(-1)));
        history().searchMember(u"maria"_s);
        QVERIFY(history().state()->hasDayCheckIns());
        // A read started before the gym changes and finished after it: its results must not
        // reappear.
        QCoro::Task<> loading = history().onSelectDay(m_clock->today().addDays(-3));
        setCurrentGym(studioNord);
        QCoro::waitFor(std::move(loading));
        const auto *state = history().state();
        // The gym change cleared the selection, the date text and the search, and ended loading.
        QCOMPARE(state->selectedDayKey(), QString());
        QCOMPARE(state->dateText(), QString());
        QCOMPARE(state->searchText(), QString());
        QVERIFY(!state->hasDayCheckIns());
        QVERIFY(state->shownCheckIns().isEmpty());
        QVERIFY(!state->isLoading());
        // The next day read is the new gym's. Its order is not at stake here: in the first hours
        // after midnight the seed's times of both entries fall back to 00:00 and tie.
        QCoro::waitFor(history().onSelectDay(m_clock->today()));
        QStringList names = namesOf(state->dayCheckIns());
        // Sorted because the order of the two entries can tie, as noted above.
        names.sort();
        QCOMPARE(names, (QStringList{u"Bianca Toma"_s, u"Vlad Ene"_s}));
    }

    // A gym the administrator has no entry for cannot be read: the day is selected, shown empty,
    // and loading ends.
    void aDayThatCannotBeReadIsEmpty() {
        setCurrentGym(u"Tavrix Elsewhere"_s);
        QCoro::waitFor(history().onSelectDay(m_clock->today().addDays(-1)));
        QCOMPARE(history().state()->selectedDayKey(), dayKey(m_clock->today().addDays(-1)));
        QVERIFY(!history().state()->hasDayCheckIns());
        QVERIFY(!history().state()->isLoading());
    }
};

QTEST_MAIN(TestHomeControllers)
#include "tst_home_controllers.moc"
