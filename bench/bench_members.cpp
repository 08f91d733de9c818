#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_models/api_response_list_v1.h"
#include "core/common_models/member_model.h"
#include "core/dates/clock.h"
#include "task_result.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int memberCount = 10'000;

// The body of the backend's member-list reply for a gym of `count` members.
QByteArray membersReply(int count) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        QJsonObject row{{u"id"_s, u"uid-%1-%2"_s.arg(i).arg(i * 7919 % 10007)},
                        {u"name"_s, u"Member number %1"_s.arg(i)},
                        {u"email"_s, u"member%1@example.com"_s.arg(i)},
                        {u"date_of_birth"_s, u"19%1-%2-%3T00:00:00.000Z"_s.arg(50 + i % 50)
                                                 .arg(1 + i % 12, 2, 10, QChar(u'0'))
                                                 .arg(1 + i % 28, 2, 10, QChar(u'0'))}};
        if (i % 10 != 0) {
            row.insert(
                u"subscription"_s,
                QJsonObject{{u"subscriptionTypeName"_s, u"Plan %1"_s.arg(i % 6)},
                            {u"next_payment"_s, u"2025-%1-%2"_s.arg(1 + i % 12, 2, 10, QChar(u'0'))
                                                    .arg(1 + i % 28, 2, 10, QChar(u'0'))}});
        } else {
            row.insert(u"subscription"_s, QJsonValue::Null);
        }
        rows.append(row);
    }
    return QJsonDocument(QJsonObject{{u"success"_s, true}, {u"data"_s, rows}})
        .toJson(QJsonDocument::Compact);
}

QList<MemberModel> decodeMembers(const QByteArray &body) {
    const auto reply = ApiResponseListV1::fromJson(QJsonDocument::fromJson(body).object());
    QList<MemberModel> members;
    if (!reply || !reply->data)
        return members;
    members.reserve(reply->data->size());
    for (const QJsonObject &row : *reply->data) {
        if (auto member = MemberModel::fromJson(row))
            members.append(std::move(member).value());
    }
    return members;
}

} // namespace

class BenchMembers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Europe/Bucharest"); }

    // Parsing the reply text and reading every row into a record, as the member register does.
    void decodeTenThousandRows() {
        const QByteArray body = membersReply(memberCount);
        QList<MemberModel> members;
        QBENCHMARK {
            members = decodeMembers(body);
        }
        QCOMPARE(members.size(), memberCount);
    }

    // Replacing a gym's whole cached list and reading it back, on a real SQLite file.
    void saveAndReadTenThousandMembers() {
        QTemporaryDir dir;
        LocalBoxStore store(dir.filePath(u"boxes.sqlite"_s));
        SystemClock clock;
        MembersCacheStorageDatasource cache(store, clock);
        QVERIFY(taskResult(store.open()));
        const QList<MemberModel> members = decodeMembers(membersReply(memberCount));

        QList<MemberCacheModel> cached;
        QBENCHMARK {
            QVERIFY(taskResult(cache.saveOrReplaceAll(u"Gym"_s, members)));
            cached = taskResult(cache.getCachedMembers(u"Gym"_s));
        }
        QCOMPARE(cached.size(), memberCount);
    }

    void saveTenThousandMembers() {
        QTemporaryDir dir;
        LocalBoxStore store(dir.filePath(u"boxes.sqlite"_s));
        SystemClock clock;
        MembersCacheStorageDatasource cache(store, clock);
        const QList<MemberModel> members = decodeMembers(membersReply(memberCount));
        QVERIFY(taskResult(store.open()));
        QBENCHMARK {
            QVERIFY(taskResult(cache.saveOrReplaceAll(u"Gym"_s, members)));
        }
    }

    void readTenThousandMembers() {
        QTemporaryDir dir;
        LocalBoxStore store(dir.filePath(u"boxes.sqlite"_s));
        SystemClock clock;
        MembersCacheStorageDatasource cache(store, clock);
        QVERIFY(
            taskResult(cache.saveOrReplaceAll(u"Gym"_s, decodeMembers(membersReply(memberCount)))));
        QList<MemberCacheModel> cached;
        QBENCHMARK {
            cached = taskResult(cache.getCachedMembers(u"Gym"_s));
        }
        QCOMPARE(cached.size(), memberCount);
    }
};

QTEST_GUILESS_MAIN(BenchMembers)
#include "bench_members.moc"
