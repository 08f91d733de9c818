#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/current_gym.h"
#include "core/common_controllers/user_controller.h"

using namespace Qt::StringLiterals;

namespace {

GymFullModel gymNamed(const std::optional<QString> &name, const QString &currency = {}) {
    GymFullModel gym;
    gym.name = name;
    if (!currency.isEmpty())
        gym.gymCurrency = currency;
    return gym;
}

AdminModel adminOf(const std::optional<QString> &gym, const QString &name = u"Ana"_s) {
    AdminModel admin;
    admin.user_ID = u"admin-1"_s;
    admin.name = name;
    admin.current_gym = gym;
    return admin;
}

} // namespace

/// The shared current gym: the administrator's gym name and the followed document, each with the
/// signals its readers rely on.
class TestCurrentGym : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row hands the snapshots in order; the columns count the signals after the last one.
    void snapshotsAnnounceTheGymOnlyWhenItIsAnother_data() {
        QTest::addColumn<QList<GymFullModel>>("snapshots");
        QTest::addColumn<int>("arrived");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("gymName");

        QTest::newRow("first snapshot") << QList{gymNamed(u"Gym A"_s)} << 1 << 1 << u"Gym A"_s;
        QTest::newRow("same gym again, fields changed")
            << QList{gymNamed(u"Gym A"_s), gymNamed(u"Gym A"_s, u"EUR"_s)} << 2 << 1 << u"Gym A"_s;
        QTest::newRow("another gym")
            << QList{gymNamed(u"Gym A"_s), gymNamed(u"Gym B"_s)} << 2 << 2 << u"Gym B"_s;
        QTest::newRow("back to the empty gym")
            << QList{gymNamed(u"Gym A"_s), GymFullModel{}} << 2 << 2 << QString();
        // A document without a name counts as the empty name, as every reader takes it.
        QTest::newRow("nameless after empty")
            << QList{GymFullModel{}, gymNamed(std::nullopt), gymNamed(QString())} << 3 << 0
            << QString();
    }
    void snapshotsAnnounceTheGymOnlyWhenItIsAnother() {
        QFETCH(QList<GymFullModel>, snapshots);
        QFETCH(int, arrived);
        QFETCH(int, changed);
        QFETCH(QString, gymName);

        CurrentGym current(nullptr);
        QSignalSpy arrivedSpy(&current, &CurrentGym::snapshotArrived);
        QSignalSpy changedSpy(&current, &CurrentGym::gymChanged);
        for (const GymFullModel &snapshot : snapshots)
            current.setGym(snapshot);
        QCOMPARE(arrivedSpy.size(), arrived);
        QCOMPARE(changedSpy.size(), changed);
        QCOMPARE(current.gymName(), gymName);
        QCOMPARE(current.gym(), snapshots.last());
    }

    // A reader of the new gym's document finds it in place when told.
    void theSnapshotIsInPlaceWhenAnnounced() {
        CurrentGym current(nullptr);
        current.setGym(gymNamed(u"Gym A"_s));
        QStringList seen;
        connect(&current, &CurrentGym::snapshotArrived, this,
                [&] { seen.append(u"arrived "_s + current.gymName()); });
        connect(&current, &CurrentGym::gymChanged, this,
                [&] { seen.append(u"changed "_s + current.gymName()); });
        current.setGym(gymNamed(u"Gym B"_s, u"EUR"_s));
        QCOMPARE(seen, (QStringList{u"arrived Gym B"_s, u"changed Gym B"_s}));
        QCOMPARE(current.gym().gymCurrency, std::optional(u"EUR"_s));
    }

    void theNameFollowsTheAdministratorsGym() {
        UserController users;
        users.setAdmin(adminOf(u"Gym A"_s));
        CurrentGym current(&users);
        QCOMPARE(current.name(), u"Gym A"_s);
        QSignalSpy nameChanged(&current, &CurrentGym::nameChanged);
        QSignalSpy snapshots(&current, &CurrentGym::snapshotArrived);

        // The administrator is announced on every assignment; only another gym counts.
        users.setAdmin(adminOf(u"Gym A"_s, u"Ana Maria"_s));
        QCOMPARE(nameChanged.size(), 0);
        users.setAdmin(adminOf(u"Gym B"_s));
        QCOMPARE(nameChanged.size(), 1);
        QCOMPARE(current.name(), u"Gym B"_s);
        // The document stays the old one until its follower hands the new one.
        QCOMPARE(snapshots.size(), 0);
        users.setAdmin(AdminModel{});
        QCOMPARE(nameChanged.size(), 2);
        QCOMPARE(current.name(), QString());
    }

    void withoutAdministratorsTheNameIsEmpty() {
        CurrentGym none(nullptr);
        QCOMPARE(none.name(), QString());
        none.setGym(gymNamed(u"Gym A"_s));
        QCOMPARE(none.name(), QString());
    }
};

QTEST_GUILESS_MAIN(TestCurrentGym)
#include "tst_current_gym.moc"
