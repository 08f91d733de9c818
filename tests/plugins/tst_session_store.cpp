#include <QtTest>

#include <memory>

#include "authentication/session_store.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using tavrix::plugins::SessionStore;
using tavrix::plugins::StoredSession;

namespace {

// The files this process has mapped: the program and every library it loaded.
QByteArray mappedFiles() {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

const StoredSession session{u"uid-1"_s, u"owner@example.com"_s, true, u"refresh-1"_s};
const QRegularExpression noKeychain(u"^No keychain"_s);

} // namespace

/// Where the session is kept, with the keychain's library loaded at the store's first use, and
/// without it.
class TestSessionStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: nothing before it has used a store in this process.
    void keychainLibraryLoadsAtFirstUse() {
        TemporaryHome home;
        QVERIFY(!mappedFiles().contains("/keychain.so"));
        QVERIFY(!mappedFiles().contains("libqt6keychain"));
        const QString library = QString::fromUtf8(TAVRIX_KEYCHAIN_LIBRARY_PATH);
        const SessionStore store(u"never-written-%1"_s.arg(QCoreApplication::applicationPid()),
                                 home.filePath(u"sessions"_s), SessionStore::Backend::Keychain,
                                 library);
        QVERIFY(!mappedFiles().contains("/keychain.so"));
        // A key that was never written: nothing, whether or not a keychain service runs here.
        QCOMPARE(taskResult(store.load()), std::nullopt);
        const QByteArray mapped = mappedFiles();
        QVERIFY(mapped.contains(QFileInfo(library).canonicalFilePath().toUtf8()));
        QVERIFY(mapped.contains("libqt6keychain"));
        QVERIFY(!QFile::exists(store.filePath()));
    }

    // A missing keychain library is said once: the keychain store keeps nothing, the automatic
    // one keeps the session in its private file.
    void missingKeychainLibrary_data() {
        QTest::addColumn<SessionStore::Backend>("backend");
        QTest::addColumn<bool>("isKept");
        QTest::newRow("keychain") << SessionStore::Backend::Keychain << false;
        QTest::newRow("automatic") << SessionStore::Backend::Automatic << true;
    }

    void missingKeychainLibrary() {
        QFETCH(SessionStore::Backend, backend);
        QFETCH(bool, isKept);
        TemporaryHome home;
        // A folder of its own per row: each is a library never tried before in this run.
        const SessionStore store(u"project"_s, home.filePath(u"sessions"_s), backend,
                                 home.filePath(u"missing/keychain"_s));
        QTest::ignoreMessage(QtWarningMsg, noKeychain);
        QTest::failOnWarning(noKeychain);
        QCOMPARE(taskResult(store.save(session)), isKept);
        QCOMPARE(taskResult(store.save(session)), isKept);
        QCOMPARE(QFile::exists(store.filePath()), isKept);
        QCOMPARE(taskResult(store.load()), isKept ? std::optional(session) : std::nullopt);
        if (isKept) {
            QCOMPARE(QFile::permissions(store.filePath()) & (QFile::ReadGroup | QFile::ReadOther |
                                                             QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
        }
        QCoro::waitFor(store.clear());
        QVERIFY(!QFile::exists(store.filePath()));
        QCOMPARE(taskResult(store.load()), std::nullopt);
    }

    // Set to the keychain where its library is missing: the administrator still signs in, once
    // warned, and the next start finds nobody signed in.
    void signInWithoutTheKeychainLibrary() {
        QVERIFY(!QFile::exists(SessionStore::defaultKeychainLibrary() + u".so"_s));
        TemporaryHome home;
        QSettings().setValue(u"firebase_auth/sessionStore"_s, u"keychain"_s);
        LocalServicesFixture::Options options;
        options.useDemoSeed = false;
        LocalServicesFixture services(options);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const auto admin = services.createAdmin(u"owner@example.com"_s, {u"Gym"_s});
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        QTest::ignoreMessage(QtWarningMsg, noKeychain);
        QTest::failOnWarning(noKeychain);
        {
            PluginsFixture plugins(services);
            QVERIFY(plugins.signIn(admin.email, admin.password));
            QCOMPARE(plugins.auth().currentUser()->uid, admin.uid);
            QVERIFY(taskResult(plugins.auth().idToken()).hasValue());
        }
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(QDir(folder + u"/firebase_auth"_s)
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
        PluginsFixture restarted(services);
        QList<std::optional<tavrix::platform::AuthUser>> states;
        auto subscription = restarted.auth().authStateChanges(
            [&states](const std::optional<tavrix::platform::AuthUser> &user) {
                states.append(user);
            });
        QTRY_COMPARE(states.size(), 1);
        QCOMPARE(states.first(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
