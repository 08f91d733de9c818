/*
 * Tests the lookups that every feature shares. It finds the current gym's restriction entry in the
 * signed-in administrator, reads administrator and member documents through GetUserDataSource,
 * picks a gym's entry from a list, and opens web addresses through WebLauncher. One local services
 * fixture and one plug-in fixture are created in initTestCase and shared by all tests. Each test
 * gets a fresh UserController, English texts and a reset snack bar, and cleanup signs out and
 * clears the registries. Read results come back as tasks that taskResult waits on; failures are
 * checked by error kind, expected critical log lines and toasts.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/common_datasources/gym_subscription_data_source.h"
#include "core/common_datasources/web_launcher.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_localizations_lookup.h"
#include "local_services_fixture.h"
#include "localization/app_localizations.h"
#include "localization/app_localizations_sets.h"
#include "opened_urls.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// Builds one gym entry as stored in an administrator's gym_subscriptions. All nine block flags are
// always written, true only for the names listed in blocked, so the entry is complete unless a row
// writes its own object. For example, entry("Gym B", {"blockSales"}, 2) has code 2 with only
// blockSales true.
QJsonObject entry(const QString &name, const QStringList &blocked = {}, qint64 code = 1) {
    QJsonObject json{{u"code"_s, code}, {u"gymImagePath"_s, u""_s}, {u"name"_s, name}};
    for (const char *flag : {"blockAccessMembersList", "blockAddMember", "blockCheckInView",
                             "blockPostDetailsAndSubscriptions", "blockPostNews", "blockSales",
                             "blockSendEmail", "blockSessionAdjustment", "blockStatistics"}) {
        const QString key = QString::fromLatin1(flag);
        json.insert(key, blocked.contains(key));
    }
    return json;
}

// Sets only user_ID, current_gym and gym_subscriptions; every other field keeps its default.
AdminModel adminOf(const std::optional<QString> &currentGym,
                   const std::optional<QList<QJsonObject>> &entries) {
    AdminModel admin;
    admin.user_ID = u"uid-1"_s;
    admin.current_gym = currentGym;
    admin.gym_subscriptions = entries;
    return admin;
}

// True only when all nine flags are set, which is the model the controller applies when no entry
// can be read.
bool isFullyRestricted(const GymAdminEntryModel &model) {
    return model.blockAccessMembersList && model.blockAddMember && model.blockCheckInView &&
           model.blockPostDetailsAndSubscriptions && model.blockPostNews && model.blockSales &&
           model.blockSendEmail && model.blockSessionAdjustment && model.blockStatistics;
}

} // namespace

/// The small lookups every feature shares: the restrictions of the current gym, the choice of a
/// gym's entry, members' documents read from the local services, and web addresses opened
/// through the URL-launching plug-in.
class TestSharedLookups : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<PluginsFixture> m_plugins;
    OpenedUrls m_opened;
    // Numbers the accounts created across rows so that each email is new to the shared services.
    int m_accounts = 0;
    // Speaks the language the fixture installs in the shared registry.
    const Toasts m_toasts{injector(), CustomSnackBar::instance()};

    // The UserController that init puts into the registry; it is valid only between init and
    // cleanup.
    UserController &users() { return controllerRegistry().find<UserController>(); }

private Q_SLOTS:
    void initTestCase() {
        // The application writes its log only in development builds unless the logging rules
        // turn it on; the checks below that an event is logged hold for release builds too.
        QLoggingCategory::setFilterRules(u"tavrix.*=true"_s);
        // The services and plug-ins live for the whole run. isValid and isInitialized must hold
        // before any test uses them, and the plug-ins are built on the services.
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_plugins = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_plugins->isInitialized());
    }

    // A fresh UserController per test, so an administrator set by one test is not seen by the
    // next. The record of opened addresses is cleared for the same reason.
    void init() {
        controllerRegistry().put(std::make_unique<UserController>());
        auto english = lookupAppLocalizations(u"en"_s);
        QVERIFY(english.hasValue());
        injector().registerSingleton<AppLocalizations>(std::move(english).value());
        CustomSnackBar::instance().init();
        m_opened.urls.clear();
    }

    // Signing out after each test keeps the next test from reading documents as the previous user.
    // The shared snack bar is reset so no toast carries over.
    void cleanup() {
        QVERIFY(m_plugins->signOutIfSignedIn());
        CustomSnackBar::instance().reset();
        resetRegistries();
    }

    void cleanupTestCase() {
        // The plug-ins go before the services they were built on.
        m_plugins.reset();
        m_services.reset();
    }

    // Restrictions ----------------------------------------------------------------------------

    void restrictionsOfTheCurrentGym_data() {
        // errorKind is zero on rows where the lookup succeeds. blocksSales is what
        // currentRestrictions reports in either case.
        QTest::addColumn<AdminModel>("admin");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("blocksSales");
        QTest::addColumn<int>("errorKind");

        // The entry whose name equals current_gym is chosen, and the first match wins. In the
        // second row the sales-blocking entry with code 1 is taken over code 2. Without a match, a
        // current gym or any entries, the error is NotFound; a matching entry that lacks a flag is
        // BadData. Failed rows expect blocksSales true because the fallback model blocks
        // everything.
        const QStringList sales{u"blockSales"_s};
        QTest::newRow("the entry of the current gym")
            << adminOf(u"Gym A"_s, QList{entry(u"Gym B"_s, sales, 2), entry(u"Gym A"_s, {}, 1)})
            << true << qint64(1) << false << 0;
        QTest::newRow("of two entries of the gym, the first")
            << adminOf(u"Gym A"_s, QList{entry(u"Gym A"_s, sales, 1), entry(u"Gym A"_s, {}, 2)})
            << true << qint64(1) << true << 0;
        QTest::newRow("no entry for the current gym")
            << adminOf(u"Gym C"_s, QList{entry(u"Gym A"_s)}) << false << qint64(0) << true
            << int(AppError::Kind::NotFound);
        QTest::newRow("no gym entries at all")
            << adminOf(u"Gym A"_s, std::nullopt) << false << qint64(0) << true
            << int(AppError::Kind::NotFound);
        QTest::newRow("no current gym") << adminOf(std::nullopt, QList{entry(u"Gym A"_s)}) << false
                                        << qint64(0) << true << int(AppError::Kind::NotFound);
        QTest::newRow("the matching entry lacks a flag")
            << adminOf(u"Gym A"_s, QList{QJsonObject{{u"name"_s, u"Gym A"_s}, {u"code"_s, 1}}})
            << false << qint64(0) << true << int(AppError::Kind::BadData);
        QTest::newRow("the empty administrator (nobody signed in)")
            << AdminModel{} << false << qint64(0) << true << int(AppError::Kind::NotFound);
    }

    void restrictionsOfTheCurrentGym() {
        QFETCH(AdminModel, admin);
        QFETCH(bool, found);
        QFETCH(qint64, code);
        QFETCH(bool, blocksSales);
        QFETCH(int, errorKind);

        // The controller is built over the shared UserController after setAdmin and reads the
        // administrator from it. A failed lookup logs a critical line, which must be expected
        // before the call.
        users().setAdmin(admin);
        const AdminRestrictionController restrictions(users());
        if (!found)
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^No restrictions for the current gym"_s));
        const Result<GymAdminEntryModel> model = restrictions.getCurrentGymModel();
        // currentRestrictions always yields a model. On success it equals the found entry;
        // otherwise it is the fully blocked model named after the current gym.
        const GymAdminEntryModel applied = restrictions.currentRestrictions();
        QCOMPARE(model.hasValue(), found);
        QCOMPARE(applied.blockSales, blocksSales);
        if (found) {
            QCOMPARE(model.value().code, code);
            QCOMPARE(applied, model.value());
            return;
        }
        // Only NotFound carries this fixed message; a BadData message is not compared.
        QCOMPARE(int(model.error().kind), errorKind);
        if (model.error().kind == AppError::Kind::NotFound)
            QCOMPARE(model.error().message, u"Current gym model not found"_s);
        // Without a readable entry the administrator may do nothing an entry could forbid.
        QVERIFY(isFullyRestricted(applied));
        // The fallback takes the current gym's name, or an empty name when no gym is set.
        QCOMPARE(applied.name, admin.current_gym.value_or(QString()));
    }

    // Drives the same lookup through stored documents. Each writeAdmin rewrites the
    // administrator's document with a new current_gym, and getAdmin reads it into the shared
    // UserController. The restriction controller reads that controller on every call. Gym B's
    // entry blocks sales and statistics only, and Gym C has no entry at all.
    void restrictionsFollowTheAdministratorReadFromTheServices() {
        const auto account = m_services->createAdmin(u"staff@example.com"_s, {u"Gym A"_s});
        const auto writeAdmin = [&](const QString &currentGym) {
            return m_services->writeDocument(
                u"admins/"_s + account.uid,
                {{u"user_ID"_s, account.uid},
                 {u"email"_s, account.email},
                 {u"current_gym"_s, currentGym},
                 {u"gym_subscriptions"_s,
                  QJsonArray{entry(u"Gym A"_s, {}, 1),
                             entry(u"Gym B"_s, {u"blockSales"_s, u"blockStatistics"_s}, 2)}}});
        };
        QVERIFY(writeAdmin(u"Gym A"_s));
        QVERIFY(m_plugins->signIn(account.email, account.password));
        GetUserDataSource dataSource(&m_plugins->database(), m_toasts);
        const AdminRestrictionController restrictions(users());

        // The first read loads the administrator with Gym A current, whose entry blocks nothing.
        QCOMPARE(taskResult(dataSource.getAdmin(account.uid)).user_ID, account.uid);
        QVERIFY(!restrictions.currentRestrictions().blockSales);

        QVERIFY(writeAdmin(u"Gym B"_s));
        (void)taskResult(dataSource.getAdmin(account.uid));
        const GymAdminEntryModel gymB = restrictions.currentRestrictions();
        QVERIFY(gymB.blockSales);
        QVERIFY(gymB.blockStatistics);
        QVERIFY(!gymB.blockPostNews);
        QCOMPARE(gymB.code, 2);

        // A gym the administrator has no entry for: everything blocked, nothing fails.
        QVERIFY(writeAdmin(u"Gym C"_s));
        (void)taskResult(dataSource.getAdmin(account.uid));
        QCOMPARE(users().currentGym(), u"Gym C"_s);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^No restrictions for the current gym"_s));
        QVERIFY(isFullyRestricted(restrictions.currentRestrictions()));
    }

    // Administrators' documents --------------------------------------------------------------

    void administratorLookupKeepsOrReplacesTheShared_data() {
        // An empty id and an id that is a path are refused before any read and leave the shared
        // administrator as it was. The signed-in user's own id reads a document that does not
        // exist, and that replaces the shared administrator with the empty one.
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("keepsShared");
        QTest::newRow("empty id keeps the loaded administrator") << QString() << true;
        QTest::newRow("an id that is a path keeps it") << u"../users/member-01"_s << true;
        QTest::newRow("no document: the empty administrator is shared") << u"own"_s << false;
    }

    void administratorLookupKeepsOrReplacesTheShared() {
        QFETCH(QString, uid);
        QFETCH(bool, keepsShared);
        // A new plain user per row, so each sign-in uses an account no earlier row has used.
        const auto account = m_services->createUser(u"nobody-%1@example.com"_s.arg(++m_accounts));
        QVERIFY(m_plugins->signIn(account.email, account.password));
        if (uid == u"own"_s)
            uid = account.uid;
        const AdminModel loaded = adminOf(u"Gym A"_s, QList{entry(u"Gym A"_s)});
        users().setAdmin(loaded);
        GetUserDataSource dataSource(&m_plugins->database(), m_toasts);
        if (keepsShared)
            QTest::ignoreMessage(QtCriticalMsg, "Error while get admin: no user id");

        // Every row returns the empty administrator; the rows differ only in what is left in the
        // UserController.
        QCOMPARE(taskResult(dataSource.getAdmin(uid)), AdminModel{});
        QCOMPARE(users().admin(), keepsShared ? loaded : AdminModel{});
    }

    // Gym entries -----------------------------------------------------------------------------

    void gymEntryOfAList_data() {
        // Of several entries named like the gym, the last one is returned, unlike the restriction
        // lookup above, which takes the first. No match or an empty list gives an empty object.
        // Entries whose name is not text, or is absent, are skipped.
        QTest::addColumn<QList<QJsonObject>>("entries");
        QTest::addColumn<QJsonObject>("expected");

        const QJsonObject first{{u"name"_s, u"Gym A"_s}, {u"code"_s, 1}};
        const QJsonObject second{{u"name"_s, u"Gym A"_s}, {u"code"_s, 2}};
        const QJsonObject other{{u"name"_s, u"Gym B"_s}, {u"code"_s, 3}};
        QTest::newRow("of two named like the gym, the last")
            << QList{first, other, second} << second;
        QTest::newRow("none named like the gym") << QList{other} << QJsonObject{};
        QTest::newRow("an empty list") << QList<QJsonObject>{} << QJsonObject{};
        QTest::newRow("a name that is no text names no gym")
            << QList{first, QJsonObject{{u"name"_s, 7}}, QJsonObject{{u"code"_s, 9}}} << first;
    }

    void gymEntryOfAList() {
        QFETCH(QList<QJsonObject>, entries);
        QFETCH(QJsonObject, expected);
        // Called as a static function on the list and the gym name, with no data source object.
        QCOMPARE(GymSubscriptionDataSource::findCurrentGymJsonByGivenMap(entries, u"Gym A"_s),
                 expected);
    }

    // Members' documents ----------------------------------------------------------------------

    void memberIsReadWithoutToast() {
        // Reading a member by id as the demo user fills name, device token and locale, and raises
        // no toast.
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        GetUserDataSource dataSource(&m_plugins->database(), m_toasts);
        QSignalSpy toasts(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged);

        const RegularUserModel maria = taskResult(dataSource.getUserByUid(u"member-01"_s));
        QCOMPARE(maria.name, std::optional(u"Maria Ionescu"_s));
        QCOMPARE(maria.deviceToken, std::optional(u"device-token-maria"_s));
        QCOMPARE(maria.localeCode, std::optional(u"ro"_s));
        QCOMPARE(toasts.size(), 0);
    }

    // Three ways a member read fails: refused because nobody is signed in, an id that is a path,
    // and an empty id.
    void failedMemberReadWarnsOnce_data() {
        QTest::addColumn<QString>("uid");
        QTest::newRow("refused read (nobody signed in)") << u"member-01"_s;
        QTest::newRow("an id that is a path") << u"member-01/secrets/x"_s;
        QTest::newRow("an empty id") << QString();
    }

    // Each failure returns the empty member, logs one critical line and shows exactly one toast
    // with nothing queued behind it. QTRY_VERIFY lets the toast arrive after the task's result
    // does.
    void failedMemberReadWarnsOnce() {
        QFETCH(QString, uid);
        GetUserDataSource dataSource(&m_plugins->database(), m_toasts);
        QSignalSpy toasts(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^Error get user: "_s));

        QCOMPARE(taskResult(dataSource.getUserByUid(uid)), RegularUserModel{});
        QTRY_VERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Something went wrong"_s);
        QCOMPARE(CustomSnackBar::instance().toast().message, u"User not found"_s);
        QCOMPARE(CustomSnackBar::instance().toast().accentColor.rgba(), QRgb(0xFFFDD017));
        QCOMPARE(CustomSnackBar::instance().queuedCount(), 0);
    }

    // Web addresses ---------------------------------------------------------------------------

    void webAddressesOpenInTheBrowser_data() {
        // Trimmed https addresses open. A file scheme is Denied. Text without a scheme, an
        // unparsable address and empty text are BadData.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("errorKind");

        QTest::newRow("web page") << u"https://tavrix.example/#Features"_s << true << 0;
        QTest::newRow("blanks around it") << u"  https://tavrix.example/  "_s << true << 0;
        QTest::newRow("a local file")
            << u"file:///etc/passwd"_s << false << int(AppError::Kind::Denied);
        QTest::newRow("no scheme")
            << u"tavrix.example/terms"_s << false << int(AppError::Kind::BadData);
        QTest::newRow("not an address")
            << u"http://exa mple.com/%zz"_s << false << int(AppError::Kind::BadData);
        QTest::newRow("empty") << QString() << false << int(AppError::Kind::BadData);
    }

    void webAddressesOpenInTheBrowser() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QFETCH(int, errorKind);

        // The launcher takes a function that returns the URL-launching plug-in; here it returns
        // the fixture's plug-in. m_opened is then checked for what was opened.
        WebLauncher launcher([this] { return &m_plugins->urlLauncher(); });
        if (!opens) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"address"_s));
        }
        const Result<void> opened = taskResult(launcher.launchWebPageWithUrl(address));
        QCOMPARE(opened.hasValue(), opens);
        if (opens) {
            // The recorded address is the trimmed text, so the blanks around it never reach the
            // plug-in.
            QCOMPARE(m_opened.urls, QList{QUrl(address.trimmed())});
            return;
        }
        QCOMPARE(int(opened.error().kind), errorKind);
        QVERIFY(m_opened.urls.isEmpty());
    }

    // A launcher whose function returns null fails with Cancelled and logs a critical line, and
    // nothing is opened.
    void withoutLauncherNothingOpens() {
        WebLauncher launcher([] { return nullptr; });
        QTest::ignoreMessage(QtCriticalMsg, "No URL launcher to open a https address");
        const Result<void> opened =
            taskResult(launcher.launchWebPageWithUrl(u"https://tavrix.example/"_s));
        QVERIFY(!opened.hasValue());
        QCOMPARE(int(opened.error().kind), int(AppError::Kind::Cancelled));
        QVERIFY(m_opened.urls.isEmpty());
    }
};

QTEST_MAIN(TestSharedLookups)
#include "tst_shared_lookups.moc"
