/*
 * Checks initCache, the start-up step that registers a LocalBoxStore in the injector. Each test
 * gets a fresh TemporaryHome, and the path helpers derive the documents folder, the private folder
 * and the store file from it. cleanup resets the registries and restores the documents folder's
 * permissions before the home goes. The cases check several things. The folder and file come up
 * with owner-only modes, and their data survives a second run. An unwritable location gives a
 * storage error yet still registers a store. A store at the earlier location is moved in unless a
 * newer one exists. A store registered beforehand is used as it is.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "cached_members.h"
#include "core/cache_manager/init_cache.h"
#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// Only id and name are set; every other field keeps its default.
MemberCacheModel member(const QString &id, const QString &name) {
    MemberCacheModel cached;
    cached.id = id;
    cached.name = name;
    return cached;
}

/// The permission bits of a file or folder (0700 ...), -1 when there is none.
int modeOf(const QString &path) {
    // stat gives the raw mode; masking with 07777 keeps the permission, setuid, setgid and sticky
    // bits and drops the file-type bits, so a folder whose st_mode is 040700 gives 0700.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// A function-local static, so every cache the helpers build uses one fixed moment and fetch times
// repeat from run to run.
const FixedClock &fixedClock() {
    static const FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::LocalTime));
    return clock;
}

/// Saves one gym's list in the store at `path`, as a run of the application would.
// The toasts of a cache whose writes are expected to succeed.
const Toasts &quietToasts() {
    // Built once and shared by every cache the helpers and tests create.
    static const Toasts toasts(injector(), CustomSnackBar::instance());
    return toasts;
}

// Opens its own store at path, independent of whatever the injector holds, so a test can lay down
// a file before initCache runs.
bool saveList(const QString &path, const QList<MemberCacheModel> &members) {
    LocalBoxStore store(path);
    MembersCacheStorageDatasource cache(store, fixedClock(), quietToasts());
    // Store and cache are locals, so both are destroyed before the function returns.
    return taskResult(cache.saveOrReplaceAll(u"Gym A"_s, members)).hasValue();
}

// Reads through the store registered in the injector, so it sees what initCache registered; a
// member with no name becomes an empty string.
QStringList cachedNames() {
    MembersCacheStorageDatasource cache(injector().get<LocalBoxStore>(), fixedClock(),
                                        quietToasts());
    QStringList names;
    for (const MemberCacheModel &member : cachedMembers(cache, u"Gym A"_s))
        names.append(member.name.value_or(QString()));
    return names;
}

} // namespace

/// The start-up step that opens the member cache's store, in a fresh home folder each time.
class TestInitCache : public QObject {
    Q_OBJECT

private:
    // Recreated in init, so each test starts with no documents folder at all.
    std::unique_ptr<TemporaryHome> m_home;

    [[nodiscard]] QString documents() const { return m_home->filePath(u"Documents"_s); }
    [[nodiscard]] QString folder() const { return documents() + u"/Tavrix Admin"_s; }
    [[nodiscard]] QString file() const { return folder() + u"/tavrix_admin_boxes.sqlite"_s; }
    // The same file name, directly in the documents folder.
    [[nodiscard]] QString earlierFile() const {
        return documents() + u"/tavrix_admin_boxes.sqlite"_s;
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TemporaryHome>();
        QVERIFY(m_home->isValid());
    }

    void cleanup() {
        // Dropping the registered store lets the next test's initCache register a fresh one.
        resetRegistries();
        // The read-only case leaves a folder the temporary directory could not remove.
        QFile::setPermissions(documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The temporary home is removed only after the permissions above are restored.
        m_home.reset();
    }

    void opensTheStoreInAPrivateFolderAndKeepsItsData() {
        // Nothing exists beforehand, so initCache has to create the folder chain itself.
        QVERIFY(!QFileInfo::exists(documents()));
        const Result<void> opened = taskResult(initCache());
        QVERIFY2(opened.hasValue(), opened ? "" : qPrintable(opened.error().message));
        QVERIFY(injector().isRegistered<LocalBoxStore>());
        const QString file = this->file();
        // The registered store points at the private folder's file, not at the earlier location.
        QCOMPARE(injector().get<LocalBoxStore>().filePath(), file);
        QVERIFY(QFileInfo(file).isFile());
        // Members' personal data: for this user alone, journal included.
        QCOMPARE(modeOf(folder()), 0700);
        QCOMPARE(modeOf(file), 0600);
        // The write-ahead journal exists once the store is open, and it gets the same owner-only
        // mode.
        QCOMPARE(modeOf(file + u"-wal"_s), 0600);

        const FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::LocalTime));
        {
            // Kept in its own scope, so this cache is destroyed before the registries are reset
            // below.
            MembersCacheStorageDatasource cache(injector().get<LocalBoxStore>(), clock,
                                                quietToasts());
            QVERIFY(taskResult(cache.saveOrReplaceAll(
                u"Gym A"_s, QList{member(u"b"_s, u"Bea"_s), member(u"a"_s, u"Ana"_s)})));
        }

        // The next run opens the same file and finds the list, and nothing of the start-up's
        // own check.
        resetRegistries();
        // A second initCache on the same home stands in for the next run of the application.
        QVERIFY(taskResult(initCache()).hasValue());
        MembersCacheStorageDatasource cache(injector().get<LocalBoxStore>(), clock, quietToasts());
        const QList<MemberCacheModel> members = cachedMembers(cache, u"Gym A"_s);
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.first().name, std::optional(u"Ana"_s));
        // The save above stamped the fetch time at the clock's moment, and the clock has not
        // moved, so no refresh is due.
        QVERIFY(!taskResult(cache.shouldRefresh(u"Gym A"_s)));
        // Lists the entries of the start-up's probe box inside a transaction of the registered
        // store.
        const auto boxes = taskResult(injector().get<LocalBoxStore>().run(
            [](const BoxTransaction &store) { return store.entries(u"tavrix_store_probe"_s); }));
        QVERIFY(boxes.hasValue());
        QVERIFY(boxes.value().isEmpty());
    }

    void unwritableFolderIsAClearError_data() {
        QTest::addColumn<bool>("isFile");
        QTest::newRow("a file where the folder should be") << true;
        // The super-user writes into read-only folders anyway.
        if (geteuid() != 0)
            QTest::newRow("a read-only folder") << false;
    }

    void unwritableFolderIsAClearError() {
        QFETCH(bool, isFile);
        if (isFile) {
            // A plain file at the documents path means the folder cannot be created beneath it.
            QFile blocker(documents());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(documents()));
            // Read and execute but not write for the owner, so the private folder cannot be made
            // inside it.
            QVERIFY(QFile::setPermissions(documents(), QFile::ReadOwner | QFile::ExeOwner));
            // Only this case expects the store's warning while initCache runs.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"box store cannot be opened"_s));
        }

        const Result<void> opened = taskResult(initCache());
        QVERIFY(!opened.hasValue());
        QCOMPARE(opened.error().kind, AppError::Kind::Storage);
        // The message begins with the folder in native separators and in quotes, followed by the
        // cause.
        QVERIFY2(opened.error().message.startsWith(u"The member cache cannot be kept in \""_s +
                                                   QDir::toNativeSeparators(folder()) + u"\": "_s),
                 qPrintable(opened.error().message));
        // Registered all the same: the member cache reads it as no cache.
        QVERIFY(injector().isRegistered<LocalBoxStore>());
        // Reading reopens the failing store, which warns again, and the read yields no members.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"box store cannot be opened"_s));
        QVERIFY(cachedNames().isEmpty());
    }

    // Stores of earlier versions lay in the documents folder itself, open to others.
    void anEarlierStoreMovesIntoThePrivateFolder_data() {
        QTest::addColumn<bool>("withStoreInFolder");
        QTest::addColumn<bool>("withOpenFolder");
        QTest::newRow("earlier store only") << false << false;
        QTest::newRow("earlier store, a folder open to others") << false << true;
        QTest::newRow("a store in the folder already") << true << false;
    }

    void anEarlierStoreMovesIntoThePrivateFolder() {
        QFETCH(bool, withStoreInFolder);
        QFETCH(bool, withOpenFolder);
        // Lays down a store with two members at the earlier location, as a previous run would
        // have.
        QVERIFY(saveList(earlierFile(), {member(u"a"_s, u"Ana"_s), member(u"b"_s, u"Bea"_s)}));
        // As earlier versions left it.
        QVERIFY(QFile::setPermissions(earlierFile(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ReadGroup | QFile::ReadOther));
        // A snapshot of the earlier file, taken so the newer-store case can prove it was left
        // untouched.
        const QByteArray earlierBytes = [this] {
            QFile earlier(earlierFile());
            return earlier.open(QIODevice::ReadOnly) ? earlier.readAll() : QByteArray();
        }();
        QVERIFY(!earlierBytes.isEmpty());
        if (withOpenFolder) {
            QVERIFY(QDir().mkpath(folder()));
            // Mode 0755 opens the folder to others; initCache must narrow it to 0700, which the
            // check below asserts.
            QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0755) == 0);
        }
        // Only this row puts a store with one member, Cleo, in the private folder before start-up.
        if (withStoreInFolder)
            QVERIFY(saveList(file(), {member(u"c"_s, u"Cleo"_s)}));

        QVERIFY(taskResult(initCache()).hasValue());
        QCOMPARE(injector().get<LocalBoxStore>().filePath(), file());
        QCOMPARE(modeOf(folder()), 0700);
        QCOMPARE(modeOf(file()), 0600);
        // Whatever the row, the folder and file end up at 0700 and 0600.
        if (withStoreInFolder) {
            // The newer store wins; the earlier one is left as it was, never merged or lost.
            QCOMPARE(cachedNames(), QStringList{u"Cleo"_s});
            QFile earlier(earlierFile());
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), earlierBytes);
        } else {
            // The moved store keeps its two members, read back in id order.
            QCOMPARE(cachedNames(), (QStringList{u"Ana"_s, u"Bea"_s}));
            QVERIFY(!QFileInfo::exists(earlierFile()));
            // The journal and shared-memory side files of the earlier store are gone as well.
            for (const QString &suffix : {u"-wal"_s, u"-shm"_s})
                QVERIFY(!QFileInfo::exists(earlierFile() + suffix));
        }
    }

    // initCache keeps a store that is already registered: it points nowhere near the documents
    // folder, and no documents folder is created.
    void aStoreRegisteredBeforeIsUsed() {
        const QString own = m_home->filePath(u"own.sqlite"_s);
        // Registered before initCache runs, with a path in the home's root.
        injector().registerSingleton<LocalBoxStore>(std::make_unique<LocalBoxStore>(own));
        QVERIFY(taskResult(initCache()).hasValue());
        QCOMPARE(injector().get<LocalBoxStore>().filePath(), own);
        QVERIFY(QFileInfo(own).isFile());
        QVERIFY(!QFileInfo::exists(documents()));
    }
};

QTEST_GUILESS_MAIN(TestInitCache)
#include "tst_init_cache.moc"
