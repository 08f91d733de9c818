#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "tavrix/platform/service_settings.h"

using namespace Qt::StringLiterals;

namespace {

// The program and the test application, each copied into a fresh install folder per test: the
// program finds its data folder beside itself, as it does when installed.
struct Installation {
    QTemporaryDir dir;

    bool install(bool withApplication) {
        if (!dir.isValid() || !QDir(dir.path()).mkpath(u"data"_s) ||
            !QDir(dir.path()).mkpath(u"home"_s))
            return false;
        if (!QFile::copy(QString::fromUtf8(TAVRIX_DESKTOP_PATH), program()))
            return false;
        return !withApplication ||
               QFile::copy(QString::fromUtf8(TAVRIX_TEST_APP_PATH), dir.filePath(u"data/app.so"_s));
    }
    [[nodiscard]] QString program() const { return dir.filePath(u"tavrix_desktop"_s); }
    [[nodiscard]] QString record() const { return dir.filePath(u"record.json"_s); }

    /// The program's environment: a home of its own, a hosted project named (so no local
    /// services) unless `withHostedProject` is false.
    [[nodiscard]] QProcessEnvironment environment(const QString &platform,
                                                  bool withHostedProject = true) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith(u"TAVRIX_"_s))
                environment.remove(name);
        }
        const QString home = dir.filePath(u"home"_s);
        environment.insert(u"HOME"_s, home);
        environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        environment.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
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

struct Run {
    int exitCode = -1;
    bool finished = false;
    QByteArray errors;
};

Run run(const QString &command, const QStringList &arguments,
        const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(command, arguments);
    Run result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished)
        process.kill();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = process.readAllStandardError();
    return result;
}

} // namespace

class TestHostProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataFolderWithoutApplicationEndsWithOne() {
        Installation installation;
        QVERIFY(installation.install(false));
        const Run result =
            run(installation.program(), {}, installation.environment(u"offscreen"_s));
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.errors.contains("No application library"), result.errors.constData());
        // Nothing of the application ran.
        QVERIFY(!QFile::exists(installation.record()));
    }

    void applicationRefusingToStartEndsWithOne() {
        Installation installation;
        QVERIFY(installation.install(true));
        QProcessEnvironment environment = installation.environment(u"offscreen"_s);
        environment.insert(u"TAVRIX_TEST_APP_REFUSE"_s, u"1"_s);
        const Run result = run(installation.program(), {}, environment);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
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
        QVERIFY(installation.install(true));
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
        QVERIFY2(result.finished, result.errors.constData());
        QCOMPARE(result.exitCode, 0);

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

    void startsTheLocalServicesWithoutAHostedProject() {
        Installation installation;
        QVERIFY(installation.install(true));
        const Run result =
            run(installation.program(), {}, installation.environment(u"offscreen"_s, false));
        QVERIFY2(result.finished, result.errors.constData());
        QCOMPARE(result.exitCode, 0);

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
        // Their data stays in the user's application-data folder.
        QVERIFY(QFile::exists(installation.dir.filePath(
            u"home/data/Tavrix/Tavrix Admin/local_services/local_services.sqlite"_s)));
    }

    void servicesThatCannotStartStillLetTheApplicationRun() {
        Installation installation;
        QVERIFY(installation.install(true));
        // A file where the services' data folder should be: they cannot start.
        QVERIFY(QDir().mkpath(installation.dir.filePath(u"home/data/Tavrix/Tavrix Admin"_s)));
        QFile blocker(installation.dir.filePath(u"home/data/Tavrix/Tavrix Admin/local_services"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const Run result =
            run(installation.program(), {}, installation.environment(u"offscreen"_s, false));
        QVERIFY2(result.finished, result.errors.constData());
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.errors.contains("Cannot create the local services' folder"));
        // The application was told the settings are final all the same, without an address.
        const QJsonObject record = installation.readRecord();
        QVERIFY(record[u"settingsReady"_s].toBool());
        QVERIFY(record[u"localServicesUrl"_s].toString().isEmpty());
        QVERIFY(record[u"exited"_s].toBool());
    }
};

QTEST_GUILESS_MAIN(TestHostProgram)
#include "tst_host_program.moc"
