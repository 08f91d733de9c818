/*
 * Checks MembersCacheStorageDatasource over a LocalBoxStore in a temporary folder. It covers
 * byte-exact record encoding, saving and reading lists per gym, staleness by fetch time, damaged
 * records and files, and behaviour when writes fail. init deletes the store file and its journal
 * files, sets a fixed clock and builds the store and cache through reopen; tests also call reopen
 * part-way to read the file back as a new run would. putRaw plants bytes the cache did not write,
 * and FullDisk makes every write of the process fail while it lives. cachedMembers and
 * getCachedRows are the two read paths checked. Expected logs are declared with ignoreMessage
 * before the call that emits them.
 */
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <chrono>
#include <csignal>
#include <limits>

#include <sys/resource.h>

#include "cached_members.h"
#include "composition/tavrix_di.h"
#include "core/cache_manager/box_value_encoding.h"
#include "core/cache_manager/init_cache.h"
#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "localization/app_localizations_sets.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// A member record whose date of birth is stored as `millis`, as the store writes a date-time: the
// type 18, the milliseconds as a little-endian double and the local flag.
QByteArray recordWithBirth(double millis) {
    QByteArray bytes = "\x86\x04\x02\x00\x00\x00m1\x00\x00\x12"_ba;
    // bit_cast reinterprets the double's bits as an integer, so qToLittleEndian can fix the byte
    // order before the eight raw bytes are appended.
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(millis));
    bytes.append(reinterpret_cast<const char *>(&bits), sizeof bits);
    // The trailing bytes close the record after the date.
    return bytes + "\x00\x00\x00"_ba;
}

using Datasource = MembersCacheStorageDatasource;

// The name is optional; leaving it out stores a member without one.
MemberCacheModel member(const QString &id, const std::optional<QString> &name = {}) {
    MemberCacheModel cached;
    cached.id = id;
    cached.name = name;
    return cached;
}

// Ids are kept in list order, so comparing these lists checks the order too.
QStringList idsOf(const QList<MemberCacheModel> &members) {
    QStringList ids;
    for (const MemberCacheModel &cached : members)
        ids.append(cached.id);
    return ids;
}

// The records as the cache writes them: equal lists give equal bytes, field for field.
QList<QByteArray> encoded(const QList<MemberCacheModel> &members) {
    // Comparing encodings compares every stored field at once, including the UTC flag of each
    // date.
    QList<QByteArray> records;
    for (const MemberCacheModel &cached : members)
        records.append(MemberCacheModelAdapter::encode(cached));
    return records;
}

// While it lives, no file of this process grows by a byte, as on a full disk: writes fail with
// EFBIG (the signal the kernel would send for it is ignored meanwhile). Reads still work.
class FullDisk {
public:
    // The previous limit is saved first so the destructor can restore it.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the
        // process.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_previous;
        // A soft limit of 0 means no file may grow at all.
        none.rlim_cur = 0;
        // Recorded so that tests assert isFull; otherwise a refused limit would let the write
        // checks pass with the disk never full.
        m_isFull = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    // Restores both the limit and the handler the constructor saved.
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and handler a second time.
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    [[nodiscard]] bool isFull() const { return m_isFull; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_isFull = false;
};

// The warning a cache that cannot be written shows, in English (no language is installed here).
ToastContent cacheNotSavedToast() {
    // The English texts directly, to compare with the toast the cache raises.
    const AppLocalizationsEn english;
    return CustomSnackBar::contentOf(english.warning(), english.memberCacheNotSavedMessage(),
                                     SnackbarType::Warning);
}

// Every moment falls on the same local day; only the time of day varies between tests.
QDateTime at(int hour, int minute, int second = 0, int ms = 0) {
    return QDateTime(QDate(2025, 3, 7), QTime(hour, minute, second, ms), Qt::LocalTime);
}

} // namespace

class TestMembersCache : public QObject {
    Q_OBJECT

private:
    // One folder for the whole test case; init removes the store files in it, so each test starts
    // empty.
    QTemporaryDir m_dir;
    // The toasts' texts: English, as before start-up installs a language.
    ServiceRegistry m_texts;
    std::unique_ptr<LocalBoxStore> m_store;
    std::unique_ptr<FixedClock> m_clock;
    const Toasts m_toasts{m_texts, CustomSnackBar::instance()};
    // Declared after the store, clock and toasts it refers to, so it is destroyed before them.
    std::unique_ptr<Datasource> m_cache;

    QString storePath() const { return m_dir.filePath(u"boxes.sqlite"_s); }

    void reopen() {
        // The cache goes first because it refers to the store that is replaced on the next line.
        m_cache.reset();
        m_store = std::make_unique<LocalBoxStore>(storePath());
        m_cache = std::make_unique<Datasource>(*m_store, *m_clock, m_toasts);
    }

    // Writes raw bytes under a key, as another version of the application might have.
    void putRaw(const QString &box, const QString &key, const QByteArray &value) {
        // The lambda copies box, key and value, so the transaction does not refer to the caller's
        // arguments.
        const auto done = taskResult(m_store->run([=](const BoxTransaction &boxes) {
            return boxes.put(box, {{key, value}});
        }));
        // A failure here returns only from putRaw, but it still marks the test failed.
        QVERIFY(done);
    }

private Q_SLOTS:
    void initTestCase() {
        // The application writes its log only in development builds unless the logging rules
        // turn it on; the checks below that an event is logged hold for release builds too.
        QLoggingCategory::setFilterRules(u"tavrix.*=true"_s);
        // A fixed time zone gives local date-times the same offset on every machine.
        qputenv("TZ", "Europe/Bucharest");
        QVERIFY(m_dir.isValid());
    }

    void init() {
        // Removing the journal files as well keeps one test's data out of the next.
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(storePath() + suffix);
        // Most tests expect a fetch time of 10:00, the time set here.
        m_clock = std::make_unique<FixedClock>(at(10, 0));
        reopen();
    }

    // Cache before store, for the same reason as in reopen.
    void cleanup() {
        m_cache.reset();
        m_store.reset();
    }

    void encodingIsByteForByte_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("expected");
        // Each writer's bytes are compared to an expected value written out by hand.
        BoxValueWriter null;
        null.writeNull();
        QTest::newRow("null") << null.bytes() << "\x00"_ba;
        BoxValueWriter text;
        text.writeText(u"Mă"_s);
        QTest::newRow("text") << text.bytes() << "\x04\x03\x00\x00\x00M\xC4\x83"_ba;
        BoxValueWriter utc;
        utc.writeDateTime(DateTime::fromMicrosecondsSinceEpoch(1'741'342'500'123'999, true));
        // 1741342500123 ms (the microseconds' floor) as a little-endian double,
        // 0x427957019E51B000.
        QTest::newRow("utc date-time")
            << utc.bytes() << "\x12\x00\xB0\x51\x9E\x01\x57\x79\x42\x01"_ba;
        BoxValueWriter local;
        local.writeDateTime(DateTime::fromMicrosecondsSinceEpoch(-1, false));
        // Floor of -0.001 ms is -1 ms: 0xBFF0000000000000.
        QTest::newRow("local date-time before the epoch")
            << local.bytes() << "\x12\x00\x00\x00\x00\x00\x00\xF0\xBF\x00"_ba;

        // A record with a date and a plan name, so the expected bytes cover each kind of field.
        MemberCacheModel full = member(u"m1"_s, u"Ana"_s);
        full.dateOfBirth = DateTime::fromMicrosecondsSinceEpoch(0, false);
        full.subscriptionTypeName = u"Gold"_s;
        QTest::newRow("member record") << MemberCacheModelAdapter::encode(full)
                                       << "\x86"
                                          "\x04\x02\x00\x00\x00m1"
                                          "\x04\x03\x00\x00\x00"
                                          "Ana"
                                          "\x00"
                                          "\x12\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                          "\x04\x04\x00\x00\x00"
                                          "Gold"
                                          "\x00"_ba;
    }
    void encodingIsByteForByte() {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, expected);
        // Hex with spaces makes a failure show the differing bytes in a readable form.
        QCOMPARE(encoded.toHex(' '), expected.toHex(' '));
    }

    void recordsDecodeBack() {
        MemberCacheModel full = member(u"m1"_s, u"Ana"_s);
        // An empty e-mail is a value, not an absence; the decoder must keep it as an empty string.
        full.email = u""_s;
        full.dateOfBirth = DateTime::fromMicrosecondsSinceEpoch(641'944'800'000'000, false);
        full.nextPayment = DateTime::fromMicrosecondsSinceEpoch(1'741'342'500'123'000, true);
        const auto decoded = MemberCacheModelAdapter::decode(MemberCacheModelAdapter::encode(full));
        QVERIFY(decoded);
        QCOMPARE(toMainModel(decoded.value()), toMainModel(full));
        QCOMPARE(decoded->email, std::optional(u""_s));
        // The UTC flag survives the round trip, not just the instant.
        QVERIFY(decoded->nextPayment->isUtc);
    }

    // Every row here must fail to decode with BadData rather than yield a member.
    void damagedRecordsDoNotDecode_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = MemberCacheModelAdapter::encode(member(u"m1"_s, u"Ana"_s));
        QTest::newRow("empty") << QByteArray();
        // Only the leading byte differs from a good record.
        QTest::newRow("another type") << QByteArray(good).replace(0, 1, "\x85");
        QTest::newRow("cut short") << good.left(good.size() - 3);
        // The declared length is far beyond the bytes that follow.
        QTest::newRow("text longer than the value") << "\x86\x04\xFF\xFF\xFF\xFF"_ba;
        QTest::newRow("bytes after the record") << good + "\x00"_ba;
        QTest::newRow("null id") << "\x86\x00\x00\x00\x00\x00\x00"_ba;
        // Dates of birth the database cannot hold: far past every calendar, the first
        // millisecond of the year 10000, and no number at all.
        QTest::newRow("date past every calendar") << recordWithBirth(1e16);
        // This one is the first millisecond that lies out of range; the test below decodes the one
        // before it.
        QTest::newRow("date in the year 10000") << recordWithBirth(253'402'300'800'000.0);
        QTest::newRow("date before the year 1") << recordWithBirth(-62'135'596'800'001.0);
        QTest::newRow("date that is no number")
            << recordWithBirth(std::numeric_limits<double>::quiet_NaN());
    }
    void damagedRecordsDoNotDecode() {
        QFETCH(QByteArray, bytes);
        const auto decoded = MemberCacheModelAdapter::decode(bytes);
        QVERIFY(!decoded);
        QCOMPARE(decoded.error().kind, AppError::Kind::BadData);
    }

    // One millisecond below the year-10000 row decodes: 253402300799999 ms times 1000 gives
    // 253402300799999000 µs.
    void lastStoredMillisecondDecodes() {
        const auto decoded =
            MemberCacheModelAdapter::decode(recordWithBirth(253'402'300'799'999.0));
        QVERIFY(decoded);
        QCOMPARE(decoded->dateOfBirth->microsecondsSinceEpoch, 253'402'300'799'999'000);
    }

    // The second save, at 10:05, drops C, adds A and renames B, and it moves the fetch time to
    // 10:05.
    void saveReplacesTheWholeList() {
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(
            u"Gym"_s, QList<MemberCacheModel>{member(u"B"_s, u"old"_s), member(u"C"_s)})));
        m_clock->set(at(10, 5));
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(
            u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s), member(u"B"_s, u"new"_s)})));

        const auto members = cachedMembers(*m_cache, u"Gym"_s);
        QCOMPARE(idsOf(members), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(members.at(1).name, std::optional(u"new"_s));
        QCOMPARE(taskResult(m_cache->getLastFetchAt(u"Gym"_s)),
                 std::optional(DateTime::fromQDateTime(at(10, 5))));
        // The fetch time is stored as local time, as the clock gave it.
        QVERIFY(!taskResult(m_cache->getLastFetchAt(u"Gym"_s))->isUtc);
    }

    // An empty save still stamps the fetch time, so a gym with no members is not fetched again at
    // once.
    void emptyListEmptiesTheBoxAndStampsTheTime() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        m_clock->set(at(11, 0));
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{})));
        QVERIFY(cachedMembers(*m_cache, u"Gym"_s).isEmpty());
        QCOMPARE(taskResult(m_cache->getLastFetchAt(u"Gym"_s)),
                 std::optional(DateTime::fromQDateTime(at(11, 0))));
    }

    // With two records under one id, the later one wins and only one record is kept.
    void duplicateIdsKeepTheLater() {
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(
            u"Gym"_s,
            QList<MemberCacheModel>{member(u"A"_s, u"first"_s), member(u"A"_s, u"second"_s)})));
        const auto members = cachedMembers(*m_cache, u"Gym"_s);
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.first().name, std::optional(u"second"_s));
    }

    // MemberModel rows without an id are dropped, and all of them are counted in one critical log.
    void rowsWithoutIdAreSkipped() {
        MemberModel withId;
        withId.id = u"m1"_s;
        MemberModel withoutId;
        withoutId.name = u"Nobody"_s;
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"1 member rows of Gym have no id"_s));
        QVERIFY(
            taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberModel>{withoutId, withId})));
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"m1"_s});
    }

    // Ids come back in UTF-16 code-unit order: capitals before lower case, "B10" before "B2" with
    // no numeric order, and the emoji's high surrogate 0xD83D before 0xFF21.
    void membersComeBackSortedById() {
        // UTF-16 order: the surrogate pair (D83D) sorts before U+FF21, unlike in UTF-8.
        const QStringList saved{u"b"_s, u"\uFF21"_s, u"A"_s, u"😀"_s, u"a"_s, u"B10"_s, u"B2"_s};
        QList<MemberCacheModel> members;
        for (const QString &id : saved)
            members.append(member(id));
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, members)));
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)),
                 (QStringList{u"A"_s, u"B10"_s, u"B2"_s, u"a"_s, u"b"_s, u"😀"_s, u"\uFF21"_s}));
    }

    void aGymNeverSavedNeedsLoading() {
        QVERIFY(cachedMembers(*m_cache, u"New"_s).isEmpty());
        QCOMPARE(taskResult(m_cache->getLastFetchAt(u"New"_s)), std::nullopt);
        QVERIFY(taskResult(m_cache->shouldRefresh(u"New"_s)));
    }

    void refreshAfterMoreThanThirtyMinutes_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("29:59 later") << at(10, 29, 59) << false;
        // Exactly 30 minutes is not stale; only more than 30 minutes is.
        QTest::newRow("exactly 30 minutes later") << at(10, 30) << false;
        QTest::newRow("30 minutes and a millisecond later") << at(10, 30, 0, 1) << true;
        // A clock behind the stored fetch time counts as fresh.
        QTest::newRow("fetch time in the future") << at(9, 0) << false;
    }
    void refreshAfterMoreThanThirtyMinutes() {
        QFETCH(QDateTime, now);
        QFETCH(bool, refresh);
        // The empty save stamps 10:00, and only then does the clock move to the row's time.
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{})));
        m_clock->set(now);
        QCOMPARE(taskResult(m_cache->shouldRefresh(u"Gym"_s)), refresh);
    }

    // clearGym forgets both the list and the fetch time of one gym, and leaves Other untouched.
    void clearGymForgetsTheListAndItsTime() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Other"_s, QList<MemberCacheModel>{member(u"Z"_s)})));
        QVERIFY(!taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        QVERIFY(taskResult(m_cache->clearGym(u"Gym"_s)));
        QVERIFY(cachedMembers(*m_cache, u"Gym"_s).isEmpty());
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Other"_s)), QStringList{u"Z"_s});
        QVERIFY(!taskResult(m_cache->shouldRefresh(u"Other"_s)));
    }

    // Single upserts and removes leave the fetch time at 10:00, even though the clock reads 10:20.
    void singleRecordsLeaveTheFetchTime() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        m_clock->set(at(10, 20));
        QVERIFY(taskResult(m_cache->upsertMember(u"Gym"_s, member(u"A"_s, u"Ana"_s))));
        QVERIFY(taskResult(m_cache->upsertMember(u"Gym"_s, member(u"C"_s))));
        // Removing an id that is not cached still succeeds.
        QVERIFY(taskResult(m_cache->removeMember(u"Gym"_s, u"absent"_s)));
        QVERIFY(taskResult(m_cache->removeMember(u"Gym"_s, u"C"_s)));
        const auto members = cachedMembers(*m_cache, u"Gym"_s);
        QCOMPARE(idsOf(members), QStringList{u"A"_s});
        QCOMPARE(members.first().name, std::optional(u"Ana"_s));
        QCOMPARE(taskResult(m_cache->getLastFetchAt(u"Gym"_s)),
                 std::optional(DateTime::fromQDateTime(at(10, 0))));
    }

    void rowWithEmptySubscriptionComesBackWithout() {
        MemberModel row;
        row.id = u"m1"_s;
        row.date_of_birth = DateTime::fromParts(false, 1990, 5, 7);
        // A subscription with nothing set reads back as no subscription at all.
        row.subscription = SubscriptionMiniModel();
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberModel>{row})));
        const MemberModel back = toMainModel(cachedMembers(*m_cache, u"Gym"_s)[0]);
        QVERIFY(!back.subscription);
        QCOMPARE(back.date_of_birth, row.date_of_birth);

        // Once next_payment is set, the whole row must round-trip equal.
        row.subscription->next_payment = DateTime::fromParts(false, 2025, 4, 1);
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberModel>{row})));
        QCOMPARE(toMainModel(cachedMembers(*m_cache, u"Gym"_s)[0]), row);
    }

    // The register reads the rows straight from the records: the same rows as were saved, in
    // order of id, each plan's name held once however many members have it.
    void theRegistersRowsComeBackAsSaved() {
        // Fields vary with i. The ids count down from m11 to m00, so id order reverses insertion
        // order, and the rows with i = 1, 4 and 7 share the plan name "Bérlet".
        QList<MemberModel> rows;
        for (int i = 0; i < 12; ++i) {
            MemberModel row;
            row.id = u"m%1"_s.arg(11 - i, 2, 10, QChar(u'0'));
            if (i % 4 != 1)
                row.name = u"Név %1"_s.arg(i);
            if (i % 4 != 2)
                row.email = u"m%1@example.com"_s.arg(i);
            if (i % 2 == 0)
                row.date_of_birth = DateTime::fromParts(false, 1980 + i, 1 + i, 3);
            if (i % 3 != 0) {
                SubscriptionMiniModel subscription;
                if (i % 5 != 0)
                    subscription.subscriptionTypeName = i % 3 == 1 ? u"Bérlet"_s : u"Plan"_s;
                subscription.next_payment = DateTime::fromParts(i % 2 == 0, 2025, 4, i + 1);
                row.subscription = subscription;
            }
            rows.append(row);
        }
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, rows)));
        // Reopening makes the rows come from the file, not from anything the cache kept.
        reopen();
        const QList<MemberModel> back = taskResult(m_cache->getCachedRows(u"Gym"_s));
        // Reversed, because the rows come back in id order.
        QList<MemberModel> expected(rows.crbegin(), rows.crend());
        QCOMPARE(back, expected);
        // Points at the first "Bérlet"; every later one must share its data, so the name is held
        // once.
        const QString *firstPass = nullptr;
        for (const MemberModel &row : back) {
            if (!row.subscription || row.subscription->subscriptionTypeName != u"Bérlet"_s)
                continue;
            if (firstPass == nullptr)
                firstPass = &*row.subscription->subscriptionTypeName;
            else
                QVERIFY(row.subscription->subscriptionTypeName->isSharedWith(*firstPass));
        }
        // Guards against the check passing with no "Bérlet" row found at all.
        QVERIFY(firstPass != nullptr);
    }

    // The register's ids, names and e-mails are made in large blocks they share. Each is still
    // what its stored bytes say as QString::fromUtf8 reads them (a byte order mark, broken and
    // cut sequences included), ends with a 0 as QString texts do, and changes on its own.
    void theRegistersTextsAreTheirStoredBytes_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << ""_ba;
        QTest::newRow("ASCII") << "Ana Pop"_ba;
        QTest::newRow("accented") << "Zs\xC3\xB3"
                                     "fia \xC8\x98tefan"_ba;
        QTest::newRow("beyond U+FFFF") << "\xF0\x9F\x98\x80 \xF0\x9D\x92\x9C"_ba;
        QTest::newRow("byte order mark first") << "\xEF\xBB\xBF"
                                                  "Ana"_ba;
        QTest::newRow("byte order mark inside") << "Ana\xEF\xBB\xBF"_ba;
        QTest::newRow("stray continuation byte") << "A\x80n"_ba;
        QTest::newRow("sequence cut at the end") << "Ana\xE2\x82"_ba;
        QTest::newRow("overlong encoding") << "\xC0\xAF"_ba;
        QTest::newRow("encoded surrogate") << "\xED\xA0\x80"_ba;
        QTest::newRow("past U+10FFFF") << "\xF4\x90\x80\x80"_ba;
        QTest::newRow("zero byte inside") << QByteArray("A\0B", 3);
        QTest::newRow("longer than a shared text") << QByteArray(20'000, 'x');
    }
    void theRegistersTextsAreTheirStoredBytes() {
        QFETCH(QByteArray, utf8);
        // Builds a text value: a leading byte, a little-endian 32-bit length, then the bytes
        // themselves.
        const auto stored = [](const QByteArray &text) -> QByteArray {
            const quint32 length = qToLittleEndian(quint32(text.size()));
            return "\x04"_ba + QByteArray(reinterpret_cast<const char *>(&length), 4) + text;
        };
        // Enough members to fill several blocks; the stored bytes end each name, as they end
        // each id and make each e-mail.
        constexpr int count = 2'000;
        // ids and names keep the exact bytes stored, so each can be read back with
        // QString::fromUtf8.
        QList<QByteArray> ids;
        QList<QByteArray> names;
        QList<BoxEntry> records;
        for (int i = 0; i < count; ++i) {
            // Zero-padded to five digits, so key order matches i and rows.at(i) is the i-th
            // record.
            const QString key = u"m%1"_s.arg(i, 5, 10, QChar(u'0'));
            ids.append(key.toUtf8() + utf8);
            names.append(QByteArray::number(i) + ' ' + utf8);
            // Each record holds the id, the name and the e-mail, which is the row's bytes alone,
            // followed by three zero bytes.
            records.append({key, "\x86"_ba + stored(ids.last()) + stored(names.last()) +
                                     stored(utf8) + QByteArray(3, '\0')});
        }
        // Written straight through the store, bypassing the cache's own encoder.
        QVERIFY(taskResult(m_store->run([records](const BoxTransaction &boxes) {
            return boxes.put(u"membersBox_Gym"_s, records);
        })));
        QList<MemberModel> rows = taskResult(m_cache->getCachedRows(u"Gym"_s));
        QCOMPARE(rows.size(), count);
        const auto endsWithZero = [](const QString &text) {
            // Reads one unit past the end, where a QString keeps its terminating 0.
            return text.utf16()[text.size()] == 0;
        };
        for (int i = 0; i < count; ++i) {
            const MemberModel &row = rows.at(i);
            QCOMPARE(row.id, QString::fromUtf8(ids.at(i)));
            QCOMPARE(row.name, QString::fromUtf8(names.at(i)));
            QCOMPARE(row.email, QString::fromUtf8(utf8));
            // Even in the empty row the e-mail is an empty string, not a null one.
            QVERIFY(!row.email->isNull());
            QVERIFY(endsWithZero(*row.id));
            QVERIFY(endsWithZero(*row.name));
            QVERIFY(endsWithZero(*row.email));
        }

        // Texts changed in every way leave the texts beside them as they were.
        const QString wasName = *rows[1].name;
        const QString wasEmail = *rows[1].email;
        rows[1].name->append(u" and a tail longer than the text itself"_s);
        rows[1].name->prepend(u'>');
        // An empty e-mail has no first character to assign.
        if (!rows[1].email->isEmpty())
            (*rows[1].email)[0] = u'E';
        rows[1].email->chop(1);
        for (int i : {0, 2}) {
            QCOMPARE(rows.at(i).id, QString::fromUtf8(ids.at(i)));
            QCOMPARE(rows.at(i).name, QString::fromUtf8(names.at(i)));
            QCOMPARE(rows.at(i).email, QString::fromUtf8(utf8));
        }
        QCOMPARE(rows.at(1).name, u'>' + wasName + u" and a tail longer than the text itself"_s);
        QCOMPARE(rows.at(1).id, QString::fromUtf8(ids.at(1)));
        QCOMPARE(wasEmail, QString::fromUtf8(utf8));
        // A text that outlives the register's rows (the only one left of its block) changes in
        // place, and still reads right.
        QString last = *rows.at(count / 2).name;
        // Clearing the rows leaves this copy as the only user of its block before it is changed.
        rows.clear();
        last.prepend(u'<');
        last.append(QString(300, u'y'));
        QCOMPARE(last, u'<' + QString::fromUtf8(names.at(count / 2)) + QString(300, u'y'));
        QVERIFY(endsWithZero(last));
    }

    // Gym names go into box and key names as data, so odd names still map to their own lists.
    void namesAreDataNotStructure() {
        // The empty gym, and a name that would be harmful as SQL or as a file name.
        for (const QString &gym : {QString(), u"x'); DROP TABLE boxes; --"_s, u"../../etc"_s}) {
            QVERIFY(taskResult(
                m_cache->saveOrReplaceAll(gym, QList<MemberCacheModel>{member(u"A"_s)})));
            QCOMPARE(idsOf(cachedMembers(*m_cache, gym)), QStringList{u"A"_s});
        }
        // The box is the prefix plus the gym, so the empty gym's box is "membersBox_" and its
        // fetch-time key is "last_fetch_".
        const auto raw = taskResult(m_store->run(
            [](const BoxTransaction &boxes) { return boxes.value(u"membersBox_"_s, u"A"_s); }));
        QVERIFY(raw && raw.value());
        const auto stamp = taskResult(m_store->run([](const BoxTransaction &boxes) {
            return boxes.value(u"members_meta"_s, u"last_fetch_"_s);
        }));
        QVERIFY(stamp && stamp.value());
        // One file (and its journal), whatever the gym names.
        for (const QString &file : QDir(m_dir.path()).entryList(QDir::Files))
            QVERIFY2(file.startsWith(u"boxes.sqlite"_s), qPrintable(file));
    }

    void listsPersistAcrossRuns() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        // A new store on the same file still has the list and its fetch time.
        reopen();
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"A"_s});
        QVERIFY(!taskResult(m_cache->shouldRefresh(u"Gym"_s)));
    }

    void undecodableRecordsAreLeftOutAndLogged() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        // A truncated record under key B, beside the good record A.
        putRaw(u"membersBox_Gym"_s, u"B"_s, "\x86\x04"_ba);
        // The gym is fresh until a read meets the bad record.
        QVERIFY(!taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"a cached member of Gym cannot be read.*B"_s));
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"A"_s});
        // The register is incomplete: the gym is fetched again rather than served as it is.
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
    }

    // A register large enough to be decoded on several threads comes back whole and in the
    // cache's order; damaged records anywhere in it, the first and the last included, are left
    // out and logged in order, and the rest keep their places.
    void aLargeRegisterDecodesInOrderAroundDamagedRecords() {
        // 40,000 members; every third one gets a plan and a next payment, so records differ in
        // shape.
        constexpr int count = 40'000;
        QList<MemberCacheModel> members;
        for (int i = 0; i < count; ++i) {
            MemberCacheModel cached =
                member(u"m%1"_s.arg(i, 6, 10, QChar(u'0')), u"Name %1"_s.arg(i));
            if (i % 3 == 0) {
                cached.subscriptionTypeName = u"Plan %1"_s.arg(i % 7);
                cached.nextPayment = DateTime::fromQDateTime(at(9, i % 60));
            }
            members.append(cached);
        }
        QVERIFY(taskResult(m_cache->saveOrReplaceAll(u"Gym"_s, members)));
        // A whole round trip, before any damage, in the cache's order.
        QCOMPARE(encoded(cachedMembers(*m_cache, u"Gym"_s)), encoded(members));

        // The first, the last and two inside.
        const QList<int> damaged{0, 9'999, 20'000, 39'999};
        for (int i : damaged) {
            // Overwrites each existing record with truncated bytes under the same key.
            putRaw(u"membersBox_Gym"_s, members[i].id, "\x86\x04"_ba);
            QTest::ignoreMessage(
                QtCriticalMsg,
                QRegularExpression(
                    u"a cached member of Gym cannot be read.*%1"_s.arg(members[i].id)));
        }
        // The expected list keeps every other member in its original place.
        QList<MemberCacheModel> expected;
        for (int i = 0; i < count; ++i) {
            if (!damaged.contains(i))
                expected.append(members[i]);
        }
        const QList<MemberCacheModel> read = cachedMembers(*m_cache, u"Gym"_s);
        QCOMPARE(read.size(), expected.size());
        QCOMPARE(encoded(read), encoded(expected));
        // The register's own read leaves out and logs the same records.
        for (int i : damaged) {
            QTest::ignoreMessage(
                QtCriticalMsg,
                QRegularExpression(
                    u"a cached member of Gym cannot be read.*%1"_s.arg(members[i].id)));
        }
        // getCachedRows decodes on its own, so it logs each damaged record again.
        const QList<MemberModel> rows = taskResult(m_cache->getCachedRows(u"Gym"_s));
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i), toMainModel(expected.at(i)));
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
    }

    // A full disk when the store opens says nothing about its file: the file stays where it is,
    // nothing is set aside as damaged, and once there is room again the cache is all there.
    void aFullDiskAtOpeningIsNoDamage() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        // Reopening makes the next read open the file while the disk is full.
        reopen();
        {
            FullDisk full;
            QVERIFY(full.isFull());
            // Three attempts show that each read tries to open again and fails in the same way,
            // rather than giving up on the file.
            for (int attempt = 0; attempt < 3; ++attempt) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be opened"_s));
                QTest::ignoreMessage(QtCriticalMsg,
                                     QRegularExpression(u"reading the members of Gym failed"_s));
                QVERIFY(cachedMembers(*m_cache, u"Gym"_s).isEmpty());
            }
        }
        // No copy of the file was set aside as damaged.
        QCOMPARE(QDir(m_dir.path()).entryList({u"*.damaged-*"_s}), QStringList());
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"A"_s});
        QVERIFY(!taskResult(m_cache->shouldRefresh(u"Gym"_s)));
    }

    // Writes that fail on a full disk leave the cache as it was and show one warning; the gym is
    // read from the backend next. Once there is room, the next write goes through, and a later
    // failure warns again.
    void aFailedWriteKeepsTheCacheAndWarnsOnce() {
        CustomSnackBar &toasts = CustomSnackBar::instance();
        // reset and init give a toast queue with nothing left over from earlier tests.
        toasts.reset();
        // Long enough that a second toast would still be waiting behind the first.
        toasts.setTimes(std::chrono::minutes(10), std::chrono::milliseconds(1),
                        std::chrono::minutes(10));
        toasts.init();
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        // A successful save raises no toast.
        QVERIFY(!toasts.hasToast());
        {
            FullDisk full;
            QVERIFY(full.isFull());
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"saving the members of Gym failed"_s));
            const auto saved = taskResult(
                m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"B"_s)}));
            // The failed save returns a Storage error, and the list on disk stays A.
            QVERIFY(!saved);
            QCOMPARE(saved.error().kind, AppError::Kind::Storage);
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"saving a member of Gym failed"_s));
            QVERIFY(!taskResult(m_cache->upsertMember(u"Gym"_s, member(u"C"_s))));
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"removing a member of Gym failed"_s));
            QVERIFY(!taskResult(m_cache->removeMember(u"Gym"_s, u"A"_s)));
            QVERIFY(toasts.hasToast());
            QCOMPARE(toasts.toast(), cacheNotSavedToast());
            // Three failures led to one toast shown and none queued behind it.
            QCOMPARE(toasts.queuedCount(), 0);
            // What is on disk may be behind the backend now.
            QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
            QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"A"_s});
        }
        QCOMPARE(QDir(m_dir.path()).entryList({u"*.damaged-*"_s}), QStringList());
        // The gym stays stale after room returns, until a save succeeds.
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"B"_s)})));
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"B"_s});
        QVERIFY(!taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        {
            FullDisk full;
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"saving a member of Gym failed"_s));
            QVERIFY(!taskResult(m_cache->upsertMember(u"Gym"_s, member(u"D"_s))));
        }
        // After a success, a new failure warns again: the second toast waits behind the first.
        QCOMPARE(toasts.queuedCount(), 1);
        toasts.reset();
    }

    // A record that cannot be read makes the next read go to the backend, even where forgetting
    // the fetch time on disk fails too; the records that can be read still come back.
    void unreadableRecordsOnAFullDiskStillMakeTheGymStale() {
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        // The damaged record is planted before the disk fills, so only the cache's own writes
        // fail.
        putRaw(u"membersBox_Gym"_s, u"B"_s, "\x86\x04"_ba);
        {
            FullDisk full;
            QVERIFY(full.isFull());
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"a cached member of Gym cannot be read.*B"_s));
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"forgetting the fetch time of Gym failed"_s));
            // The read still yields A; forgetting the fetch time fails and is logged.
            QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"A"_s});
            QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        }
        // The fetch time is still on disk, yet the gym stays stale, so the staleness is not held
        // only by that stored time.
        QVERIFY(taskResult(m_cache->getLastFetchAt(u"Gym"_s)).has_value());
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        CustomSnackBar::instance().reset();
    }

    // A fetch time stored as text, not as a date-time, reads as absent, so the gym is stale.
    void aFetchTimeThatIsNoDateTimeIsStale() {
        BoxValueWriter text;
        text.writeText(u"2025-03-07"_s);
        putRaw(u"members_meta"_s, u"last_fetch_Gym"_s, text.bytes());
        QCOMPARE(taskResult(m_cache->getLastFetchAt(u"Gym"_s)), std::nullopt);
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
    }

    void aDamagedFileIsSetAsideAndTheStoreStartsAgain() {
        // Closes the store so its file can be overwritten.
        cleanup();
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes that are not a database.
        file.write(QByteArray(4096, 'x'));
        file.close();
        reopen();
        // Opening moves the file aside and starts an empty store, which reads as stale.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be read.*moved to"_s));
        QVERIFY(taskResult(m_cache->shouldRefresh(u"Gym"_s)));
        QVERIFY(taskResult(
            m_cache->saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        QCOMPARE(idsOf(cachedMembers(*m_cache, u"Gym"_s)), QStringList{u"A"_s});
        // Exactly one set-aside copy, named after the store file.
        QCOMPARE(QDir(m_dir.path()).entryList({u"boxes.sqlite.damaged-*"_s}).size(), 1);
        // Removed here because init removes only the store file and its journal files.
        for (const QString &aside : QDir(m_dir.path()).entryList({u"*.damaged-*"_s}))
            QFile::remove(m_dir.filePath(aside));
    }

    // Runs initCache and then the application's registration, and checks that the registered cache
    // uses the default file in the home folder.
    void theRegisteredCacheLivesInTheDocumentsFolder() {
        TemporaryHome home;
        // The start-up opens and registers the store before the registration.
        QVERIFY(taskResult(initCache()).hasValue());
        TavrixDI::instance().initDependencyInjection();
        Datasource &cache = injector().get<Datasource>();
        // The same instance both times, so the cache is registered once.
        QCOMPARE(&cache, &injector().get<Datasource>());
        QVERIFY(
            taskResult(cache.saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)})));
        QCOMPARE(injector().get<LocalBoxStore>().filePath(), LocalBoxStore::defaultFilePath());
        QVERIFY(LocalBoxStore::defaultFilePath().startsWith(home.path()));
        QVERIFY(QFile::exists(LocalBoxStore::defaultFilePath()));
        // The file and its WAL files are readable by this user alone.
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QString file = LocalBoxStore::defaultFilePath();
        for (const QString &path : QStringList{file, file + u"-wal"_s, file + u"-shm"_s}) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
            // No group or other bits on the file or either journal file.
            QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
            QVERIFY(QFile::permissions(path).testFlags(QFile::ReadOwner | QFile::WriteOwner));
        }
        // Drops the registrations this test made, before the temporary home goes.
        resetRegistries();
    }

    void aStoreThatCannotOpenIsNoCache() {
        cleanup();
        // The store's folder would have to be inside a plain file.
        QFile blocker(m_dir.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path runs through a plain file, so the store can never open.
        LocalBoxStore store(m_dir.filePath(u"blocker/boxes.sqlite"_s));
        Datasource cache(store, *m_clock, m_toasts);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be opened"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"reading the fetch time"_s));
        // A read of the fetch time that fails counts as stale.
        QVERIFY(taskResult(cache.shouldRefresh(u"Gym"_s)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be opened"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"reading the members"_s));
        QVERIFY(cachedMembers(cache, u"Gym"_s).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be opened"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"saving the members.*failed"_s));
        // A save fails with Storage, after its own open warning and a critical log.
        const auto saved =
            taskResult(cache.saveOrReplaceAll(u"Gym"_s, QList<MemberCacheModel>{member(u"A"_s)}));
        QVERIFY(!saved);
        QCOMPARE(saved.error().kind, AppError::Kind::Storage);
        // Removed so the folder holds no extra file for later tests.
        QFile::remove(m_dir.filePath(u"blocker"_s));
    }
};

QTEST_GUILESS_MAIN(TestMembersCache)
#include "tst_members_cache.moc"
