// The lock that the operating system releases with its holder: a lock file left by a program that
// no longer runs is taken at once whatever it holds, one held by a running process (a real child
// process, then killed) never is, and a release leaves no file behind.

#include "process_lock.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "test_time.h"

using namespace Qt::StringLiterals;

namespace {

// The child's roles, chosen by its first argument.
constexpr char holdRole[] = "--hold";
constexpr char idleRole[] = "--idle";

// A child process of this test program: holds `path`'s lock (or nothing, when idle) and says so
// on a line, then runs until its standard input closes or it is killed.
int runChild(const char *role, const char *path) {
    std::optional<ProcessLock> lock;
    const char *said = "idle";
    if (std::strcmp(role, holdRole) == 0) {
        lock.emplace(QFile::decodeName(path));
        said = lock->tryLock() == ProcessLock::Outcome::Taken ? "taken" : "not taken";
    }
    std::printf("%s\n", said);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

class Child {
public:
    explicit Child(const char *role, const QString &path = u"-"_s) {
        m_process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(role), path});
        if (m_process.waitForReadyRead(tavrix::test::scaledMs(10000)))
            m_said = m_process.readLine().trimmed();
    }
    ~Child() { end(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    [[nodiscard]] QByteArray said() const { return m_said; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    /// Ends it as a power cut or kill -9 would: no code of its own runs.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(tavrix::test::scaledMs(10000));
    }
    /// Ends it in its own time (its lock's destructor runs).
    void end() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(tavrix::test::scaledMs(10000)))
            kill();
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool write(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

} // namespace

class TestProcessLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLeftOverLockIsTakenAtOnce_data();
    void aLeftOverLockIsTakenAtOnce();
    void aLockHeldByARunningProcessIsNotTakenUntilItIsKilled();
    void aLockEndedInItsOwnTimeLeavesNoFile();
    void twoLocksOfOneProcessOnOneFileExcludeEachOther();
    void aFolderThatCannotHoldTheFileFails();
    void cleanupTestCase() { m_idle.reset(); }

private:
    std::unique_ptr<Child> m_idle;
};

void TestProcessLock::aLeftOverLockIsTakenAtOnce_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty, as a power cut leaves it") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\xff\x00\x17zz\n\n\x01", 8);
    QTest::newRow("another host's") << "4242\ntavrix_desktop\nanother-desk-pc\n"_ba;

    Child ended(idleRole);
    const qint64 endedPid = ended.pid();
    ended.end();
    QTest::newRow("a process id that no longer runs")
        << QByteArray::number(endedPid) + "\ntavrix_desktop\n"_ba +
               QSysInfo::machineHostName().toUtf8() + '\n';
    // A live process of this host that holds no lock: an ended holder's id reused by another
    // program. The child stays up until the test function has run (m_idle).
    m_idle = std::make_unique<Child>(idleRole);
    QTest::newRow("a running process's id, which holds no lock")
        << QByteArray::number(m_idle->pid()) + "\ntavrix_desktop\n"_ba +
               QSysInfo::machineHostName().toUtf8() + '\n';
}

void TestProcessLock::aLeftOverLockIsTakenAtOnce() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"journal.lock"_s);
    QVERIFY(write(path, content));

    ProcessLock lock(path);
    QCOMPARE(lock.tryLock(), ProcessLock::Outcome::Taken);
    QVERIFY(lock.isLocked());
    QCOMPARE(lock.holderPid(), QCoreApplication::applicationPid());
    QVERIFY2(lock.errorString().isEmpty(), qPrintable(lock.errorString()));
    // The file names this holder, in the layout an older version wrote and reads.
    const QList<QByteArray> lines = contentOf(path).split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray::number(QCoreApplication::applicationPid()));
    QCOMPARE(lines[2], QSysInfo::machineHostName().toUtf8());
    QCOMPARE(lines[3], QByteArray());
}

void TestProcessLock::aLockHeldByARunningProcessIsNotTakenUntilItIsKilled() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tavrix_desktop.lock"_s);
    Child holder(holdRole, path);
    QCOMPARE(holder.said(), "taken"_ba);

    ProcessLock lock(path);
    QCOMPARE(lock.tryLock(), ProcessLock::Outcome::HeldByRunning);
    QVERIFY(!lock.isLocked());
    QCOMPARE(lock.holderPid(), holder.pid());
    // Asking again changes nothing and takes nothing from the holder.
    QCOMPARE(lock.tryLock(), ProcessLock::Outcome::HeldByRunning);
    QVERIFY(QFile::exists(path));

    holder.kill();
    // Killed, its file stays behind with its id in it, and is taken at once.
    QVERIFY(QFile::exists(path));
    QCOMPARE(lock.tryLock(), ProcessLock::Outcome::Taken);
    QCOMPARE(lock.holderPid(), QCoreApplication::applicationPid());
}

void TestProcessLock::aLockEndedInItsOwnTimeLeavesNoFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"held.lock"_s);
    {
        ProcessLock lock(path);
        QCOMPARE(lock.tryLock(), ProcessLock::Outcome::Taken);
        QVERIFY(QFile::exists(path));
        lock.unlock();
        QVERIFY(!lock.isLocked());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(lock.tryLock(), ProcessLock::Outcome::Taken);
    }
    // The destructor releases it the same way.
    QVERIFY(!QFile::exists(path));

    // A child that ends in its own time leaves none either, and nothing to take over.
    Child holder(holdRole, path);
    QCOMPARE(holder.said(), "taken"_ba);
    holder.end();
    QVERIFY(!QFile::exists(path));
}

void TestProcessLock::twoLocksOfOneProcessOnOneFileExcludeEachOther() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"journal.lock"_s);
    ProcessLock first(path);
    ProcessLock second(path);
    QCOMPARE(first.tryLock(), ProcessLock::Outcome::Taken);
    QCOMPARE(second.tryLock(), ProcessLock::Outcome::HeldByRunning);
    QCOMPARE(second.holderPid(), QCoreApplication::applicationPid());
    // The first's release removes the file; the second, whose last try found it held, makes a new
    // one and takes it.
    first.unlock();
    QCOMPARE(second.tryLock(), ProcessLock::Outcome::Taken);
    QVERIFY(QFile::exists(path));
    QCOMPARE(first.tryLock(), ProcessLock::Outcome::HeldByRunning);

    // A child process finds it held by this one.
    Child other(holdRole, path);
    QCOMPARE(other.said(), "not taken"_ba);
}

void TestProcessLock::aFolderThatCannotHoldTheFileFails() {
    QTemporaryDir dir;
    ProcessLock lock(dir.filePath(u"missing/folder/journal.lock"_s));
    QCOMPARE(lock.tryLock(), ProcessLock::Outcome::Failed);
    QVERIFY(!lock.isLocked());
    QVERIFY(!lock.errorString().isEmpty());
    QCOMPARE(lock.holderPid(), 0);
}

int main(int argc, char **argv) {
    if (argc == 3 && (std::strcmp(argv[1], holdRole) == 0 || std::strcmp(argv[1], idleRole) == 0)) {
        QCoreApplication app(argc, argv);
        return runChild(argv[1], argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestProcessLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process_lock.moc"
