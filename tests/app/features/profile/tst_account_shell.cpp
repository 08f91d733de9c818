/*
 * Drives the account controllers through one shared app that starts signed out, so each slot
 * inherits the session, routes and controllers left by the ones before it, and QTest's declaration
 * order matters. signIn sends the sign-in event, waits for loading to end and judges success only
 * by the route reached. openDashboard then waits until both the home controller and the injected
 * CurrentGym name the expected gym. Slots that create a ProfileController remove it afterwards so
 * the next one builds it afresh, and the final sign-out checks that the registry has dropped the
 * session's controllers.
 */
#include <QCoro/QCoroTask>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/authentication_guard_controller.h"
#include "core/router/tavrix_navigator.h"
#include "features/authentication/presentation/authentication_controller.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/logistics/presentation/logistics_controller.h"
#include "features/profile/presentation/profile_controller.h"
#include "local_services_fixture.h"
#include "localization/app_localizations.h"
#include "signed_in_controllers.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// Second gym of the change-of-gym slot, compared after the switch against the administrator
// document, the user controller, the home controller and CurrentGym.
const QString studioNord = u"Tavrix Studio Nord"_s;

} // namespace

/// The account shell's controllers end to end against the local services: sign-in, the live
/// gym, the change of gym and language, and the sign-out that ends the whole session.
class TestAccountShell : public QObject {
    Q_OBJECT

private:
    // Declared before m_app, so by member order it is constructed before the app and destroyed
    // after it.
    TemporaryHome m_home;
    SignedInControllers m_app;

    // Looked up on every call rather than cached: sign-out removes this controller from the
    // registry, so a stored reference would dangle.
    AuthenticationController &auth() {
        return controllerRegistry().find<AuthenticationController>();
    }
    UserController &users() { return controllerRegistry().find<UserController>(); }
    QString route() { return TavrixNavigator::instance().currentRoute(); }

    // False either when loading has not ended within 10 s or when the route is not the dashboard;
    // the failing-sign-in slots rely on the second case and then check the route and toast
    // themselves.
    bool signIn(const QString &email, const QString &password) {
        auth().onSignInEvent(email, password);
        if (!QTest::qWaitFor([this] { return !auth().state()->isLoading(); }, 10000))
            return false;
        return route() == u"/dashboard"_s;
    }

    /// Builds the dashboard as its view would and waits for the home streams.
    bool openDashboard(const QString &expectedGym) {
        (void)controllerRegistry().find<DashboardController>();
        // Two waits in sequence, each with its own 10 s; the second one is skipped if the home
        // controller never follows the gym.
        auto &home = controllerRegistry().find<HomeController>();
        return QTest::qWaitFor([&] { return home.followedGym() == expectedGym; }, 10000) &&
               QTest::qWaitFor(
                   [&] { return injector().get<CurrentGym>().gym().nameOrEmpty() == expectedGym; },
                   10000);
    }

private Q_SLOTS:
    void initTestCase() {
        // Stops the whole run with the services' own error text when the local services are not
        // usable.
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        // Starting signed out lets the first sign-in slots exercise the authentication screen.
        QVERIFY(m_app.startSignedOut());
    }

    void cleanupTestCase() { m_app.stop(); }

    // The gym list as the profile shows it, from the administrator alone: the selected gym
    // first, marked, then the others in their order.
    void gymListIsOrderedAndMarked_data() {
        QTest::addColumn<QStringList>("gyms");
        QTest::addColumn<QString>("currentGym");
        QTest::addColumn<QStringList>("shown");
        // Number of shown entries other than the marked one, e.g. 2 for the three-gym row.
        QTest::addColumn<int>("otherGymCount");

        QTest::newRow("no gyms") << QStringList{} << u"A"_s << QStringList{} << 0;
        QTest::newRow("one gym") << QStringList{u"A"_s} << u"A"_s << QStringList{u"A*"_s} << 0;
        QTest::newRow("current is the second") << QStringList{u"A"_s, u"B"_s, u"C"_s} << u"B"_s
                                               << QStringList{u"B*"_s, u"A"_s, u"C"_s} << 2;
        // A current gym that matches no entry marks the first entry, keeping the list's order.
        QTest::newRow("current names none")
            << QStringList{u"A"_s, u"B"_s} << u"X"_s << QStringList{u"A*"_s, u"B"_s} << 1;
        // An entry without a name still shows, as an empty name, after the marked one.
        QTest::newRow("entry without a name")
            << QStringList{QString(), u"B"_s} << u"B"_s << QStringList{u"B*"_s, QString()} << 1;
    }

    void gymListIsOrderedAndMarked() {
        QFETCH(QStringList, gyms);
        QFETCH(QString, currentGym);
        QFETCH(QStringList, shown);
        QFETCH(int, otherGymCount);

        AdminModel admin;
        admin.current_gym = currentGym;
        QList<QJsonObject> entries;
        for (const QString &gym : gyms) {
            QJsonObject entry{{u"gymImagePath"_s, QString(u"https://img/"_s + gym)}};
            // The key is left out rather than set empty, so the controller meets a truly missing
            // name.
            if (!gym.isEmpty())
                entry.insert(u"name"_s, gym);
            entries.append(entry);
        }
        admin.gym_subscriptions = entries;
        // Set straight on the user controller, so no sign-in or service call is involved.
        users().setAdmin(admin);
        auto &profile = controllerRegistry().find<ProfileController>();
        profile.loadGymsEvent();
        QStringList actual;
        for (const GymPickerEntry &entry : profile.state()->gymEntries()) {
            // Appending "*" lets one list comparison check both order and marking.
            actual.append(entry.name + (entry.isSelected ? u"*"_s : QString()));
            QCOMPARE(entry.gymImagePath, u"https://img/"_s + entry.name);
        }
        QCOMPARE(actual, shown);
        QCOMPARE(profile.state()->otherGymCount(), otherGymCount);
        // Removing it both proves one existed and gives the next row a fresh controller.
        QVERIFY(controllerRegistry().remove<ProfileController>());
        // Resets the administrator so later slots do not see the table's gyms.
        users().setAdmin(AdminModel{});
    }

    void languagesAreOfferedInTheirOrder() {
        auto &profile = controllerRegistry().find<ProfileController>();
        QStringList codes;
        QStringList labels;
        for (const LanguageOption &option : profile.languages()) {
            codes.append(option.code);
            labels.append(option.label);
        }
        QCOMPARE(codes, (QStringList{u"en"_s, u"ro"_s, u"hu"_s}));
        QCOMPARE(labels, (QStringList{u"English"_s, u"Romanian"_s, u"Hungarian"_s}));
        // The labels offered to the view are the same list, in the same order.
        QCOMPARE(labels, profile.languageLabels());
        QVERIFY(controllerRegistry().remove<ProfileController>());
    }

    void wrongPasswordShowsTheToastAndStays() {
        QSignalSpy toasts(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged);
        QVERIFY(!signIn(LocalServicesFixture::demoEmail(), u"not-the-password"_s));
        // Retried because the toast is raised after the sign-in reply arrives.
        QTRY_VERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Something went wrong"_s);
        QCOMPARE(CustomSnackBar::instance().toast().message, u"Wrong password"_s);
        QCOMPARE(route(), u"/authentication"_s);
        QVERIFY(!m_app.plugins().auth().currentUser().has_value());
    }

    // A sign-in the services throttle says nothing of the password: the toast asks to try again
    // in a moment instead. Five wrong passwords lock the account for a while.
    void throttledSignInAsksToTryAgain() {
        const auto user = m_app.services().createUser(u"throttled@example.com"_s, u"right-pw"_s);
        // Five wrong passwords sent directly to the identity endpoint, bypassing the app; each is
        // still reported as a wrong password, and together they trigger the lockout.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(
                m_app.services()
                    .request("POST", m_app.services().identityToolkitUrl(u"signInWithPassword"_s),
                             QJsonObject{{u"email"_s, user.email}, {u"password"_s, u"guess"_s}})
                    .errorMessage(),
                u"INVALID_PASSWORD"_s);
        }
        // The correct password now fails too, because the account is throttled.
        QVERIFY(!signIn(user.email, user.password));
        // After the toast of an earlier test, if one is still shown.
        QTRY_COMPARE(CustomSnackBar::instance().toast().message,
                     u"Something went wrong. Try again in a moment"_s);
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Something went wrong"_s);
        QCOMPARE(route(), u"/authentication"_s);
        QVERIFY(!m_app.plugins().auth().currentUser().has_value());
    }

    void accountWithoutAdministratorIsSignedOutAgain() {
        m_app.services().createUser(u"member@example.com"_s, u"member-pw"_s);
        // The account signs in with the services but has no administrator, so the app does not
        // reach the dashboard.
        QVERIFY(!signIn(u"member@example.com"_s, u"member-pw"_s));
        QCOMPARE(route(), u"/authentication"_s);
        // Nobody stays signed in behind the sign-in screen.
        QTRY_VERIFY(!m_app.plugins().auth().currentUser().has_value());
    }

    void pendingAdministratorIsNotApproved() {
        // A pending administrator still reaches the dashboard; only the approval flag tells it
        // apart.
        QVERIFY(signIn(u"pending@tavrix.local"_s, LocalServicesFixture::demoPassword()));
        QCOMPARE(users().userId(), LocalServicesFixture::demoPendingAdminUid());
        QVERIFY(!users().isApproved());
        // signOut is a coroutine; waitFor runs the event loop until it completes.
        QCoro::waitFor(controllerRegistry().find<ProfileController>().signOut());
        QCOMPARE(route(), u"/authentication"_s);
    }

    void demoSignInFollowsTheGym() {
        QVERIFY(signIn(LocalServicesFixture::demoEmail(), LocalServicesFixture::demoPassword()));
        QVERIFY(users().isApproved());
        QVERIFY(openDashboard(LocalServicesFixture::demoGym()));
        auto &home = controllerRegistry().find<HomeController>();
        QVERIFY(!home.state()->isLoading());
        // Retried because the logistics count arrives from its stream after the dashboard opens.
        QTRY_COMPARE(controllerRegistry().find<LogisticsController>().state()->count(), 8);
    }

    void pageSwitchesLastChoiceWins() {
        auto &dashboard = controllerRegistry().find<DashboardController>();
        // Two quick switches: the later one decides the page shown.
        dashboard.onChangePageViewEvent(1);
        dashboard.onChangePageViewEvent(2);
        QTRY_COMPARE(dashboard.state()->pageIndex(), 2);
        // Each visited page is listed once, in order, so switching to page 2 again adds nothing.
        QCOMPARE(dashboard.state()->pages(), (QList<int>{0, 1, 2}));
        dashboard.onChangePageViewEvent(2);
        QTRY_COMPARE(dashboard.state()->pageIndex(), 2);
        QCOMPARE(dashboard.state()->pages(), (QList<int>{0, 1, 2}));
    }

    void changingTheGymRestartsTheStreams() {
        auto &profile = controllerRegistry().find<ProfileController>();
        auto &home = controllerRegistry().find<HomeController>();
        home.onChangeDetailsSelectionEvent(2);
        profile.loadGymsEvent();
        QCOMPARE(profile.state()->selectedGym().value(u"name"_s).toString(),
                 LocalServicesFixture::demoGym());
        // Counts stream restarts; each real gym change should cause exactly one.
        QSignalSpy restarted(&home, &HomeController::streamsStarted);
        QCoro::waitFor(profile.changeGymEvent(studioNord));
        QCOMPARE(restarted.size(), 1);
        // The new gym is written to the administrator's stored document.
        QCOMPARE(m_app.services().plainDocument(u"admins/demo-owner"_s)->value(u"current_gym"_s),
                 QJsonValue(studioNord));
        QCOMPARE(users().currentGym(), studioNord);
        QCOMPARE(home.followedGym(), studioNord);
        // Retried because CurrentGym and the dashboard page update after the restart.
        QTRY_COMPARE(injector().get<CurrentGym>().gym().nameOrEmpty(), studioNord);
        QTRY_COMPARE(controllerRegistry().find<DashboardController>().state()->pageIndex(), 0);
        QCOMPARE(home.state()->selectedDetails(), 0);
        QCOMPARE(profile.state()->selectedGym().value(u"name"_s).toString(), studioNord);
        QVERIFY(!profile.state()->isChangingGym());
        // The gym already current changes nothing.
        QCoro::waitFor(profile.changeGymEvent(studioNord));
        QCOMPARE(restarted.size(), 1);
    }

    void changingTheLanguageIsKept() {
        auto &profile = controllerRegistry().find<ProfileController>();
        // Snapshot used to show that a language change leaves the administrator document
        // untouched.
        const auto before = m_app.services().plainDocument(u"admins/demo-owner"_s);
        QCoro::waitFor(profile.changeLanguageEvent(u"ro"_s));
        QCOMPARE(injector().get<InterfaceLanguage>().code(), u"ro"_s);
        QCOMPARE(injector().get<AppLocalizations>().languageCode(), u"ro"_s);
        QCOMPARE(injector().get<AppLocalPreferences>().getLocaleCode().value(), u"ro"_s);
        QCOMPARE(profile.state()->selectedLanguageCode(), u"ro"_s);
        QCOMPARE(profile.selectedLanguageLabel(),
                 injector().get<AppLocalizations>().languageRomanianText());
        // Only the in-memory administrator carries the new locale.
        QCOMPARE(users().admin().localeCode, std::optional(u"ro"_s));
        // The administrator's document is not written.
        QCOMPARE(m_app.services().plainDocument(u"admins/demo-owner"_s), before);
        // A stored preference in a fresh store: the next start reads it.
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s);
        // A new QSettings object reads the same file, so the value has been written and not just
        // cached.
        QCOMPARE(stored.value(QString(AppLocalPreferences::localeCodeKey)).toString(), u"ro"_s);
        // Back to English so the language does not carry into the next slot.
        QCoro::waitFor(profile.changeLanguageEvent(u"en"_s));
        QCOMPARE(injector().get<InterfaceLanguage>().code(), u"en"_s);
    }

    void signOutEndsTheSession() {
        QPointer<HomeController> home(&controllerRegistry().find<HomeController>());
        QCoro::waitFor(controllerRegistry().find<ProfileController>().signOut());
        QCOMPARE(route(), u"/authentication"_s);
        // The navigation stack is rebuilt from the root, leaving no dashboard page behind.
        QCOMPARE(TavrixNavigator::instance().stack(), (QStringList{u"/"_s, u"/authentication"_s}));
        QVERIFY(!m_app.plugins().auth().currentUser().has_value());
        // Every session controller has been removed, so the next sign-in builds fresh ones.
        QVERIFY(!controllerRegistry().isCreated<HomeController>());
        QVERIFY(!controllerRegistry().isCreated<DashboardController>());
        QVERIFY(!controllerRegistry().isCreated<ProfileController>());
        QVERIFY(!controllerRegistry().isCreated<AuthenticationController>());
        // The user controller's administrator is cleared to an empty model.
        QCOMPARE(users().admin(), AdminModel{});

        // Another administrator signs in: nothing of the first one shows.
        m_app.services().createAdmin(u"other@example.com"_s, {u"Gym B"_s});
        // The second administrator's gym gets its own document under gyms/, named like its
        // subscription entry.
        m_app.services().writeDocument(u"gyms/Gym B"_s, {{u"name"_s, u"Gym B"_s}});
        QVERIFY(signIn(u"other@example.com"_s, u"secret-pw"_s));
        QVERIFY(openDashboard(u"Gym B"_s));
        // No logistics, a page index of 0 and only page 0 visited show that nothing of the first
        // administrator's session remains.
        QCOMPARE(controllerRegistry().find<LogisticsController>().state()->count(), 0);
        QCOMPARE(controllerRegistry().find<DashboardController>().state()->pageIndex(), 0);
        QCOMPARE(controllerRegistry().find<DashboardController>().state()->pages(), QList<int>{0});
    }
};

// The moc include below is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestAccountShell)
#include "tst_account_shell.moc"
