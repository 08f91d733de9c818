// The member list's search: the index of lower-cased names, the rows it finds, and the model
// that shows them, changed by difference.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "features/members/domain/member_search_index.h"
#include "features/members/presentation/member_list_model.h"
#include "model_replica.h"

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

/// "id:Name, id:Name": members of those ids and names.
QList<MemberModel> register_(const QString &text) {
    QList<MemberModel> members;
    for (const QString &token : text.split(u',', Qt::SkipEmptyParts)) {
        const QString id = token.section(u':', 0, 0).trimmed();
        members.append(named(token.section(u':', 1).trimmed(), id.isEmpty() ? u"-"_s : id));
        if (id.isEmpty())
            members.last().id.reset();
    }
    return members;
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

    // Lower-casing "İ" (U+0130) gives two characters: the names after it still start where the
    // index says, so each is found as itself and never across a line break.
    void aLongerLowerCaseKeepsTheNamesApart_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qsizetype>>("rows");
        QTest::newRow("the name itself") << u"i\u0307lie"_s << QList<qsizetype>{0};
        QTest::newRow("a name after it") << u"dan"_s << QList<qsizetype>{1};
        QTest::newRow("the last name") << u"ana"_s << QList<qsizetype>{2, 3};
        QTest::newRow("a whole later name") << u"ioana"_s << QList<qsizetype>{3};
        QTest::newRow("not across names") << u"dan\nana"_s << QList<qsizetype>{};
    }

    void aLongerLowerCaseKeepsTheNamesApart() {
        QFETCH(QString, query);
        QFETCH(QList<qsizetype>, rows);
        const QList<MemberModel> members{named(u"\u0130LIE Pop"_s), named(u"Dan"_s),
                                         named(u"Ana"_s), named(u"Ioana"_s)};
        QCOMPARE(MemberSearchIndex(members).matches(query), rows);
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

    // A new register (a reload, a member edited or paid elsewhere) changes the rows by member id:
    // the rows of members still there keep their delegates, whatever else changed.
    void newListChangesRowsByMemberId_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("isReset");
        // Delegates made for the new rows, rows removed, rows changed in place.
        QTest::addColumn<int>("made");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");

        const QString four = u"1:Anna, 2:Dan, 3:Ioana, 4:Radu"_s;
        const QStringList fourNames{u"Anna"_s, u"Dan"_s, u"Ioana"_s, u"Radu"_s};
        QTest::newRow("the same register: nothing told")
            << QString() << four << four << fourNames << false << 0 << 0 << 0;
        QTest::newRow("one renamed")
            << QString() << four << u"1:Anna, 2:Dan Pop, 3:Ioana, 4:Radu"_s
            << QStringList{u"Anna"_s, u"Dan Pop"_s, u"Ioana"_s, u"Radu"_s} << false << 0 << 0 << 1;
        QTest::newRow("one added")
            << QString() << four << u"1:Anna, 2:Dan, 5:Mihai, 3:Ioana, 4:Radu"_s
            << QStringList{u"Anna"_s, u"Dan"_s, u"Mihai"_s, u"Ioana"_s, u"Radu"_s} << false << 1
            << 0 << 0;
        QTest::newRow("one removed")
            << QString() << four << u"1:Anna, 3:Ioana, 4:Radu"_s
            << QStringList{u"Anna"_s, u"Ioana"_s, u"Radu"_s} << false << 0 << 1 << 0;
        // A member who paid goes to the end of the register.
        QTest::newRow("one moved to the end")
            << QString() << four << u"2:Dan, 3:Ioana, 4:Radu, 1:Anna"_s
            << QStringList{u"Dan"_s, u"Ioana"_s, u"Radu"_s, u"Anna"_s} << false << 1 << 1 << 0;
        QTest::newRow("renamed, added and removed at once")
            << QString() << four << u"1:Anne, 3:Ioana, 4:Radu, 6:Zsófia"_s
            << QStringList{u"Anne"_s, u"Ioana"_s, u"Radu"_s, u"Zsófia"_s} << false << 1 << 1 << 1;
        // Through the search in effect: a member renamed out of it goes, one renamed into it
        // comes, one renamed within it changes in place.
        QTest::newRow("searching: renamed out of and into the search")
            << u"an"_s << four << u"1:Ina, 2:Dan, 3:Ioana, 4:Radan"_s
            << QStringList{u"Dan"_s, u"Ioana"_s, u"Radan"_s} << false << 1 << 1 << 0;
        QTest::newRow("searching: renamed within the search")
            << u"an"_s << four << u"1:Anna Pop, 2:Dan, 3:Ioana, 4:Radu"_s
            << QStringList{u"Anna Pop"_s, u"Dan"_s, u"Ioana"_s} << false << 0 << 0 << 1;
        // Members without an id cannot be told apart: the rows are read again.
        QTest::newRow("two members without an id")
            << QString() << four << u":Ana, 2:Dan, :Ion"_s
            << QStringList{u"Ana"_s, u"Dan"_s, u"Ion"_s} << true << 3 << 0 << 0;
    }

    void newListChangesRowsByMemberId() {
        QFETCH(QString, query);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, shown);
        QFETCH(bool, isReset);
        QFETCH(int, made);
        QFETCH(int, removed);
        QFETCH(int, changed);

        MemberListModel model;
        QAbstractItemModelTester tester(&model);
        model.setQuery(query);
        model.setMembers(register_(before));
        ModelReplica view(model, MemberListModel::NameRole);
        const int madeBefore = view.made();
        const int countBefore = model.count();
        QSignalSpy counts(&model, &MemberListModel::countChanged);

        model.setMembers(register_(after));
        QCOMPARE(shownNames(model), shown);
        QCOMPARE(view.texts(), shown);
        QCOMPARE(model.members(), register_(after));
        // The count is told once, when it changed.
        QCOMPARE(counts.size(), model.count() != countBefore ? 1 : 0);
        QCOMPARE(view.resets(), isReset ? 1 : 0);
        QCOMPARE(view.made() - madeBefore, made);
        if (isReset)
            return;
        QCOMPARE(view.removed(), removed);
        QCOMPARE(view.changed(), changed);
        // The search still runs over the new names.
        model.setQuery(QString());
        QCOMPARE(model.count(), register_(after).size());
    }

    // A new list is shown through the search in effect.
    // A list given while nothing is searched (as the statistics' lists are) is searched all the
    // same once a search comes, and again after the next list.
    void aListGivenWithoutASearchIsSearchedLater() {
        MemberListModel model;
        QAbstractItemModelTester tester(&model);
        model.setMembers(roster());
        QCOMPARE(model.count(), 8);
        model.setQuery(u"ann"_s);
        QCOMPARE(shownNames(model), (QStringList{u"Anna"_s, u"KOVÁCS ANNA"_s}));
        QList<MemberModel> more = roster();
        more.append(named(u"Hanna"_s));
        model.setMembers(more);
        QCOMPARE(shownNames(model), (QStringList{u"Anna"_s, u"KOVÁCS ANNA"_s, u"Hanna"_s}));
        model.setQuery(QString());
        model.setMembers(roster());
        QCOMPARE(model.count(), 8);
        model.setQuery(u"ștefan"_s);
        QCOMPARE(shownNames(model), QStringList{u"Ștefan Ene"_s});
    }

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
