// A change of documents is staged before the write lane stores it: tried against the documents
// as they are, without the write lock, then stored under it. What the trial found is stored as
// it is when no document it read has changed since and nothing of it depends on the commit's
// time; otherwise the writes are applied again to the documents as they are then. Driven on the
// Firestore service itself (a real store in a temporary folder), so that another change can come
// between a trial and its store.

#include "direct_services.h"
#include "firestore/firestore_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavrix::local_services;
namespace fv = tavrix::local_services::firestore_value;

namespace {

const QString product = u"gyms/Gym A/inventory/water"_s;

QJsonObject integerValue(qint64 value) {
    return {{u"integerValue"_s, QString::number(value)}};
}

} // namespace

class TestStagedChanges : public QObject {
    Q_OBJECT

    DirectServices m_services;
    Storage &m_storage = m_services.storage;
    QString m_token;

    [[nodiscard]] QString name(const QString &path) const {
        return m_services.firestore->rootName() + u'/' + path;
    }
    /// A commit of `writes` as the gym's administrator, as the HTTP server hands it on.
    [[nodiscard]] HttpRequest commitRequest(const QJsonArray &writes) const {
        HttpRequest request;
        request.method = "POST";
        request.segments = QStringList{u"v1"_s,        u"projects"_s,  u"p"_s,
                                       u"databases"_s, u"(default)"_s, u"documents"_s};
        request.body = QJsonDocument(QJsonObject{{u"writes"_s, writes}}).toJson();
        request.headers.insert("authorization", "Bearer " + m_token.toUtf8());
        return request;
    }
    [[nodiscard]] QJsonObject update(const QJsonObject &fields) const {
        return {{u"update"_s, QJsonObject{{u"name"_s, name(product)}, {u"fields"_s, fields}}}};
    }
    [[nodiscard]] QJsonObject transform(const QJsonObject &fieldTransform) const {
        return {{u"transform"_s, QJsonObject{{u"document"_s, name(product)},
                                             {u"fieldTransforms"_s, QJsonArray{fieldTransform}}}}};
    }
    /// Stores `fields` as the product, as the backend would.
    void storeProduct(const QJsonObject &fields) {
        DocumentWrite write;
        write.path = product;
        write.fields = fields;
        QVERIFY(!m_services.firestore->applyTrusted({write}));
    }
    /// The commit staged: tried, and ready to be stored.
    [[nodiscard]] std::optional<FirestoreService::PreparedChange> staged(const QJsonArray &writes) {
        return staged(commitRequest(writes));
    }
    [[nodiscard]] std::optional<FirestoreService::PreparedChange>
    staged(const HttpRequest &request) {
        auto staged = m_services.firestore->stage(request, u"commit"_s);
        if (auto *refused = std::get_if<HttpReply>(&staged)) {
            qWarning() << "refused:" << refused->status << refused->body;
            return std::nullopt;
        }
        return std::get<FirestoreService::PreparedChange>(std::move(staged));
    }
    [[nodiscard]] QJsonObject storedFields() const {
        return m_storage.document(product).value_or(StoredDocument()).fields;
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_services.open(error), qPrintable(error));
        const auto token = m_services.addAccount(u"admin"_s, true);
        QVERIFY(token);
        m_token = *token;
    }

    // Nothing read has changed: the store writes what the trial found, at a time of its own,
    // and reads none of the documents again.
    void storedAsTriedWhenNothingChanged() {
        storeProduct({{u"quantity"_s, integerValue(5)}});
        const qint64 storedBefore = m_storage.document(product)->updateTime;
        const auto change = staged({transform(
            QJsonObject{{u"fieldPath"_s, u"quantity"_s}, {u"increment"_s, integerValue(2)}})});
        QVERIFY(change);
        QCOMPARE(storedFields().value("quantity"_L1).toObject(), integerValue(5));

        const qint64 loadedBefore = m_storage.documentsLoaded();
        const HttpReply reply = m_services.firestore->store(*change);
        QCOMPARE(reply.status, 200);
        QCOMPARE(m_storage.documentsLoaded() - loadedBefore, 0);
        const auto stored = m_storage.document(product);
        QCOMPARE(stored->fields.value("quantity"_L1).toObject(), integerValue(7));
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        const auto commitTime = fv::parseTimestamp(answer.value("commitTime"_L1).toString());
        QVERIFY(commitTime);
        QCOMPARE(stored->updateTime, *commitTime);
        QVERIFY(stored->updateTime > storedBefore);
        QCOMPARE(
            answer.value("writeResults"_L1).toArray().first().toObject().value("updateTime"_L1),
            answer.value("commitTime"_L1));
    }

    // A document the trial read changed before the store: the writes apply again to it as it is
    // then, with its preconditions and transforms.
    void appliedAgainWhenADocumentChanged_data() {
        QTest::addColumn<QJsonObject>("storedFirst");
        QTest::addColumn<QJsonArray>("writes");
        QTest::addColumn<QJsonObject>("storedBetween"); // an empty object: the document deleted
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("storedAfter"); // an empty object: no document

        const QJsonObject five{{u"quantity"_s, integerValue(5)}};
        const QJsonObject nine{{u"quantity"_s, integerValue(9)}};
        QTest::newRow("an increment")
            << five
            << QJsonArray{transform(
                   QJsonObject{{u"fieldPath"_s, u"quantity"_s}, {u"increment"_s, integerValue(1)}})}
            << nine << 200 << QJsonObject{{u"quantity"_s, integerValue(10)}};
        const auto tags = [](std::initializer_list<int> values) {
            QJsonArray elements;
            for (const int value : values)
                elements.append(integerValue(value));
            return QJsonObject{
                {u"tags"_s, QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, elements}}}}}};
        };
        QTest::newRow("an append")
            << tags({1})
            << QJsonArray{transform(QJsonObject{
                   {u"fieldPath"_s, u"tags"_s},
                   {u"appendMissingElements"_s,
                    QJsonObject{{u"values"_s, QJsonArray{integerValue(2), integerValue(3)}}}}})}
            << tags({3}) << 200 << tags({3, 2});
        QJsonObject mustExist = update(nine);
        mustExist.insert(u"currentDocument"_s, QJsonObject{{u"exists"_s, true}});
        QTest::newRow("an update of a document that must exist, deleted meanwhile")
            << five << QJsonArray{mustExist} << QJsonObject() << 404 << QJsonObject();
    }
    void appliedAgainWhenADocumentChanged() {
        QFETCH(QJsonObject, storedFirst);
        QFETCH(QJsonArray, writes);
        QFETCH(QJsonObject, storedBetween);
        QFETCH(int, status);
        QFETCH(QJsonObject, storedAfter);
        storeProduct(storedFirst);
        const auto change = staged(writes);
        QVERIFY(change);
        if (storedBetween.isEmpty()) {
            DocumentWrite removal;
            removal.kind = DocumentWrite::Kind::Delete;
            removal.path = product;
            QVERIFY(!m_services.firestore->applyTrusted({removal}));
        } else {
            storeProduct(storedBetween);
        }

        QCOMPARE(m_services.firestore->store(*change).status, status);
        const auto stored = m_storage.document(product);
        QCOMPARE(stored.has_value(), !storedAfter.isEmpty());
        if (stored)
            QCOMPARE(stored->fields, storedAfter);
    }

    // The commit's time written by a transform is the time of the commit that stores it, not of
    // its trial.
    void serverTimeIsTheStoresTime() {
        storeProduct({{u"quantity"_s, integerValue(5)}});
        const auto change = staged({transform(QJsonObject{
            {u"fieldPath"_s, u"noted"_s}, {u"setToServerValue"_s, u"REQUEST_TIME"_s}})});
        QVERIFY(change);
        // The store comes a millisecond after the trial at least, as a server time counts them.
        const qint64 tried = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > tried);

        const HttpReply reply = m_services.firestore->store(*change);
        QCOMPARE(reply.status, 200);
        const auto commitTime = fv::parseTimestamp(
            QJsonDocument::fromJson(reply.body).object().value("commitTime"_L1).toString());
        const auto noted = fv::parseTimestamp(
            storedFields().value("noted"_L1).toObject().value("timestampValue"_L1).toString());
        QVERIFY(commitTime && noted);
        QCOMPARE(*noted, *commitTime / 1000 * 1000);
    }

    // Of two commits of one transaction, the one stored first ends it: the other is refused,
    // however far it got before.
    void aTransactionIsStoredOnce() {
        storeProduct({{u"quantity"_s, integerValue(5)}});
        HttpRequest begin = commitRequest({});
        begin.body = "{}";
        const HttpReply opened = m_services.firestore->handle(begin, u"beginTransaction"_s);
        QCOMPARE(opened.status, 200);
        const QString transaction =
            QJsonDocument::fromJson(opened.body).object().value("transaction"_L1).toString();
        const auto inTransaction = [&](int quantity) {
            HttpRequest request =
                commitRequest({update({{u"quantity"_s, integerValue(quantity)}})});
            QJsonObject body = QJsonDocument::fromJson(request.body).object();
            body.insert(u"transaction"_s, transaction);
            request.body = QJsonDocument(body).toJson();
            return staged(request);
        };
        const auto first = inTransaction(6);
        const auto second = inTransaction(7);
        QVERIFY(first && second);
        QCOMPARE(m_services.firestore->store(*first).status, 200);
        const HttpReply refused = m_services.firestore->store(*second);
        QCOMPARE(refused.status, 400);
        QVERIFY2(refused.body.contains("Transaction is invalid or has expired."), refused.body);
        QCOMPARE(storedFields().value("quantity"_L1).toObject(), integerValue(6));
    }

    // An administrator whose approval was taken back after the trial is refused at the store.
    void theCallersRightsAreReadAgain() {
        storeProduct({{u"quantity"_s, integerValue(5)}});
        const auto change = staged({update({{u"quantity"_s, integerValue(8)}})});
        QVERIFY(change);
        const auto approve = [&](bool approved) {
            DocumentWrite admin;
            admin.path = u"admins/admin"_s;
            admin.fields = m_storage.document(admin.path)->fields;
            admin.fields.insert(u"is_approved"_s, QJsonObject{{u"booleanValue"_s, approved}});
            return !m_services.firestore->applyTrusted({admin});
        };
        QVERIFY(approve(false));
        const auto approveAgain = qScopeGuard([&] { approve(true); });

        QCOMPARE(m_services.firestore->store(*change).status, 403);
        QCOMPARE(storedFields().value("quantity"_L1).toObject(), integerValue(5));
    }

    // A trial takes no write lock and stores nothing, whether it refuses the change or not.
    void aTrialStoresNothing() {
        storeProduct({{u"quantity"_s, integerValue(5)}});
        const qint64 changesBefore = m_storage.changesStarted();
        const auto accepted = staged({update({{u"quantity"_s, integerValue(8)}})});
        QVERIFY(accepted);
        auto refused = m_services.firestore->stage(
            commitRequest({update({{u"quantity"_s, integerValue(-1)}})}), u"commit"_s);
        QVERIFY(std::holds_alternative<HttpReply>(refused));
        QCOMPARE(std::get<HttpReply>(refused).status, 400);
        QCOMPARE(m_storage.changesStarted(), changesBefore);
        QCOMPARE(storedFields().value("quantity"_L1).toObject(), integerValue(5));
    }
};

QTEST_GUILESS_MAIN(TestStagedChanges)
#include "tst_staged_changes.moc"
