#include <algorithm>
#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "authentication/session_store.h"
#include "local_services_fixture.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using tavrix::plugins::SessionStore;
using tavrix::plugins::StoredSession;

namespace {

enum class Application { None, Test, Real };

// The program and an application library, in a fresh install folder per test: the program finds
// its data folder beside itself, as it does when installed.
struct Installation {
    QTemporaryDir dir;
    // Apart, with a short path: a socket's whole path has room for about a hundred bytes.
    QTemporaryDir runtime{QDir::tempPath() + u"/run-XXXXXX"_s};

    bool install(Application application) {
        if (!dir.isValid() || !QDir(dir.path()).mkpath(u"data"_s) ||
            !QDir(dir.path()).mkpath(u"home"_s) || !runtime.isValid())
            return false;
        if (!QFile::copy(QString::fromUtf8(TAVRIX_DESKTOP_PATH), program()) ||
            !QFile::copy(QString::fromUtf8(TAVRIX_LOCAL_SERVICES_MODULE_PATH),
                         dir.filePath(u"data/local_services.so"_s)))
            return false;
        switch (application) {
        case Application::None:
            return true;
        case Application::Test:
            return QFile::copy(QString::fromUtf8(TAVRIX_TEST_APP_PATH),
                               dir.filePath(u"data/app.so"_s));
        case Application::Real:
            // Large: linked rather than copied; with the library it loads from beside itself.
            return QFile::link(QString::fromUtf8(TAVRIX_APP_PATH),
                               dir.filePath(u"data/app.so"_s)) &&
                   QFile::link(QString::fromUtf8(TAVRIX_PHONE_NUMBERS_PATH),
                               dir.filePath(u"data/phone_numbers.so"_s));
        }
        return false;
    }
    [[nodiscard]] QString program() const { return dir.filePath(u"tavrix_desktop"_s); }
    [[nodiscard]] QString record() const { return dir.filePath(u"record.json"_s); }
    /// The user's runtime folder, as a desktop session makes it: for the user alone.
    [[nodiscard]] QString runtimeFolder() const { return runtime.path(); }
    /// A path inside the program's application-data folder.
    [[nodiscard]] QString appData(const QString &name) const {
        return dir.filePath(u"home/data/Tavrix/Tavrix Admin/"_s + name);
    }

    /// The program's environment: a home of its own, a hosted project named (so no local
    /// services) unless `withHostedProject` is false.
    [[nodiscard]] QProcessEnvironment environment(const QString &platform,
                                                  bool withHostedProject = true) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            // The test application bounds its waits at the test time scale too.
            if (name.startsWith(u"TAVRIX_"_s) && name != u"TAVRIX_TEST_TIME_SCALE"_s)
                environment.remove(name);
        }
        const QString home = dir.filePath(u"home"_s);
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder());
        environment.insert(u"QT_QPA_PLATFORM"_s, platform);
        if (withHostedProject)
            environment.insert(u"TAVRIX_FIREBASE_PROJECT_ID"_s, u"tavrix-test"_s);
        environment.insert(u"TAVRIX_TEST_APP_RECORD"_s, record());
        environment.insert(u"TAVRIX_TEST_APP_CLOSE"_s, u"1"_s);
        return environment;
    }

    [[nodiscard]] QJsonObject readRecord() const {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

/// Where a sanitizer's report (AddressSanitizer's, LeakSanitizer's, UndefinedBehaviorSanitizer's)
/// begins in a program's output: the start of its first line; -1 when there is none. Under
/// scripts/test-sanitizers a program that leaks or misuses memory writes one and ends with the
/// sanitizers' own exit code.
qsizetype sanitizerReportAt(const QByteArray &output) {
    qsizetype at = -1;
    for (const char *mark : {"==ERROR: ", ": runtime error: "}) {
        const qsizetype found = output.indexOf(mark);
        if (found >= 0 && (at < 0 || found < at))
            at = found;
    }
    return at < 0 ? -1 : output.lastIndexOf('\n', at) + 1;
}

struct Run {
    int exitCode = -1;
    bool finished = false;
    /// Its standard output and error, together.
    QByteArray errors;

    /// Whether the program ended by itself with `code`, without a sanitizer's report.
    [[nodiscard]] bool endedWith(int code) const {
        return finished && exitCode == code && sanitizerReportAt(errors) < 0;
    }
    /// How the run ended and what the program wrote, for a check of it that failed. Qt Test keeps
    /// the first kilobyte of a failure's message: a sanitizer's report is shown from its start,
    /// other output by its end.
    [[nodiscard]] QByteArray account() const {
        const QByteArray code = QByteArray::number(exitCode);
        const QByteArray end =
            finished ? QByteArray("ended with " + code)
                     : QByteArray("was ended after its time (exit code " + code + ')');
        const qsizetype report = sanitizerReportAt(errors);
        const QByteArray shown =
            report >= 0 ? QByteArray("; its sanitizer's report:\n" + errors.mid(report))
                        : QByteArray("; the end of its output:\n" + errors.right(768));
        return "The program " + end + shown;
    }
};

QList<std::pair<pid_t, QByteArray>> groupMembers(pid_t group);
bool hasEnded(pid_t pid);
qint64 startedAt(pid_t pid);

/// The program as a process, its standard output and error read as they come. It runs in a
/// process group of its own, with whatever it starts (xvfb-run starts the X server and the
/// program under test): a run that times out, or a test that stops early, ends them all.
class Program {
public:
    Program() = default;
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program() {
        endGroup();
        // A check failed before the run's end was asked for: what the program wrote tells why.
        if (!m_isEndAsked && QTest::currentTestFailed()) {
            m_output += m_process.readAll();
            qInfo().noquote() << u"The program's output:\n"_s + QString::fromUtf8(m_output);
        }
    }

    void start(const QString &command, const QStringList &arguments,
               const QProcessEnvironment &environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(command, arguments);
        if (m_process.waitForStarted())
            m_group = pid_t(m_process.processId());
    }

    /// The process group's id: the first process's id; 0 before it started.
    [[nodiscard]] pid_t group() const { return m_group; }

    /// Waits until the output holds `text`; false when the program ended or the time (at the
    /// test time scale) ran out before.
    bool waitForOutput(const QByteArray &text, int timeoutMs = 60000) {
        const QDeadlineTimer deadline(tavrix::test::scaledMs(timeoutMs));
        m_output += m_process.readAll();
        while (!m_output.contains(text)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
            m_output += m_process.readAll();
        }
        return true;
    }

    void sendSignal(int signalNumber) { ::kill(pid(), signalNumber); }

    /// The program's process id; 0 when it has not started.
    [[nodiscard]] pid_t pid() const { return pid_t(m_process.processId()); }

    /// The files the process has mapped: the program, the libraries it loaded.
    [[nodiscard]] QByteArray mappedFiles() const {
        QFile maps(u"/proc/%1/maps"_s.arg(m_process.processId()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

    Run waitForEnd(int timeoutMs = 60000) {
        m_isEndAsked = true;
        Run result;
        result.finished = m_process.waitForFinished(tavrix::test::scaledMs(timeoutMs));
        if (!result.finished)
            endGroup();
        result.exitCode =
            m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        m_output += m_process.readAll();
        result.errors = m_output;
        return result;
    }

    [[nodiscard]] QByteArray output() const { return m_output; }

private:
    /// Ends every process of the group as it expects to be ended, then collects the first one.
    /// The processes the first one started get SIGTERM one at a time, the last started first,
    /// each given its time to end before the next: under xvfb-run the program under test ends
    /// while its X server still runs (with the X server gone first, Qt ends the program at once
    /// with exit code 1, its QML engine still standing), then xvfb-run ends the X server, which
    /// removes its lock file and socket, removes its own temporary folder and ends. The first one
    /// gets SIGTERM itself when it started nothing or still runs after that. Only what outlasts
    /// all this is killed.
    void endGroup() {
        if (m_group > 0) {
            const auto running = [this] {
                QList<pid_t> pids;
                for (const auto &member : groupMembers(m_group)) {
                    if (!hasEnded(member.first))
                        pids.append(member.first);
                }
                return pids;
            };
            QList<pid_t> started = running();
            started.removeAll(m_group);
            std::sort(started.begin(), started.end(), [](pid_t a, pid_t b) {
                return std::pair(startedAt(a), a) > std::pair(startedAt(b), b);
            });
            const int bound = tavrix::test::scaledMs(10000);
            for (const pid_t pid : std::as_const(started)) {
                if (hasEnded(pid))
                    continue;
                ::kill(pid, SIGTERM);
                // One that outlasts its time is killed below, with whatever else is left.
                (void)QTest::qWaitFor([pid] { return hasEnded(pid); }, bound);
                // The first one ends what else it started once this one has ended (xvfb-run its
                // X server): it fails when another ended that first, and is given its time.
                if (m_process.waitForFinished(bound))
                    break;
            }
            if (m_process.state() != QProcess::NotRunning &&
                (started.isEmpty() || !m_process.waitForFinished(bound))) {
                ::kill(m_group, SIGTERM);
                m_process.waitForFinished(bound);
            }
            if (!QTest::qWaitFor([&running] { return running().isEmpty(); }, bound))
                ::kill(-m_group, SIGKILL);
            m_group = 0;
        }
        if (m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished();
    }

    QProcess m_process;
    QByteArray m_output;
    pid_t m_group = 0;
    bool m_isEndAsked = false;
};

Run run(const QString &command, const QStringList &arguments,
        const QProcessEnvironment &environment) {
    Program program;
    program.start(command, arguments, environment);
    return program.waitForEnd();
}

/// The processes of the process group `group`, each with its command name.
QList<std::pair<pid_t, QByteArray>> groupMembers(pid_t group) {
    QList<std::pair<pid_t, QByteArray>> members;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool isProcess = false;
        const pid_t pid = pid_t(entry.toInt(&isProcess));
        QFile stat(u"/proc/%1/stat"_s.arg(entry));
        if (!isProcess || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp …"; the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields.at(2).toInt() == group)
            members.append({pid, line.mid(open + 1, close - open - 1)});
    }
    return members;
}

/// Whether the process `pid` has ended: it is gone, or dead and waiting to be collected.
bool hasEnded(pid_t pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

/// When the process `pid` started, in clock ticks since the system started; -1 when it is gone.
qint64 startedAt(pid_t pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid …": the start time is the 22nd field, the 20th after the name.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? -1 : line.mid(close + 2).split(' ').value(19).toLongLong();
}

/// The permission bits of a file or folder (0700 ...), -1 when it cannot be read.
int modeOf(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

/// The names of the symbols that the library at `path` defines for other objects to bind to: the
/// defined entries of its dynamic symbol table, as binutils' nm lists them. Empty when nm cannot
/// read it.
QStringList exportedSymbols(const QString &path) {
    QProcess nm;
    nm.start(u"nm"_s, {u"--dynamic"_s, u"--defined-only"_s, u"--format=posix"_s, path});
    if (!nm.waitForFinished() || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0)
        return {};
    // "name type value size", one a line.
    QStringList names;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        if (const qsizetype blank = line.indexOf(' '); blank > 0)
            names.append(QString::fromUtf8(line.left(blank)));
    }
    return names;
}

/// Starts the program of `installation` and waits until its window stands (the entry point's
/// record is written then); the application stays open. False when it did not come up.
bool startStayingOpen(Program &program, const Installation &installation) {
    QProcessEnvironment environment = installation.environment(u"offscreen"_s);
    environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s);
    program.start(installation.program(), {}, environment);
    return QTest::qWaitFor([&installation] { return QFile::exists(installation.record()); },
                           tavrix::test::scaledMs(60000));
}

/// Starts the program of `installation` once more beside the running one, with `environment`
/// (the usual one when empty): empty when it was answered as a later start is (it ended with 0
/// after the running window was brought to the front, and ran nothing of the application), else
/// what went wrong.
QByteArray answeredLaterStart(const Installation &installation,
                              QProcessEnvironment environment = {}) {
    if (environment.isEmpty())
        environment = installation.environment(u"offscreen"_s);
    // Its own record: the application of a start that ran would write it.
    const QString record = installation.dir.filePath(u"later-record.json"_s);
    environment.insert(u"TAVRIX_TEST_APP_RECORD"_s, record);
    const Run later = run(installation.program(), {}, environment);
    if (!later.endedWith(0))
        return later.account();
    if (!later.errors.contains("its window was brought to the front"))
        return "The later start was not answered:\n" + later.errors;
    if (QFile::exists(record))
        return "The later start ran the application";
    return {};
}

/// The program's channel for later starts: the one socket in the runtime folder; empty when
/// there is none.
QString channelIn(const QString &runtimeFolder) {
    const QFileInfoList sockets =
        QDir(runtimeFolder)
            .entryInfoList({u"tavrix-*"_s}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    if (sockets.size() != 1)
        return {};
    struct stat status {};
    const QByteArray path = QFile::encodeName(sockets.first().filePath());
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode)
               ? sockets.first().filePath()
               : QString();
}

/// The descriptor limit under which the process `pid` has just `room` descriptor numbers unused:
/// its next `room` files or sockets fit, and no more. -1 when its descriptors cannot be read.
int descriptorLimitLeaving(pid_t pid, int room) {
    QDir descriptors(u"/proc/%1/fd"_s.arg(pid));
    if (!descriptors.exists())
        return -1;
    QSet<int> open;
    for (const QString &entry : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot))
        open.insert(entry.toInt());
    int limit = 0;
    for (int unused = 0; unused < room || open.contains(limit); ++limit) {
        if (!open.contains(limit))
            ++unused;
    }
    return limit;
}

/// Sets how many descriptors the running process `pid` may have (its soft limit).
bool setDescriptorLimit(pid_t pid, rlim_t limit) {
    struct rlimit current {};
    if (::prlimit(pid, RLIMIT_NOFILE, nullptr, &current) != 0)
        return false;
    current.rlim_cur = std::min(limit, current.rlim_max);
    return ::prlimit(pid, RLIMIT_NOFILE, &current, nullptr) == 0;
}

/// A program that stays open, with its channel for later starts.
struct ProgramWithChannel {
    Installation installation;
    Program program;
    /// Its socket.
    QString channel;

    /// Installs the program and starts it; empty once its window stands and it listens, else
    /// what went wrong.
    QByteArray start() {
        if (!installation.install(Application::Test))
            return "Cannot install the program";
        if (!startStayingOpen(program, installation))
            return "The program did not come up:\n" + program.output();
        channel = channelIn(installation.runtimeFolder());
        if (channel.isEmpty())
            return "The program does not listen for later starts:\n" + program.output();
        return {};
    }

    /// Lets it open `room` more files or sockets and no more; as many as the system allows when
    /// `room` is negative. False when that cannot be set.
    bool leaveRoom(int room) {
        const int limit = room < 0 ? -1 : descriptorLimitLeaving(program.pid(), room);
        return (room < 0 || limit > 0) &&
               setDescriptorLimit(program.pid(), room < 0 ? RLIM_INFINITY : rlim_t(limit));
    }

    /// Ends it as a session's log-out does.
    Run endAsUsual() {
        program.sendSignal(SIGTERM);
        return program.waitForEnd();
    }
};

} // namespace

class TestHostProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataFolderWithoutApplicationEndsWithOne() {
        Installation installation;
        QVERIFY(installation.install(Application::None));
        const Run result =
            run(installation.program(), {}, installation.environment(u"offscreen"_s));
        QVERIFY2(result.endedWith(1), result.account().constData());
        QVERIFY2(result.errors.contains("No application library"), result.errors.constData());
        // Nothing of the application ran.
        QVERIFY(!QFile::exists(installation.record()));
    }

    void applicationRefusingToStartEndsWithOne() {
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QProcessEnvironment environment = installation.environment(u"offscreen"_s);
        environment.insert(u"TAVRIX_TEST_APP_REFUSE"_s, u"1"_s);
        const Run result = run(installation.program(), {}, environment);
        QVERIFY2(result.endedWith(1), result.account().constData());
        QVERIFY(installation.readRecord()[u"refused"_s].toBool());
    }

    void closingTheWindowEndsWithZero_data() {
        QTest::addColumn<QString>("platform");
        QTest::newRow("offscreen") << u"offscreen"_s;
        QTest::newRow("X11 under Xvfb") << u"xcb"_s;
    }

    void closingTheWindowEndsWithZero() {
        QFETCH(QString, platform);
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QString command = installation.program();
        QStringList arguments{u"a"_s, u"é"_s, QString()};
        if (platform == u"xcb"_s) {
            const QString xvfb = QStandardPaths::findExecutable(u"xvfb-run"_s);
            if (xvfb.isEmpty())
                QSKIP("xvfb-run is not installed (scripts/install-deps installs it)");
            arguments.prepend(command);
            arguments =
                QStringList{u"-a"_s, u"-s"_s, u"-screen 0 1600x1000x24 -dpi 96"_s} + arguments;
            command = xvfb;
        }
        const Run result = run(command, arguments, installation.environment(platform));
        QVERIFY2(result.endedWith(0), result.account().constData());

        const QJsonObject record = installation.readRecord();
        // Three UTF-8 texts, the program name never among them.
        QCOMPARE(record[u"argumentsUtf8Hex"_s].toArray(),
                 QJsonArray({u"61"_s, u"c3a9"_s, QString()}));
        QCOMPARE(record[u"registrationNames"_s].toArray().size(), 7);
        const QJsonObject window = record[u"window"_s].toObject();
        QCOMPARE(window[u"title"_s].toString(), u"Tavrix Admin"_s);
        QVERIFY(window[u"visible"_s].toBool());
        QVERIFY(window[u"hasIcon"_s].toBool());
        QCOMPARE(window[u"dpi"_s].toDouble(), 96.0);
        // The frame stands at the origin; the client area has the size (a window manager's
        // decorations come around it).
        const QJsonArray frame = window[u"frameGeometry"_s].toArray();
        const QJsonArray client = window[u"geometry"_s].toArray();
        QCOMPARE(QPoint(frame[0].toInt(), frame[1].toInt()), QPoint(10, 10));
        QCOMPARE(QSize(client[2].toInt(), client[3].toInt()), QSize(1280, 720));
        if (platform == u"xcb"_s) // no window manager under Xvfb: no decorations
            QCOMPARE(client, QJsonArray({10, 10, 1280, 720}));
        QVERIFY(record[u"exited"_s].toBool());
        // A hosted project is named: no local services, and the settings were final at once.
        QVERIFY(record[u"settingsReady"_s].toBool());
        QVERIFY(record[u"localServicesUrl"_s].toString().isEmpty());
    }

    // A run that outlasts its time is ended with all it started: under xvfb-run, the X server
    // and the program under test end too rather than staying behind.
    void aTimedOutRunEndsAllItStarted() {
        const QString xvfb = QStandardPaths::findExecutable(u"xvfb-run"_s);
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed (scripts/install-deps installs it)");
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QProcessEnvironment environment = installation.environment(u"xcb"_s);
        environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s); // the application stays open
        Program program;
        program.start(xvfb, {u"-a"_s, u"-s"_s, u"-screen 0 1280x720x24"_s, installation.program()},
                      environment);
        // Once the X server and the program under test run, and its window stands (the entry
        // point's record is written; before that, a log-out's SIGTERM would end it at once, as
        // it ends any program not yet listening for it); the run is given no more time.
        QList<std::pair<pid_t, QByteArray>> started;
        const auto runs = [&started](const QByteArray &name) {
            return std::any_of(started.cbegin(), started.cend(),
                               [&name](const auto &member) { return member.second == name; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installation.record()), 60000);
        started = groupMembers(program.group());
        QVERIFY(runs("Xvfb") && runs("tavrix_desktop"));

        const Run result = program.waitForEnd(0);
        QVERIFY(!result.finished);
        // Ended from outside, the program under test ended as a session's log-out ends it, while
        // its X server still ran: xvfb-run hands on its exit code and its output, which holds no
        // sanitizer's report (a leak at its end, say).
        QVERIFY2(result.exitCode == 0 && sanitizerReportAt(result.errors) < 0,
                 result.account().constData());
        for (const auto &member : started)
            QTRY_VERIFY2(hasEnded(member.first), member.second.constData());
        // The X server was ended as it expects: no lock file of a display is left naming it (the
        // home's check of the test runner finds xvfb-run's temporary folder, were it left).
        for (const auto &member : started) {
            if (member.second != "Xvfb")
                continue;
            for (const QFileInfo &lock :
                 QDir(u"/tmp"_s).entryInfoList({u".X*-lock"_s}, QDir::Files | QDir::Hidden)) {
                QFile file(lock.filePath());
                if (file.open(QIODevice::ReadOnly))
                    QVERIFY2(file.readAll().trimmed().toInt() != member.first,
                             qPrintable(lock.filePath()));
            }
        }
    }

    void startsTheLocalServicesWithoutAHostedProject_data() {
        QTest::addColumn<bool>("withOlderOpenFolder");
        QTest::newRow("fresh home") << false;
        QTest::newRow("an older folder open to others") << true;
    }

    void startsTheLocalServicesWithoutAHostedProject() {
        QFETCH(bool, withOlderOpenFolder);
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        const QString folder = installation.appData(u"local_services"_s);
        if (withOlderOpenFolder) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        }
        const Run result =
            run(installation.program(), {}, installation.environment(u"offscreen"_s, false));
        QVERIFY2(result.endedWith(0), result.account().constData());

        const QJsonObject record = installation.readRecord();
        // Their address is there once the host called the settings final.
        QVERIFY(record[u"settingsReady"_s].toBool());
        const QUrl url(record[u"localServicesUrl"_s].toString());
        QCOMPARE(url.scheme(), u"http"_s);
        QCOMPARE(url.host(), u"127.0.0.1"_s);
        QVERIFY(url.port() > 0);
        // They answered the application, for the project the application uses.
        const QJsonObject services =
            record[u"localServicesReply"_s].toObject()[u"localServices"_s].toObject();
        QVERIFY(services[u"ready"_s].toBool());
        QCOMPARE(services[u"projectId"_s].toString(),
                 QString::fromLatin1(tavrix::platform::settings::local_defaults::kProjectId));
        // Their data stays in the user's application-data folder, which only the user can
        // enter: it holds password hashes and sessions.
        const QString database = folder + u"/local_services.sqlite"_s;
        QVERIFY(QFile::exists(database));
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(database), 0600);
    }

    // The program's application library lets others bind to its two entry points alone; every
    // other call and datum binds inside it when it is linked, not looked up when it loads.
    void applicationLibraryExportsItsEntryPointsOnly() {
        QStringList exported = exportedSymbols(QString::fromUtf8(TAVRIX_APP_PATH));
        exported.sort();
        QCOMPARE(exported, (QStringList{u"tavrix_app_exit"_s, u"tavrix_app_main"_s}));
    }

    // The local services' libraries (their own, SQL, cryptography) come with them only: a run
    // against a hosted project never loads them, and the start of a local one loads them late.
    // The keychain's library is not linked to the program either.
    void localServicesLibrariesLoadOnlyWithThem_data() {
        QTest::addColumn<bool>("withHostedProject");
        QTest::newRow("hosted project") << true;
        QTest::newRow("local services") << false;
    }

    void localServicesLibrariesLoadOnlyWithThem() {
        QFETCH(bool, withHostedProject);
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QProcessEnvironment environment =
            installation.environment(u"offscreen"_s, withHostedProject);
        environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s); // the application stays open
        environment.insert(u"QT_LOGGING_RULES"_s, u"tavrix.host.*.info=true"_s);
        Program program;
        program.start(installation.program(), {}, environment);
        // The record is written by the entry point, once the window stands.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installation.record()), 60000);
        if (!withHostedProject)
            QVERIFY2(program.waitForOutput("Local services ready"), program.output());
        const QByteArray mapped = program.mappedFiles();
        QVERIFY(mapped.contains("libQt6Quick"));
        QCOMPARE(mapped.contains("libQt6Sql"), !withHostedProject);
        QCOMPARE(mapped.contains("/local_services.so"), !withHostedProject);
        // Nor the keychain's: it comes with the session store's first use, which this
        // application never makes.
        QVERIFY(!mapped.contains("/keychain.so"));
        QVERIFY(!mapped.contains("libqt6keychain"));
        program.sendSignal(SIGTERM);
        const Run result = program.waitForEnd();
        QVERIFY2(result.endedWith(0), result.account().constData());
    }

    // The application is told which folder failed (it says so on its window), and the run ends
    // with a failure rather than pointing the application at an address where nothing listens.
    void servicesWhoseFolderCannotBeMadeFailTheRun() {
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        // A file where the services' data folder should be: they cannot start.
        QVERIFY(QDir().mkpath(installation.dir.filePath(u"home/data/Tavrix/Tavrix Admin"_s)));
        QFile blocker(installation.appData(u"local_services"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const Run result =
            run(installation.program(), {}, installation.environment(u"offscreen"_s, false));
        QVERIFY2(result.endedWith(1), result.account().constData());
        QVERIFY(result.errors.contains("Cannot create the local services' folder"));
        // The application was told the settings are final all the same, without an address.
        const QJsonObject record = installation.readRecord();
        QVERIFY(record[u"settingsReady"_s].toBool());
        QVERIFY(record[u"localServicesUrl"_s].toString().isEmpty());
        QCOMPARE(record[u"localServicesFailedFolder"_s].toString(),
                 QDir::toNativeSeparators(installation.appData(u"local_services"_s)));
        QVERIFY(record[u"exited"_s].toBool());
    }

    // The whole application in a home it cannot write: the window says which folders failed
    // (the local services' and the member cache's) and the run ends with a failure.
    void unwritableHomeNamesTheFoldersAndEndsWithOne_data() {
        QTest::addColumn<bool>("isReadOnly");
        // The super-user writes into read-only folders anyway.
        if (::geteuid() != 0)
            QTest::newRow("a read-only home") << true;
        QTest::newRow("files where the folders should be") << false;
    }

    void unwritableHomeNamesTheFoldersAndEndsWithOne() {
        QFETCH(bool, isReadOnly);
        Installation installation;
        QVERIFY(installation.install(Application::Real));
        const QString home = installation.dir.filePath(u"home"_s);
        const QString documents = home + u"/Documents"_s;
        const QString servicesFolder = installation.appData(u"local_services"_s);
        if (isReadOnly) {
            QVERIFY(::chmod(QFile::encodeName(home).constData(), 0500) == 0);
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(servicesFolder).absolutePath()));
            for (const QString &path : {documents, servicesFolder}) {
                QFile blocker(path);
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            }
        }
        const auto writable = qScopeGuard([&home] {
            ::chmod(QFile::encodeName(home).constData(), 0700); // for the clean-up
        });
        QProcessEnvironment environment = installation.environment(u"offscreen"_s, false);
        environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s);
        Program program;
        program.start(installation.program(), {}, environment);
        // One line names both: the start-up waits for the member cache's step before it fails.
        QVERIFY2(program.waitForOutput("The member cache cannot be kept in"), program.output());
        QVERIFY(program.output().contains("The local services cannot keep their data in"));
        const QString output = QString::fromUtf8(program.output());
        QVERIFY2(output.contains(QDir::toNativeSeparators(servicesFolder)), qPrintable(output));
        QVERIFY2(output.contains(QDir::toNativeSeparators(documents + u"/Tavrix Admin"_s)),
                 qPrintable(output));
        QVERIFY(!output.contains(u"Local services listening on"_s));

        // The person closes the window (here: the session ends it).
        program.sendSignal(SIGTERM);
        const Run result = program.waitForEnd();
        QVERIFY2(result.endedWith(1), result.account().constData());
    }

    // A second start with the same data folder (a double click too many) brings the running
    // program's window back from the task bar and ends at once, without loading the
    // application; the running one goes on.
    void aSecondStartRaisesTheRunningWindow() {
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QProcessEnvironment environment = installation.environment(u"offscreen"_s);
        environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s); // the application stays open
        environment.insert(u"TAVRIX_TEST_APP_MINIMIZE"_s, u"1"_s);
        Program first;
        first.start(installation.program(), {}, environment);
        const auto states = [&installation] {
            return installation.readRecord()[u"windowStates"_s].toArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(states(), QJsonArray{u"minimized"_s}, 60000);

        // Its own record: the application of a start that ran would write it.
        QProcessEnvironment again = environment;
        const QString secondRecord = installation.dir.filePath(u"second-record.json"_s);
        again.insert(u"TAVRIX_TEST_APP_RECORD"_s, secondRecord);
        const Run second = run(installation.program(), {}, again);
        QVERIFY2(second.finished, second.errors.constData());
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.errors.contains("runs already for this data folder"),
                 second.errors.constData());
        QVERIFY(!QFile::exists(secondRecord));
        QTRY_COMPARE(states(), (QJsonArray{u"minimized"_s, u"shown"_s}));

        first.sendSignal(SIGTERM);
        const Run result = first.waitForEnd();
        QVERIFY2(result.finished, result.errors.constData());
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.errors.contains("Another start with this data folder"));
    }

    // The same data folder reached through a symbolic link (a home moved and linked back) is the
    // running program's: the later start finds it and raises its window.
    void aSecondStartThroughALinkedHomeRaisesTheRunningWindow() {
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        Program first;
        QVERIFY2(startStayingOpen(first, installation), first.output().constData());

        const QString linkedHome = installation.dir.filePath(u"linked-home"_s);
        QVERIFY(QFile::link(installation.dir.filePath(u"home"_s), linkedHome));
        QProcessEnvironment again = installation.environment(u"offscreen"_s);
        again.insert(u"XDG_DATA_HOME"_s, linkedHome + u"/data"_s);
        const QByteArray fault = answeredLaterStart(installation, again);
        QVERIFY2(fault.isEmpty(), fault.constData());

        first.sendSignal(SIGTERM);
        const Run result = first.waitForEnd();
        QVERIFY2(result.endedWith(0), result.account().constData());
        QVERIFY(result.errors.contains("Another start with this data folder"));
    }

    // A start whose running program ends while it asks (killed, or crashed) runs itself: the
    // data folder is free by then.
    void aStartWhoseRunningProgramEndsWhileItAsksRuns() {
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        Program first;
        QVERIFY2(startStayingOpen(first, installation), first.output().constData());
        QVERIFY(QFile::remove(installation.record()));

        // Stopped, it answers nobody: the second start has asked and waits when it is killed.
        first.sendSignal(SIGSTOP);
        Program second;
        second.start(installation.program(), {}, installation.environment(u"offscreen"_s));
        QVERIFY2(second.waitForOutput("Asked the running program to raise its window"),
                 second.output());
        first.sendSignal(SIGKILL);
        QVERIFY(first.waitForEnd().finished);

        const Run result = second.waitForEnd();
        QVERIFY2(result.endedWith(0), result.account().constData());
        QVERIFY2(result.errors.contains("ended meanwhile: this start runs"),
                 result.errors.constData());
        const QJsonObject record = installation.readRecord();
        QVERIFY(record[u"window"_s].toObject()[u"visible"_s].toBool());
        QVERIFY(record[u"exited"_s].toBool());
    }

    // A start beside a program that holds the data folder but does not answer (it hangs) tells
    // the person so in a message box, in the language they chose in the application (not the
    // system's), and ends with 1 once the box is closed; here the session closes it.
    void aStartBesideAHungProgramSaysSoAndEndsWithOne() {
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        Program first;
        QVERIFY2(startStayingOpen(first, installation), first.output().constData());
        QVERIFY(QFile::remove(installation.record()));
        {
            // As the application keeps the person's choice.
            QSettings preferences(
                installation.dir.filePath(u"home/config/tavrix/preferences.ini"_s),
                QSettings::IniFormat);
            preferences.setValue(u"_tavrix.desktop.user.locale.code"_s, u"hu"_s);
            preferences.sync();
            QCOMPARE(preferences.status(), QSettings::NoError);
        }

        first.sendSignal(SIGSTOP);
        const auto resumed = qScopeGuard([&first] { first.sendSignal(SIGCONT); });
        QProcessEnvironment again = installation.environment(u"offscreen"_s);
        again.insert(u"LC_ALL"_s, u"ro_RO.UTF-8"_s);
        Program second;
        second.start(installation.program(), {}, again);
        QVERIFY2(
            second.waitForOutput(
                "Shown: Tavrix Admin - A Tavrix Admin m\xc3\xa1r fut, de nem v\xc3\xa1laszol."),
            second.output());
        second.sendSignal(SIGTERM);
        const Run result = second.waitForEnd();
        QVERIFY2(result.endedWith(1), result.account().constData());
        QVERIFY2(result.errors.contains("it did not answer") &&
                     result.errors.contains("closing the notice"),
                 result.errors.constData());
        QVERIFY(!QFile::exists(installation.record()));

        // The first goes on once it runs again.
        first.sendSignal(SIGCONT);
        first.sendSignal(SIGTERM);
        const Run firstResult = first.waitForEnd();
        QVERIFY2(firstResult.endedWith(0), firstResult.account().constData());
    }

    // Only this user reaches the channel for later starts: a socket in the user's runtime folder,
    // which only the user may enter, with rights for the user alone. A connection that sends no
    // request is closed after a short grace.
    void theChannelIsTheUsersOwnAndDropsAnIdleConnection() {
        ProgramWithChannel first;
        const QByteArray fault = first.start();
        QVERIFY2(fault.isEmpty(), fault.constData());
        QCOMPARE(modeOf(first.installation.runtimeFolder()), 0700);
        QCOMPARE(modeOf(first.channel) & 0077, 0);

        QLocalSocket idle;
        idle.connectToServer(first.channel);
        QVERIFY(idle.waitForConnected());
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QLocalSocket::UnconnectedState, 5000);

        const QByteArray later = answeredLaterStart(first.installation);
        QVERIFY2(later.isEmpty(), later.constData());

        const Run result = first.endAsUsual();
        QVERIFY2(result.endedWith(0), result.account().constData());
    }

    // A program of this user that listens at the channel's name before the program starts
    // (or the socket a killed run left there) is no answer for later starts: the program that
    // holds the data folder takes the name over.
    void aChannelNameTakenFirstIsTakenBack() {
        ProgramWithChannel once;
        const QByteArray fault = once.start();
        QVERIFY2(fault.isEmpty(), fault.constData());
        const Run ended = once.endAsUsual();
        QVERIFY2(ended.endedWith(0), ended.account().constData());

        QLocalServer first;
        QVERIFY2(first.listen(once.channel), qPrintable(first.errorString()));
        QVERIFY(QFile::remove(once.installation.record()));
        Program program;
        QVERIFY2(startStayingOpen(program, once.installation), program.output().constData());
        const QByteArray later = answeredLaterStart(once.installation);
        QVERIFY2(later.isEmpty(), later.constData());
        QVERIFY(!first.hasPendingConnections());

        program.sendSignal(SIGTERM);
        const Run result = program.waitForEnd();
        QVERIFY2(result.endedWith(0), result.account().constData());
        QVERIFY(result.errors.contains("Another start with this data folder"));
    }

    // Connections opened and left idle hold few of the program's descriptors, and none for
    // long: with only a few left to it, a flood of them does not end its listening, and a later
    // start is answered.
    void aFloodOfIdleConnectionsKeepsTheChannel() {
        ProgramWithChannel first;
        const QByteArray fault = first.start();
        QVERIFY2(fault.isEmpty(), fault.constData());
        QVERIFY(first.leaveRoom(16));

        // As fast as the program takes them: a connection the program has no room for yet is
        // refused, and made again.
        std::vector<std::unique_ptr<QLocalSocket>> flood;
        const auto connectOneMore = [&flood, &first] {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(first.channel);
            if (!socket->waitForConnected())
                return false;
            flood.push_back(std::move(socket));
            return true;
        };
        for (int i = 0; i < 200; ++i)
            QVERIFY(QTest::qWaitFor(connectOneMore, tavrix::test::scaledMs(5000)));
        const QByteArray later = answeredLaterStart(first.installation);
        QVERIFY2(later.isEmpty(), later.constData());
        for (const auto &socket : flood)
            QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState, 5000);

        QVERIFY(first.leaveRoom(-1));
        const Run result = first.endAsUsual();
        QVERIFY2(result.endedWith(0), result.account().constData());
        QVERIFY2(!result.errors.contains("No longer listening"), result.errors.constData());
    }

    // Should accepting a later start fail (no descriptor left: other work of the program took
    // them all), the program says so and listens again once it can; a later start is answered.
    void aLostListenerIsReportedAndRestored() {
        ProgramWithChannel first;
        const QByteArray fault = first.start();
        QVERIFY2(fault.isEmpty(), fault.constData());

        // Not one descriptor more: the next connection cannot be accepted.
        QVERIFY(first.leaveRoom(0));
        QLocalSocket knock;
        knock.connectToServer(first.channel);
        QVERIFY2(first.program.waitForOutput("No longer listening for later starts"),
                 first.program.output());
        QVERIFY(first.leaveRoom(-1));
        QVERIFY2(first.program.waitForOutput("Listening for later starts again"),
                 first.program.output());

        const QByteArray later = answeredLaterStart(first.installation);
        QVERIFY2(later.isEmpty(), later.constData());

        const Run result = first.endAsUsual();
        QVERIFY2(result.endedWith(0), result.account().constData());
    }

    // A lock file left behind by a program that no longer runs keeps no start back, whatever it
    // holds (here in the layout the earlier version wrote: process id, its name, the host): a
    // start comes up at once, and its own lock goes with it.
    void aLeftOverLockKeepsNoStartBack_data() {
        QTest::addColumn<QByteArray>("leftOver");
        QTest::newRow("empty (its holder ended before writing)") << QByteArray();
        QTest::newRow("unreadable") << QByteArray("\xff\xfe\0\x01 not a lock\n", 15);
        QTest::newRow("of another host") << QByteArray::number(QCoreApplication::applicationPid()) +
                                                "\ntavrix_desktop\nanother-desk.example\n";
        QTest::newRow("of a process that ended") << "ended"_ba;
        QTest::newRow("of a process id now another program's") << "another program"_ba;
    }

    void aLeftOverLockKeepsNoStartBack() {
        QFETCH(QByteArray, leftOver);
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        // The program of another data folder (another home) runs with the process id the lock
        // names.
        Installation otherInstallation;
        Program other;
        const QByteArray thisHost = QSysInfo::machineHostName().toUtf8();
        if (leftOver == "another program") {
            QVERIFY(otherInstallation.install(Application::Test));
            QVERIFY2(startStayingOpen(other, otherInstallation), other.output().constData());
            leftOver = QByteArray::number(other.pid()) + "\ntavrix_desktop\n" + thisHost + '\n';
        } else if (leftOver == "ended") {
            QProcess ended;
            ended.start(u"true"_s, {});
            QVERIFY(ended.waitForStarted());
            const qint64 pid = ended.processId();
            QVERIFY(ended.waitForFinished());
            leftOver = QByteArray::number(pid) + "\ntavrix_desktop\n" + thisHost + '\n';
        }
        const QString lock = installation.appData(u"tavrix_desktop.lock"_s);
        QVERIFY(QDir().mkpath(QFileInfo(lock).absolutePath()));
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(leftOver), leftOver.size());
        file.close();

        const Run next = run(installation.program(), {}, installation.environment(u"offscreen"_s));
        QVERIFY2(next.endedWith(0), next.account().constData());
        QVERIFY2(!next.errors.contains("runs already"), next.errors.constData());
        const QJsonObject record = installation.readRecord();
        QVERIFY(record[u"window"_s].toObject()[u"visible"_s].toBool());
        QVERIFY(record[u"exited"_s].toBool());
        QVERIFY(!QFile::exists(lock));

        if (other.pid() != 0) {
            other.sendSignal(SIGTERM);
            const Run result = other.waitForEnd();
            QVERIFY2(result.endedWith(0), result.account().constData());
            QVERIFY(!result.errors.contains("Another start"));
        }
    }

    // The data folder is free again once the program has ended, closed as usual or killed at any
    // point of its start (its lock and its channel are then left behind): the next start runs.
    void theNextStartRunsOnceTheFirstHasEnded_data() {
        QTest::addColumn<int>("signalNumber");
        // What the first start has done when the signal comes: written this line, or put its
        // window up (empty), or nothing yet to wait for ("-").
        QTest::addColumn<QByteArray>("doneBefore");
        QTest::newRow("ended as usual") << int(SIGTERM) << QByteArray();
        QTest::newRow("killed") << int(SIGKILL) << QByteArray();
        QTest::newRow("killed as soon as it runs") << int(SIGKILL) << "-"_ba;
        QTest::newRow("killed once it holds the data folder")
            << int(SIGKILL) << "Holding the data folder"_ba;
        QTest::newRow("killed once it listens") << int(SIGKILL) << "Listening for later starts"_ba;
    }

    void theNextStartRunsOnceTheFirstHasEnded() {
        QFETCH(int, signalNumber);
        QFETCH(QByteArray, doneBefore);
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QProcessEnvironment environment = installation.environment(u"offscreen"_s);
        environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s);
        {
            Program first;
            first.start(installation.program(), {}, environment);
            if (doneBefore.isEmpty())
                QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installation.record()), 60000);
            else if (doneBefore != "-")
                QVERIFY2(first.waitForOutput(doneBefore), first.output());
            first.sendSignal(signalNumber);
            QVERIFY(first.waitForEnd().finished);
        }
        QFile::remove(installation.record());
        const Run next = run(installation.program(), {}, installation.environment(u"offscreen"_s));
        QVERIFY2(next.endedWith(0), next.account().constData());
        QVERIFY2(!next.errors.contains("runs already"), next.errors.constData());
        const QJsonObject record = installation.readRecord();
        QVERIFY(record[u"window"_s].toObject()[u"visible"_s].toBool());
        QVERIFY(record[u"exited"_s].toBool());
        // It made its channel anew where the killed one left its own, and took it away at its
        // end.
        const QStringList left =
            QDir(installation.runtimeFolder())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
    }

    void terminationSignalEndsLikeClosingTheWindow_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("SIGTERM, as a session's log-out sends") << int(SIGTERM) << "SIGTERM"_ba;
        QTest::newRow("SIGINT, Ctrl+C in a terminal") << int(SIGINT) << "SIGINT"_ba;
    }

    void terminationSignalEndsLikeClosingTheWindow() {
        QFETCH(int, signalNumber);
        QFETCH(QByteArray, name);
        Installation installation;
        QVERIFY(installation.install(Application::Test));
        QProcessEnvironment environment = installation.environment(u"offscreen"_s);
        environment.remove(u"TAVRIX_TEST_APP_CLOSE"_s); // the application stays open
        Program program;
        program.start(installation.program(), {}, environment);
        // The record is written by the entry point, once the window stands.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(installation.record()), 60000);

        program.sendSignal(signalNumber);
        const Run result = program.waitForEnd();
        QVERIFY2(result.endedWith(0), result.account().constData());
        QVERIFY2(result.errors.contains(QByteArray("Asked to end by " + name)),
                 result.errors.constData());
        // The same way out as closing the window: the application was shut down, after the
        // window had left the screen.
        const QJsonObject record = installation.readRecord();
        QVERIFY(record[u"exited"_s].toBool());
        QCOMPARE(record[u"windowVisibleAtExit"_s].toBool(true), false);
    }

    // The whole application on the embedded local services: signed in from a kept session,
    // ended by SIGTERM, and signed in again at the next start.
    void terminationSignalKeepsTheSession() {
        Installation installation;
        QVERIFY(installation.install(Application::Real));
        // The session in a private file, never in the keychain of the machine running the test.
        const QString configFolder = installation.dir.filePath(u"home/config/Tavrix"_s);
        QVERIFY(QDir().mkpath(configFolder));
        QFile config(configFolder + u"/Tavrix Admin.conf"_s);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[firebase_auth]\nsessionStore=file\n");
        config.close();
        QProcessEnvironment environment = installation.environment(u"offscreen"_s, false);
        environment.insert(
            u"QT_LOGGING_RULES"_s,
            u"tavrix.host.*.info=true;tavrix.plugins.FirebaseAuthentication.info=true;"
            u"tavrix.common.GetUserDataSource.info=true"_s);
        const SessionStore store(
            u"firebase_auth."_s +
                QString::fromLatin1(tavrix::platform::settings::local_defaults::kProjectId),
            installation.appData(u"firebase_auth"_s), SessionStore::Backend::File);

        // First start: the services seed the demo gym; the demo administrator signs in to them
        // and the session is kept where the application looks for it.
        {
            Program program;
            program.start(installation.program(), {}, environment);
            QVERIFY2(program.waitForOutput("Local services listening on"), program.output());
            const QRegularExpressionMatch address =
                QRegularExpression(u"listening on (http://127\\.0\\.0\\.1:\\d+)"_s)
                    .match(QString::fromUtf8(program.output()));
            QVERIFY(address.hasMatch());
            const std::optional<StoredSession> session = signIn(QUrl(address.captured(1)));
            QVERIFY(session.has_value());
            QVERIFY(taskResult(store.save(*session)));
            program.sendSignal(SIGTERM);
            const Run result = program.waitForEnd();
            QVERIFY2(result.endedWith(0), result.account().constData());
        }
        const std::optional<StoredSession> kept = taskResult(store.load());
        QVERIFY(kept.has_value());
        // The member cache holds members' personal data: in a folder of its own, for this user
        // alone, as the services' data is.
        const QString cacheFolder = installation.dir.filePath(u"home/Documents/Tavrix Admin"_s);
        QCOMPARE(modeOf(cacheFolder), 0700);
        QCOMPARE(modeOf(cacheFolder + u"/tavrix_admin_boxes.sqlite"_s), 0600);

        // Signed in from the kept session (the administrator's document is read with it), then
        // SIGTERM; and so once more at the next start.
        for (const int signalNumber : {SIGTERM, SIGINT}) {
            Program program;
            program.start(installation.program(), {}, environment);
            QVERIFY2(program.waitForOutput(u"Session of \"%1\" restored"_s.arg(kept->uid).toUtf8()),
                     program.output());
            QVERIFY2(program.waitForOutput("Successfully got admin"), program.output());
            program.sendSignal(signalNumber);
            const Run result = program.waitForEnd();
            QVERIFY2(result.endedWith(0), result.account().constData());
            QVERIFY(!result.errors.contains("signing out"));
            QCOMPARE(taskResult(store.load()), kept);
        }
    }

private:
    /// Signs the demo administrator in to the services at `baseUrl`, as the application does.
    static std::optional<StoredSession> signIn(const QUrl &baseUrl) {
        // The services check the password with many rounds of hashing: under the sanitizers on a
        // busy machine that takes minutes, not seconds.
        constexpr int kSignInMs = 90000;
        QNetworkAccessManager network;
        network.setTransferTimeout(tavrix::test::scaledMs(kSignInMs));
        QNetworkRequest request(
            QUrl(baseUrl.toString() +
                 u"/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=local"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        const QJsonObject body{{u"email"_s, LocalServicesFixture::demoEmail()},
                               {u"password"_s, LocalServicesFixture::demoPassword()},
                               {u"returnSecureToken"_s, true}};
        std::unique_ptr<QNetworkReply> reply(
            network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(tavrix::test::scaledMs(kSignInMs)) ||
            reply->error() != QNetworkReply::NoError)
            return std::nullopt;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const StoredSession session{answer[u"localId"_s].toString(), answer[u"email"_s].toString(),
                                    false, answer[u"refreshToken"_s].toString()};
        if (session.uid.isEmpty() || session.refreshToken.isEmpty())
            return std::nullopt;
        return session;
    }
};

QTEST_GUILESS_MAIN(TestHostProgram)
#include "tst_host_program.moc"
