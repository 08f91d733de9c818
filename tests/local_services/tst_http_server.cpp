// The services' HTTP server on its own, with a handler that keeps requests unanswered until the
// test answers them: the bound on the request bodies held at once, and on the replies a client
// leaves untaken; which connection gives way at the connection cap, and the bound on the
// connections part-way through a body.

#include "http/http_server.h"
#include "test_time.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::HttpReply;
using tavrix::local_services::HttpServerLimits;
using tavrix::local_services::LoopbackHttpServer;
using tavrix::local_services::WireRequest;

namespace {

QByteArray post(const QByteArray &target, qsizetype bodySize) {
    return "POST " + target +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(bodySize) +
           "\r\n\r\n" + QByteArray(bodySize, 'b');
}

} // namespace

class TestHttpServer : public QObject {
    Q_OBJECT

private:
    struct Held {
        WireRequest request;
        LoopbackHttpServer::Respond respond;
    };
    static constexpr qint64 maxUnsent = 2 * 1024 * 1024;
    std::unique_ptr<LoopbackHttpServer> m_server;
    QList<Held> m_held;
    quint16 m_port = 0;

    std::unique_ptr<QTcpSocket> connectAndSend(const QByteArray &bytes) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(u"127.0.0.1"_s, m_port);
        if (!socket->waitForConnected(5000))
            return {};
        socket->write(bytes);
        return socket;
    }

    static int statusOf(const QByteArray &answer) { return answer.mid(9, 3).toInt(); }

    /// The limits of most cases: small enough that a few requests reach them.
    static HttpServerLimits smallLimits() {
        HttpServerLimits limits;
        limits.maxBodyBytes = 800;
        limits.maxBodyBytesInFlight = 1000;
        limits.maxUnsentReplyBytes = maxUnsent;
        return limits;
    }

    /// A server with `limits` in place of the one running.
    bool startServer(const HttpServerLimits &limits) {
        m_held.clear();
        m_server.reset();
        m_server = std::make_unique<LoopbackHttpServer>(
            limits,
            [this](WireRequest request, LoopbackHttpServer::Respond respond) {
                m_held.append({std::move(request), std::move(respond)});
            },
            [](const QByteArray &, int status, const QString &message) {
                HttpReply reply;
                reply.status = status;
                reply.body = message.toUtf8();
                reply.contentType = "text/plain";
                return reply;
            });
        // The caller a request names in a header of its own.
        m_server->setCallerOf([](const WireRequest &head) {
            return QString::fromLatin1(head.headers.value("x-caller"));
        });
        m_port = m_server->listen(0);
        return m_port != 0;
    }

    /// The head of a POST of `caller` announcing a body of `length` bytes.
    static QByteArray uploadHead(const QByteArray &caller, qsizetype length) {
        return "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Caller: " + caller +
               "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }

    /// A client whose request is part-way through its body, once the server counts it so.
    std::unique_ptr<QTcpSocket> bodyUnderWay(const QByteArray &caller) {
        const int before = m_server->bodiesUnderWay();
        auto client = connectAndSend(uploadHead(caller, 100) + QByteArray(10, 'b'));
        if (client && !QTest::qWaitFor([&] { return m_server->bodiesUnderWay() > before; },
                                       tavrix::test::scaledMs(5000)))
            client.reset();
        return client;
    }

    /// Whether `client` was closed by the server; a 503 it was answered with first stays
    /// readable.
    static bool isClosed(const QTcpSocket &client) {
        return client.state() == QAbstractSocket::UnconnectedState;
    }

    /// Answers the held request `index` with `size` bytes.
    void answer(qsizetype index, qsizetype size) {
        m_held[index].respond(
            HttpReply{200, QByteArray(size, char('a' + index % 26)), "text/plain", {}, {}});
    }

private Q_SLOTS:
    void init() { QVERIFY(startServer(smallLimits())); }

    void cleanup() {
        m_held.clear();
        m_server.reset();
    }

    // Bodies held between their head and their reply count against the bound; one that would
    // pass it is refused with 503 on a closed connection; answered bodies give their room back.
    void bodiesInFlightAreBounded() {
        const auto first = connectAndSend(post("/first", 600));
        QVERIFY(first);
        QTRY_COMPARE(m_held.size(), 1);
        QCOMPARE(m_held[0].request.body.size(), 600);
        QCOMPARE(m_server->bodyBytesInFlight(), 600);

        const auto refused = connectAndSend(post("/refused", 500));
        QVERIFY(refused);
        QTRY_VERIFY(refused->bytesAvailable() >= 12);
        QCOMPARE(statusOf(refused->readAll()), 503);
        QTRY_COMPARE(refused->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(m_held.size(), 1);
        QCOMPARE(m_server->bodyBytesInFlight(), 600);

        const auto fits = connectAndSend(post("/fits", 300));
        QVERIFY(fits);
        QTRY_COMPARE(m_held.size(), 2);
        QCOMPARE(m_server->bodyBytesInFlight(), 900);

        for (Held &held : m_held)
            held.respond(HttpReply{200, "ok", "text/plain", {}, {}});
        QTRY_COMPARE(m_server->bodyBytesInFlight(), 0);
        QTRY_VERIFY(first->bytesAvailable() > 0 && fits->bytesAvailable() > 0);
        QCOMPARE(statusOf(first->readAll()), 200);
        QCOMPARE(statusOf(fits->readAll()), 200);

        // The room is back: a body of the largest size goes through on a kept-alive connection.
        first->write(post("/largest", 800));
        QTRY_COMPARE(m_held.size(), 3);
        QCOMPARE(m_server->bodyBytesInFlight(), 800);
        m_held[2].respond(HttpReply{200, "ok", "text/plain", {}, {}});
        QTRY_COMPARE(m_server->bodyBytesInFlight(), 0);
    }

    // A body holds room for what has arrived of it; a client that goes away mid-body or while
    // its request is answered gives its room back.
    void aClientThatLeavesGivesItsRoomBack() {
        {
            auto partial = connectAndSend(post("/partial", 700).chopped(300));
            QVERIFY(partial);
            QTRY_COMPARE(m_server->bodyBytesInFlight(), 400);
            partial->abort();
        }
        QTRY_COMPARE(m_server->bodyBytesInFlight(), 0);
        {
            auto waiting = connectAndSend(post("/waiting", 700));
            QVERIFY(waiting);
            QTRY_COMPARE(m_held.size(), 1);
            waiting->abort();
        }
        QTRY_COMPARE(m_server->connectionCount(), 0);
        QCOMPARE(m_server->bodyBytesInFlight(), 0);
        m_held[0].respond(HttpReply{200, "late", "text/plain", {}, {}});
        QCOMPARE(m_server->bodyBytesInFlight(), 0);
    }

    // A client that sends request after request and never reads a reply: once more than the
    // bound of its replies waits, its next request is not read, so the server holds no more
    // than the bound and one reply. When the client reads, the rest is answered in order.
    void aClientThatNeverReadsHoldsBackItsNextRequest() {
        constexpr int requests = 60;
        constexpr qsizetype replySize = 1024 * 1024;
        QByteArray pipelined;
        for (int i = 0; i < requests; ++i)
            pipelined += post("/r" + QByteArray::number(i), 0);
        const auto client = connectAndSend(pipelined);
        QVERIFY(client);
        // The client takes nothing from its connection: the replies stay in the system's
        // buffers and then with the server.
        client->setReadBufferSize(64 * 1024);
        // Answer each request as it comes, until one answer is not followed by the next
        // request because the client has not taken enough of the replies.
        QTRY_COMPARE(m_held.size(), 1);
        while (m_held.size() < requests) {
            const qsizetype answered = m_held.size();
            answer(answered - 1, replySize);
            // The answer reaches the connection now; the next request is read right away
            // unless the replies waiting for the client hold it back.
            QCoreApplication::sendPostedEvents(m_server.get(), QEvent::MetaCall);
            if (m_held.size() == answered) {
                QVERIFY(m_server->unsentReplyBytes() > maxUnsent);
                break;
            }
        }
        QVERIFY2(m_held.size() < requests, "every request was read though no reply was taken");
        QVERIFY(m_server->unsentReplyBytes() <= maxUnsent + replySize + 1024);

        // The client reads: every request is answered, in order.
        QByteArray replies;
        connect(client.get(), &QTcpSocket::readyRead, this,
                [&replies, &client] { replies += client->readAll(); });
        replies += client->readAll();
        while (m_held.size() < requests) {
            const qsizetype answered = m_held.size();
            answer(answered - 1, replySize);
            QTRY_VERIFY(m_held.size() > answered);
        }
        answer(requests - 1, replySize);
        QTRY_COMPARE(replies.count("HTTP/1.1 200 OK"), requests);
        for (int i = 0; i < requests; ++i)
            QCOMPARE(m_held[i].request.target, "/r" + QByteArray::number(i));
        QVERIFY(replies.endsWith(QByteArray(1024, char('a' + (requests - 1) % 26))));
    }

    // Large bodies sent fast and then held back a byte short take no more than their room:
    // one that would pass it is refused, and small bodies still find room beside them.
    void largeBodiesLeaveRoomForSmallOnes() {
        HttpServerLimits limits = smallLimits();
        limits.maxBodyBytes = 400;
        limits.smallBodyBytes = 100;
        limits.smallBodyRoomBytes = 300;
        QVERIFY(startServer(limits));
        QCOMPARE(m_server->largeBodyRoom(), 700);

        std::vector<std::unique_ptr<QTcpSocket>> large;
        for (int i = 0; i < 2; ++i) {
            large.push_back(connectAndSend(post("/large", 300).chopped(1)));
            QVERIFY(large.back());
            QTRY_COMPARE(m_server->largeBodyBytesInFlight(), 299 * (i + 1));
        }
        // A third would pass the room of large bodies, though the bound of all has room.
        const auto refused = connectAndSend(post("/large", 300).chopped(1));
        QVERIFY(refused);
        QTRY_VERIFY(refused->bytesAvailable() >= 12);
        QCOMPARE(statusOf(refused->readAll()), 503);
        QCOMPARE(m_server->largeBodyBytesInFlight(), 598);

        // Four small bodies while the large ones hold their bytes: all are taken.
        std::vector<std::unique_ptr<QTcpSocket>> small;
        for (int i = 0; i < 4; ++i) {
            small.push_back(connectAndSend(post("/small", 100)));
            QVERIFY(small.back());
            QTRY_COMPARE(m_held.size(), i + 1);
        }
        QCOMPARE(m_server->bodyBytesInFlight(), 998);
        QCOMPARE(m_server->largeBodyBytesInFlight(), 598);
        for (qsizetype i = 0; i < m_held.size(); ++i)
            answer(i, 2);
        QTRY_COMPARE(m_server->bodyBytesInFlight(), 598);
        for (const auto &client : small) {
            QTRY_VERIFY(client->bytesAvailable() >= 12);
            QCOMPARE(statusOf(client->readAll()), 200);
        }
        for (const auto &client : large)
            client->abort();
        QTRY_COMPARE(m_server->bodyBytesInFlight(), 0);
        QCOMPARE(m_server->largeBodyBytesInFlight(), 0);
    }

    // Many connections that each ask for one large reply and never take it: the reply bytes
    // the server holds for them stay within the bound of all connections (the replies past it
    // are refused), while a small reply to another client goes out. When they go, so does
    // what was held for them.
    void repliesLeftUntakenOverManyConnectionsAreBounded() {
        constexpr qint64 bound = 8 * 1024 * 1024;
        // More than the system's buffers of a connection take (4 MiB by Linux's default), so
        // that most of it waits in the server, and less than the bound, so that one reply fits.
        constexpr qsizetype replySize = 7 * 1024 * 1024;
        constexpr int clients = 12;
        HttpServerLimits limits = smallLimits();
        limits.maxUnsentReplyBytesInAll = bound;
        QVERIFY(startServer(limits));

        std::vector<std::unique_ptr<QTcpSocket>> unread;
        for (int i = 0; i < clients; ++i) {
            auto &client = unread.emplace_back(std::make_unique<QTcpSocket>());
            // The client takes the first bytes of its reply, and then nothing.
            client->setReadBufferSize(16 * 1024);
            client->connectToHost(u"127.0.0.1"_s, m_port);
            QVERIFY(client->waitForConnected(5000));
            client->write(post("/large", 0));
            QTRY_COMPARE(m_held.size(), i + 1);
        }
        for (int i = 0; i < clients; ++i) {
            answer(i, replySize);
            QCoreApplication::sendPostedEvents(m_server.get(), QEvent::MetaCall);
            QVERIFY2(m_server->unsentReplyBytes() <= bound,
                     qPrintable(QString::number(m_server->unsentReplyBytes())));
        }
        for (const auto &client : unread)
            QTRY_VERIFY(client->bytesAvailable() >= 12);
        int refused = 0;
        for (const auto &client : unread) {
            const int status = statusOf(client->peek(12));
            QVERIFY(status == 200 || status == 503);
            refused += status == 503 ? 1 : 0;
        }
        QVERIFY(refused > 0);
        QVERIFY(m_server->unsentReplyBytes() <= bound);

        // Another client's small reply goes out meanwhile.
        const auto reader = connectAndSend(post("/small", 0));
        QVERIFY(reader);
        QTRY_COMPARE(m_held.size(), clients + 1);
        answer(clients, 1024);
        QTRY_VERIFY(reader->bytesAvailable() >= 1024);
        QCOMPARE(statusOf(reader->readAll()), 200);
        QVERIFY(m_server->unsentReplyBytes() <= bound);

        for (const auto &client : unread)
            client->abort();
        QTRY_COMPARE(m_server->unsentReplyBytes(), 0);
    }

    // Pipelined requests are read one after the other, each to its own length.
    void pipelinedRequestsKeepTheirOrder() {
        const auto client = connectAndSend(post("/a", 5) + post("/b", 0) + post("/c", 7));
        QVERIFY(client);
        QTRY_COMPARE(m_held.size(), 1);
        QCOMPARE(m_held[0].request.target, "/a"_ba);
        m_held[0].respond(HttpReply{200, "a", "text/plain", {}, {}});
        QTRY_COMPARE(m_held.size(), 2);
        QCOMPARE(m_held[1].request.target, "/b"_ba);
        QCOMPARE(m_held[1].request.body, QByteArray());
        m_held[1].respond(HttpReply{200, "b", "text/plain", {}, {}});
        QTRY_COMPARE(m_held.size(), 3);
        QCOMPARE(m_held[2].request.target, "/c"_ba);
        QCOMPARE(m_held[2].request.body, QByteArray(7, 'b'));
    }

    // At the connection cap each new connection makes one other give way: a refused request
    // whose rest is being dropped, then a request part-way through its head or body (of the
    // caller with the most bodies under way, its longest; heads, when more of them are still
    // coming), then a connection silent past its grace, then one kept alive unused past it. A
    // connection in its grace (newly accepted or just answered) and a request being answered
    // never give way: the newcomer waits instead. The cap is the number of connections of
    // the row, and as many requests being answered as it has bodies under way (so that the
    // bound of bodies under way, half the cap, refuses none of them).
    //   fresh: connected, nothing sent      kept: a request answered, the connection kept
    //   head: part of a request head        body:<caller>: a head and part of its body
    //   answering: a whole request, not answered yet
    //   refused: a request refused (its body too large) while the rest of it may still come
    //   signed-in: kept, its request of no caller answered as a sign-in of the account "a"
    // "kept" and "answering" requests are of no caller but with ":<caller>". A caller's share of
    // the cap is the cap over the callers holding connections and one more (the newcomer's).
    void whoGivesWayAtTheCap_data() {
        QTest::addColumn<QByteArrayList>("connections");
        QTest::addColumn<int>("graceMs");
        QTest::addColumn<int>("givesWay"); // the index of the one closed; -1: none, it waits
        constexpr int grace = 600000;
        QTest::newRow("an upload before a fresh connection")
            << QByteArrayList{"fresh", "body:a"} << grace << 1;
        QTest::newRow("a head still coming before a fresh connection")
            << QByteArrayList{"fresh", "head"} << grace << 1;
        QTest::newRow("an upload before a connection silent past its grace")
            << QByteArrayList{"fresh", "body:a"} << 0 << 1;
        QTest::newRow("an upload before a kept connection")
            << QByteArrayList{"kept", "body:a"} << 0 << 1;
        QTest::newRow("a connection silent past its grace before a kept one")
            << QByteArrayList{"kept", "fresh"} << 0 << 1;
        QTest::newRow("the kept connection unused longest")
            << QByteArrayList{"kept", "kept", "answering"} << 0 << 0;
        QTest::newRow("none while the others are in their grace and within their share")
            << QByteArrayList{"fresh", "kept:a", "answering:b"} << grace << -1;
        QTest::newRow("a kept connection in its grace of the caller past its share")
            << QByteArrayList{"fresh", "kept", "answering"} << grace << 1;
        QTest::newRow("the kept connection unused longest of the caller past its share")
            << QByteArrayList{"kept:a", "answering", "kept", "kept"} << grace << 2;
        QTest::newRow("a kept connection past its grace within its share stays for one past it")
            << QByteArrayList{"kept:a", "kept", "kept", "answering"} << 0 << 1;
        QTest::newRow("none while the caller past its share has every request being answered")
            << QByteArrayList{"kept:a", "answering", "answering", "answering"} << 0 << -1;
        QTest::newRow("a connection signed in on is the account's")
            << QByteArrayList{"signed-in", "kept", "answering"} << grace << 1;
        QTest::newRow("the caller holding the most first, of several past their share")
            << QByteArrayList{"kept:a", "kept:a", "kept:b", "kept:b", "kept:b", "answering:c"}
            << grace << 2;
        QTest::newRow("none while every request is being answered")
            << QByteArrayList{"answering", "answering"} << 0 << -1;
        QTest::newRow("a refused request before an upload")
            << QByteArrayList{"body:a", "refused"} << grace << 1;
        QTest::newRow("the caller with the most bodies under way")
            << QByteArrayList{"body:b", "body:a", "body:a"} << grace << 1;
        QTest::newRow("between callers with as many, the body under way longest")
            << QByteArrayList{"body:b", "body:a", "body:a", "body:b"} << grace << 0;
        QTest::newRow("heads when they are more than any caller's bodies")
            << QByteArrayList{"body:a", "head", "head"} << grace << 1;
        QTest::newRow("bodies when they are more than the heads")
            << QByteArrayList{"head", "body:a", "body:a"} << grace << 1;
    }
    void whoGivesWayAtTheCap() {
        QFETCH(QByteArrayList, connections);
        QFETCH(int, graceMs);
        QFETCH(int, givesWay);
        const auto bodies =
            std::count_if(connections.cbegin(), connections.cend(),
                          [](const QByteArray &kind) { return kind.startsWith("body:"); });
        connections += QByteArrayList(bodies, "answering");
        HttpServerLimits limits = smallLimits();
        limits.maxConnections = int(connections.size());
        limits.freshGraceMs = graceMs;
        QVERIFY(startServer(limits));

        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (const QByteArray &kind : std::as_const(connections)) {
            const qsizetype held = m_held.size();
            if (kind.startsWith("body:")) {
                clients.push_back(bodyUnderWay(kind.mid(5)));
                QVERIFY(clients.back());
                continue;
            }
            const int heads = m_server->headsUnderWay();
            const QByteArray caller = kind.mid(kind.indexOf(':') + 1);
            const QByteArray request =
                kind.contains(':')
                    ? "POST /" + kind + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Caller: " + caller +
                          "\r\nContent-Length: 0\r\n\r\n"
                    : post("/" + kind, 0);
            clients.push_back(connectAndSend(kind == "head"    ? "POST /upload HTTP/1.1\r\nHost: 1"
                                             : kind == "fresh" ? QByteArray()
                                             : kind == "refused" ? post("/refused", 900).first(300)
                                                                 : request));
            QVERIFY(clients.back());
            QTRY_COMPARE(m_server->connectionCount(), int(clients.size()));
            if (kind == "head")
                QTRY_COMPARE(m_server->headsUnderWay(), heads + 1);
            if (kind == "refused") {
                // Answered at its head; the connection stays while the rest may come.
                QTRY_VERIFY(clients.back()->bytesAvailable() >= 12);
                QCOMPARE(statusOf(clients.back()->readAll()), 413);
            }
            const bool kept = kind.startsWith("kept") || kind == "signed-in";
            if (kept || kind.startsWith("answering"))
                QTRY_COMPARE(m_held.size(), held + 1);
            if (kept) {
                m_held[held].respond(HttpReply{
                    200, "ok", "text/plain", {}, kind == "signed-in" ? u"a"_s : QString()});
                QTRY_VERIFY(clients.back()->bytesAvailable() > 0);
                QCOMPARE(statusOf(clients.back()->readAll()), 200);
            }
        }

        // A newcomer, sending its request at once: one other gives way to it and it is served;
        // or, when none may, it waits without an answer until one leaves.
        const qsizetype held = m_held.size();
        const auto newcomer = connectAndSend(post("/newcomer", 0));
        QVERIFY(newcomer);
        if (givesWay < 0) {
            QTRY_VERIFY(m_server->isAcceptingPaused());
            QCOMPARE(m_server->connectionCount(), int(connections.size()));
            for (const auto &client : clients)
                QVERIFY(!isClosed(*client));
            QCOMPARE(newcomer->bytesAvailable(), 0);
            QCOMPARE(m_held.size(), held);
            clients.front()->abort();
        } else {
            QTRY_VERIFY2(isClosed(*clients[givesWay]), connections[givesWay].constData());
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (int(i) != givesWay)
                    QVERIFY2(!isClosed(*clients[i]), connections[qsizetype(i)].constData());
            }
        }
        QTRY_COMPARE(m_held.size(), held + 1);
        QCOMPARE(m_held.last().request.target, "/newcomer"_ba);
        QCOMPARE(m_server->connectionCount(), int(connections.size()));
    }

    // A server stopped while a newcomer waits for room at the cap closes every connection,
    // without accepting again on the listener it closed.
    void closingWhileNewcomersWaitForRoom() {
        HttpServerLimits limits = smallLimits();
        limits.maxConnections = 1;
        QVERIFY(startServer(limits));
        const auto answering = connectAndSend(post("/answering", 0));
        QVERIFY(answering);
        QTRY_COMPARE(m_held.size(), 1);
        const auto newcomer = connectAndSend(post("/newcomer", 0));
        QVERIFY(newcomer);
        QTRY_VERIFY(m_server->isAcceptingPaused());

        m_held.clear();
        m_server.reset();
        QTRY_VERIFY(isClosed(*answering));
    }

    // Connections part-way through a body are bounded: past the bound the caller with the most
    // of them gives up its longest (503, its room given back), so that a caller with few still
    // gets in beside one with many, and between as many the body under way longest goes. The
    // bound is the one given, or half the connection cap when that is less: uploads cannot take
    // every connection.
    void bodiesUnderWayAreBounded_data() {
        QTest::addColumn<int>("maxConnections");
        QTest::addColumn<int>("maxBodiesUnderWay");
        QTest::newRow("the bound given") << 16 << 3;
        QTest::newRow("half the connection cap") << 7 << HttpServerLimits().maxBodiesUnderWay;
    }
    void bodiesUnderWayAreBounded() {
        QFETCH(int, maxConnections);
        QFETCH(int, maxBodiesUnderWay);
        HttpServerLimits limits = smallLimits();
        limits.maxConnections = maxConnections;
        limits.maxBodiesUnderWay = maxBodiesUnderWay;
        QVERIFY(startServer(limits));
        QCOMPARE(m_server->bodiesUnderWayCap(), 3);

        std::vector<std::unique_ptr<QTcpSocket>> a;
        std::vector<std::unique_ptr<QTcpSocket>> b;
        const auto refused = [](const std::unique_ptr<QTcpSocket> &client) {
            return QTest::qWaitFor([&] { return client->bytesAvailable() >= 12; },
                                   tavrix::test::scaledMs(5000)) &&
                   statusOf(client->peek(12)) == 503;
        };
        const auto heldBodies = [&] {
            return QList<int>{int(m_server->bodiesUnderWay()), int(m_server->bodyBytesInFlight())};
        };
        for (int i = 0; i < 3; ++i) {
            a.push_back(bodyUnderWay("a"));
            QVERIFY(a.back());
        }
        QCOMPARE(heldBodies(), (QList<int>{3, 30}));

        // Another caller's body: the longest of the three gives way.
        b.push_back(connectAndSend(uploadHead("b", 100) + QByteArray(10, 'b')));
        QVERIFY(refused(a[0]));
        QTRY_COMPARE(heldBodies(), (QList<int>{3, 30}));
        // The caller with the most gives up its longest again for its own next body...
        a.push_back(connectAndSend(uploadHead("a", 100) + QByteArray(10, 'b')));
        QVERIFY(refused(a[1]));
        // ... and, with as many as the other, the longest of both goes.
        b.push_back(connectAndSend(uploadHead("b", 100) + QByteArray(10, 'b')));
        QVERIFY(refused(a[2]));
        b.push_back(connectAndSend(uploadHead("b", 100) + QByteArray(10, 'b')));
        QVERIFY(refused(b[0]));
        QTRY_COMPARE(heldBodies(), (QList<int>{3, 30}));

        // The bodies left come whole and are served.
        for (QTcpSocket *client : {a[3].get(), b[1].get(), b[2].get()})
            client->write(QByteArray(90, 'b'));
        QTRY_COMPARE(m_held.size(), 3);
        for (const Held &held : std::as_const(m_held))
            QCOMPARE(held.request.body.size(), 100);
        QCOMPARE(m_server->bodiesUnderWay(), 0);
        for (const auto *client : {a[3].get(), b[1].get(), b[2].get()})
            QVERIFY(client->bytesAvailable() == 0 && !isClosed(*client));
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_http_server.moc"
