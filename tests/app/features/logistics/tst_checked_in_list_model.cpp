/*
 * Tests a list model of check-in entries, built from one-letter names so a whole list reads as a
 * short string. The replacement test loads a first list, then spies on the model's signals while a
 * second list replaces it. It totals the rows each insertion, removal and data-change signal spans
 * and requires that no reset is emitted. QAbstractItemModelTester watches the model throughout,
 * and a second test reads an entry back through each role, including the map of the whole entry.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/list_models/checked_in_list_model.h"

using namespace Qt::StringLiterals;

namespace {

// Only the name and check-in time are set, and the time defaults to "10:00", so two entries made
// from the same letter compare equal and a row counts as changed only when its letter differs.
CheckedInModel named(const QString &name, const QString &timeIn = u"10:00"_s) {
    CheckedInModel entry;
    entry.name = name;
    entry.time_in = timeIn;
    return entry;
}

// Each character becomes one entry named by it, so "abc" gives entries a, b and c in that order; a
// null or empty string gives an empty list.
QList<CheckedInModel> list(const QString &names) {
    QList<CheckedInModel> entries;
    for (const QChar name : names)
        entries.append(named(name));
    return entries;
}

// Names are read back through data() with NameRole, row by row, so the check sees what a delegate
// bound to that role would show rather than the stored list.
QStringList namesOf(const CheckedInListModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row), CheckedInListModel::NameRole).toString());
    return names;
}

} // namespace

/// The check-in list of the views: a replaced list changes only the rows that differ, so the
/// delegates and the scroll position of a list replaced every few seconds stay.
class TestCheckedInListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: the list before and after (one entry a letter), and the changes a view is told.
    void replacementChangesOnlyWhatDiffers_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The expected counts are rows, not signals: one rowsInserted spanning two rows counts as
        // 2.
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::newRow("the same list") << u"abc"_s << u"abc"_s << 0 << 0 << 0;
        QTest::newRow("a check-in on top") << u"abc"_s << u"nabc"_s << 1 << 0 << 0;
        QTest::newRow("two at the end") << u"abc"_s << u"abcde"_s << 2 << 0 << 0;
        QTest::newRow("one in the middle changed") << u"abc"_s << u"axc"_s << 0 << 0 << 1;
        QTest::newRow("one gone") << u"abcd"_s << u"abd"_s << 0 << 1 << 0;
        // A null QString yields an empty list, so every row must go through removal, not a reset.
        QTest::newRow("emptied") << u"abc"_s << QString() << 0 << 3 << 0;
        QTest::newRow("filled") << QString() << u"abc"_s << 3 << 0 << 0;
        // From "ab" to "xyz" the two existing rows are changed in place and one row is added after
        // them: 1 inserted, 2 changed, rather than 2 removed and 3 inserted.
        QTest::newRow("all different, longer") << u"ab"_s << u"xyz"_s << 1 << 0 << 2;
        // The reverse case: rows x and y become a and b in place and z is removed, giving 0
        // inserted, 1 removed, 2 changed.
        QTest::newRow("all different, shorter") << u"xyz"_s << u"ab"_s << 0 << 1 << 2;
        // An updated entry moves to the top of a list ordered by its last change.
        QTest::newRow("an entry moved to the top") << u"abc"_s << u"bac"_s << 0 << 0 << 2;
    }
    void replacementChangesOnlyWhatDiffers() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);
        CheckedInListModel model;
        // In QtTest mode the tester turns any inconsistency between the model's signals and its
        // row counts into a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first list is set before the spies exist, so only the signals of the replacement are
        // counted.
        model.setEntries(list(before));
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &CheckedInListModel::countChanged);

        model.setEntries(list(after));

        QCOMPARE(namesOf(model).join(QString()), after);
        // Besides what the roles show, the stored entries must equal the new list, entry by entry.
        QCOMPARE(model.entries(), list(after));
        // A reset would rebuild every delegate, so any replacement, even of every row, must be
        // told as row changes.
        QCOMPARE(resets.size(), 0);
        const auto rowsOf = [](const QSignalSpy &spy) {
            int rows = 0;
            for (const auto &signal : spy)
                rows += signal.at(2).toInt() - signal.at(1).toInt() + 1;
            return rows;
        };
        QCOMPARE(rowsOf(insertions), inserted);
        QCOMPARE(rowsOf(removals), removed);
        int changedRows = 0;
        for (const auto &signal : changes)
            changedRows +=
                signal.at(1).toModelIndex().row() - signal.at(0).toModelIndex().row() + 1;
        QCOMPARE(changedRows, changed);
        // countChanged fires once exactly when the number of rows differs, and not at all when
        // only contents change.
        QCOMPARE(counts.size(), before.size() == after.size() ? 0 : 1);
    }

    void rolesGiveTheEntry() {
        CheckedInListModel model;
        CheckedInModel entry = named(u"Ana"_s, u"07:05"_s);
        entry.time_out = u"08:20"_s;
        // dateUpdated is set so that the EntryRole map must carry it as a date and time.
        entry.dateUpdated = DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 7), QTime(8, 20)));
        // A default-constructed entry checks how absent values are exposed.
        CheckedInModel nameless;
        model.setEntries({entry, nameless});
        const QHash<int, QByteArray> roles = model.roleNames();
        // The role name is what a QML delegate binds to, so it must be "name".
        QCOMPARE(roles.value(CheckedInListModel::NameRole), QByteArray("name"));
        QCOMPARE(model.data(model.index(0), CheckedInListModel::TimeInRole).toString(), u"07:05"_s);
        QCOMPARE(model.data(model.index(0), CheckedInListModel::TimeOutRole).toString(),
                 u"08:20"_s);
        const QVariantMap map = model.data(model.index(0), CheckedInListModel::EntryRole).toMap();
        QCOMPARE(map.value(u"name"_s).toString(), u"Ana"_s);
        QCOMPARE(map.value(u"time_in"_s).toString(), u"07:05"_s);
        QCOMPARE(map.value(u"dateUpdated"_s).toDateTime(),
                 QDateTime(QDate(2026, 3, 7), QTime(8, 20)));
        // Absent values read as nothing, not as text.
        QCOMPARE(model.data(model.index(1), CheckedInListModel::NameRole).toString(), QString());
        const QVariantMap empty = model.data(model.index(1), CheckedInListModel::EntryRole).toMap();
        // A default entry's map holds no valid dateUpdated, rather than some empty or zero date.
        QVERIFY(!empty.value(u"dateUpdated"_s).isValid());
    }
};

QTEST_GUILESS_MAIN(TestCheckedInListModel)
#include "tst_checked_in_list_model.moc"
