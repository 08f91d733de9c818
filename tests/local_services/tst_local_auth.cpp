// The authentication REST subset of the local services over HTTP: sign-in, refresh, lookup and
// password reset with the hosted service's error codes; ID tokens that expired or were tampered
// with are refused everywhere.

#include "local_services_fixture.h"
#include "log_capture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the local authentication endpoints over HTTP, each slot building its own
// LocalServicesFixture with the options it needs: the demo seed, e-mail enumeration protection, a
// short ID-token lifetime, a fixed token clock, or a cap on tracked unknown addresses. Static
// helpers wrap the identity-toolkit calls for sign-in, lookup, reset codes and reset, and the
// secure-token refresh. Reset codes are read from the fixture's password-reset outbox. claims()
// decodes the JWT payload so tests can read exp, iat and auth_time. Refused tokens are sent to the
// document store, a backend route and lookup, which must all refuse them.
class TestLocalAuth : public QObject {
    Q_OBJECT

private:
    // The body is sent unchanged, so rows can leave out the e-mail or password to provoke the
    // MISSING_* errors.
    LocalServicesFixture::Response signIn(LocalServicesFixture &services, const QJsonObject &body) {
        return services.request("POST", services.identityToolkitUrl(u"signInWithPassword"_s), body);
    }

    /// Asks for a password-reset code of `email`, which the outbox then holds.
    static LocalServicesFixture::Response requestReset(LocalServicesFixture &services,
                                                       const QString &email) {
        return services.request(
            "POST", services.identityToolkitUrl(u"sendOobCode"_s),
            QJsonObject{{u"requestType"_s, u"PASSWORD_RESET"_s}, {u"email"_s, email}});
    }

    /// Sets `password` with the reset code `oobCode`.
    static LocalServicesFixture::Response
    resetPassword(LocalServicesFixture &services, const QString &oobCode, const QString &password) {
        return services.request("POST", services.identityToolkitUrl(u"resetPassword"_s),
                                QJsonObject{{u"oobCode"_s, oobCode}, {u"newPassword"_s, password}});
    }

    /// The newest reset code in the outbox.
    static QString lastResetCode(LocalServicesFixture &services) {
        const auto outbox = services.passwordResetOutbox(); // oldest first
        // An empty outbox gives a null QString, which callers check with isEmpty().
        return outbox.isEmpty() ? QString() : outbox.last().value("oobCode"_L1).toString();
    }

    /// Looks the account of `idToken` up.
    static LocalServicesFixture::Response lookup(LocalServicesFixture &services,
                                                 const QString &idToken) {
        return services.request("POST", services.identityToolkitUrl(u"lookup"_s),
                                QJsonObject{{u"idToken"_s, idToken}});
    }

    /// Exchanges `refreshToken` for a new ID token.
    static LocalServicesFixture::Response refresh(LocalServicesFixture &services,
                                                  const QString &refreshToken) {
        return services.request(
            "POST", services.secureTokenUrl(),
            QJsonObject{{u"grantType"_s, u"refresh_token"_s}, {u"refreshToken"_s, refreshToken}});
    }

    /// Services whose ID tokens all tell `second` as their time, so that a test's sign-ins and
    /// resets fall in one second.
    static LocalServicesFixture::Options inOneSecond(qint64 second) {
        // tokenClock fixes the time the token issuer reads, so iat and auth_time are equal in
        // every token of the test. The demo seed is off, so only the users the test creates exist.
        return {.useDemoSeed = false, .tokenClock = [second] { return second; }};
    }

    // Decodes the second dot-separated segment from base64url and parses it as JSON, without
    // checking any signature. A malformed token gives an empty object.
    static QJsonObject claims(const QString &token) {
        return QJsonDocument::fromJson(QByteArray::fromBase64(token.section(u'.', 1, 1).toLatin1(),
                                                              QByteArray::Base64UrlEncoding))
            .object();
    }

private Q_SLOTS:
    void signInWithDemoLogin() {
        LocalServicesFixture services;
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const auto reply = signIn(services, {{u"email"_s, LocalServicesFixture::demoEmail()},
                                             {u"password"_s, LocalServicesFixture::demoPassword()},
                                             {u"returnSecureToken"_s, true}});
        QCOMPARE(reply.status, 200);
        const QJsonObject body = reply.object();
        QCOMPARE(body.value("localId"_L1).toString(), LocalServicesFixture::demoAdminUid());
        // expiresIn is a string, and the lifetime of 3600 seconds is checked again below as exp
        // minus iat.
        QCOMPARE(body.value("expiresIn"_L1).toString(), u"3600"_s);
        QCOMPARE(body.value("registered"_L1).toBool(), true);
        QVERIFY(!body.value("refreshToken"_L1).toString().isEmpty());

        const QJsonObject payload = claims(body.value("idToken"_L1).toString());
        const QString project = services.projectId();
        // iss and aud both derive from the fixture's project id.
        QCOMPARE(payload.value("iss"_L1).toString(),
                 u"https://securetoken.google.com/"_s + project);
        QCOMPARE(payload.value("aud"_L1).toString(), project);
        QCOMPARE(payload.value("sub"_L1).toString(), LocalServicesFixture::demoAdminUid());
        QCOMPARE(payload.value("user_id"_L1).toString(), LocalServicesFixture::demoAdminUid());
        QCOMPARE(payload.value("email"_L1).toString(), LocalServicesFixture::demoEmail());
        QCOMPARE(payload.value("exp"_L1).toInteger() - payload.value("iat"_L1).toInteger(), 3600);
        QVERIFY(payload.contains("auth_time"_L1));
        QCOMPARE(payload.value("firebase"_L1).toObject().value("sign_in_provider"_L1).toString(),
                 u"password"_s);

        // The token opens the administrator's own document.
        const auto admin = services.request(
            "GET", services.documentUrl(u"admins/"_s + LocalServicesFixture::demoAdminUid()),
            QByteArray(), body.value("idToken"_L1).toString());
        QCOMPARE(admin.status, 200);
    }

    void signInErrors_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("no e-mail") << QJsonObject{{u"password"_s, u"x"_s}} << u"MISSING_EMAIL"_s;
        QTest::newRow("bad e-mail")
            << QJsonObject{{u"email"_s, u"not-an-address"_s}, {u"password"_s, u"x"_s}}
            << u"INVALID_EMAIL"_s;
        QTest::newRow("no password")
            << QJsonObject{{u"email"_s, u"user@example.com"_s}} << u"MISSING_PASSWORD"_s;
        QTest::newRow("unknown e-mail")
            << QJsonObject{{u"email"_s, u"nobody@example.com"_s}, {u"password"_s, u"secret-pw"_s}}
            << u"EMAIL_NOT_FOUND"_s;
        QTest::newRow("wrong password")
            << QJsonObject{{u"email"_s, u"user@example.com"_s}, {u"password"_s, u"wrong-pw"_s}}
            << u"INVALID_PASSWORD"_s;
        QTest::newRow("disabled") << QJsonObject{{u"email"_s, u"disabled@example.com"_s},
                                                 {u"password"_s, u"secret-pw"_s}}
                                  << u"USER_DISABLED"_s;
    }
    void signInErrors() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, code);
        LocalServicesFixture services({.useDemoSeed = false});
        services.createUser(u"user@example.com"_s);
        const auto disabled = services.createUser(u"disabled@example.com"_s);
        // setAccountDisabled is called on the services object directly, not over HTTP, before
        // isValid is checked.
        QVERIFY(services.services().setAccountDisabled(disabled.uid, true));
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));

        const auto reply = signIn(services, body);
        QCOMPARE(reply.status, 400);
        // errorMessage(), error.errors[0].message and error.code carry the same code and status,
        // so clients that read any of the three agree.
        QCOMPARE(reply.errorMessage(), code);
        const QJsonObject error = reply.object().value("error"_L1).toObject();
        QCOMPARE(error.value("code"_L1).toInt(), 400);
        QCOMPARE(error.value("errors"_L1).toArray()[0].toObject().value("message"_L1).toString(),
                 code);
    }

    void repeatedFailuresLockTheAccount() {
        LocalServicesFixture services({.useDemoSeed = false});
        services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        const QJsonObject wrong{{u"email"_s, u"user@example.com"_s},
                                {u"password"_s, u"wrong-pw"_s}};
        // Five wrong passwords each give INVALID_PASSWORD. The sixth attempt is locked even with
        // the right password.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(signIn(services, wrong).errorMessage(), u"INVALID_PASSWORD"_s);
        // Even the right password waits now.
        const auto locked = signIn(
            services, {{u"email"_s, u"user@example.com"_s}, {u"password"_s, u"secret-pw"_s}});
        QCOMPARE(locked.status, 400);
        // The lock message carries more text after " : ", so only the part before it is compared.
        QCOMPARE(locked.errorMessage().section(u" : "_s, 0, 0), u"TOO_MANY_ATTEMPTS_TRY_LATER"_s);
    }

    void improvedEmailPrivacyHidesWhichPartWasWrong() {
        LocalServicesFixture services({.useDemoSeed = false, .emailEnumerationProtection = true});
        services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        // With protection on, a wrong password and an unknown address give the same
        // INVALID_LOGIN_CREDENTIALS, so the answer does not show whether the address has an
        // account.
        for (const auto &email : {u"user@example.com"_s, u"nobody@example.com"_s}) {
            const auto reply =
                signIn(services, {{u"email"_s, email}, {u"password"_s, u"wrong-pw"_s}});
            QCOMPARE(reply.errorMessage(), u"INVALID_LOGIN_CREDENTIALS"_s);
        }
    }

    void refreshKeepsAuthTime() {
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        const auto signedIn =
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}});
        const QString refreshToken = signedIn.object().value("refreshToken"_L1).toString();

        // The documented form-encoded request.
        const auto form = services.request(
            "POST", services.secureTokenUrl(),
            "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken),
            QString(), {{"Content-Type", "application/x-www-form-urlencoded"}});
        QCOMPARE(form.status, 200);
        const QJsonObject answer = form.object();
        QCOMPARE(answer.value("user_id"_L1).toString(), user.uid);
        QCOMPARE(answer.value("token_type"_L1).toString(), u"Bearer"_s);
        QCOMPARE(answer.value("expires_in"_L1).toString(), u"3600"_s);
        QCOMPARE(answer.value("access_token"_L1), answer.value("id_token"_L1));
        // auth_time of the refreshed token equals that of the original sign-in, so a refresh does
        // not count as a new sign-in.
        QCOMPARE(claims(answer.value("id_token"_L1).toString()).value("auth_time"_L1),
                 claims(signedIn.object().value("idToken"_L1).toString()).value("auth_time"_L1));

        // The JSON form of the desktop SDK, and its errors.
        const auto json = services.request(
            "POST", services.secureTokenUrl(),
            QJsonObject{{u"grantType"_s, u"refresh_token"_s}, {u"refreshToken"_s, refreshToken}});
        QCOMPARE(json.status, 200);
        QCOMPARE(services
                     .request("POST", services.secureTokenUrl(),
                              QJsonObject{{u"grantType"_s, u"refresh_token"_s},
                                          {u"refreshToken"_s, u"forged"_s}})
                     .errorMessage(),
                 u"INVALID_REFRESH_TOKEN"_s);
        QCOMPARE(services
                     .request("POST", services.secureTokenUrl(),
                              QJsonObject{{u"grantType"_s, u"password"_s}})
                     .errorMessage(),
                 u"INVALID_GRANT_TYPE"_s);
        QCOMPARE(services
                     .request("POST", services.secureTokenUrl(),
                              QJsonObject{{u"grantType"_s, u"refresh_token"_s}})
                     .errorMessage(),
                 u"MISSING_REFRESH_TOKEN"_s);
        // After the account is disabled, its refresh token, which is otherwise valid, fails with
        // USER_DISABLED rather than INVALID_REFRESH_TOKEN.
        QVERIFY(services.services().setAccountDisabled(user.uid, true));
        QCOMPARE(services
                     .request("POST", services.secureTokenUrl(),
                              QJsonObject{{u"grantType"_s, u"refresh_token"_s},
                                          {u"refreshToken"_s, refreshToken}})
                     .errorMessage(),
                 u"USER_DISABLED"_s);
    }

    void lookup() {
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s, u"secret-pw"_s, u"Ana"_s);
        QVERIFY(services.isValid());
        const auto reply = services.request("POST", services.identityToolkitUrl(u"lookup"_s),
                                            QJsonObject{{u"idToken"_s, user.idToken}});
        QCOMPARE(reply.status, 200);
        const QJsonObject found = reply.object().value("users"_L1).toArray()[0].toObject();
        QCOMPARE(found.value("localId"_L1).toString(), user.uid);
        QCOMPARE(found.value("email"_L1).toString(), user.email);
        QCOMPARE(found.value("displayName"_L1).toString(), u"Ana"_s);
        // createdAt is present, and the lookup answer never includes passwordHash.
        QVERIFY(!found.value("createdAt"_L1).toString().isEmpty());
        QVERIFY(!found.contains("passwordHash"_L1));

        // a.b.c has the three segments of a JWT but none of them is valid, so the answer is
        // INVALID_ID_TOKEN.
        QCOMPARE(services
                     .request("POST", services.identityToolkitUrl(u"lookup"_s),
                              QJsonObject{{u"idToken"_s, u"a.b.c"_s}})
                     .errorMessage(),
                 u"INVALID_ID_TOKEN"_s);
    }

    void passwordResetGoesToTheOutbox() {
        LocalServicesFixture services({.useDemoSeed = false});
        services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        // The body is serialised beforehand so that the locale header can go with it; the outbox
        // entry records that locale.
        const auto reply =
            services.request("POST", services.identityToolkitUrl(u"sendOobCode"_s),
                             QJsonDocument(QJsonObject{{u"requestType"_s, u"PASSWORD_RESET"_s},
                                                       {u"email"_s, u"user@example.com"_s}})
                                 .toJson(),
                             {}, {{"X-Firebase-Locale", "hu"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("email"_L1).toString(), u"user@example.com"_s);
        const auto outbox = services.passwordResetOutbox();
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox[0].value("email"_L1).toString(), u"user@example.com"_s);
        QCOMPARE(outbox[0].value("locale"_L1).toString(), u"hu"_s);
        // The reset link must embed the entry's oobCode.
        QVERIFY(outbox[0].value("link"_L1).toString().contains(
            outbox[0].value("oobCode"_L1).toString()));

        const auto unknown = requestReset(services, u"nobody@example.com"_s);
        QCOMPARE(unknown.errorMessage(), u"EMAIL_NOT_FOUND"_s);
        QCOMPARE(services
                     .request("POST", services.identityToolkitUrl(u"sendOobCode"_s),
                              QJsonObject{{u"requestType"_s, u"PASSWORD_RESET"_s}})
                     .errorMessage(),
                 u"MISSING_EMAIL"_s);
        QCOMPARE(requestReset(services, u"broken"_s).errorMessage(), u"INVALID_EMAIL"_s);
        // Refused requests add nothing: the outbox still holds only the first entry.
        QCOMPARE(services.passwordResetOutbox().size(), 1);
    }

    void resetCodeSetsANewPassword() {
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        const auto signedIn =
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}});
        const QString oldRefresh = signedIn.object().value("refreshToken"_L1).toString();
        QCOMPARE(requestReset(services, user.email).status, 200);
        const QString code = lastResetCode(services);
        QVERIFY(!code.isEmpty());
        // The weak password is refused without using up the code, because the same code succeeds
        // below. A guessed code gets INVALID_OOB_CODE.
        QCOMPARE(resetPassword(services, code, u"short"_s).errorMessage().section(u" : "_s, 0, 0),
                 u"WEAK_PASSWORD"_s);
        QCOMPARE(resetPassword(services, u"guessed"_s, u"new-password"_s).errorMessage(),
                 u"INVALID_OOB_CODE"_s);
        const auto done = resetPassword(services, code, u"new-password"_s);
        QCOMPARE(done.status, 200);
        QCOMPARE(done.object().value("email"_L1).toString(), user.email);
        // The code works once; the old password and the old refresh token are gone.
        QCOMPARE(resetPassword(services, code, u"another-password"_s).errorMessage(),
                 u"INVALID_OOB_CODE"_s);
        QCOMPARE(signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}})
                     .errorMessage(),
                 u"INVALID_PASSWORD"_s);
        QCOMPARE(
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, u"new-password"_s}}).status,
            200);
        QCOMPARE(services
                     .request("POST", services.secureTokenUrl(),
                              QJsonObject{{u"grantType"_s, u"refresh_token"_s},
                                          {u"refreshToken"_s, oldRefresh}})
                     .errorMessage(),
                 u"INVALID_REFRESH_TOKEN"_s);
    }

    // A password is at most what the hosted service takes (4,096 characters, a pair of
    // surrogates counting as one) and holds no NUL: anything else is refused with its answer
    // before any hashing, and the reset code stays usable.
    void passwordsThatCannotBeSetAreRefused_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");
        const QString tooLong = u"PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password "
                                "requirements: [Password may contain at most 4096 characters]"_s;
        // Exactly 4,096 characters are accepted. In the next row each character lies outside the
        // basic plane, so the string has 8,192 UTF-16 units and is still accepted, because a
        // surrogate pair counts as one character.
        QTest::newRow("4,096 characters") << QString(4096, u'p') << QString();
        QTest::newRow("4,096 characters outside the basic plane")
            << QString::fromUcs4(std::u32string(4096, U'\U0001F511').c_str()) << QString();
        // 4,097 characters get the too-long answer, and so do 1,000,000, which shows that a large
        // input gets the same answer.
        QTest::newRow("4,097 characters") << QString(4097, u'p') << tooLong;
        QTest::newRow("1,000,000 characters") << QString(1000000, u'p') << tooLong;
        QTest::newRow("a NUL") << u"secret"_s + QChar(0) + u"password"_s
                               << u"PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password "
                                  "requirements: [Password may not contain a NUL character]"_s;
    }
    void passwordsThatCannotBeSetAreRefused() {
        QFETCH(QString, password);
        QFETCH(QString, problem);
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        QCOMPARE(requestReset(services, user.email).status, 200);
        const QString code = lastResetCode(services);

        const auto reset = resetPassword(services, code, password);
        // An empty problem marks an acceptable password: the reset succeeds and the new password
        // signs in.
        if (problem.isEmpty()) {
            QCOMPARE(reset.status, 200);
            QCOMPARE(signIn(services, {{u"email"_s, user.email}, {u"password"_s, password}}).status,
                     200);
            return;
        }
        QCOMPARE(reset.status, 400);
        QCOMPARE(reset.errorMessage(), problem);
        // Nothing changed: the old password signs in, and the code sets a sound one.
        QCOMPARE(
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}}).status,
            200);
        // The code still works after a refused reset, so a refusal does not use it up.
        QCOMPARE(resetPassword(services, code, u"new-password"_s).status, 200);

        // Nor is an account made with it.
        QString error;
        // createAccount goes directly to the services. On refusal it returns an empty uid and
        // fills the error out-parameter with the same text that the HTTP route sends.
        QVERIFY(services.services()
                    .createAccount(u"new@example.com"_s, password, {}, &error)
                    .isEmpty());
        QCOMPARE(error, problem);
    }

    // A password longer than any that can be set signs in to nothing: refused before its
    // account is looked at, without counting as a failed attempt of that account.
    void signInWithAnOverlongPasswordIsRefused() {
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        // Six refusals, one more than the five wrong passwords that lock an account in
        // repeatedFailuresLockTheAccount, still leave the right password working, so these
        // attempts are not counted.
        for (int i = 0; i < 6; ++i) {
            const auto refused = signIn(
                services, {{u"email"_s, user.email}, {u"password"_s, QString(1000000, u'p')}});
            QCOMPARE(refused.status, 400);
            QCOMPARE(refused.errorMessage(),
                     u"PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password requirements: "
                     "[Password may contain at most 4096 characters]"_s);
        }
        QCOMPARE(
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}}).status,
            200);
    }

    void expiredAndForgedTokensAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("expired") << u"expired"_s;
        QTest::newRow("signature of another key") << u"foreign"_s;
        QTest::newRow("unsigned") << u"none"_s;
        QTest::newRow("payload changed") << u"payload"_s;
    }
    void expiredAndForgedTokensAreRefused() {
        QFETCH(QString, kind);
        // The one-second lifetime lets the expired row wait for a real expiry instead of building
        // an expired token.
        LocalServicesFixture services({.useDemoSeed = true, .idTokenLifetimeSeconds = 1});
        QVERIFY(services.isValid());
        QString token = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        const QStringList parts = token.split(u'.');
        if (kind == "expired"_L1) {
            // The lifetime is one second; exp is checked in whole seconds.
            QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() >
                                         claims(token).value("exp"_L1).toInteger(),
                                     5000);
        } else if (kind == "foreign"_L1) {
            // A second fixture issues a token for the same uid signed with a different key, which
            // this services instance refuses.
            LocalServicesFixture other;
            QVERIFY(other.isValid());
            token = other.idTokenFor(LocalServicesFixture::demoAdminUid());
        } else if (kind == "none"_L1) {
            // An alg none header, the original payload and an empty signature segment.
            const QByteArray header =
                QByteArray(R"({"alg":"none","typ":"JWT"})")
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            token = QString::fromLatin1(header) + u'.' + parts[1] + u'.';
        } else {
            // exp moves one day later and the payload is re-encoded, while the header and the
            // signature stay the original ones, so the signature no longer matches.
            QJsonObject payload = claims(token);
            payload.insert(u"exp"_s, payload.value("exp"_L1).toInteger() + 86400);
            token = parts[0] + u'.' +
                    QString::fromLatin1(QJsonDocument(payload)
                                            .toJson(QJsonDocument::Compact)
                                            .toBase64(QByteArray::Base64UrlEncoding |
                                                      QByteArray::OmitTrailingEquals)) +
                    u'.' + parts[2];
        }
        // All three surfaces must refuse: the document store with 401 UNAUTHENTICATED, a backend
        // route with 401, and lookup with TOKEN_EXPIRED for the expired row and INVALID_ID_TOKEN
        // for the others.
        const auto document = services.request(
            "GET", services.documentUrl(u"admins/"_s + LocalServicesFixture::demoAdminUid()),
            QByteArray(), token);
        QCOMPARE(document.status, 401);
        QCOMPARE(document.errorStatus(), u"UNAUTHENTICATED"_s);
        const auto backend = services.request(
            "POST", services.backendUrl(u"/notifications/v1/tavrix/send-notification-to-token"_s),
            QJsonObject{{u"token"_s, u"t"_s}, {u"title"_s, u"g"_s}, {u"body"_s, u"b"_s}}, token);
        QCOMPARE(backend.status, 401);
        const auto lookup = services.request("POST", services.identityToolkitUrl(u"lookup"_s),
                                             QJsonObject{{u"idToken"_s, token}});
        QCOMPARE(lookup.errorMessage(),
                 kind == "expired"_L1 ? u"TOKEN_EXPIRED"_s : u"INVALID_ID_TOKEN"_s);
    }

    // A token that worked once is checked again on every request: its account and its expiry.
    void aTokenInUseStopsWithItsAccountAndItsTime() {
        // A two-second lifetime keeps the wait for expiry short. Both administrators belong to Gym
        // A, and both tokens work at first.
        LocalServicesFixture services({.useDemoSeed = false, .idTokenLifetimeSeconds = 2});
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        const auto other = services.createAdmin(u"other@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.isValid());
        auto read = [&](const LocalServicesFixture::User &user) {
            return services.request("GET", services.documentUrl(u"admins/"_s + user.uid),
                                    QByteArray(), user.idToken);
        };
        QCOMPARE(read(admin).status, 200);
        QCOMPARE(read(other).status, 200);
        // Disabling admin also stops a token that was already accepted once.
        QVERIFY(services.services().setAccountDisabled(admin.uid, true));
        QCOMPARE(read(admin).status, 401);
        // Waits until the current second passes other's exp. Then the token that worked above gets
        // 401, and lookup reports TOKEN_EXPIRED.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() >
                                     claims(other.idToken).value("exp"_L1).toInteger(),
                                 5000);
        QCOMPARE(read(other).status, 401);
        QCOMPARE(services
                     .request("POST", services.identityToolkitUrl(u"lookup"_s),
                              QJsonObject{{u"idToken"_s, other.idToken}})
                     .errorMessage(),
                 u"TOKEN_EXPIRED"_s);
    }

    // A reset revokes every ID token of its own second too: tokens tell their sign-in time in
    // whole seconds. A sign-in with the new password in that second still works.
    void aResetRevokesTheTokensOfItsSecond() {
        // One second for all: the sign-in, the reset and the next sign-in.
        LocalServicesFixture services(inOneSecond(QDateTime::currentSecsSinceEpoch()));
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        const auto before =
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}});
        const QString oldToken = before.object().value("idToken"_L1).toString();
        QCOMPARE(lookup(services, oldToken).status, 200);
        QCOMPARE(requestReset(services, user.email).status, 200);
        const QString code = lastResetCode(services);
        QCOMPARE(resetPassword(services, code, u"new-pw-1"_s).status, 200);
        // The old token was issued in the same second as the reset and is still revoked: lookup
        // reports TOKEN_EXPIRED and the document store answers 401.
        QCOMPARE(lookup(services, oldToken).errorMessage(), u"TOKEN_EXPIRED"_s);
        QCOMPARE(services
                     .request("GET", services.documentUrl(u"admins/"_s + user.uid), QByteArray(),
                              oldToken)
                     .status,
                 401);

        // A sign-in in that same second after the reset still works, and so does the ID token from
        // its refresh.
        const auto after =
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, u"new-pw-1"_s}});
        QCOMPARE(after.status, 200);
        QCOMPARE(lookup(services, after.object().value("idToken"_L1).toString()).status, 200);
        const auto refreshed =
            refresh(services, after.object().value("refreshToken"_L1).toString());
        QCOMPARE(refreshed.status, 200);
        QCOMPARE(lookup(services, refreshed.object().value("id_token"_L1).toString()).status, 200);
    }

    // Resets one after the other within one second, each after a sign-in with the password the
    // one before set: every reset revokes the tokens of that sign-in, and the sign-in after the
    // last one still works.
    void resetsWithinOneSecondEachRevokeTheSignInBefore() {
        LocalServicesFixture services(inOneSecond(QDateTime::currentSecsSinceEpoch()));
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        QString password = user.password;
        // Six rounds, all in one clock second, so sign-ins and resets cannot be told apart by time
        // alone. Each round signs in, checks the ID token and one refresh, and resets to
        // new-password-<round>. The ID token, the refreshed token and the refresh token must then
        // all be refused.
        for (int round = 0; round < 6; ++round) {
            const auto signedIn =
                signIn(services, {{u"email"_s, user.email}, {u"password"_s, password}});
            QCOMPARE(signedIn.status, 200);
            const QString idToken = signedIn.object().value("idToken"_L1).toString();
            const QString refreshToken = signedIn.object().value("refreshToken"_L1).toString();
            QCOMPARE(lookup(services, idToken).status, 200);
            const auto refreshed = refresh(services, refreshToken);
            QCOMPARE(refreshed.status, 200);
            const QString refreshedToken = refreshed.object().value("id_token"_L1).toString();

            QCOMPARE(requestReset(services, user.email).status, 200);
            password = u"new-password-%1"_s.arg(round);
            QCOMPARE(resetPassword(services, lastResetCode(services), password).status, 200);
            QCOMPARE(lookup(services, idToken).errorMessage(), u"TOKEN_EXPIRED"_s);
            QCOMPARE(lookup(services, refreshedToken).errorMessage(), u"TOKEN_EXPIRED"_s);
            QCOMPARE(refresh(services, refreshToken).errorMessage(), u"INVALID_REFRESH_TOKEN"_s);
            QCOMPARE(services
                         .request("GET", services.documentUrl(u"admins/"_s + user.uid),
                                  QByteArray(), idToken)
                         .status,
                     401);
        }
        // The sign-in after the sixth reset, with new-password-5, must still work.
        const auto last = signIn(services, {{u"email"_s, user.email}, {u"password"_s, password}});
        QCOMPARE(last.status, 200);
        QCOMPARE(lookup(services, last.object().value("idToken"_L1).toString()).status, 200);
    }

    // Failed sign-ins of addresses without an account are counted in a table of bounded size,
    // the address tried longest ago forgotten first; an account's own count is never forgotten,
    // so that no flood of other addresses lets guessing on it go on.
    void theSignInLockTableIsBounded() {
        // With protection on, every failure reads INVALID_LOGIN_CREDENTIALS. At most 8 unknown
        // addresses are tracked.
        LocalServicesFixture services({.useDemoSeed = false,
                                       .emailEnumerationProtection = true,
                                       .maxTrackedUnknownAddresses = 8});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        const auto attempt = [&](const QString &email, const QString &password) {
            return signIn(services, {{u"email"_s, email}, {u"password"_s, password}})
                .errorMessage()
                .section(u" : "_s, 0, 0);
        };
        const QString locked = u"TOO_MANY_ATTEMPTS_TRY_LATER"_s;
        const QString wrong = u"INVALID_LOGIN_CREDENTIALS"_s;
        // Four wrong guesses leave the real account one failure short of its lock.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(attempt(user.email, u"guess-%1"_s.arg(i)), wrong);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(attempt(u"nobody@example.com"_s, u"guess"_s), wrong);
        QCOMPARE(attempt(u"nobody@example.com"_s, u"guess"_s), locked);

        for (int i = 0; i < 40; ++i)
            QCOMPARE(attempt(u"flood-%1@example.com"_s.arg(i), u"guess"_s), wrong);

        // The first unknown address is forgotten; the account's count is not.
        QCOMPARE(attempt(u"nobody@example.com"_s, u"guess"_s), wrong);
        QCOMPARE(attempt(user.email, u"guess-4"_s), wrong);
        QCOMPARE(attempt(user.email, user.password), locked);
    }

    // An empty or damaged signing key stops nothing: it is set aside, a new key is made, the
    // log says that every session must sign in again, and the services start.
    void aDamagedSigningKeyIsReplaced_data() {
        // contents is written over the key file before the restart. The rows cover an empty file,
        // text that is not base64, and a base64 value too short to be a key.
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not base64") << QByteArray("%%% not a key %%%\n");
        QTest::newRow("too short") << QByteArray("c2hvcnQ=");
    }
    void aDamagedSigningKeyIsReplaced() {
        QFETCH(QByteArray, contents);
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY(services.isValid());
        // The key file lives in the fixture's data directory, so restart() reads what the test
        // wrote.
        const QString keyPath = services.dataDir() + u"/data/id-token-signing.key"_s;
        {
            QFile key(keyPath);
            QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(key.write(contents), contents.size());
        }
        // The capture must exist before restart() so that it records the message of that logging
        // category.
        LogCapture log("tavrix.local_services.auth_service");
        QVERIFY2(services.restart(), qPrintable(services.errorString()));
        QVERIFY(log.contains(u"Every session must sign in again"_s));

        // Exactly one file named id-token-signing.key.damaged-* holds the old bytes unchanged.
        const QStringList aside =
            QDir(services.dataDir() + u"/data"_s).entryList({u"id-token-signing.key.damaged-*"_s});
        QCOMPARE(aside.size(), 1);
        QFile setAside(services.dataDir() + u"/data/"_s + aside[0]);
        QVERIFY(setAside.open(QIODevice::ReadOnly));
        QCOMPARE(setAside.readAll(), contents);
        QFile key(keyPath);
        QVERIFY(key.open(QIODevice::ReadOnly));
        // The new key decodes to at least 32 bytes, and neither group nor others can read it.
        QVERIFY(QByteArray::fromBase64(key.readAll()).size() >= 32);
        QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // Tokens of the old key are refused; a new sign-in works.
        QCOMPARE(services
                     .request("GET", services.documentUrl(u"admins/"_s + user.uid), QByteArray(),
                              user.idToken)
                     .status,
                 401);
        const auto signedIn =
            signIn(services, {{u"email"_s, user.email}, {u"password"_s, user.password}});
        QCOMPARE(signedIn.status, 200);
        QCOMPARE(services
                     .request("POST", services.identityToolkitUrl(u"lookup"_s),
                              QJsonObject{{u"idToken"_s, signedIn.object().value("idToken"_L1)}})
                     .status,
                 200);
    }

    void signingKeyIsPrivate() {
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        const QFileInfo key(services.dataDir() + u"/data/id-token-signing.key"_s);
        QVERIFY(key.exists());
        // Only group and other access is checked: neither may read or write the key. Owner
        // permissions are left unchecked.
        QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestLocalAuth)
#include "tst_local_auth.moc"
