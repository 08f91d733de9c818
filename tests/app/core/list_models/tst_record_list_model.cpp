// A record list given new rows: which rows stay (and keep their delegates), which change in
// place, which are removed and inserted, and when it resets instead.

#include <QAbstractItemModelTester>
#include <QTest>

#include "core/list_models/record_list_model.h"
#include "core/list_models/row_difference.h"
#include "model_replica.h"

using namespace Qt::StringLiterals;

namespace {

// Rows compare equal only when both key and value match; the cases below treat a row whose key
// stays but whose value differs as changed in place.
struct Entry {
    QString key;
    QString value;
    bool operator==(const Entry &) const = default;
};

// Rows are matched by key through keyOf and shown as "key=value" under the role name "text", so a
// view's texts can be compared with joined().
class EntryListModel : public RecordListModel<Entry> {
public:
    using RecordListModel::RecordListModel;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override {
        return {{Qt::DisplayRole, "text"}};
    }

protected:
    // Any role other than the display role gets an invalid QVariant.
    [[nodiscard]] QVariant roleData(const Entry &entry, int role) const override {
        return role == Qt::DisplayRole ? QVariant(entry.key + u'=' + entry.value) : QVariant();
    }
    [[nodiscard]] QString keyOf(const Entry &entry) const override { return entry.key; }
};

/// "a=1 b=2": entries of key and value.
QList<Entry> entries(const QString &text) {
    // Splitting skips empty parts, so a null or empty string gives no rows. Each token splits at
    // its first '=': "k=v=w" gives key "k" and value "v=w", and a token without '=' gives an empty
    // value.
    QList<Entry> rows;
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts))
        rows.append({token.section(u'=', 0, 0), token.section(u'=', 1)});
    return rows;
}

// This reverses entries() for well-formed text, so checks compare plain strings and a failed
// QCOMPARE prints readable rows.
QString joined(const QList<Entry> &rows) {
    QStringList tokens;
    for (const Entry &row : rows)
        tokens.append(row.key + u'=' + row.value);
    return tokens.join(u' ');
}

/// `count` entries k0=0 … in order, or reversed.
QString numbered(int count, bool isReversed = false, int everyOther = 0) {
    // Any everyOther above zero drops the odd indices, so numbered(80, false, 2) keeps k0, k2 …
    // k78, which is 40 entries. Reversal happens after that filtering.
    QStringList tokens;
    for (int i = 0; i < count; ++i) {
        if (everyOther > 0 && i % 2 == 1)
            continue;
        tokens.append(u"k%1=%1"_s.arg(i));
    }
    if (isReversed)
        std::reverse(tokens.begin(), tokens.end());
    return tokens.join(u' ');
}

} // namespace

class TestRecordListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newRows_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("isReset");
        // Delegates made for the new rows, rows removed, rows changed in place.
        QTest::addColumn<int>("made");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");

        QTest::newRow("the same rows: nothing told")
            << u"a=1 b=1 c=1"_s << u"a=1 b=1 c=1"_s << false << 0 << 0 << 0;
        QTest::newRow("one changed")
            << u"a=1 b=1 c=1"_s << u"a=1 b=2 c=1"_s << false << 0 << 0 << 1;
        QTest::newRow("one added inside")
            << u"a=1 b=1 c=1"_s << u"a=1 b=1 x=1 c=1"_s << false << 1 << 0 << 0;
        QTest::newRow("added at both ends")
            << u"a=1 b=1"_s << u"x=1 a=1 b=1 y=1"_s << false << 2 << 0 << 0;
        QTest::newRow("one removed") << u"a=1 b=1 c=1"_s << u"a=1 c=1"_s << false << 0 << 1 << 0;
        // The key a moves, so it is removed and made anew, while b, c and d keep their delegates.
        QTest::newRow("one moved to the end")
            << u"a=1 b=1 c=1 d=1"_s << u"b=1 c=1 d=1 a=1"_s << false << 1 << 1 << 0;
        QTest::newRow("two swapped")
            << u"a=1 b=1 c=1 d=1"_s << u"a=1 c=1 b=1 d=1"_s << false << 1 << 1 << 0;
        QTest::newRow("changed, added and removed at once")
            << u"a=1 b=1 c=1 d=1"_s << u"a=1 c=2 d=1 e=1"_s << false << 1 << 1 << 1;
        // A moved row is reinserted with its new value, so it counts as made, not changed.
        QTest::newRow("moved and changed")
            << u"a=1 b=1 c=1"_s << u"b=1 c=1 a=2"_s << false << 1 << 1 << 0;
        // Three keys stay and three arrive: a tie does not reset.
        QTest::newRow("as many stay as come and go")
            << u"a=1 b=1 c=1"_s << u"a=1 b=1 c=1 x=1 y=1 z=1"_s << false << 3 << 0 << 0;
        // A key twice at the same place in both is still the same row.
        QTest::newRow("a key twice, kept where it stands")
            << u"a=1 a=2 b=1"_s << u"a=1 a=2 b=2"_s << false << 0 << 0 << 1;
        // Rows that cannot be matched one to one, fewer rows staying than coming and going, or an
        // order changed wholesale: a reset.
        QTest::newRow("from some rows to all")
            << u"c=1 f=1 g=1"_s << u"a=1 b=1 c=1 d=1 e=1 f=1 g=1 h=1 i=1 j=1"_s << true << 10 << 0
            << 0;
        // Three keys stay and seven go, so the rows are reset and all three are made anew.
        QTest::newRow("from all rows to some") << u"a=1 b=1 c=1 d=1 e=1 f=1 g=1 h=1 i=1 j=1"_s
                                               << u"c=1 f=1 g=1"_s << true << 3 << 0 << 0;
        QTest::newRow("from none") << QString() << u"a=1 b=1"_s << true << 2 << 0 << 0;
        QTest::newRow("to none") << u"a=1 b=1"_s << QString() << true << 0 << 0 << 0;
        QTest::newRow("every row another") << u"a=1 b=1"_s << u"c=1 d=1"_s << true << 2 << 0 << 0;
        QTest::newRow("a key twice") << u"a=1 b=1 c=1"_s << u"c=1 b=1 b=2"_s << true << 3 << 0 << 0;
        QTest::newRow("reversed") << numbered(80) << numbered(80, true) << true << 80 << 0 << 0;
        // The 40 kept rows match the 40 removed ones, a balance that does not reset in the case of
        // three above. What differs is that the removals are scattered, each in its own gap.
        QTest::newRow("every other row gone")
            << numbered(80) << numbered(80, false, 2) << true << 40 << 0 << 0;
    }

    void newRows() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, isReset);
        QFETCH(int, made);
        QFETCH(int, removed);
        QFETCH(int, changed);

        EntryListModel model;
        // The tester checks the model's own invariants on every signal emitted by both setRows
        // calls.
        QAbstractItemModelTester tester(&model);
        // Rows are set before the replica exists and madeBefore is recorded, so made counts only
        // what the second setRows causes.
        model.setRows(entries(before));
        ModelReplica view(model, Qt::DisplayRole);
        const QList<int> delegatesBefore = view.delegates();
        const int madeBefore = view.made();

        model.setRows(entries(after));
        QCOMPARE(joined(model.rows()), joined(entries(after)));
        // What a view holds, from the signals alone, is the new rows.
        QCOMPARE(view.texts().join(u' '), joined(entries(after)));
        QCOMPARE(view.resets(), isReset ? 1 : 0);
        QCOMPARE(view.made() - madeBefore, made);
        // After a reset every delegate is new, so removals, changes and kept delegates are not
        // checked.
        if (isReset)
            return;
        QCOMPARE(view.removed(), removed);
        QCOMPARE(view.changed(), changed);
        // Every row not made anew kept the delegate it had, in its old order.
        QList<int> kept = view.delegates();
        // This assumes delegate ids grow as delegates are made. Any id at or above madeBefore came
        // from the second setRows, and the rest were kept.
        kept.removeIf([madeBefore](int delegate) { return delegate >= madeBefore; });
        QCOMPARE(kept.size(), entries(after).size() - made);
        // Kept delegates must stay in rising order, so a move is always shown as a removal plus an
        // insertion, never as a reorder of kept rows.
        QVERIFY(std::is_sorted(kept.cbegin(), kept.cend()));
        for (const int delegate : std::as_const(kept))
            QVERIFY(delegatesBefore.contains(delegate));
    }

    // The steps themselves: removals before insertions in each gap, at positions of the rows as
    // they stand, and for each new row the old row it keeps.
    void stepsByKey_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<RowRun>>("runs");
        QTest::addColumn<QList<qsizetype>>("keptFrom");

        const QStringList abcd{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        // No runs at all is what isEmpty() reports.
        QTest::newRow("same") << abcd << abcd << QList<RowRun>{} << QList<qsizetype>{0, 1, 2, 3};
        // In these rows false marks a removal and true an insertion, and the last number is the
        // count. Row a is removed at 0, and one row is inserted at 3 of b c d, so a's keptFrom is
        // -1.
        QTest::newRow("moved to the end")
            << abcd << QStringList{u"b"_s, u"c"_s, u"d"_s, u"a"_s}
            << QList<RowRun>{{false, 0, 0, 1}, {true, 3, 3, 1}} << QList<qsizetype>{1, 2, 3, -1};
        QTest::newRow("one replaced inside")
            << abcd << QStringList{u"a"_s, u"x"_s, u"c"_s, u"d"_s}
            << QList<RowRun>{{false, 1, 1, 1}, {true, 1, 1, 1}} << QList<qsizetype>{0, -1, 2, 3};
        // Removing a leaves b c d, and e and f are inserted together at 3.
        QTest::newRow("removed and added apart")
            << abcd << QStringList{u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}
            << QList<RowRun>{{false, 0, 0, 1}, {true, 3, 3, 2}}
            << QList<qsizetype>{1, 2, 3, -1, -1};
    }

    void stepsByKey() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QList<RowRun>, runs);
        QFETCH(QList<qsizetype>, keptFrom);
        // Only keys are compared here, so values play no part.
        const RowDifference difference = RowDifference::byKey(before, after);
        QVERIFY(!difference.isReset());
        QCOMPARE(difference.runs(), runs);
        QCOMPARE(difference.keptFrom(), keptFrom);
        QCOMPARE(difference.isEmpty(), runs.isEmpty());
    }

    void tooManyRunsReset() {
        QStringList before;
        QStringList after;
        // Before holds "0" to "9" and after holds the even ones, so removing the odd keys leaves
        // five separate one-row removals.
        for (int i = 0; i < 10; ++i) {
            before.append(QString::number(i));
            if (i % 2 == 0)
                after.append(QString::number(i));
        }
        // A limit of five allows the five runs, and four forces a reset, which carries no
        // keptFrom.
        QVERIFY(!RowDifference::byKey(before, after, 5).isReset());
        QVERIFY(RowDifference::byKey(before, after, 4).isReset());
        QVERIFY(RowDifference::byKey(before, after, 4).keptFrom().isEmpty());
    }
};

// The model and its replica need no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestRecordListModel)
#include "tst_record_list_model.moc"
