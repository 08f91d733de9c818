// The services' HTTP server on its own, with a handler that keeps requests unanswered until the
// test answers them: the bound on the request bodies held at once, and on the replies a client
// leaves untaken.

#include "http/http_server.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTest>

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
        m_port = m_server->listen(0);
        return m_port != 0;
    }

    /// Answers the held request `index` with `size` bytes.
    void answer(qsizetype index, qsizetype size) {
        m_held[index].respond(
            HttpReply{200, QByteArray(size, char('a' + index % 26)), "text/plain", {}});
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
            held.respond(HttpReply{200, "ok", "text/plain", {}});
        QTRY_COMPARE(m_server->bodyBytesInFlight(), 0);
        QTRY_VERIFY(first->bytesAvailable() > 0 && fits->bytesAvailable() > 0);
        QCOMPARE(statusOf(first->readAll()), 200);
        QCOMPARE(statusOf(fits->readAll()), 200);

        // The room is back: a body of the largest size goes through on a kept-alive connection.
        first->write(post("/largest", 800));
        QTRY_COMPARE(m_held.size(), 3);
        QCOMPARE(m_server->bodyBytesInFlight(), 800);
        m_held[2].respond(HttpReply{200, "ok", "text/plain", {}});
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
        m_held[0].respond(HttpReply{200, "late", "text/plain", {}});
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
        m_held[0].respond(HttpReply{200, "a", "text/plain", {}});
        QTRY_COMPARE(m_held.size(), 2);
        QCOMPARE(m_held[1].request.target, "/b"_ba);
        QCOMPARE(m_held[1].request.body, QByteArray());
        m_held[1].respond(HttpReply{200, "b", "text/plain", {}});
        QTRY_COMPARE(m_held.size(), 3);
        QCOMPARE(m_held[2].request.target, "/c"_ba);
        QCOMPARE(m_held[2].request.body, QByteArray(7, 'b'));
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "tst_http_server.moc"
