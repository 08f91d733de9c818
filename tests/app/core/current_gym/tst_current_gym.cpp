#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/platform_plugins/platform_plugins.h"
#include "local_services_fixture.h"
#include "log_capture.h"
#include "signed_in_controllers.h"
#include "tavrix/platform/document_database.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;

/// What a reader saw at one announcement: the name and the name in the document.
struct Seen {
    QString name;
    QString documentName;
    bool isGymLoaded = false;
};

/// Every announcement of the current gym, of either kind.
struct Announcements {
    explicit Announcements(CurrentGym &gym)
        : names(&gym, &CurrentGym::nameChanged)
        , documents(&gym, &CurrentGym::documentChanged) {}
    [[nodiscard]] qsizetype size() const { return names.size() + documents.size(); }

    QSignalSpy names;
    QSignalSpy documents;
};

} // namespace

/// The shared current gym against the local services: the administrator's gym and the live
/// document it follows itself, always of the same gym.
class TestCurrentGym : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    SignedInControllers m_app;
    CurrentGym &current() { return injector().get<CurrentGym>(); }

    void setCurrentGym(const std::optional<QString> &gym) {
        m_app.useAdmin([&gym](AdminModel &admin) { admin.current_gym = gym; });
    }
    bool isLoaded(const QString &gym) {
        return QTest::qWaitFor(
            [&] { return current().isGymLoaded() && current().gym().nameOrEmpty() == gym; },
            tavrix::test::scaledMs(10000));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        QVERIFY(m_app.startSignedIn());
        // The start-up's own read of the administrator would otherwise land after a switch below
        // and put the stored gym back.
        QVERIFY(m_app.waitForLoadedData());
        QVERIFY(m_app.useStoredAdmin());
    }

    void cleanupTestCase() { m_app.stop(); }

    void init() {
        setCurrentGym(demoGym);
        QVERIFY(isLoaded(demoGym));
    }

    // Each meaning has its own signal: `nameChanged` for another gym (also none), at once;
    // `documentChanged` for each snapshot of the gym's document. A step is a gym to switch to,
    // an empty one to sign out, or `edit` for a new snapshot of the gym followed.
    void announcements_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("nameChanges");
        QTest::addColumn<int>("documentChanges");
        QTest::addColumn<QString>("name");

        QTest::newRow("switch") << QStringList{studioNord} << 1 << 1 << studioNord;
        QTest::newRow("same gym again") << QStringList{demoGym} << 0 << 0 << demoGym;
        QTest::newRow("snapshot of the same gym") << QStringList{u"edit"_s} << 0 << 1 << demoGym;
        // The first gym's stream ended with the switch: only the new one's document comes.
        QTest::newRow("switch and back before the document")
            << QStringList{studioNord, demoGym} << 2 << 1 << demoGym;
        QTest::newRow("sign-out") << QStringList{QString()} << 1 << 0 << QString();
    }

    void announcements() {
        QFETCH(QStringList, steps);
        QFETCH(int, nameChanges);
        QFETCH(int, documentChanges);
        QFETCH(QString, name);
        const QString path = u"gyms/"_s + demoGym;
        const std::optional<QJsonObject> stored = m_app.services().plainDocument(path);
        QVERIFY(stored);
        // Put back after an edit, and seen back, so that its snapshot comes in no other row.
        const auto restore = qScopeGuard([&] {
            if (!steps.contains(u"edit"_s))
                return;
            QVERIFY(m_app.services().writeDocument(path, *stored));
            QTRY_COMPARE_WITH_TIMEOUT(current().gym().gymCurrency,
                                      std::optional(stored->value(u"gymCurrency"_s).toString()),
                                      10000);
        });

        Announcements announced(current());
        const QSignalSpy &names = announced.names;
        const QSignalSpy &documents = announced.documents;
        for (const QString &step : std::as_const(steps)) {
            if (step == u"edit"_s) {
                QJsonObject edited = *stored;
                edited.insert(u"gymCurrency"_s, u"HUF"_s);
                QVERIFY(m_app.services().writeDocument(path, edited));
            } else if (step.isEmpty()) {
                m_app.users().setAdmin(AdminModel{});
            } else {
                setCurrentGym(step);
            }
        }
        // The name is there at once; the documents when they come.
        QCOMPARE(names.size(), nameChanges);
        QCOMPARE(current().name(), name);
        QTRY_COMPARE_WITH_TIMEOUT(documents.size(), documentChanges, 10000);
        QCOMPARE(current().isGymLoaded(), documentChanges > 0 || nameChanges == 0);
        QCOMPARE(current().documentName(), current().isGymLoaded() ? name : QString());
        if (steps.contains(u"edit"_s))
            QCOMPARE(current().gym().gymCurrency, std::optional(u"HUF"_s));
    }

    // A change of gym: the name at once, the old document gone with it, the new one when it
    // comes. No announcement ever pairs one gym's name with another's document.
    void aChangeOfGymEmptiesTheDocumentUntilTheNewOneComes() {
        QList<Seen> seen;
        const auto see = [&] {
            seen.append({current().name(), current().gym().nameOrEmpty(), current().isGymLoaded()});
        };
        connect(&current(), &CurrentGym::nameChanged, this, see);
        connect(&current(), &CurrentGym::documentChanged, this, see);
        const auto disconnect = qScopeGuard([this] { current().disconnect(this); });

        setCurrentGym(studioNord);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(current().name(), studioNord);
        QVERIFY(!current().isGymLoaded());
        QCOMPARE(current().gym(), GymFullModel{});
        QVERIFY(isLoaded(studioNord));
        QCOMPARE(current().gym().gymEnrolmentCode, std::optional(u"TSN-2025"_s));

        setCurrentGym(demoGym);
        QVERIFY(isLoaded(demoGym));
        QCOMPARE(current().gym().gymEnrolmentCode, std::optional(u"TDG-2025"_s));
        for (const Seen &each : seen) {
            QVERIFY(each.isGymLoaded || each.documentName.isEmpty());
            QVERIFY(!each.isGymLoaded || each.documentName == each.name);
        }
        QVERIFY(seen.size() >= 4);
    }

    // The administrator announced again with the same gym changes nothing.
    void theSameGymAgainAnnouncesNothing() {
        Announcements announced(current());
        setCurrentGym(demoGym);
        m_app.users().setAdmin(m_app.users().admin());
        QCOMPARE(announced.size(), 0);
        QVERIFY(current().isGymLoaded());
    }

    // Signed out: no gym, no document, nothing followed; the next sign-in follows again.
    void signOutEmptiesBoth() {
        m_app.users().setAdmin(AdminModel{});
        QCOMPARE(current().name(), QString());
        QCOMPARE(current().gym(), GymFullModel{});
        QVERIFY(!current().isGymLoaded());
        // A change of the old gym's document reaches nobody: a view of our own, opened after,
        // sees the change come and go.
        Announcements announced(current());
        const QString path = u"gyms/"_s + demoGym;
        const std::optional<QJsonObject> stored = m_app.services().plainDocument(path);
        QVERIFY(stored);
        QStringList codes;
        const auto watch = PlatformPlugins::documentDatabase()->watchDocument(
            path,
            [&codes](
                const tavrix::platform::Outcome<tavrix::platform::DocumentSnapshot> &snapshot) {
                if (snapshot && snapshot.value().exists)
                    codes.append(snapshot.value().data.value(u"gymEnrolmentCode"_s).toString());
            });
        QTRY_COMPARE_WITH_TIMEOUT(codes, QStringList{u"TDG-2025"_s}, 10000);
        QJsonObject edited = *stored;
        edited.insert(u"gymEnrolmentCode"_s, u"TDG-EDITED"_s);
        QVERIFY(m_app.services().writeDocument(path, edited));
        QTRY_VERIFY_WITH_TIMEOUT(codes.contains(u"TDG-EDITED"_s), 10000);
        QVERIFY(m_app.services().writeDocument(path, *stored));
        QTRY_COMPARE_WITH_TIMEOUT(codes.last(), u"TDG-2025"_s, 10000);
        QCOMPARE(announced.size(), 0);
    }

    // Later snapshots of the same gym come as they are written; one that cannot be read, or no
    // document at all, keeps the last one.
    void snapshotsOfTheSameGymAndTheOnesThatCannotBeRead() {
        const QString path = u"gyms/"_s + studioNord;
        const std::optional<QJsonObject> stored = m_app.services().plainDocument(path);
        QVERIFY(stored);
        const auto restore =
            qScopeGuard([&] { QVERIFY(m_app.services().writeDocument(path, *stored)); });
        setCurrentGym(studioNord);
        QVERIFY(isLoaded(studioNord));
        LogCapture log("tavrix.common.GymDocumentDatasource");

        QJsonObject edited = *stored;
        edited.insert(u"gymCurrency"_s, u"HUF"_s);
        QVERIFY(m_app.services().writeDocument(path, edited));
        QTRY_COMPARE_WITH_TIMEOUT(current().gym().gymCurrency, std::optional(u"HUF"_s), 10000);

        Announcements announced(current());
        QVERIFY(m_app.services().writeDocument(
            path, {{u"name"_s, studioNord}, {u"code"_s, u"not a number"_s}}));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(u"Unreadable gym document "_s + path), 10000);
        QVERIFY(m_app.services().deleteDocument(path));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(u"No gym document "_s + path), 10000);
        QCOMPARE(announced.size(), 0);
        QVERIFY(current().isGymLoaded());
        QCOMPARE(current().gym().gymCurrency, std::optional(u"HUF"_s));
    }

    // A wait for the document ends at once when it is there, when it comes, or at its bound.
    void waitingForTheDocument() {
        QVERIFY(QCoro::waitFor(current().gymLoaded(std::chrono::milliseconds(0))));

        setCurrentGym(studioNord);
        QVERIFY(!current().isGymLoaded());
        QVERIFY(QCoro::waitFor(
            current().gymLoaded(std::chrono::milliseconds(tavrix::test::scaledMs(10000)))));
        QCOMPARE(current().gym().nameOrEmpty(), studioNord);

        // A gym the administrator does not run: its document never comes.
        setCurrentGym(u"Tavrix Elsewhere"_s);
        QVERIFY(!QCoro::waitFor(current().gymLoaded(std::chrono::milliseconds(300))));
        QVERIFY(!current().isGymLoaded());
        QCOMPARE(current().gym(), GymFullModel{});
    }
};

QTEST_GUILESS_MAIN(TestCurrentGym)
#include "tst_current_gym.moc"
