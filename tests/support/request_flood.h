#pragma once

// One caller's flood of requests over many keep-alive connections, and another caller's requests
// sent one at a time beside it, counted by the flood's answers that came in between. The tests
// that one caller cannot hold the others back check order and counts with them, never time.

#include "raw_http.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

/// One keep-alive connection that sends a request at a time and hands each whole answer's status
/// and bytes to `answered`.
class FloodConnection : public QObject {
public:
    FloodConnection(const QUrl &server,
                    std::function<void(int status, const QByteArray &answer)> answered)
        : m_answered(std::move(answered)) {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_buffer += m_socket.readAll();
            while (const auto length = wholeAnswerLength(m_buffer)) {
                const int status = answerStatus(m_buffer);
                const QByteArray answer = m_buffer.first(length);
                m_buffer.remove(0, length);
                m_answered(status, answer);
            }
        });
        m_socket.connectToHost(server.host(), quint16(server.port()));
    }
    [[nodiscard]] bool isConnected() const {
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    void send(const QByteArray &request) { m_socket.write(request); }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    std::function<void(int, const QByteArray &)> m_answered;
};

/// The `error.message` of an answer's JSON body.
inline QString errorMessageOf(const QByteArray &answer) {
    using namespace Qt::StringLiterals;
    return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4))
        .object()
        .value("error"_L1)
        .toObject()
        .value("message"_L1)
        .toString();
}

/// One caller's flood: `count` connections, each sending `request` again as soon as its answer
/// is in, for `rounds` answers at most or until stopped. A connection refused stops there, as a
/// client told to try later would (and so that the test's own process does not spin). Several
/// callers' flood: connection i sends `requests[i % requests.size()]`.
class Flood {
public:
    Flood(const QUrl &server, int count, QByteArray request, int rounds)
        : Flood(server, count, QList<QByteArray>{std::move(request)}, rounds) {}
    Flood(const QUrl &server, int count, QList<QByteArray> requests, int rounds)
        : m_requests(std::move(requests)) {
        for (int i = 0; i < count; ++i) {
            auto connection = std::make_unique<FloodConnection>(
                server, [this, i, rounds](int status, const QByteArray &answer) {
                    ++m_answered;
                    m_statuses[status] += 1;
                    if (status != 200)
                        m_refusals[errorMessageOf(answer)] += 1;
                    else if (!m_stopped && ++m_rounds[i] < rounds)
                        send(i);
                });
            m_connections.push_back(std::move(connection));
        }
        m_rounds.resize(count);
    }
    /// Sends the first request on each connection; false when one is not connected.
    [[nodiscard]] bool start() {
        if (!allConnected())
            return false;
        for (std::size_t i = 0; i < m_connections.size(); ++i)
            send(i);
        return true;
    }
    /// Sends no more requests; those sent are still answered.
    void stop() { m_stopped = true; }
    [[nodiscard]] int sent() const { return m_sent; }
    [[nodiscard]] int answered() const { return m_answered; }
    [[nodiscard]] int answeredWith(int status) const { return m_statuses.value(status); }
    /// The refusals by their error message.
    [[nodiscard]] const QHash<QString, int> &refusals() const { return m_refusals; }
    [[nodiscard]] bool allConnected() const {
        return std::all_of(m_connections.begin(), m_connections.end(),
                           [](const auto &c) { return c->isConnected(); });
    }

private:
    void send(std::size_t connection) {
        ++m_sent;
        m_connections[connection]->send(m_requests.at(qsizetype(connection) % m_requests.size()));
    }

    QList<QByteArray> m_requests;
    std::vector<std::unique_ptr<FloodConnection>> m_connections;
    std::vector<int> m_rounds;
    QHash<int, int> m_statuses;
    QHash<QString, int> m_refusals;
    int m_sent = 0;
    int m_answered = 0;
    bool m_stopped = false;
};

/// Another caller's requests, sent one at a time during a flood on a connection of their own,
/// each with how many of the flood's answers (those of `countedStatus` alone, when given) came
/// between sending it and its answer.
class Probe {
public:
    Probe(const QUrl &server, const Flood &flood, int countedStatus = 0)
        : m_flood(flood)
        , m_countedStatus(countedStatus)
        , m_connection(server, [this](int status, const QByteArray &) {
            // Counted as the answer comes in, before any further answer of the flood is read.
            m_overtaken = floodAnswers() - m_sentAt;
            m_status = status;
        }) {}
    [[nodiscard]] bool isConnected() const { return m_connection.isConnected(); }
    void send(const QByteArray &request) {
        m_status = 0;
        m_sentAt = floodAnswers();
        m_connection.send(request);
    }
    /// The status of the last answer; 0 while it is awaited.
    [[nodiscard]] int status() const { return m_status; }
    /// The flood's answers that came between the last request and its answer.
    [[nodiscard]] int overtaken() const { return m_overtaken; }

private:
    [[nodiscard]] int floodAnswers() const {
        return m_countedStatus == 0 ? m_flood.answered() : m_flood.answeredWith(m_countedStatus);
    }

    const Flood &m_flood;
    const int m_countedStatus;
    FloodConnection m_connection;
    int m_sentAt = 0;
    int m_status = 0;
    int m_overtaken = 0;
};
