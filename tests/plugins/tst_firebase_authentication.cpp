/*
 * Tests the authentication plug-in's sign-in, sign-out, token and session-storage behaviour
 * against local services reached over HTTP. Before each test function, init builds a fresh
 * temporary home and fresh services holding one gym document and one admin allowed into it; tests
 * that need other token settings call startServices again. Each test wraps the plug-in in a
 * PluginsFixture, subscribes to its auth-state and id-token streams, and collects every event in
 * an Events list so that order and count can be compared. Reading the gym document through the
 * plug-in's database is how a test shows whether the current token is accepted.
 */
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

namespace {
// The only gym the services hold; startServices writes its document and grants the admin access to
// it, and canRead reads it back.
const QString gym = u"Auth Gym"_s;

// Every file below `folder`, read whole.
QByteArray everythingUnder(const QString &folder) {
    // Contents of each regular file, hidden ones included, in every subfolder, joined end to end;
    // a file that will not open adds nothing, so it can never produce a match.
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

using Events = QList<std::optional<AuthUser>>;
} // namespace

/// The authentication plug-in against the local services over real HTTP.
class TestFirebaseAuthentication : public QObject {
    Q_OBJECT

private:
    // Declared before m_services, so by default the services are destroyed before the home they
    // run in.
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    // Credentials of the admin created in startServices; tests sign in with its e-mail and
    // password and compare its uid.
    LocalServicesFixture::User m_admin;

    // tokenLifetime is the id-token lifetime in seconds; tokenClock is handed to the services as
    // given, and only the expiry test supplies one.
    void startServices(qint64 tokenLifetime = 3600, bool enumerationProtection = false,
                       std::function<qint64()> tokenClock = {}) {
        // One home at a time: the old one goes first, so that the new one, once it ends, puts the
        // real home back rather than the old one's removed folder.
        m_services.reset();
        m_home.reset();
        m_home = std::make_unique<TemporaryHome>();
        LocalServicesFixture::Options options;
        // Without the demo seed, the gym document and the admin written below are the only data,
        // so each test knows exactly what exists.
        options.useDemoSeed = false;
        options.idTokenLifetimeSeconds = tokenLifetime;
        options.emailEnumerationProtection = enumerationProtection;
        options.tokenClock = std::move(tokenClock);
        m_services = std::make_unique<LocalServicesFixture>(options);
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        // The gym document is written before the admin is created with access to that gym.
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
        m_admin = m_services->createAdmin(u"owner@example.com"_s, {gym});
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
    }

    // A document read with the plug-in's token proves the token is accepted.
    static bool canRead(PluginsFixture &plugins) {
        // A refused read, for example when nobody is signed in, comes back as an error, so this
        // yields false.
        return taskResult(plugins.database().get(u"gyms/"_s + gym)).hasValue();
    }

private Q_SLOTS:
    // Runs before each test function, so every test starts with no session files and default
    // settings: one-hour tokens and no enumeration protection.
    void init() { startServices(); }
    void cleanup() {
        m_services.reset();
        m_home.reset();
    }

    void signInGivesUserTokenAndEvents() {
        PluginsFixture plugins(*m_services);
        Events states;
        Events tokens;
        auto stateSubscription = plugins.auth().authStateChanges(
            [&states](const std::optional<AuthUser> &user) { states.append(user); });
        auto tokenSubscription = plugins.auth().idTokenChanges(
            [&tokens](const std::optional<AuthUser> &user) { tokens.append(user); });
        // Before sign-in, each stream delivers exactly one initial event, the signed-out state;
        // QTRY_COMPARE keeps the event loop running until it arrives.
        QTRY_COMPARE(states, Events{std::nullopt});
        QTRY_COMPARE(tokens, Events{std::nullopt});
        // The gym document cannot be read while signed out.
        QVERIFY(!canRead(plugins));

        const auto user =
            taskResult(plugins.auth().signInWithEmailAndPassword(m_admin.email, m_admin.password));
        QVERIFY(user.hasValue());
        QCOMPARE(user->uid, m_admin.uid);
        QCOMPARE(user->email, m_admin.email);
        QCOMPARE(plugins.auth().currentUser(), std::optional<AuthUser>(*user));
        // Plain QCOMPARE: the signed-in event is already recorded on both streams by the time the
        // sign-in result is available.
        QCOMPARE(states, (Events{std::nullopt, *user}));
        QCOMPARE(tokens, (Events{std::nullopt, *user}));
        const auto token = taskResult(plugins.auth().idToken());
        QVERIFY(token.hasValue());
        // A JWT has three parts joined by two dots.
        QCOMPARE(token->count(u'.'), 2);
        QVERIFY(canRead(plugins));

        // A late subscriber gets the current state first, and nothing after it is destroyed.
        Events late;
        auto lateSubscription = plugins.auth().authStateChanges(
            [&late](const std::optional<AuthUser> &u) { late.append(u); });
        QTRY_COMPARE(late, Events{*user});
        // Releasing the subscription handle ends delivery, so the sign-out below must not reach
        // late.
        lateSubscription.reset();
        QVERIFY(taskResult(plugins.auth().signOut()).hasValue());
        QCOMPARE(states, (Events{std::nullopt, *user, std::nullopt}));
        QCOMPARE(late, Events{*user});
    }

    // With protection on, the services hide whether an address exists, so a wrong password and an
    // unknown e-mail both come back as invalid-credential.
    void refusedSignInsHaveClientCodes_data() {
        QTest::addColumn<bool>("protection");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong password")
            << false << u"owner@example.com"_s << u"nope-nope"_s << u"wrong-password"_s;
        QTest::newRow("unknown e-mail")
            << false << u"nobody@example.com"_s << u"secret-pw"_s << u"user-not-found"_s;
        QTest::newRow("malformed e-mail")
            << false << u"not an address"_s << u"secret-pw"_s << u"invalid-email"_s;
        QTest::newRow("protected: wrong password")
            << true << u"owner@example.com"_s << u"nope-nope"_s << u"invalid-credential"_s;
        QTest::newRow("protected: unknown e-mail")
            << true << u"nobody@example.com"_s << u"secret-pw"_s << u"invalid-credential"_s;
    }

    void refusedSignInsHaveClientCodes() {
        QFETCH(bool, protection);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        // Restarts the services with protection, keeping the one-hour token lifetime.
        if (protection)
            startServices(3600, true);
        PluginsFixture plugins(*m_services);
        const auto result = taskResult(plugins.auth().signInWithEmailAndPassword(email, password));
        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().code, code);
        // A refused sign-in leaves the plug-in signed out.
        QVERIFY(!plugins.auth().currentUser());
    }

    void disabledAccountIsRefused() {
        // The account is disabled before the plug-in exists, so the very first sign-in meets the
        // refusal.
        QVERIFY(m_services->services().setAccountDisabled(m_admin.uid, true));
        PluginsFixture plugins(*m_services);
        const auto result =
            taskResult(plugins.auth().signInWithEmailAndPassword(m_admin.email, m_admin.password));
        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().code, u"user-disabled"_s);
    }

    void tokenIsRefreshedAfterExpiry() {
        // The services' clock stands still but for the test's steps below, so a token expires
        // when the test says and not when a busy machine happens to get there.
        const auto servicesNow =
            std::make_shared<std::atomic<qint64>>(QDateTime::currentSecsSinceEpoch());
        // Two-second tokens on a clock that moves only when the test moves it. Trace, with T as
        // the start time: the sign-in token is issued at T and its event moves the clock to T+1,
        // where it is still accepted; the plug-in's refresh adds 1 more, so the clock reads T+2,
        // one full lifetime after T, and the first token is refused.
        startServices(2, false, [servicesNow] { return servicesNow->load(); });
        PluginsFixture plugins(*m_services);
        // Every token the plug-in takes moves that clock on by half a token's life, so the
        // first token has expired once the plug-in has refreshed it, and not before.
        int tokensTaken = 0;
        auto subscription = plugins.auth().idTokenChanges(
            [&tokensTaken, servicesNow](const std::optional<AuthUser> &user) {
                if (user) {
                    ++tokensTaken;
                    // One second per token is half of the two-second lifetime.
                    servicesNow->fetch_add(1);
                }
            });
        QVERIFY(plugins.signIn(m_admin.email, m_admin.password));
        const QString first = taskResult(plugins.auth().idToken()).value();
        // So far, only the token from sign-in.
        QCOMPARE(tokensTaken, 1);
        const auto status = [this](const QString &token) {
            return m_services
                ->request("GET", m_services->documentUrl(u"gyms/"_s + gym), QByteArray(), token)
                .status;
        };
        QCOMPARE(status(first), 200);

        // The plug-in refreshes by itself, with nobody asking for a token...
        QTRY_VERIFY_WITH_TIMEOUT(tokensTaken >= 2, 10000);
        // Stops the clock moving, so the current token, issued at T+1, stays valid for the checks
        // below.
        subscription.reset();
        // ...and the service no longer takes the first token, but takes the plug-in's current one.
        QCOMPARE(status(first), 401);
        const auto current = taskResult(plugins.auth().idToken());
        QVERIFY(current.hasValue());
        QVERIFY(*current != first);
        QCOMPARE(status(*current), 200);
        QVERIFY(canRead(plugins));
        // Passing true forces a new token; the services accept it as well.
        const auto forced = taskResult(plugins.auth().idToken(true));
        QVERIFY(forced.hasValue());
        QCOMPARE(status(*forced), 200);
        QVERIFY(canRead(plugins));
    }

    void sessionSurvivesRestartUntilSignOut() {
        {
            // The fixture dies at the end of this block, standing in for an application that quits
            // while signed in.
            PluginsFixture plugins(*m_services);
            QVERIFY(plugins.signIn(m_admin.email, m_admin.password));
        }
        // The refresh token is in a file only the user can read, never in the settings.
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        const QStringList files =
            QDir(folder + u"/firebase_auth"_s).entryList(QDir::Files | QDir::NoDotAndDotDot);
        // Exactly one session file is stored in the firebase_auth folder under the application's
        // local data location.
        QCOMPARE(files.size(), 1);
        const QString sessionFile = folder + u"/firebase_auth/"_s + files.first();
        // No group or other bits may be set, for reading or for writing.
        QCOMPARE(QFile::permissions(sessionFile) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // If the file will not open, the result is empty, so refreshToken ends up empty and the
        // next check fails.
        const QByteArray session = [&sessionFile] {
            QFile file(sessionFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const QByteArray refreshToken =
            QJsonDocument::fromJson(session).object().value(u"refreshToken"_s).toString().toUtf8();
        QVERIFY(!refreshToken.isEmpty());
        // The refresh token's bytes must appear in no file anywhere under the home's config
        // folder.
        QVERIFY(!everythingUnder(m_home->filePath(u"config"_s)).contains(refreshToken));

        {
            PluginsFixture restarted(*m_services);
            Events states;
            auto subscription = restarted.auth().authStateChanges(
                [&states](const std::optional<AuthUser> &user) { states.append(user); });
            // A restored session starts with a signed-in event; no signed-out event comes before
            // it.
            QTRY_COMPARE(states.size(), 1);
            QVERIFY(states.first().has_value());
            QCOMPARE(states.first()->uid, m_admin.uid);
            QVERIFY(canRead(restarted));

            QVERIFY(taskResult(restarted.auth().signOut()).hasValue());
            // The sign-out event is recorded before signOut's result is available, and the session
            // file is already gone.
            QCOMPARE(states.size(), 2);
            QVERIFY(!states.last().has_value());
            QVERIFY(!QFile::exists(sessionFile));
        }
        PluginsFixture afterSignOut(*m_services);
        Events states;
        auto subscription = afterSignOut.auth().authStateChanges(
            [&states](const std::optional<AuthUser> &user) { states.append(user); });
        // After sign-out, a new start finds no session, so the first event is signed out and
        // asking for a token fails.
        QTRY_COMPARE(states, Events{std::nullopt});
        const auto token = taskResult(afterSignOut.auth().idToken());
        QVERIFY(!token.hasValue());
        QCOMPARE(token.error().code, u"no-current-user"_s);
    }

    void revokedSessionEndsAtRestart() {
        {
            PluginsFixture plugins(*m_services);
            QVERIFY(plugins.signIn(m_admin.email, m_admin.password));
        }
        // The account is disabled after the session was stored, so the restart below restores a
        // session whose refresh the services then refuse.
        QVERIFY(m_services->services().setAccountDisabled(m_admin.uid, true));
        PluginsFixture restarted(*m_services);
        Events states;
        auto subscription = restarted.auth().authStateChanges(
            [&states](const std::optional<AuthUser> &user) { states.append(user); });
        // Restored at once, then signed out when the refresh is refused.
        QTRY_COMPARE(states.size(), 2);
        QVERIFY(states.first().has_value());
        QVERIFY(!states.last().has_value());
        QVERIFY(!restarted.auth().currentUser());
    }

    // A listener may end the plug-in from inside its event (the window that owns it closes on
    // sign-out, say): the plug-in then sends nothing more and does not touch itself again.
    void listenerMayDestroyThePlugin_data() {
        // Each row names when the state listener deletes the plug-in: at its first event, at
        // sign-in or at sign-out.
        QTest::addColumn<QString>("moment");
        QTest::newRow("first event") << u"first event"_s;
        QTest::newRow("sign-in") << u"sign-in"_s;
        QTest::newRow("sign-out") << u"sign-out"_s;
    }

    void listenerMayDestroyThePlugin() {
        QFETCH(QString, moment);
        PluginsFixture plugins(*m_services);
        // Created with new rather than through the fixture, so that the listener can delete it;
        // QPointer becomes null once it is gone.
        auto *auth = new tavrix::plugins::FirebaseAuthentication(plugins.registry());
        QPointer<tavrix::plugins::FirebaseAuthentication> alive(auth);
        // Deletes the plug-in only when no listener did; delete on the null a QPointer holds after
        // deletion does nothing.
        auto cleanup = qScopeGuard([&alive] { delete alive.data(); });
        // For the sign-out row, sign in before subscribing, so the first event already carries the
        // user.
        if (moment == u"sign-out"_s)
            QVERIFY(taskResult(auth->signInWithEmailAndPassword(m_admin.email, m_admin.password))
                        .hasValue());

        // Only the first-event row deletes at once; the other rows arm the listener once both
        // streams have their first event.
        bool armed = moment == u"first event"_s;
        Events states;
        Events tokens;
        auto stateSubscription = auth->authStateChanges([&](const std::optional<AuthUser> &user) {
            states.append(user);
            if (armed)
                delete alive.data();
        });
        auto tokenSubscription = auth->idTokenChanges(
            [&tokens](const std::optional<AuthUser> &user) { tokens.append(user); });

        if (moment == u"first event"_s) {
            // Waits for the first event, during which the listener deletes the plug-in.
            QTRY_VERIFY(!alive);
            QCOMPARE(states.size(), 1);
            // Both listeners are primed in one go; the second one is never reached.
            QCOMPARE(tokens, Events{});
            return;
        }
        QTRY_COMPARE(states.size(), 1);
        QTRY_COMPARE(tokens.size(), 1);
        // Both streams now have their first event, so the next state event deletes the plug-in.
        armed = true;
        if (moment == u"sign-in"_s) {
            const auto user =
                taskResult(auth->signInWithEmailAndPassword(m_admin.email, m_admin.password));
            QVERIFY(user.hasValue());
            QCOMPARE(states, (Events{std::nullopt, *user}));
        } else {
            const QDir sessions(
                QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                u"/firebase_auth"_s);
            // The sign-in above stored one session.
            QCOMPARE(sessions.entryList(QDir::Files).size(), 1);
            // Copied before the sign-out, because the plug-in is deleted while signOut runs.
            const AuthUser user = *auth->currentUser();
            QVERIFY(taskResult(auth->signOut()).hasValue());
            QCOMPARE(states, (Events{user, std::nullopt}));
            // The sign-out still reaches the stored session, or the next start would restore it.
            QCOMPARE(sessions.entryList(QDir::Files), QStringList());
        }
        QVERIFY(!alive);
        // The token stream of the destroyed plug-in stays silent.
        QCOMPARE(tokens.size(), 1);
    }

    void passwordResetMailIsSent() {
        PluginsFixture plugins(*m_services);
        // Each request the services accept adds one entry to the outbox, keyed by the address it
        // was sent to.
        QVERIFY(taskResult(plugins.auth().sendPasswordResetEmail(m_admin.email)).hasValue());
        const auto outbox = m_services->passwordResetOutbox();
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox.first().value(u"email"_s).toString(), m_admin.email);

        const auto unknown =
            taskResult(plugins.auth().sendPasswordResetEmail(u"nobody@example.com"_s));
        QVERIFY(!unknown.hasValue());
        QCOMPARE(unknown.error().code, u"user-not-found"_s);
    }
};

QTEST_GUILESS_MAIN(TestFirebaseAuthentication)
#include "tst_firebase_authentication.moc"
