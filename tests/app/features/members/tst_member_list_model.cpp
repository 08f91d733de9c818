// The member list's search: the index of lower-cased names, the rows it finds, and the model
// that shows them, changed by difference.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "features/members/domain/member_search_index.h"
#include "features/members/presentation/member_list_model.h"

using namespace Qt::StringLiterals;

namespace {

MemberModel named(const std::optional<QString> &name, const QString &id = {}) {
    MemberModel row;
    row.id = id.isEmpty() ? name.value_or(u"none"_s) : id;
    row.name = name;
    row.email = row.id.value() + u"@example.com"_s;
    return row;
}

QList<MemberModel> roster() {
    return {named(u"Anna"_s),       named(u"Bogdan Ilie"_s), named(std::nullopt, u"nobody"_s),
            named(u"Dan"_s),        named(u"KOVÁCS ANNA"_s), named(u"Ioana Pop"_s),
            named(u"Ștefan Ene"_s), named(u"Andrei "_s)};
}

QStringList shownNames(const MemberListModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row), MemberListModel::NameRole).toString());
    return names;
}

} // namespace

class TestMemberListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qsizetype>>("rows");

        QTest::newRow("empty query: every row")
            << QString() << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7};
        // A member without a name counts as the empty name.
        QTest::newRow("an") << u"an"_s << QList<qsizetype>{0, 1, 3, 4, 5, 6, 7};
        QTest::newRow("letter case is ignored") << u"ANN"_s << QList<qsizetype>{0, 4};
        QTest::newRow("accents are kept") << u"kovács"_s << QList<qsizetype>{4};
        QTest::newRow("without the accent nothing") << u"kovacs"_s << QList<qsizetype>{};
        QTest::newRow("a trailing blank is searched for") << u"andrei "_s << QList<qsizetype>{7};
        QTest::newRow("a blank inside a name") << u"n i"_s << QList<qsizetype>{1};
        QTest::newRow("not trimmed") << u" dan"_s << QList<qsizetype>{};
        QTest::newRow("no name matches") << u"zz"_s << QList<qsizetype>{};
        QTest::newRow("a whole name") << u"ștefan ene"_s << QList<qsizetype>{6};
        // The names are kept apart: a hit across two names is none.
        QTest::newRow("across two names") << u"anna\nbog"_s << QList<qsizetype>{};
        QTest::newRow("a line break alone") << u"\n"_s << QList<qsizetype>{};
    }

    void search() {
        QFETCH(QString, query);
        QFETCH(QList<qsizetype>, rows);
        QCOMPARE(MemberSearchIndex(roster()).matches(query), rows);
    }

    void emptyIndexFindsNothing() {
        QCOMPARE(MemberSearchIndex().matches(u"a"_s), QList<qsizetype>{});
        QCOMPARE(MemberSearchIndex().matches(QString()), QList<qsizetype>{});
    }

    void rowsAndRoles() {
        MemberListModel model([] { return QDateTime(QDate(2025, 3, 10), QTime(10, 0)); });
        QAbstractItemModelTester tester(&model);
        QList<MemberModel> members = roster();
        SubscriptionMiniModel subscription;
        subscription.next_payment = DateTime::fromMicrosecondsSinceEpoch(0);
        members[0].subscription = subscription;
        model.setMembers(members);
        QCOMPARE(model.count(), 8);
        const QModelIndex first = model.index(0);
        QCOMPARE(model.data(first, MemberListModel::IdRole).toString(), u"Anna"_s);
        QCOMPARE(model.data(first, MemberListModel::EmailRole).toString(), u"Anna@example.com"_s);
        QCOMPARE(model.data(first, MemberListModel::NextPaymentRole).toDateTime(),
                 QDateTime::fromMSecsSinceEpoch(0));
        // A missing date shows as now; a missing name as the empty text.
        QCOMPARE(model.data(first, MemberListModel::DateOfBirthRole).toDateTime(),
                 QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        QCOMPARE(model.data(model.index(2), MemberListModel::NameRole).toString(), QString());
        QVERIFY(!model.data(model.index(8), MemberListModel::NameRole).isValid());
        QCOMPARE(model.roleNames().value(MemberListModel::IdRole), "memberId"_ba);
    }

    // Narrowing and widening the search removes and inserts the rows that change; the rows that
    // stay are never reset.
    void searchChangesRowsByDifference() {
        MemberListModel model;
        QAbstractItemModelTester tester(&model);
        model.setMembers(roster());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy counts(&model, &MemberListModel::countChanged);

        model.setQuery(u"an"_s);
        QCOMPARE(shownNames(model),
                 (QStringList{u"Anna"_s, u"Bogdan Ilie"_s, u"Dan"_s, u"KOVÁCS ANNA"_s,
                              u"Ioana Pop"_s, u"Ștefan Ene"_s, u"Andrei "_s}));
        QCOMPARE(removed.size(), 1); // the member without a name
        QCOMPARE(inserted.size(), 0);
        model.setQuery(u"ann"_s);
        QCOMPARE(shownNames(model), (QStringList{u"Anna"_s, u"KOVÁCS ANNA"_s}));
        model.setQuery(u"a"_s);
        QCOMPARE(shownNames(model).size(), 7);
        QVERIFY(inserted.size() > 0);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(counts.size(), 3);
        // The same query again changes nothing.
        model.setQuery(u"a"_s);
        QCOMPARE(counts.size(), 3);
        QCOMPARE(model.query(), u"a"_s);
        QCOMPARE(model.shownMembers().size(), 7);
    }

    // A search that changes rows in more scattered places than is worth it resets instead.
    void scatteredChangesReset() {
        QList<MemberModel> members;
        for (int i = 0; i < 200; ++i)
            members.append(named(i % 2 == 0 ? u"even %1"_s.arg(i) : u"odd %1"_s.arg(i)));
        MemberListModel model;
        QAbstractItemModelTester tester(&model);
        model.setMembers(members);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setQuery(u"even"_s);
        QCOMPARE(model.count(), 100);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(removed.size(), 0);
    }

    // A new list is shown through the search in effect.
    void newListKeepsTheSearch() {
        MemberListModel model;
        QAbstractItemModelTester tester(&model);
        model.setQuery(u"dan"_s);
        model.setMembers(roster());
        QCOMPARE(shownNames(model), (QStringList{u"Bogdan Ilie"_s, u"Dan"_s}));
        QList<MemberModel> fewer = roster();
        fewer.removeAt(3);
        model.setMembers(fewer);
        QCOMPARE(shownNames(model), QStringList{u"Bogdan Ilie"_s});
        QCOMPARE(model.members().size(), 7);
        model.setQuery(QString());
        QCOMPARE(model.count(), 7);
    }
};

QTEST_GUILESS_MAIN(TestMemberListModel)
#include "tst_member_list_model.moc"
