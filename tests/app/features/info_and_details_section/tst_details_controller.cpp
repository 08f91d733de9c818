/*
 * Exercises the gym details section against the local services, signed in as an administrator
 * created for this run. Each test writes a gym document through writeGym and points the shared
 * administrator at that gym through followGym, so that a fresh home controller follows it. It then
 * waits for the shared CurrentGym to show the gym before building a DetailsController from the
 * registry. The tests check that the section's state keeps the details it read when it was built,
 * that later snapshots and malformed details leave a built section unchanged, and that only
 * removing and rebuilding the controller rereads the current gym.
 */
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/info_and_details_section/domain/details_repository.h"
#include "features/info_and_details_section/presentation/details_controller.h"
#include "local_services_fixture.h"
#include "signed_in_controllers.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// Converts each element with toObject, so any non-object element would become an empty object; the
// tests compare the result with DetailsState::details().
QList<QJsonObject> objectsOf(const QJsonArray &array) {
    QList<QJsonObject> objects;
    for (const QJsonValue &value : array)
        objects.append(value.toObject());
    return objects;
}

// The administrator has an entry for each gym, which is what lets it read the gym's documents.
const QStringList gyms{u"Gym Start"_s,       u"Gym Details"_s,     u"Gym Plain"_s,
                       u"Gym Early"_s,       u"Gym Malformed 1"_s, u"Gym Malformed 2"_s,
                       u"Gym Malformed 3"_s, u"Gym Malformed 4"_s, u"Gym Malformed 5"_s,
                       u"Gym Malformed 6"_s};

} // namespace

/// The gym details section against the local services: its entries are a copy of the live gym
/// document's `details`, taken once when the controller is built through the registry.
class TestDetailsController : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    // Started without the demo seed, so the gym documents read here are the ones the tests write.
    SignedInControllers m_app{LocalServicesFixture::Options{.useDemoSeed = false}};
    // Filled in initTestCase; its uid is later checked against the signed-in user.
    LocalServicesFixture::User m_owner;

    /// Starts a new home controller (and no details section) for `gym`; the streams open on its
    /// ready step.
    HomeController &followGym(const QString &gym) {
        // Both controllers are removed first, so the next find builds a new home controller for
        // the changed gym and no section built for the previous gym stays registered.
        controllerRegistry().remove<DetailsController>();
        controllerRegistry().remove<HomeController>();
        // The administrator is copied, changed and set back; the home controller built afterwards
        // follows this gym.
        AdminModel admin = controllerRegistry().find<UserController>().admin();
        admin.current_gym = gym;
        controllerRegistry().find<UserController>().setAdmin(admin);
        return controllerRegistry().find<HomeController>();
    }

    // The name field is always stamped with the gym, so nameOrEmpty on a snapshot tells which gym
    // arrived; the path is gyms/ plus the name, e.g. gyms/Gym Plain.
    bool writeGym(const QString &gym, QJsonObject fields) {
        fields.insert(u"name"_s, gym);
        return m_app.services().writeDocument(u"gyms/"_s + gym, fields);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        // The administrator gets every gym in gyms, which it needs in order to read each gym
        // document used later.
        m_owner = m_app.services().createAdmin(u"owner@example.com"_s, gyms);
        // Only Gym Start exists at sign-in; the other gyms are written by the tests that use them.
        QVERIFY(writeGym(u"Gym Start"_s, {}));
        QVERIFY(m_app.startSignedIn(m_owner.email, m_owner.password));
        // The loading sequence sets the shared administrator; the tests change it only after.
        QVERIFY(m_app.waitForLoadedData());
        QCOMPARE(controllerRegistry().find<UserController>().userId(), m_owner.uid);
    }

    void cleanupTestCase() { m_app.stop(); }

    void registeredLikeEveryFeature() {
        QVERIFY(!controllerRegistry().isCreated<DetailsController>());
        // The repository is one shared instance, while each create of DetailsState gives a
        // distinct object.
        QCOMPARE(&injector().get<DetailsRepository>(), &injector().get<DetailsRepository>());
        const auto first = injector().create<DetailsState>();
        const auto second = injector().create<DetailsState>();
        QVERIFY(first.get() != second.get());
        // The section reads the shared current gym: it builds no other controller.
        controllerRegistry().remove<HomeController>();
        (void)controllerRegistry().find<DetailsController>();
        // Building the section while the home controller is removed must not bring the home
        // controller back.
        QVERIFY(!controllerRegistry().isCreated<HomeController>());
        // Removed so that later tests build the section themselves.
        controllerRegistry().remove<DetailsController>();
    }

    void readsTheEntriesOnce() {
        const QString gym = u"Gym Details"_s;
        // Three entries: one with nested array and object values, one with a number, and an empty
        // object, which must still count as an entry.
        const QJsonArray entries{
            QJsonObject{{u"title"_s, u"Sauna"_s},
                        {u"open"_s, true},
                        {u"hours"_s, QJsonArray{6, 22}},
                        {u"rules"_s, QJsonObject{{u"towel"_s, u"required"_s}}}},
            QJsonObject{{u"title"_s, u"Parking"_s}, {u"spaces"_s, 12}},
            QJsonObject{},
        };
        QVERIFY(writeGym(gym, {{u"details"_s, entries}}));
        (void)followGym(gym);
        // Waits up to ten seconds for this gym's snapshot to reach CurrentGym; a section built
        // earlier would read an earlier gym.
        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().nameOrEmpty(), gym, 10000);

        auto &details = controllerRegistry().find<DetailsController>();
        QCOMPARE(details.state()->details(), objectsOf(entries));
        // Reads through the Qt property, as views do, which gives GymDetailsEntry values with a
        // title and fields.
        const auto forViews = details.state()->property("details").value<QList<GymDetailsEntry>>();
        QCOMPARE(forViews.size(), 3);
        QCOMPARE(forViews.at(0).title(), u"Sauna"_s);
        QCOMPARE(forViews.at(1).fields.value(u"spaces"_s).toInt(), 12);
        // The empty third object still yields an entry, one with no fields.
        QVERIFY(forViews.at(2).fields.isEmpty());

        // A later snapshot reaches the current gym but not the section.
        QSignalSpy changed(details.state(), &DetailsState::detailsChanged);
        const QJsonArray updated{QJsonObject{{u"title"_s, u"Pool"_s}}};
        QVERIFY(writeGym(gym, {{u"details"_s, updated}}));
        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().details,
                                  std::optional(objectsOf(updated)), 10000);
        // The section keeps its first read and emits no detailsChanged, even though CurrentGym now
        // holds the Pool entry.
        QCOMPARE(details.state()->details(), objectsOf(entries));
        QCOMPARE(changed.size(), 0);

        // A section built anew, with a state of its own, reads the gym as it is now.
        QPointer<DetailsState> oldState(details.state());
        // remove returns true here because a section was registered.
        QVERIFY(controllerRegistry().remove<DetailsController>());
        auto &rebuilt = controllerRegistry().find<DetailsController>();
        // QPointer keeps this comparison valid even if the old state was destroyed along with its
        // controller.
        QVERIFY(rebuilt.state() != oldState.data());
        QCOMPARE(rebuilt.state()->details(), objectsOf(updated));
    }

    void gymWithoutDetailsIsEmpty() {
        const QString gym = u"Gym Plain"_s;
        // The document has a hasDetailsSection flag but no details field.
        QVERIFY(writeGym(gym, {{u"hasDetailsSection"_s, true}}));
        (void)followGym(gym);
        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().nameOrEmpty(), gym, 10000);
        auto &details = controllerRegistry().find<DetailsController>();
        // A missing details field gives an empty list, both raw and through the property.
        QVERIFY(details.state()->details().isEmpty());
        QVERIFY(details.state()->property("details").value<QList<GymDetailsEntry>>().isEmpty());
    }

    void createdBeforeTheFirstSnapshotStaysEmpty() {
        const QString gym = u"Gym Early"_s;
        QVERIFY(writeGym(gym, {{u"details"_s, QJsonArray{QJsonObject{{u"title"_s, u"Spa"_s}}}}}));
        // Same steps as followGym, but the section is built before the home controller.
        controllerRegistry().remove<DetailsController>();
        controllerRegistry().remove<HomeController>();
        AdminModel admin = controllerRegistry().find<UserController>().admin();
        admin.current_gym = gym;
        controllerRegistry().find<UserController>().setAdmin(admin);

        // The section builds the home controller, whose streams open only on its ready step.
        auto &details = controllerRegistry().find<DetailsController>();
        (void)controllerRegistry().find<HomeController>();
        // Right after building, CurrentGym still holds a default GymFullModel, so the section
        // reads no entries.
        QCOMPARE(injector().get<CurrentGym>().gym(), GymFullModel{});
        QVERIFY(details.state()->details().isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().nameOrEmpty(), gym, 10000);
        // Once the snapshot with the Spa entry arrives, CurrentGym has details, yet the section
        // built earlier stays empty.
        QVERIFY(injector().get<CurrentGym>().gym().details.has_value());
        QVERIFY(details.state()->details().isEmpty());
    }

    // Six rows, each with its own gym: details given as text, as a number or as one object, and
    // arrays that hold a single non-object entry.
    void malformedDetailsGiveNothing_data() {
        QTest::addColumn<QString>("gym");
        QTest::addColumn<QJsonValue>("malformed");
        QTest::newRow("text") << u"Gym Malformed 1"_s << QJsonValue(u"Sauna, Parking"_s);
        QTest::newRow("number") << u"Gym Malformed 2"_s << QJsonValue(7);
        QTest::newRow("object") << u"Gym Malformed 3"_s
                                << QJsonValue(QJsonObject{{u"title"_s, u"Sauna"_s}});
        QTest::newRow("entry that is text")
            << u"Gym Malformed 4"_s
            << QJsonValue(QJsonArray{QJsonObject{{u"title"_s, u"Sauna"_s}}, u"loose"_s});
        QTest::newRow("entry that is a number")
            << u"Gym Malformed 5"_s << QJsonValue(QJsonArray{QJsonObject{}, 3});
        QTest::newRow("entry that is null")
            << u"Gym Malformed 6"_s << QJsonValue(QJsonArray{QJsonValue::Null});
    }

    void malformedDetailsGiveNothing() {
        QFETCH(QString, gym);
        QFETCH(QJsonValue, malformed);
        QVERIFY(writeGym(gym, {{u"details"_s, malformed}}));
        auto &home = followGym(gym);
        // Counts documentChanged from here on; only the fixed document is expected to emit it.
        QSignalSpy gymSnapshots(&injector().get<CurrentGym>(), &CurrentGym::documentChanged);
        // followedGym confirms that the home controller follows this gym before anything is
        // checked.
        QTRY_COMPARE_WITH_TIMEOUT(home.followedGym(), gym, 10000);

        // Our own view of the document, opened after the current gym's, has seen it.
        bool seen = false;
        // The handle is kept in watch for the rest of the test; seen turns true once a snapshot
        // with a value arrives.
        const auto watch = PlatformPlugins::documentDatabase()->watchDocument(
            u"gyms/"_s + gym, [&seen](const auto &snapshot) { seen = snapshot.hasValue(); });
        QTRY_VERIFY_WITH_TIMEOUT(seen, 10000);

        auto &details = controllerRegistry().find<DetailsController>();
        QVERIFY(details.state()->details().isEmpty());
        // CurrentGym still holds a default model, so the malformed document was not taken as the
        // gym.
        QCOMPARE(injector().get<CurrentGym>().gym(), GymFullModel{});

        // The document put right reaches the current gym; the malformed one never did, and the
        // section already built keeps what it read.
        const QJsonArray fixed{QJsonObject{{u"title"_s, u"Sauna"_s}}};
        QVERIFY(writeGym(gym, {{u"details"_s, fixed}}));
        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().nameOrEmpty(), gym, 10000);
        // Exactly one emission, from the fixed document.
        QCOMPARE(gymSnapshots.size(), 1);
        QVERIFY(details.state()->details().isEmpty());
        QVERIFY(controllerRegistry().remove<DetailsController>());
        // Only a rebuilt section reads the fixed Sauna entry.
        QCOMPARE(controllerRegistry().find<DetailsController>().state()->details(),
                 objectsOf(fixed));
    }
};

// Runs the private slots in their declared order, between initTestCase and cleanupTestCase.
QTEST_MAIN(TestDetailsController)
#include "tst_details_controller.moc"
