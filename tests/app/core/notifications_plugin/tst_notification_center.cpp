/*
 * Checks push notifications sent through the backend client: the payment text in the member's
 * language, and the POST the notification center makes. The local services, started once for the
 * test case together with the plug-ins, keep each accepted notification in an outbox that the
 * tests compare before and after a send. Other tests point the same client at a bare server to
 * check the exact request and that failures end quietly. Each test signs in as it needs, and
 * cleanup signs out after every test.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/network_requests/firebase_auth_interceptor.h"
#include "core/network_requests/http_logger_interceptor.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/language_notification_controller.h"
#include "core/notifications_plugin/notification_center.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

/// Push notifications asked of the backend: the texts in the member's language, and the request
/// through the backend client, over real HTTP to the local services (which keep each
/// notification in their push outbox) or to a bare test server.
class TestNotificationCenter : public QObject {
    Q_OBJECT

private:
    // Declared first so it is built before, and destroyed after, the services and plug-ins that
    // use it.
    TemporaryHome m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<PluginsFixture> m_plugins;

    // Puts the auth interceptor ahead of the logger, as the backend client needs, with the default
    // time-out.
    std::unique_ptr<TavrixHttpClient> clientFor(const QUrl &base) {
        std::vector<std::unique_ptr<HttpInterceptor>> interceptors;
        interceptors.push_back(
            std::make_unique<FirebaseAuthInterceptor>([this] { return &m_plugins->auth(); }));
        interceptors.push_back(std::make_unique<HttpLoggerInterceptor>());
        return std::make_unique<TavrixHttpClient>(base, std::move(interceptors));
    }
    std::unique_ptr<TavrixHttpClient> backendClient() {
        // The empty string gives the backend's base URL with no path added.
        return clientFor(m_services->backendUrl(QString()));
    }

    // Addresses the demo member's device with the demo gym as title, which the local services
    // accept when the administrator is signed in.
    static PushNotification toMaria(const QString &body) {
        PushNotification notification;
        notification.token = u"device-token-maria"_s;
        notification.title = LocalServicesFixture::demoGym();
        notification.body = body;
        return notification;
    }

private Q_SLOTS:
    // The services must be valid before the plug-ins are built on top of them; a failure stops the
    // whole test case.
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_plugins = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_plugins->isInitialized());
    }

    // Signs out after each test so that the next one, and the "nobody signed in" row, starts
    // signed out.
    void cleanup() { QVERIFY(m_plugins->signOutIfSignedIn()); }

    // English, Romanian and Hungarian have their own text; any other code, an empty one or one in
    // the wrong case falls back to English, and the date is inserted unchanged.
    void paymentTextInTheMembersLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << u"en"_s
                                 << u"Admin updated the payment for you until 7 March 2025"_s;
        QTest::newRow("Romanian")
            << u"ro"_s
            << u"Administratorul sălii va actualizat plata până la data de 7 March 2025"_s;
        QTest::newRow("Hungarian")
            << u"hu"_s << u"A terem adminisztrátora frissítette a fizetést 7 March 2025-ig."_s;
        QTest::newRow("German falls back to English")
            << u"de"_s << u"Admin updated the payment for you until 7 March 2025"_s;
        QTest::newRow("no language")
            << QString() << u"Admin updated the payment for you until 7 March 2025"_s;
        QTest::newRow("codes are exact")
            << u"RO"_s << u"Admin updated the payment for you until 7 March 2025"_s;
    }

    void paymentTextInTheMembersLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(LanguageNotificationController::instance().updatePaymentNotificationMessage(
                     language, u"7 March 2025"_s),
                 text);
    }

    void notificationReachesTheMembersDevice() {
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        auto client = backendClient();
        NotificationCenter center(*client);
        // Counted before the send, so the check below needs exactly one new entry whatever earlier
        // tests pushed.
        const int before = int(m_services->pushOutbox().size());

        // Quotes, a line break and letters beyond ASCII arrive as they were written.
        const QString body = u"Plata \"lunară\" până la\n7 martie"_s;
        // waitFor runs the send to completion before the outbox is read.
        QCoro::waitFor(center.sendPushNotification(toMaria(body)));

        const QList<QJsonObject> outbox = m_services->pushOutbox();
        QCOMPARE(outbox.size(), before + 1);
        const QJsonObject pushed = outbox.last();
        QCOMPARE(pushed.value(u"token"_s).toString(), u"device-token-maria"_s);
        QCOMPARE(pushed.value(u"title"_s).toString(), LocalServicesFixture::demoGym());
        QCOMPARE(pushed.value(u"body"_s).toString(), body);
        // The sender is expected to be the signed-in administrator, although the request names no
        // sender.
        QCOMPARE(pushed.value(u"senderUid"_s).toString(), LocalServicesFixture::demoAdminUid());
    }

    // Each row breaks one condition: no sign-in, no device token, a gym the administrator does not
    // manage, or a device token of nobody in the gym.
    void failuresAreDroppedAndNothingIsPushed_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("title");
        QTest::newRow("nobody signed in")
            << false << u"device-token-maria"_s << LocalServicesFixture::demoGym();
        QTest::newRow("member without a device token")
            << true << QString() << LocalServicesFixture::demoGym();
        QTest::newRow("a gym the administrator does not manage")
            << true << u"device-token-maria"_s << u"Somebody Else's Gym"_s;
        QTest::newRow("a device of nobody in the gym")
            << true << u"device-token-unknown"_s << LocalServicesFixture::demoGym();
    }

    void failuresAreDroppedAndNothingIsPushed() {
        QFETCH(bool, signedIn);
        QFETCH(QString, token);
        QFETCH(QString, title);
        if (signedIn)
            QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                      LocalServicesFixture::demoPassword()));
        auto client = backendClient();
        NotificationCenter center(*client);
        // A full copy of the outbox, so the check below catches any change, not only a new entry.
        const auto before = m_services->pushOutbox();

        PushNotification notification;
        notification.token = token;
        notification.title = title;
        notification.body = u"b"_s;
        // Completes, and no failure reaches the caller.
        QCoro::waitFor(center.sendPushNotification(notification));
        // Any failure must end the send quietly and leave the outbox exactly as it was.
        QCOMPARE(m_services->pushOutbox(), before);
    }

    void requestCarriesExactlyTokenTitleAndBody_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        // A server error must end the send as quietly as a success; the request must look the same
        // either way.
        QTest::newRow("server error, dropped") << 500;
    }

    void requestCarriesExactlyTokenTitleAndBody() {
        QFETCH(int, status);
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        TinyHttpServer server;
        // Both rows get the same reply body, so only the status differs between them.
        server.setReply(status, R"({"success":false,"message":"no"})");
        auto client = clientFor(server.url());
        NotificationCenter center(*client);

        QCoro::waitFor(center.sendPushNotification(toMaria(u"body text"_s)));

        QCOMPARE(server.requests().size(), 1);
        const TinyHttpServer::Request &sent = server.requests().first();
        QCOMPARE(sent.method, "POST");
        QCOMPARE(sent.target, "/notifications/v1/tavrix/send-notification-to-token");
        // Looked up in lower case, and exactly one value is expected, carrying a bearer token.
        QCOMPARE(sent.headerValues("authorization").size(), 1);
        QVERIFY(sent.headerValues("authorization").first().startsWith("Bearer "));
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        // keys() returns the names sorted, so this checks that the body holds these three fields
        // and nothing more.
        QCOMPARE(body.keys(), (QStringList{u"body"_s, u"title"_s, u"token"_s}));
        QCOMPARE(body.value(u"token"_s).toString(), u"device-token-maria"_s);
        QCOMPARE(body.value(u"title"_s).toString(), LocalServicesFixture::demoGym());
        QCOMPARE(body.value(u"body"_s).toString(), u"body text"_s);
    }

    void unreachableBackendIsDropped() {
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        TinyHttpServer server;
        // The server accepts each connection and closes it without answering.
        server.setDropConnections(true);
        auto client = clientFor(server.url());
        NotificationCenter center(*client);
        QCoro::waitFor(center.sendPushNotification(toMaria(u"b"_s)));
        // waitFor returned without a failure reaching the caller, and at least one attempt reached
        // the server.
        QVERIFY(!server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notification_center.moc"
