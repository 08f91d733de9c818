// Queries answered in SQL over real HTTP give what the ordering and filter rules give when
// applied to the same documents in memory, and the facts they rest on stay current.

#include "firestore/firestore_query.h"
#include "firestore/firestore_write.h"
#include "local_services_fixture.h"
#include "raw_http.h"
#include "request_flood.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
namespace fq = tavrix::local_services::firestore;
using tavrix::local_services::Confinement;
using tavrix::local_services::DocumentWrite;
using tavrix::local_services::StoredDocument;

namespace {

const QString gym = u"Gym A"_s;

QJsonObject fieldRef(const QString &path) {
    return {{u"fieldPath"_s, path}};
}

QJsonObject fieldFilter(const QString &field, const QString &op, const QJsonObject &value) {
    return {{u"fieldFilter"_s,
             QJsonObject{{u"field"_s, fieldRef(field)}, {u"op"_s, op}, {u"value"_s, value}}}};
}

QJsonObject allOf(const QJsonArray &filters) {
    return {{u"compositeFilter"_s, QJsonObject{{u"op"_s, u"AND"_s}, {u"filters"_s, filters}}}};
}

QJsonObject integer(qint64 value) {
    return {{u"integerValue"_s, QString::number(value)}};
}

QJsonObject arrayValue(const QJsonArray &values) {
    return {{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}};
}

/// The numbers 0 to `count` - 1, the last one replaced by `last` when given.
QJsonArray numbers(qint64 count, std::optional<qint64> last = {}) {
    QJsonArray values;
    for (qint64 i = 0; i < count; ++i)
        values.append(integer(last && i == count - 1 ? *last : i));
    return values;
}

/// A map holding `tags`.
QJsonObject boxOf(const QJsonArray &tags) {
    return {
        {u"mapValue"_s, QJsonObject{{u"fields"_s, QJsonObject{{u"tags"_s, arrayValue(tags)}}}}}};
}

/// Values of every type, with ties across integers and doubles and a NaN.
QList<QJsonObject> valuePool() {
    return {
        {{u"nullValue"_s, QJsonValue::Null}},
        {{u"booleanValue"_s, false}},
        {{u"booleanValue"_s, true}},
        {{u"doubleValue"_s, u"NaN"_s}},
        {{u"integerValue"_s, u"-2"_s}},
        {{u"integerValue"_s, u"1"_s}},
        {{u"doubleValue"_s, 1.0}},
        {{u"doubleValue"_s, 2.5}},
        {{u"integerValue"_s, u"3"_s}},
        {{u"timestampValue"_s, u"2025-03-07T10:00:00Z"_s}},
        {{u"timestampValue"_s, u"1960-01-01T00:00:00.5Z"_s}},
        {{u"stringValue"_s, u""_s}},
        {{u"stringValue"_s, u"a"_s}},
        {{u"stringValue"_s, u"a-b"_s}},
        {{u"stringValue"_s, u"ab"_s}},
        {{u"stringValue"_s, u"\u00e9"_s}},
        {{u"bytesValue"_s, u"AQI="_s}},
        {{u"geoPointValue"_s, QJsonObject{{u"latitude"_s, 1.0}}}},
        {{u"arrayValue"_s,
          QJsonObject{{u"values"_s, QJsonArray{QJsonObject{{u"integerValue"_s, u"1"_s}}}}}}},
        {{u"mapValue"_s,
          QJsonObject{
              {u"fields"_s, QJsonObject{{u"k"_s, QJsonObject{{u"stringValue"_s, u"x"_s}}}}}}}},
    };
}

} // namespace

class TestFirestoreQueries : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    LocalServicesFixture::User m_admin;

    /// A query's value naming the document at `path`.
    QJsonObject reference(const QString &path) const {
        return {{u"referenceValue"_s, m_services->documentName(path)}};
    }

    LocalServicesFixture::Response query(const QJsonObject &structured) {
        return m_services->request("POST", m_services->documentUrl(u"gyms/"_s + gym, u"runQuery"_s),
                                   QJsonObject{{u"structuredQuery"_s, structured}},
                                   m_admin.idToken);
    }

    /// What the query gives when its rules run in memory over `documents`.
    QStringList expectedIds(const QList<StoredDocument> &documents, const QJsonObject &structured,
                            QString &error) {
        const auto parsed = fq::parseStructuredQuery(structured, error);
        if (!parsed)
            return {};
        QList<fq::Evaluated> candidates;
        for (const auto &document : documents) {
            fq::Evaluated evaluated(document, m_services->documentName(document.path));
            if (!parsed->filter || fq::matches(*parsed->filter, evaluated))
                candidates.append(evaluated);
        }
        QStringList ids;
        for (const auto &result : fq::orderAndCut(candidates, parsed->orders, parsed->startAt,
                                                  parsed->endAt, parsed->offset, parsed->limit))
            ids.append(result.document().path.section(u'/', -1));
        return ids;
    }

    /// Stops the services, turns their database into one of `version` by `statement`, and starts
    /// them again on it, with a fresh token of the administrator.
    void restartAsOlderDatabase(const QString &statement, int version) {
        m_services->services().stop();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
            db.setDatabaseName(m_services->services().databasePath());
            QVERIFY(db.open());
            QSqlQuery sql(db);
            QVERIFY(sql.exec(statement));
            QVERIFY(sql.exec(u"PRAGMA user_version = %1"_s.arg(version)));
            sql.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"older"_s);
        QVERIFY2(m_services->restart(), qPrintable(m_services->errorString()));
        m_admin.idToken = m_services->idTokenFor(m_admin.uid);
    }

    /// Five products of `gymName`'s inventory, each with "tags" the numbers 0 to 19,999, "box"
    /// a map of the numbers 0 to 9,999 as "tags", and "n" = 1; one commit each, as the weight
    /// of a commit allows.
    void writeTaggedProducts(const QString &gymName) {
        for (int i = 0; i < 5; ++i) {
            DocumentWrite write;
            write.path = u"gyms/%1/inventory/tagged%2"_s.arg(gymName).arg(i);
            QJsonArray names;
            for (int n = 0; n < 2000; ++n)
                names.append(
                    QJsonObject{{u"stringValue"_s, u"name%1"_s.arg(n, 4, 10, QChar(u'0'))}});
            write.fields = {{u"tags"_s, arrayValue(numbers(20000))},
                            {u"box"_s, boxOf(numbers(10000))},
                            {u"names"_s, arrayValue(names)},
                            {u"n"_s, integer(1)}};
            QString error;
            QVERIFY2(m_services->services().applyWrites({write}, &error), qPrintable(error));
        }
    }

private Q_SLOTS:
    void init() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_admin = m_services->createAdmin(u"admin@example.com"_s, {gym});
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
    }
    void cleanup() { m_services.reset(); }

    // Random documents and random queries: every answer must be the one the rules give.
    void answersMatchTheRules() {
        QRandomGenerator random(20251215);
        const QList<QJsonObject> pool = valuePool();
        const QStringList kinds{u"x"_s, u"y"_s, u"z"_s};
        QList<StoredDocument> documents;
        QJsonArray writes;
        for (int i = 0; i < 90; ++i) {
            QJsonObject fields;
            if (random.bounded(8) != 0)
                fields.insert(u"v"_s, pool[random.bounded(int(pool.size()))]);
            if (random.bounded(6) != 0)
                fields.insert(u"kind"_s, QJsonObject{{u"stringValue"_s,
                                                      kinds[random.bounded(int(kinds.size()))]}});
            fields.insert(u"n"_s,
                          QJsonObject{{u"integerValue"_s, QString::number(random.bounded(5))}});
            fields.insert(
                u"nested"_s,
                QJsonObject{
                    {u"mapValue"_s,
                     QJsonObject{{u"fields"_s, QJsonObject{{u"n"_s, fields.value("n"_L1)}}}}}});
            // Ids whose text order differs from their byte order and from segment order.
            const QString id = (i % 3 == 0   ? u"d-"_s
                                : i % 3 == 1 ? u"d"_s
                                             : u"\u00e9"_s) +
                               QString::number(i * 7 % 90);
            const QString path = u"gyms/%1/inventory/%2"_s.arg(gym, id);
            writes.append(
                QJsonObject{{u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(path)},
                                                      {u"fields"_s, fields}}}});
            documents.append(StoredDocument{path, {}, 0, 0});
        }
        const auto written =
            m_services->request("POST", m_services->documentUrl({}, u"commit"_s),
                                QJsonObject{{u"writes"_s, writes}}, m_admin.idToken);
        QCOMPARE(written.status, 200);
        // Another gym's products, which the queries confined to this gym's names must never see.
        QList<DocumentWrite> foreign;
        for (int i = 0; i < 30; ++i) {
            DocumentWrite write;
            write.path = u"gyms/Gym B/inventory/d%1"_s.arg(i);
            write.fields = {{u"v"_s, pool[random.bounded(int(pool.size()))]},
                            {u"n"_s, QJsonObject{{u"integerValue"_s, QString::number(i % 5)}}}};
            foreign.append(write);
        }
        QVERIFY(m_services->services().applyWrites(foreign));
        // The stored, normalized fields are what the rules see.
        for (auto &document : documents) {
            const auto read = m_services->request("GET", m_services->documentUrl(document.path),
                                                  QByteArray(), m_admin.idToken);
            QCOMPARE(read.status, 200);
            document.fields = read.object().value("fields"_L1).toObject();
        }

        const QStringList ops{u"EQUAL"_s,        u"LESS_THAN"_s, u"LESS_THAN_OR_EQUAL"_s,
                              u"GREATER_THAN"_s, u"IN"_s,        u"GREATER_THAN_OR_EQUAL"_s,
                              u"NOT_EQUAL"_s,    u"NOT_IN"_s,    u"ARRAY_CONTAINS"_s};
        for (int round = 0; round < 300; ++round) {
            QJsonObject structured{
                {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}}};
            QJsonArray filters;
            QString inequalityField;
            const int filterCount = random.bounded(3);
            for (int f = 0; f < filterCount; ++f) {
                const QString field =
                    QStringList{u"v"_s, u"kind"_s, u"n"_s, u"nested.n"_s}[random.bounded(4)];
                const QString op = ops[random.bounded(int(ops.size()))];
                const bool isInequality = op.contains("THAN"_L1) || op.startsWith("NOT"_L1);
                if (isInequality && !inequalityField.isEmpty() && inequalityField != field)
                    continue;
                if (isInequality)
                    inequalityField = field;
                QJsonObject value = pool[random.bounded(int(pool.size()))];
                if (field == "kind"_L1 && random.bounded(2))
                    value = {{u"stringValue"_s, kinds[random.bounded(int(kinds.size()))]}};
                if (field.endsWith(u'n') && random.bounded(2))
                    value = {{u"integerValue"_s, QString::number(random.bounded(5))}};
                if (op == "IN"_L1 || op == "NOT_IN"_L1)
                    value = {
                        {u"arrayValue"_s,
                         QJsonObject{{u"values"_s,
                                      QJsonArray{value, pool[random.bounded(int(pool.size()))]}}}}};
                filters.append(fieldFilter(field, op, value));
            }
            if (filters.size() == 1)
                structured.insert(u"where"_s, filters[0]);
            else if (filters.size() > 1)
                structured.insert(u"where"_s, QJsonObject{{u"compositeFilter"_s,
                                                           QJsonObject{{u"op"_s, u"AND"_s},
                                                                       {u"filters"_s, filters}}}});
            QJsonArray orders;
            const QStringList orderFields =
                inequalityField.isEmpty()
                    ? QStringList{u"v"_s, u"kind"_s, u"n"_s, u"__name__"_s, u"nested.n"_s}
                    : QStringList{inequalityField};
            const int orderCount = random.bounded(3);
            for (int o = 0; o < orderCount; ++o) {
                const QString field = o == 0 ? orderFields[random.bounded(int(orderFields.size()))]
                                             : QStringList{u"n"_s, u"kind"_s}[random.bounded(2)];
                orders.append(QJsonObject{
                    {u"field"_s, fieldRef(field)},
                    {u"direction"_s, random.bounded(2) ? u"DESCENDING"_s : u"ASCENDING"_s}});
            }
            if (!orders.isEmpty())
                structured.insert(u"orderBy"_s, orders);
            if (random.bounded(2))
                structured.insert(u"limit"_s, random.bounded(1, 12));
            if (random.bounded(5) == 0)
                structured.insert(u"offset"_s, random.bounded(4));
            if (!orders.isEmpty() && random.bounded(5) == 0) {
                const QString field = orders[0]
                                          .toObject()
                                          .value("field"_L1)
                                          .toObject()
                                          .value("fieldPath"_L1)
                                          .toString();
                const QJsonObject value =
                    field == "__name__"_L1
                        ? QJsonObject{{u"referenceValue"_s,
                                       m_services->documentName(
                                           documents[random.bounded(int(documents.size()))].path)}}
                        : pool[random.bounded(int(pool.size()))];
                structured.insert(random.bounded(2) ? u"startAt"_s : u"endAt"_s,
                                  QJsonObject{{u"values"_s, QJsonArray{value}},
                                              {u"before"_s, bool(random.bounded(2))}});
            }

            QString error;
            const QStringList expected = expectedIds(documents, structured, error);
            const auto reply = query(structured);
            const QByteArray shown = QJsonDocument(structured).toJson(QJsonDocument::Compact);
            if (!error.isEmpty()) {
                QVERIFY2(reply.status == 400, shown.constData());
                continue;
            }
            QVERIFY2(reply.status == 200, QByteArray(shown + ' ' + reply.body).constData());
            QVERIFY2(reply.queryIds() == expected,
                     QByteArray(shown + "\n got " + reply.queryIds().join(u',').toUtf8() +
                                "\n want " + expected.join(u',').toUtf8())
                         .constData());

            // The same query over every `inventory` collection, confined by the names of some
            // of this gym's products and, without an inequality or an order of its own, by the
            // range of this gym's names: SQLite then starts from what confines it.
            QJsonArray names;
            for (int k = 0; k < 7; ++k)
                names.append(reference(documents[random.bounded(int(documents.size()))].path));
            QList<QJsonObject> confinements{fieldFilter(
                u"__name__"_s, u"IN"_s, {{u"arrayValue"_s, QJsonObject{{u"values"_s, names}}}})};
            if (inequalityField.isEmpty() && orders.isEmpty()) {
                confinements.append(allOf(
                    {fieldFilter(u"__name__"_s, u"GREATER_THAN"_s, reference(u"gyms/"_s + gym)),
                     fieldFilter(u"__name__"_s, u"LESS_THAN"_s,
                                 reference(u"gyms/%1/~/~"_s.arg(gym)))}));
            }
            for (const QJsonObject &confinement : std::as_const(confinements)) {
                QJsonObject confined = structured;
                confined.insert(u"from"_s,
                                QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s},
                                                       {u"allDescendants"_s, true}}});
                confined.insert(u"where"_s, structured.contains("where"_L1)
                                                ? allOf({confinement, structured[u"where"_s]})
                                                : confinement);
                QString confinedError;
                const QStringList confinedExpected =
                    expectedIds(documents, confined, confinedError);
                const auto confinedReply = m_services->request(
                    "POST", m_services->documentUrl({}, u"runQuery"_s),
                    QJsonObject{{u"structuredQuery"_s, confined}}, m_admin.idToken);
                const QByteArray confinedShown =
                    QJsonDocument(confined).toJson(QJsonDocument::Compact);
                if (!confinedError.isEmpty()) {
                    QVERIFY2(confinedReply.status == 400, confinedShown.constData());
                    continue;
                }
                QVERIFY2(confinedReply.status == 200,
                         QByteArray(confinedShown + ' ' + confinedReply.body).constData());
                QVERIFY2(confinedReply.queryIds() == confinedExpected,
                         QByteArray(confinedShown + "\n got " +
                                    confinedReply.queryIds().join(u',').toUtf8() + "\n want " +
                                    confinedExpected.join(u',').toUtf8())
                             .constData());
            }
        }
    }

    // The hosted service's bounds on a filter, with its own messages: 30 values in an `IN` or an
    // `ARRAY_CONTAINS_ANY`, 10 in a `NOT_IN`, 30 disjunctions in disjunctive normal form.
    void filtersWithinTheHostedLimits_data() {
        QTest::addColumn<QJsonObject>("where");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const auto values = [](int count) {
            QJsonArray list;
            for (int i = 0; i < count; ++i)
                list.append(QJsonObject{{u"integerValue"_s, QString::number(i)}});
            return QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, list}}}};
        };
        const auto anyOf = [](const QJsonArray &filters) {
            return QJsonObject{
                {u"compositeFilter"_s, QJsonObject{{u"op"_s, u"OR"_s}, {u"filters"_s, filters}}}};
        };
        const auto equalities = [](int count) {
            QJsonArray filters;
            for (int i = 0; i < count; ++i)
                filters.append(
                    fieldFilter(u"n"_s, u"EQUAL"_s, {{u"integerValue"_s, QString::number(i)}}));
            return filters;
        };
        const auto tooMany = [](int count) {
            return u"Too many disjunctions after normalization. Result had %1 disjunctions which "
                   "is more than the maximum of 30"_s.arg(count);
        };
        QTest::newRow("IN of 30") << fieldFilter(u"n"_s, u"IN"_s, values(30)) << 200 << QString();
        QTest::newRow("IN of 31") << fieldFilter(u"n"_s, u"IN"_s, values(31)) << 400
                                  << u"'IN' supports up to 30 comparison values."_s;
        QTest::newRow("ARRAY_CONTAINS_ANY of 30")
            << fieldFilter(u"tags"_s, u"ARRAY_CONTAINS_ANY"_s, values(30)) << 200 << QString();
        QTest::newRow("ARRAY_CONTAINS_ANY of 31")
            << fieldFilter(u"tags"_s, u"ARRAY_CONTAINS_ANY"_s, values(31)) << 400
            << u"'ARRAY_CONTAINS_ANY' supports up to 30 comparison values."_s;
        QTest::newRow("NOT_IN of 10")
            << fieldFilter(u"n"_s, u"NOT_IN"_s, values(10)) << 200 << QString();
        QTest::newRow("NOT_IN of 11") << fieldFilter(u"n"_s, u"NOT_IN"_s, values(11)) << 400
                                      << u"'NOT_IN' supports up to 10 comparison values."_s;
        QTest::newRow("OR of 30") << anyOf(equalities(30)) << 200 << QString();
        QTest::newRow("OR of 31") << anyOf(equalities(31)) << 400 << tooMany(31);
        QTest::newRow("IN of 6 and IN of 6") << allOf({fieldFilter(u"n"_s, u"IN"_s, values(6)),
                                                       fieldFilter(u"kind"_s, u"IN"_s, values(6))})
                                             << 400 << tooMany(36);
        QTest::newRow("IN of 5 or IN of 5, and IN of 3")
            << allOf({anyOf({fieldFilter(u"n"_s, u"IN"_s, values(5)),
                             fieldFilter(u"v"_s, u"IN"_s, values(5))}),
                      fieldFilter(u"kind"_s, u"IN"_s, values(3))})
            << 200 << QString();
        QTest::newRow("IN of 5 or IN of 6, and IN of 3")
            << allOf({anyOf({fieldFilter(u"n"_s, u"IN"_s, values(5)),
                             fieldFilter(u"v"_s, u"IN"_s, values(6))}),
                      fieldFilter(u"kind"_s, u"IN"_s, values(3))})
            << 400 << tooMany(33);
        // Forty branches of 500 values each: refused before any document is read.
        QJsonArray heavy;
        for (int i = 0; i < 40; ++i)
            heavy.append(fieldFilter(u"v"_s, u"IN"_s, values(500)));
        QTest::newRow("forty IN of 500")
            << anyOf(heavy) << 400 << u"'IN' supports up to 30 comparison values."_s;
    }

    void filtersWithinTheHostedLimits() {
        QFETCH(QJsonObject, where);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(m_services->writeDocument(u"gyms/%1/inventory/p"_s.arg(gym),
                                          {{u"n"_s, 3}, {u"tags"_s, QJsonArray{3}}}));
        const auto before = m_services->services().queryWork();
        const auto reply = query(
            QJsonObject{{u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}},
                        {u"where"_s, where}});
        QCOMPARE(reply.status, status);
        if (status == 400) {
            QCOMPARE(reply.errorStatus(), u"INVALID_ARGUMENT"_s);
            QCOMPARE(reply.errorMessage(), message);
            QCOMPARE(m_services->services().queryWork().documentsRead, before.documentsRead);
        }
    }

    // A query past the work one query may spend on what it does not answer (documents read and
    // left out, values compared) is refused; what it answers is not counted, so that a plain
    // read of more documents than that answers them all. The same collection still answers
    // queries within the budget.
    void queriesWithinTheirWorkBudget() {
        const qint64 documentCount = fq::maxQueryDocumentsLeftOut + 1;
        QList<DocumentWrite> writes;
        for (qint64 i = 0; i < documentCount; ++i) {
            DocumentWrite write;
            write.path = u"gyms/%1/inventory/p%2"_s.arg(gym).arg(i, 6, 10, QChar(u'0'));
            write.fields = {{u"n"_s, QJsonObject{{u"integerValue"_s, QString::number(i % 1000)}}}};
            writes.append(write);
        }
        QVERIFY(m_services->services().applyWrites(writes));
        const QJsonArray inventory{QJsonObject{{u"collectionId"_s, u"inventory"_s}}};
        const auto refused = [](const LocalServicesFixture::Response &reply) {
            return reply.status == 400 && reply.errorStatus() == "INVALID_ARGUMENT"_L1 &&
                   reply.errorMessage().contains(u"more work than one query may"_s);
        };

        // Every document, answered: one more than a query may leave out.
        const auto everything = query({{u"from"_s, inventory}});
        QCOMPARE(everything.status, 200);
        QCOMPARE(everything.queryIds().size(), documentCount);
        QCOMPARE(everything.queryIds().last(), u"p%1"_s.arg(documentCount - 1, 6, 10, QChar(u'0')));
        // A filter SQL cannot answer (a name range, tested in memory) that leaves every one out,
        // and an offset past every one.
        const QJsonObject noName = fieldFilter(u"__name__"_s, u"LESS_THAN"_s,
                                               reference(u"gyms/%1/inventory/a"_s.arg(gym)));
        const auto noneMatch = query({{u"from"_s, inventory}, {u"where"_s, noName}});
        QVERIFY2(refused(noneMatch), noneMatch.body.left(300).constData());
        const auto pastTheEnd = query({{u"from"_s, inventory}, {u"offset"_s, documentCount}});
        QVERIFY2(refused(pastTheEnd), pastTheEnd.body.left(300).constData());
        // Within it: an offset of as many as a query may leave out, a page of names, and those
        // the index finds.
        const auto last = query({{u"from"_s, inventory}, {u"offset"_s, documentCount - 1}});
        QCOMPARE(last.status, 200);
        QCOMPARE(last.queryIds(), QStringList{everything.queryIds().last()});
        const QJsonObject everyName = fieldFilter(u"__name__"_s, u"NOT_EQUAL"_s,
                                                  reference(u"gyms/%1/inventory/none"_s.arg(gym)));
        const auto page = query({{u"from"_s, inventory}, {u"where"_s, everyName}, {u"limit"_s, 3}});
        QCOMPARE(page.status, 200);
        QCOMPARE(page.queryIds(), (QStringList{u"p000000"_s, u"p000001"_s, u"p000002"_s}));
        const auto found =
            query({{u"from"_s, inventory},
                   {u"where"_s, fieldFilter(u"n"_s, u"EQUAL"_s, {{u"integerValue"_s, u"7"_s}})}});
        QCOMPARE(found.status, 200);
        QCOMPARE(found.queryIds().size(), qsizetype(documentCount / 1000));

        // Values compared: 1,000 tests of a name range SQL leaves to the check in memory, one
        // value each, on each document; past the bound before the page of 300 is full, within
        // it for 150.
        const qint64 testsEach = 1000;
        QJsonArray tests;
        for (qint64 i = 0; i < testsEach; ++i)
            tests.append(fieldFilter(u"__name__"_s, u"GREATER_THAN_OR_EQUAL"_s,
                                     reference(u"gyms/%1/inventory/p000000"_s.arg(gym))));
        const QJsonObject manyTests = allOf(tests);
        const qint64 pageWithin = fq::maxQueryValuesCompared / testsEach * 3 / 4;
        const auto costly =
            query({{u"from"_s, inventory}, {u"where"_s, manyTests}, {u"limit"_s, pageWithin * 2}});
        QVERIFY2(refused(costly), costly.body.left(300).constData());
        const auto cheaper =
            query({{u"from"_s, inventory}, {u"where"_s, manyTests}, {u"limit"_s, pageWithin}});
        QCOMPARE(cheaper.status, 200);
        QCOMPARE(cheaper.queryIds().size(), pageWithin);
    }

    // Filters and cursors that look into stored arrays count each element they compare. Five
    // products hold arrays of 20,000 numbers (0 to 19,999): a test that finds its element last,
    // or none, compares 20,000 values on each; a query stops at the first value past what one
    // query may compare, and is refused. A value compared with a map counts the two, their keys
    // and what the keys hold. Texts are compared whole, a unit per 512 characters of the two:
    // a text of 100,000 characters looked for among the products' 2,000 short names weighs as
    // 196 values each time, and the query stops within its sixth of them.
    void arrayTestsCountTheElementsTheyCompare_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<int>("answered"); // -1: refused
        QTest::addColumn<qint64>("compared");

        const auto containing = [](qint64 element) {
            return fieldFilter(u"tags"_s, u"ARRAY_CONTAINS"_s, integer(element));
        };
        const auto anyOf = [](const QList<qint64> &elements) {
            QJsonArray values;
            for (const qint64 element : elements)
                values.append(integer(element));
            return fieldFilter(u"tags"_s, u"ARRAY_CONTAINS_ANY"_s, arrayValue(values));
        };
        // The stored arrays with their last element changed: equal to them up to there.
        const QJsonObject almostTheTags = arrayValue(numbers(20000, -1));
        const QJsonObject almostTheBox = boxOf(numbers(10000, -1));
        const qint64 bound = fq::maxQueryValuesCompared;

        QTest::newRow("ARRAY_CONTAINS, found last")
            << QJsonObject{{u"where"_s, containing(19999)}} << 5 << qint64(5 * 20000);
        QTest::newRow("ARRAY_CONTAINS, found nowhere")
            << QJsonObject{{u"where"_s, containing(20000)}} << 0 << qint64(5 * 20000);
        QTest::newRow("ARRAY_CONTAINS_ANY of two, found nowhere: all the query may")
            << QJsonObject{{u"where"_s, anyOf({20000, 20001})}} << 0 << qint64(5 * 2 * 20000);
        QTest::newRow("ARRAY_CONTAINS_ANY of three, found nowhere")
            << QJsonObject{{u"where"_s, anyOf({20000, 20001, 20002})}} << -1 << bound + 1;
        QJsonArray eleven;
        for (qint64 element = 19999; element > 19988; --element)
            eleven.append(containing(element));
        QTest::newRow("eleven ARRAY_CONTAINS, each found near the end")
            << QJsonObject{{u"where"_s, allOf(eleven)}} << -1 << bound + 1;
        // A map compared with a map: the two, their keys, the arrays they hold and each element
        // up to the last.
        const qint64 boxCompared = 1 + 2 + 1 + 10000;
        QTest::newRow("NOT_IN of a map whose array differs at its end")
            << QJsonObject{{u"where"_s,
                            fieldFilter(u"box"_s, u"NOT_IN"_s, arrayValue({almostTheBox}))}}
            << 5 << 5 * boxCompared;
        QTest::newRow("IN of the stored map, or an equality")
            << QJsonObject{{u"where"_s,
                            QJsonObject{
                                {u"compositeFilter"_s,
                                 QJsonObject{
                                     {u"op"_s, u"OR"_s},
                                     {u"filters"_s,
                                      QJsonArray{fieldFilter(u"box"_s, u"IN"_s,
                                                             arrayValue({boxOf(numbers(10000))})),
                                                 fieldFilter(u"n"_s, u"EQUAL"_s, integer(-1))}}}}}}}
            << 5 << 5 * boxCompared;
        const qint64 perLongText = 1 + (100000 + 8) / 512;
        QTest::newRow("ARRAY_CONTAINS of a long text among short ones")
            << QJsonObject{{u"where"_s, fieldFilter(u"names"_s, u"ARRAY_CONTAINS"_s,
                                                    {{u"stringValue"_s, QString(100000, u'x')}})}}
            << -1 << perLongText * (bound / perLongText + 1);
        // An array compared with an array: the two, then each element up to the last.
        QTest::newRow("a cursor at an array that differs at its end")
            << QJsonObject{{u"orderBy"_s,
                            QJsonArray{QJsonObject{{u"field"_s, fieldRef(u"tags"_s)}}}},
                           {u"startAt"_s, QJsonObject{{u"values"_s, QJsonArray{almostTheTags}}}}}
            << 5 << qint64(5 * 20001);
    }

    void arrayTestsCountTheElementsTheyCompare() {
        QFETCH(QJsonObject, query);
        QFETCH(int, answered);
        QFETCH(qint64, compared);
        writeTaggedProducts(gym);
        if (QTest::currentTestFailed())
            return;

        query.insert(u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}});
        const auto before = m_services->services().queryWork();
        const auto reply = this->query(query);
        const auto work = m_services->services().queryWork();
        if (answered < 0) {
            QCOMPARE(reply.status, 400);
            QVERIFY2(reply.errorMessage().contains(u"more work than one query may"_s),
                     qPrintable(reply.errorMessage()));
        } else {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.queryIds().size(), answered);
        }
        QCOMPARE(work.valuesCompared - before.valuesCompared, compared);
    }

    // One account floods the services with such queries over several connections: each stops
    // at the values one query may compare and is refused, while another gym's administrator
    // reads, writes and signs in, each answered with no more of the flood's answers in between
    // than the flood has connections (those under way when it came, never the flood's queue).
    void comparingQueriesLeaveTheAppsRequests() {
        const QString rivalGym = u"Gym R"_s;
        const auto rival = m_services->createAdmin(u"rival@example.com"_s, {rivalGym});
        QVERIFY(m_services->writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}}));
        writeTaggedProducts(rivalGym);
        if (QTest::currentTestFailed())
            return;
        const QString water = u"gyms/%1/inventory/water"_s.arg(gym);
        QVERIFY(m_services->writeDocument(water, {{u"name"_s, u"Water"_s}}));

        QJsonArray eleven;
        for (qint64 element = 19999; element > 19988; --element)
            eleven.append(fieldFilter(u"tags"_s, u"ARRAY_CONTAINS"_s, integer(element)));
        const QByteArray heavy =
            QJsonDocument(
                QJsonObject{{u"structuredQuery"_s,
                             QJsonObject{{u"from"_s, QJsonArray{QJsonObject{
                                                         {u"collectionId"_s, u"inventory"_s}}}},
                                         {u"where"_s, allOf(eleven)}}}})
                .toJson(QJsonDocument::Compact);
        const QList<QByteArray> appRequests{
            rawRequest("GET", m_services->documentUrl(water), m_admin.idToken),
            rawRequest(
                "PATCH", m_services->documentUrl(water), m_admin.idToken,
                QJsonDocument(QJsonObject{{u"fields"_s, QJsonObject{{u"quantity"_s, integer(3)}}}})
                    .toJson(QJsonDocument::Compact)),
            rawRequest("POST", m_services->identityToolkitUrl(u"signInWithPassword"_s), QString(),
                       QJsonDocument(QJsonObject{{u"email"_s, m_admin.email},
                                                 {u"password"_s, m_admin.password},
                                                 {u"returnSecureToken"_s, true}})
                           .toJson(QJsonDocument::Compact))};

        constexpr int connections = 4;
        const auto before = m_services->services().queryWork();
        Flood flood(m_services->baseUrl(), connections,
                    rawRequest("POST",
                               m_services->documentUrl(u"gyms/"_s + rivalGym, u"runQuery"_s),
                               rival.idToken, heavy),
                    1000);
        Probe app(m_services->baseUrl(), flood);
        QTRY_VERIFY(flood.allConnected() && app.isConnected());
        QVERIFY(flood.start());
        QTRY_VERIFY_WITH_TIMEOUT(flood.answered() >= connections, 60000);
        for (qsizetype i = 0; i < appRequests.size(); ++i) {
            app.send(appRequests.at(i));
            QTRY_VERIFY_WITH_TIMEOUT(app.status() != 0, 60000);
            QCOMPARE(app.status(), 200);
            QVERIFY2(app.overtaken() <= connections,
                     qPrintable(u"request %1 waited for %2 of the flood's answers"_s.arg(i).arg(
                         app.overtaken())));
        }
        flood.stop();
        QTRY_COMPARE_WITH_TIMEOUT(flood.answered(), flood.sent(), 60000);
        QCOMPARE(flood.answeredWith(400), flood.answered());
        // Each stopped at the first value past the bound.
        QCOMPARE(m_services->services().queryWork().valuesCompared - before.valuesCompared,
                 qint64(flood.answered()) * (fq::maxQueryValuesCompared + 1));
        QCOMPARE(m_services->plainDocument(water)->value("quantity"_L1).toInteger(), 3);
    }

    // A query whose matches would not fit in one reply stops reading at the first that would
    // take them past it, and is refused; a listing answers the page that fits, and its next
    // page goes on from there.
    void repliesThatCannotGoOutAreNotBuilt() {
        constexpr qint64 replyBound = 2 * 1024 * 1024;
        m_services = std::make_unique<LocalServicesFixture>(LocalServicesFixture::Options{
            .useDemoSeed = false, .maxUnsentReplyBytesInAll = replyBound});
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_admin = m_services->createAdmin(u"admin@example.com"_s, {gym});
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
        // Forty documents of 100,000 bytes: twenty fit in a reply.
        QList<DocumentWrite> writes;
        for (int i = 0; i < 40; ++i) {
            DocumentWrite write;
            write.path = u"gyms/%1/inventory/p%2"_s.arg(gym).arg(i, 2, 10, QChar(u'0'));
            write.fields = {{u"text"_s, QJsonObject{{u"stringValue"_s, QString(100000, u'x')}}}};
            writes.append(write);
        }
        QString error;
        QVERIFY2(m_services->services().applyWrites(writes, &error), qPrintable(error));

        const auto before = m_services->services().queryWork();
        const auto refused =
            query({{u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}}});
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.errorStatus(), u"INVALID_ARGUMENT"_s);
        QVERIFY2(refused.errorMessage().contains(u"larger than one reply may be"_s),
                 qPrintable(refused.errorMessage()));
        QCOMPARE(m_services->services().queryWork().documentsRead - before.documentsRead, 21);

        QStringList listed;
        QString pageToken;
        int pages = 0;
        do {
            QUrl url = m_services->documentUrl(u"gyms/%1/inventory"_s.arg(gym));
            QUrlQuery parameters{{u"pageSize"_s, u"40"_s}};
            if (!pageToken.isEmpty())
                parameters.addQueryItem(u"pageToken"_s, pageToken);
            url.setQuery(parameters);
            const auto page = m_services->request("GET", url, QByteArray(), m_admin.idToken);
            QCOMPARE(page.status, 200);
            const QJsonArray documents = page.object().value("documents"_L1).toArray();
            QCOMPARE(documents.size(), 20);
            for (const auto &document : documents)
                listed.append(document["name"_L1].toString().section(u'/', -1));
            pageToken = page.object().value("nextPageToken"_L1).toString();
            ++pages;
        } while (!pageToken.isEmpty() && pages < 3);
        QCOMPARE(pages, 2);
        QCOMPARE(listed.size(), 40);
        QCOMPARE(listed.first(), u"p00"_s);
        QCOMPARE(listed.last(), u"p39"_s);
    }

    // A reply is weighed as the HTTP server sends it: the JSON of the documents as projected,
    // with their names and times. Forty documents of 100,000 bytes pass a bound of 128 KiB many
    // times over, their names alone do not: a query or a listing of one field of them is
    // answered whole. Three hundred documents of 300 bytes, whose stored fields fit in the bound
    // and whose JSON does not, are refused with why (a query) or answered a page at a time (a
    // listing), never by the server's 503.
    void repliesAreWeighedAsTheyGoOut_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("textBytes");
        QTest::addColumn<bool>("isListing");
        QTest::addColumn<bool>("isProjected");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("pages"); // of a listing
        QTest::newRow("a query of one field of large documents")
            << 40 << 100000 << false << true << 200 << 1;
        QTest::newRow("a listing of one field of large documents")
            << 40 << 100000 << true << true << 200 << 1;
        QTest::newRow("a query of small documents, larger as JSON than the bound")
            << 300 << 300 << false << false << 400 << 0;
        QTest::newRow("a listing of small documents, larger as JSON than the bound")
            << 300 << 300 << true << false << 200 << 2;
    }

    void repliesAreWeighedAsTheyGoOut() {
        QFETCH(int, count);
        QFETCH(int, textBytes);
        QFETCH(bool, isListing);
        QFETCH(bool, isProjected);
        QFETCH(int, status);
        QFETCH(int, pages);
        constexpr qint64 replyBound = 128 * 1024;
        m_services = std::make_unique<LocalServicesFixture>(LocalServicesFixture::Options{
            .useDemoSeed = false, .maxUnsentReplyBytesInAll = replyBound});
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_admin = m_services->createAdmin(u"admin@example.com"_s, {gym});
        QList<DocumentWrite> writes;
        QStringList written;
        for (int i = 0; i < count; ++i) {
            DocumentWrite write;
            written.append(u"p%1"_s.arg(i, 3, 10, QChar(u'0')));
            write.path = u"gyms/%1/inventory/"_s.arg(gym) + written.last();
            write.fields = {{u"name"_s, QJsonObject{{u"stringValue"_s, written.last()}}},
                            {u"text"_s, QJsonObject{{u"stringValue"_s, QString(textBytes, u'x')}}}};
            writes.append(write);
        }
        QString error;
        QVERIFY2(m_services->services().applyWrites(writes, &error), qPrintable(error));

        QStringList answered;
        const auto noteAnswered = [&](const QJsonObject &document) {
            answered.append(document["name"_L1].toString().section(u'/', -1));
            const QJsonObject fields = document["fields"_L1].toObject();
            QCOMPARE(fields.keys(),
                     isProjected ? QStringList{u"name"_s} : (QStringList{u"name"_s, u"text"_s}));
        };
        if (!isListing) {
            QJsonObject structured{
                {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}}};
            if (isProjected)
                structured.insert(u"select"_s,
                                  QJsonObject{{u"fields"_s, QJsonArray{fieldRef(u"name"_s)}}});
            const auto reply = query(structured);
            QCOMPARE(reply.status, status);
            if (status != 200) {
                QVERIFY2(reply.errorMessage().contains(u"larger than one reply may be"_s),
                         qPrintable(reply.errorMessage()));
                return;
            }
            QVERIFY(reply.body.size() <= replyBound);
            for (const auto &each : reply.array())
                noteAnswered(each["document"_L1].toObject());
            QCOMPARE(answered, written);
            return;
        }
        QString pageToken;
        int listed = 0;
        do {
            QUrl url = m_services->documentUrl(u"gyms/%1/inventory"_s.arg(gym));
            QUrlQuery parameters{{u"pageSize"_s, u"300"_s}};
            if (isProjected)
                parameters.addQueryItem(u"mask.fieldPaths"_s, u"name"_s);
            if (!pageToken.isEmpty())
                parameters.addQueryItem(u"pageToken"_s, pageToken);
            url.setQuery(parameters);
            const auto page = m_services->request("GET", url, QByteArray(), m_admin.idToken);
            QCOMPARE(page.status, status);
            QVERIFY(page.body.size() <= replyBound);
            for (const auto &document : page.object().value("documents"_L1).toArray())
                noteAnswered(document.toObject());
            pageToken = page.object().value("nextPageToken"_L1).toString();
            ++listed;
        } while (!pageToken.isEmpty() && listed <= pages);
        QCOMPARE(listed, pages);
        QCOMPARE(answered, written);
    }

    // A confined query's statement starts from what confines it and reaches every other row by
    // its key: no scan of a stored table, no index that would walk other gyms' rows. The same
    // query unconfined walks the field keys' index, which shows the check sees a plan's reads.
    // So whatever SQLite's planner believes of the data (the statistics ANALYZE leaves): none;
    // one document per collection, where the indexes by collection look as if they found just
    // the confined rows (the `+` before those columns keeps them out); one wide collection of
    // many field paths, where walking one field's keys by the index looks cheaper than starting
    // from the confined rows (the CROSS JOIN keeps the order).
    void confinedStatementsReadOnlyWhatConfinesThem_data() {
        QTest::addColumn<bool>("allDescendants");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QJsonObject>("where");
        QTest::addColumn<QJsonArray>("orderBy");
        QTest::addColumn<int>("kind");
        // Rows of sqlite_stat1: "table index stat".
        QTest::addColumn<QStringList>("statistics");

        const QList<std::pair<const char *, QStringList>> statistics{
            {"no statistics", {}},
            {"collections of one document",
             {u"field_keys field_keys_in_order 1000000 1 1 1 1 1"_s,
              u"field_keys field_keys 1000000 1 1"_s, u"documents documents_by_group 1000000 1"_s,
              u"documents documents_by_collection 1000000 1 1"_s,
              u"documents sqlite_autoindex_documents_1 1000000 1"_s,
              u"array_keys array_keys_by_element 1000000 1 1 1 1"_s,
              u"array_keys array_keys 1000000 1 1 1"_s}},
            // 100,000 documents of 100 fields each, 10,000 field paths in all.
            {"one collection of many field paths",
             {u"field_keys field_keys_in_order 10000000 10000000 10000000 1000 10 1"_s,
              u"field_keys field_keys 10000000 100 1"_s,
              u"documents documents_by_group 100000 100000"_s,
              u"documents documents_by_collection 100000 100000 100000"_s,
              u"documents sqlite_autoindex_documents_1 100000 1"_s,
              u"array_keys array_keys_by_element 10000000 10000000 10000000 10 1"_s,
              u"array_keys array_keys 10000000 10 1 1"_s}}};

        const QJsonObject text{{u"stringValue"_s, u"h"_s}};
        const QJsonObject ranged = fieldFilter(u"documentUrl"_s, u"GREATER_THAN_OR_EQUAL"_s, text);
        const QJsonObject several = allOf(
            {fieldFilter(u"format"_s, u"EQUAL"_s, {{u"stringValue"_s, u"pdf"_s}}),
             fieldFilter(u"total"_s, u"IN"_s,
                         {{u"arrayValue"_s,
                           QJsonObject{{u"values"_s,
                                        QJsonArray{QJsonObject{{u"integerValue"_s, u"1"_s}}}}}}}),
             fieldFilter(u"email"_s, u"GREATER_THAN"_s, text)});
        const QJsonArray byTotal{QJsonObject{{u"field"_s, fieldRef(u"email"_s)}},
                                 QJsonObject{{u"field"_s, fieldRef(u"total"_s)}}};
        using Kind = Confinement::Kind;
        for (const auto &[kind, name] :
             {std::pair{Kind::Names, "names"}, std::pair{Kind::NamePrefix, "a name range"},
              std::pair{Kind::ArrayElements, "array elements"}}) {
            for (const auto &[believed, rows] : statistics) {
                QTest::addRow("%s, a group ranged on a field, %s", name, believed)
                    << true << u"invoices"_s << ranged << QJsonArray() << int(kind) << rows;
                QTest::addRow("%s, a collection ranged on a field, %s", name, believed)
                    << false << u"users"_s << ranged << QJsonArray() << int(kind) << rows;
                QTest::addRow("%s, a group on three fields, ordered, %s", name, believed)
                    << true << u"invoices"_s << several << byTotal << int(kind) << rows;
                QTest::addRow("%s, a collection on three fields, ordered, %s", name, believed)
                    << false << u"users"_s << several << byTotal << int(kind) << rows;
            }
        }
    }

    void confinedStatementsReadOnlyWhatConfinesThem() {
        QFETCH(bool, allDescendants);
        QFETCH(QString, collection);
        QFETCH(QJsonObject, where);
        QFETCH(QJsonArray, orderBy);
        QFETCH(int, kind);
        QFETCH(QStringList, statistics);
        QString error;
        const auto parsed = fq::parseStructuredQuery(
            {{u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, collection},
                                                {u"allDescendants"_s, allDescendants}}}},
             {u"where"_s, where},
             {u"orderBy"_s, orderBy}},
            error);
        QVERIFY2(parsed, qPrintable(error));
        Confinement confinement;
        confinement.kind = Confinement::Kind(kind);
        confinement.names = {u"gyms/%1/invoices/m/invoices/a"_s.arg(gym),
                             u"gyms/%1/invoices/m/invoices/b"_s.arg(gym), u"users/a"_s,
                             u"users/b"_s};
        confinement.prefix = collection == "users"_L1 ? QStringList{u"users"_s, u"a"_s}
                                                      : QStringList{u"gyms"_s, gym};
        confinement.field = u"gym_subscriptions"_s;
        confinement.values = {{{u"stringValue"_s, gym}}};

        QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plans"_s);
        const auto removeConnection = qScopeGuard([] { QSqlDatabase::removeDatabase(u"plans"_s); });
        if (!statistics.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::database(u"plans"_s, false);
            db.setDatabaseName(m_services->services().databasePath());
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            {
                QSqlQuery sql(db);
                // ANALYZE makes the table of statistics; the rows are then the test's own.
                QVERIFY2(sql.exec(u"ANALYZE"_s) && sql.exec(u"DELETE FROM sqlite_stat1"_s),
                         qPrintable(sql.lastError().text()));
                for (const QString &row : std::as_const(statistics)) {
                    const QStringList parts = row.split(u' ');
                    QVERIFY(sql.prepare(u"INSERT INTO sqlite_stat1 VALUES (?, ?, ?)"_s));
                    sql.addBindValue(parts[0]);
                    sql.addBindValue(parts[1]);
                    sql.addBindValue(parts.mid(2).join(u' '));
                    QVERIFY2(sql.exec(), qPrintable(sql.lastError().text()));
                }
            }
            db.close();
        }
        // The plan of a statement, one step a line.
        const auto plan = [&](const Confinement *by) {
            const auto statement = fq::querySql(QString(), *parsed, by);
            if (!statement)
                return QStringList{u"no statement"_s};
            QSqlDatabase db = QSqlDatabase::database(u"plans"_s, false);
            db.setDatabaseName(m_services->services().databasePath());
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (!db.open())
                return QStringList{u"cannot open: "_s + db.lastError().text()};
            QStringList steps;
            {
                QSqlQuery sql(db);
                sql.prepare(u"EXPLAIN QUERY PLAN "_s + statement->first);
                for (qsizetype i = 0; i < statement->second.size(); ++i)
                    sql.bindValue(int(i), statement->second[i]);
                if (!sql.exec())
                    return QStringList{u"cannot explain: "_s + sql.lastError().text()};
                while (sql.next())
                    steps.append(sql.value(3).toString());
            }
            db.close();
            return steps;
        };
        // A full scan of a stored table, or an index that walks a whole collection.
        const QRegularExpression readsOthers(
            uR"(\bSCAN (TABLE )?(t\d+|d|documents|field_keys|array_keys)\b|)"
            uR"(field_keys_in_order|documents_by_group|documents_by_collection|no statement)"_s);
        const QStringList confined = plan(&confinement);
        QVERIFY2(!confined.isEmpty() && confined.filter(readsOthers).isEmpty(),
                 qPrintable(confined.join(u" | "_s)));
        const QStringList unconfined = plan(nullptr);
        QVERIFY2(!unconfined.filter(readsOthers).isEmpty(), qPrintable(unconfined.join(u" | "_s)));
    }

    // A database written before the field keys, the array elements' keys or the members' gyms
    // existed gets them when opened.
    void olderDatabasesAreIndexedOnOpen() {
        for (int i = 0; i < 5; ++i)
            QVERIFY(m_services->writeDocument(u"gyms/%1/inventory/i%2"_s.arg(gym).arg(i),
                                              {{u"rank"_s, 10 - i}}));
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}, {u"code"_s, 7}}));
        const QJsonObject entry{{u"name"_s, gym}, {u"code"_s, 7}};
        QVERIFY(m_services->writeDocument(u"users/member"_s,
                                          {{u"gym_subscriptions"_s, QJsonArray{entry}}}));
        restartAsOlderDatabase(u"DELETE FROM field_keys"_s, 0);
        if (QTest::currentTestFailed())
            return;
        const auto reply = query(
            QJsonObject{{u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}},
                        {u"orderBy"_s, QJsonArray{QJsonObject{{u"field"_s, fieldRef(u"rank"_s)}}}},
                        {u"limit"_s, 3}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.queryIds(), (QStringList{u"i4"_s, u"i3"_s, u"i2"_s}));

        // A database of the version before the keys of array elements.
        restartAsOlderDatabase(u"DROP TABLE array_keys"_s, 1);
        if (QTest::currentTestFailed())
            return;
        // The gym's members by its entry, which only the elements' keys find.
        const auto members = m_services->request(
            "POST", m_services->documentUrl({}, u"runQuery"_s),
            QJsonObject{
                {u"structuredQuery"_s,
                 QJsonObject{
                     {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"users"_s}}}},
                     {u"where"_s,
                      fieldFilter(
                          u"gym_subscriptions"_s, u"ARRAY_CONTAINS"_s,
                          {{u"mapValue"_s,
                            QJsonObject{
                                {u"fields"_s,
                                 QJsonObject{{u"name"_s, QJsonObject{{u"stringValue"_s, gym}}},
                                             {u"code"_s,
                                              QJsonObject{{u"integerValue"_s, u"7"_s}}}}}}}})}}}},
            m_admin.idToken);
        QCOMPARE(members.status, 200);
        QCOMPARE(members.queryIds(), QStringList{u"member"_s});

        // A database of the version before the index of each member's gyms.
        restartAsOlderDatabase(u"DROP TABLE member_gyms"_s, 2);
        if (QTest::currentTestFailed())
            return;
        const auto list = m_services->request(
            "GET", m_services->backendUrl(u"/gym/v1/tavrix/members?gymCode=7"_s), QByteArray(),
            m_admin.idToken);
        QCOMPARE(list.status, 200);
        QCOMPARE(list.object()["data"_L1][0]["id"_L1].toString(), u"member"_s);
        QCOMPARE(list.object()["data"_L1].toArray().size(), 1);
        QCOMPARE(m_services
                     ->request("GET", m_services->documentUrl(u"users/member"_s), QByteArray(),
                               m_admin.idToken)
                     .status,
                 200);
    }

    // The caller's rights are kept between requests, never past a change of their document.
    void rightsFollowTheAdministratorDocument() {
        const QUrl gymUrl = m_services->documentUrl(u"gyms/"_s + gym);
        QCOMPARE(m_services->request("GET", gymUrl, QByteArray(), m_admin.idToken).status, 200);
        QVERIFY(m_services->writeDocument(u"admins/"_s + m_admin.uid,
                                          {{u"user_ID"_s, m_admin.uid},
                                           {u"is_approved"_s, true},
                                           {u"gym_subscriptions"_s, QJsonArray()}}));
        QCOMPARE(m_services->request("GET", gymUrl, QByteArray(), m_admin.idToken).status, 403);
        QCOMPARE(query(QJsonObject{{u"from"_s,
                                    QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}}})
                     .status,
                 403);
        QVERIFY(m_services->writeDocument(
            u"admins/"_s + m_admin.uid,
            {{u"user_ID"_s, m_admin.uid},
             {u"is_approved"_s, true},
             {u"gym_subscriptions"_s, QJsonArray{QJsonObject{{u"name"_s, gym}}}}}));
        QCOMPARE(m_services->request("GET", gymUrl, QByteArray(), m_admin.idToken).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestFirestoreQueries)
#include "tst_firestore_queries.moc"
