/*
 * Tests the update installer in three parts: how a download address becomes a local file name, how
 * the system signature check refuses, and the download, verify and launch flow against a local
 * HTTP server. The installer is built from a verifier and a launcher that the test supplies. The
 * recording launcher captures the command line that would have run. The content verifier decides
 * which downloads count as signed, so good and bad files can be served. After each refused flow,
 * the temporary root is listed to show that the download and its folder were removed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "features/dashboard/data/update_installer.h"
#include "task_result.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

namespace {

/// Records what would have been started.
class RecordingLauncher : public InstallerLauncher {
public:
    // The list belongs to the test and is only appended to here, so it must outlive the launcher
    // and the installer that owns it.
    explicit RecordingLauncher(QStringList *started)
        : m_started(started) {}
    Result<> start(const QString &path, const QStringList &arguments) override {
        // One entry per call: the path, a space, then the arguments joined by spaces. The test can
        // then compare the whole command line as a single string.
        m_started->append(path + u' ' + arguments.join(u' '));
        // An empty success result, so the installer treats the launch as done without any process
        // being started.
        return {};
    }

private:
    QStringList *m_started;
};

/// Accepts exactly the files whose content is `signedContent` and the publisher `publisher`:
/// the shape of a real check, so the flow around it is exercised with a good and a bad file.
class ContentVerifier : public InstallerSignatureVerifier {
public:
    // The publisher is compared first, so on a mismatch the file is not even opened. A file that
    // cannot be opened, or whose whole content differs from the expected bytes, also yields a
    // Denied error.
    Result<> verify(const QString &path, const QString &publisher) const override {
        QFile file(path);
        if (publisher != u"Tavrix SRL"_s || !file.open(QIODevice::ReadOnly) ||
            file.readAll() != "signed installer")
            return AppError::denied(u"bad signature"_s);
        return {};
    }
};

// Lists the root one level deep. Each folder appears as "name/", followed by its files as
// "name/file", and then the root's own files come last. Hidden entries are included so a leftover
// dot-file still shows. Anything two folders down is not listed.
QStringList entriesBelow(const QString &root) {
    QStringList all;
    QDir dir(root);
    // NoDotAndDotDot keeps "." and ".." out, so an empty root gives an empty list.
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        all.append(folder + u'/');
        for (const QString &file : QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden))
            all.append(folder + u'/' + file);
    }
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
        all.append(file);
    return all;
}

} // namespace

class TestUpdateInstaller : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an address with the expected name. Trailing slashes and the query are
    // ignored, percent-encoded separators are decoded before the last segment is taken, and an
    // empty, root-only or ".." path falls back to the default name. A leading dot is dropped. In
    // "odd characters" the address decodes to a space, a colon, a NUL and a quote, which become
    // four underscores around the letters: "Set_up___.exe".
    void fileName_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"https://dl.example.com/win/TavrixSetup-1.9.2.exe"_s
                               << u"TavrixSetup-1.9.2.exe"_s;
        QTest::newRow("query kept out")
            << u"https://dl.example.com/a/Setup.exe?token=x/y"_s << u"Setup.exe"_s;
        QTest::newRow("trailing separators")
            << u"https://dl.example.com/a/Setup.exe//"_s << u"Setup.exe"_s;
        QTest::newRow("empty path") << u"https://dl.example.com"_s << u"TavrixSetup.exe"_s;
        QTest::newRow("root only") << u"https://dl.example.com/"_s << u"TavrixSetup.exe"_s;
        QTest::newRow("encoded slashes")
            << u"https://x.test/a%2F..%2F..%2Fevil.exe"_s << u"evil.exe"_s;
        QTest::newRow("encoded backslashes")
            << u"https://x.test/a%5C..%5C..%5Cevil.exe"_s << u"evil.exe"_s;
        QTest::newRow("dot dot") << u"https://x.test/a/%2E%2E"_s << u"TavrixSetup.exe"_s;
        QTest::newRow("hidden") << u"https://x.test/.bashrc"_s << u"bashrc"_s;
        QTest::newRow("odd characters")
            << u"https://x.test/Set%20up%3A%00%22.exe"_s << u"Set_up___.exe"_s;
    }
    void fileName() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        // installerFileName is static, so no installer, verifier or launcher is needed for these
        // rows.
        QCOMPARE(UpdateInstaller::installerFileName(QUrl(address)), expected);
    }

    // The file holds only two bytes. An empty publisher is refused on every platform, and off
    // Windows a named publisher is refused as well.
    void systemVerifierRefusesWithoutPublisherAndOffWindows() {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"Setup.exe"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MZ");
        file.close();
        SystemSignatureVerifier verifier;
        // error() is read without checking hasValue first, so a success here would not reach the
        // comparison cleanly.
        QCOMPARE(verifier.verify(file.fileName(), QString()).error().kind, AppError::Kind::Denied);
#ifndef Q_OS_WIN
        QCOMPARE(verifier.verify(file.fileName(), u"Tavrix SRL"_s).error().kind,
                 AppError::Kind::Denied);
#endif
    }

    // Per row: the server's status and body, the publisher handed to the installer, which verifier
    // to use, whether a launch is expected, and how many requests the server should have seen.
    void flow_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("publisher");
        QTest::addColumn<bool>("useSystemVerifier");
        QTest::addColumn<bool>("expectStarted");
        QTest::addColumn<int>("expectedRequests");
        QTest::newRow("signed") << 200 << QByteArray("signed installer") << u"Tavrix SRL"_s << false
                                << true << 1;
        QTest::newRow("bad signature")
            << 200 << QByteArray("tampered installer") << u"Tavrix SRL"_s << false << false << 1;
        QTest::newRow("other publisher")
            << 200 << QByteArray("signed installer") << u"Someone Else"_s << false << false << 1;
        QTest::newRow("not found")
            << 404 << QByteArray("signed installer") << u"Tavrix SRL"_s << false << false << 1;
        QTest::newRow("server error")
            << 500 << QByteArray("") << u"Tavrix SRL"_s << false << false << 1;
        // Nothing is even downloaded when nothing could be started.
        QTest::newRow("no publisher")
            << 200 << QByteArray("signed installer") << QString() << false << false << 0;
#ifndef Q_OS_WIN
        // The real verifier refuses even correct content and publisher off Windows, so the file is
        // downloaded (one request) but not started.
        QTest::newRow("system check off Windows")
            << 200 << QByteArray("signed installer") << u"Tavrix SRL"_s << true << false << 1;
#endif
    }
    // Builds a fresh server, temporary root and installer for each row, installs from an address
    // with encoded parent steps, and then checks the request count, the result and what is left on
    // disk.
    void flow() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, publisher);
        QFETCH(bool, useSystemVerifier);
        QFETCH(bool, expectStarted);
        QFETCH(int, expectedRequests);

        TinyHttpServer server;
        // Every request to this server gets this same reply.
        server.setReply(status, body, "application/octet-stream");
        QTemporaryDir temp;
        QStringList started;
        // The verifier is chosen by the row, and its ownership moves into the installer together
        // with the launcher's.
        std::unique_ptr<InstallerSignatureVerifier> verifier;
        if (useSystemVerifier)
            verifier = std::make_unique<SystemSignatureVerifier>();
        else
            verifier = std::make_unique<ContentVerifier>();
        UpdateInstaller installer(std::move(verifier),
                                  std::make_unique<RecordingLauncher>(&started), publisher);

        // The path ends in percent-encoded "../" steps. They must not lift the file out of the
        // root, and the reduced name is "Setup.exe".
        const QString address = server.url().toString() + u"/releases/a%2F..%2F..%2FSetup.exe"_s;
        const Result<QString> result = taskResult(installer.install(address, temp.path()));

        // The request count is checked before the result, so the "no publisher" row proves that no
        // download took place.
        QCOMPARE(server.requests().size(), expectedRequests);
        QCOMPARE(result.hasValue(), expectStarted);
        if (expectStarted) {
            const QString path = result.value();
            // In a folder of its own right inside the temporary root, under the reduced name.
            QCOMPARE(QFileInfo(path).fileName(), u"Setup.exe"_s);
            // The parent of the file's folder must be the temporary root itself, so the file sits
            // exactly one folder deep.
            QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(),
                     QFileInfo(temp.path()).absoluteFilePath());
            // Masking the folder's permissions with the four group and other read/write bits must
            // leave nothing, so only the owner can read or write there.
            QCOMPARE(QFile::permissions(QFileInfo(path).absolutePath()) &
                         (QFileDevice::ReadOther | QFileDevice::WriteOther |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                     QFileDevice::Permissions());
            // Exactly one launch: the downloaded path followed by the three silent-install
            // switches.
            QCOMPARE(started, QStringList{path + u" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART"_s});
        } else {
            QVERIFY(started.isEmpty());
            // The file and its folder are gone.
            QCOMPARE(entriesBelow(temp.path()), QStringList());
        }
    }

    // The server accepts but never answers. With a 300 ms limit the install fails with TimeOut,
    // nothing is launched, and nothing is left below the root.
    void silentServerTimesOut() {
        TinyHttpServer server;
        server.setSilent(true);
        QTemporaryDir temp;
        QStringList started;
        UpdateInstaller installer(std::make_unique<ContentVerifier>(),
                                  std::make_unique<RecordingLauncher>(&started), u"Tavrix SRL"_s,
                                  std::chrono::milliseconds(300));
        const Result<QString> result =
            taskResult(installer.install(server.url().toString() + u"/Setup.exe"_s, temp.path()));
        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().kind, AppError::Kind::TimeOut);
        QVERIFY(started.isEmpty());
        QCOMPARE(entriesBelow(temp.path()), QStringList());
    }

    // One address with a file scheme and one string that does not parse as a usable address.
    void badAddressesAreRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file scheme") << u"file:///etc/passwd"_s;
        QTest::newRow("not an address") << u"::::"_s;
    }
    void badAddressesAreRefused() {
        QFETCH(QString, address);
        QTemporaryDir temp;
        QStringList started;
        UpdateInstaller installer(std::make_unique<ContentVerifier>(),
                                  std::make_unique<RecordingLauncher>(&started), u"Tavrix SRL"_s);
        // Only the failure is checked here, not the kind of error.
        QVERIFY(!taskResult(installer.install(address, temp.path())).hasValue());
        QVERIFY(started.isEmpty());
        QCOMPARE(entriesBelow(temp.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestUpdateInstaller)
#include "tst_update_installer.moc"
