#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

#include "core/cache_manager/init_cache.h"
#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

MemberCacheModel member(const QString &id, const QString &name) {
    MemberCacheModel cached;
    cached.id = id;
    cached.name = name;
    return cached;
}

} // namespace

/// The start-up step that opens the member cache's store, in a fresh home folder each time.
class TestInitCache : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;

    [[nodiscard]] QString documents() const { return m_home->filePath(u"Documents"_s); }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TemporaryHome>();
        QVERIFY(m_home->isValid());
    }

    void cleanup() {
        resetRegistries();
        // The read-only case leaves a folder the temporary directory could not remove.
        QFile::setPermissions(documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_home.reset();
    }

    void opensTheStoreInTheDocumentsFolderAndKeepsItsData() {
        QVERIFY(!QFileInfo::exists(documents()));
        const Result<void> opened = taskResult(initCache());
        QVERIFY2(opened.hasValue(), opened ? "" : qPrintable(opened.error().message));
        QVERIFY(injector().isRegistered<LocalBoxStore>());
        const QString file = QDir(documents()).filePath(u"tavrix_admin_boxes.sqlite"_s);
        QCOMPARE(injector().get<LocalBoxStore>().filePath(), file);
        QVERIFY(QFileInfo(file).isFile());

        const FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0), Qt::LocalTime));
        {
            MembersCacheStorageDatasource cache(injector().get<LocalBoxStore>(), clock);
            QVERIFY(taskResult(cache.saveOrReplaceAll(
                u"Gym A"_s, QList{member(u"b"_s, u"Bea"_s), member(u"a"_s, u"Ana"_s)})));
        }

        // The next run opens the same file and finds the list, and nothing of the start-up's
        // own check.
        resetRegistries();
        QVERIFY(taskResult(initCache()).hasValue());
        MembersCacheStorageDatasource cache(injector().get<LocalBoxStore>(), clock);
        const QList<MemberCacheModel> members = taskResult(cache.getCachedMembers(u"Gym A"_s));
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.first().name, std::optional(u"Ana"_s));
        QVERIFY(!taskResult(cache.shouldRefresh(u"Gym A"_s)));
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
            QFile blocker(documents());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(documents()));
            QVERIFY(QFile::setPermissions(documents(), QFile::ReadOwner | QFile::ExeOwner));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"box store cannot be opened"_s));
        }

        const Result<void> opened = taskResult(initCache());
        QVERIFY(!opened.hasValue());
        QCOMPARE(opened.error().kind, AppError::Kind::Storage);
        QVERIFY2(opened.error().message.startsWith(u"The member cache cannot be kept in \""_s +
                                                   QDir::toNativeSeparators(documents()) +
                                                   u"\": "_s),
                 qPrintable(opened.error().message));
    }

    void aStoreRegisteredBeforeIsUsed() {
        const QString own = m_home->filePath(u"own.sqlite"_s);
        injector().registerSingleton<LocalBoxStore>(std::make_unique<LocalBoxStore>(own));
        QVERIFY(taskResult(initCache()).hasValue());
        QCOMPARE(injector().get<LocalBoxStore>().filePath(), own);
        QVERIFY(QFileInfo(own).isFile());
        QVERIFY(!QFileInfo::exists(documents()));
    }
};

QTEST_GUILESS_MAIN(TestInitCache)
#include "tst_init_cache.moc"
