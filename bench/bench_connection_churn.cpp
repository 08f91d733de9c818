// The application's own requests while many clients churn connections with large uploads: each
// of N clients opens a new connection for every POST of a 400 KB body (a Firestore commit, without
// a token or with an unapproved administrator's), reads the answer and closes, over and over. The
// services' connections stay at their cap, so that every new one makes another give way.
// Meanwhile the application's plug-ins read a document and write a product every 1.3 s, and sign
// in and refresh the ID token every 2.7 s, each with the application's own client and time-outs.
// The program prints how many of each answered, first for a quiet run of the same length (the
// baseline) and then under the churn, with the churning clients' answers by status.
//
//     build-release/bench/bench_connection_churn [clients, default 300] [seconds, default 30]
//                                                [none|unapproved|silent|kept, default none]
//                                                [KB per body, default 400; with kept: the
//                                                 pause between requests in ms, default 1500]
//
// "unapproved" sends the POSTs with an unapproved administrator's token; "silent" clients send
// nothing at all on their connections and open a new one when the services close theirs. "kept"
// clients keep their connection and send a cheap request of no account on it (a read that is
// refused), one every pause, opening a new connection when the services close theirs; beside the
// plug-ins, the desk then also reads with its token and signs in on a new connection each time,
// and reads on a connection of its own kept alive that rests 2.5 s between reads (past the grace
// of a just-answered connection), each given 15 s (sign-ins 20 s) as the application gives them.
// Goal there: every request of the desk answered, within a second.
//
// The services run in this process (as the host starts them); the churning clients are threads of
// it with blocking loopback sockets, all writing from one shared buffer. The goal: every request
// of the application answered under the churn, as in the quiet run.

#include "bench_services.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "raw_http.h"
#include "temporary_home.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavrix::platform;

namespace {

using bench::gym;
using bench::rivalGym;

/// How one kind of the application's requests fared.
struct Tally {
    int sent = 0;
    int answered = 0;
    QMap<QString, int> failures; // by the error's message
    std::vector<double> answerMs;
};

/// One request of the application: nothing when it answered, else why not.
using Attempt = std::function<QCoro::Task<std::optional<QString>>()>;

/// One kind of request and its tally.
struct Turn {
    Tally *tally;
    Attempt attempt;
};

/// Runs the turns one after another, one every `interval`, until `end` (the next one starts
/// when the last has ended, when it took longer), counting what answered.
QCoro::Task<> repeat(std::vector<Turn> turns, std::chrono::milliseconds interval,
                     QDeadlineTimer end) {
    for (std::size_t next = 0; !end.hasExpired(); next = (next + 1) % turns.size()) {
        Tally &tally = *turns[next].tally;
        QElapsedTimer timer;
        timer.start();
        ++tally.sent;
        const std::optional<QString> failure = co_await turns[next].attempt();
        if (failure) {
            ++tally.failures[*failure];
        } else {
            ++tally.answered;
            tally.answerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const auto rest = interval - std::chrono::milliseconds(timer.elapsed());
        if (rest > 0ms && !end.hasExpired())
            co_await QCoro::sleepFor(rest);
    }
}

template <typename T>
std::optional<QString> failureOf(const Outcome<T> &outcome) {
    if (outcome.hasValue())
        return std::nullopt;
    return outcome.error().code + u": "_s + outcome.error().message;
}

/// The application's reads, writes, sign-ins and token refreshes for `seconds`.
std::map<std::string, Tally> runApplication(PluginsFixture &client, const QString &email,
                                            const QString &password, int seconds) {
    std::map<std::string, Tally> tallies;
    const QDeadlineTimer end{std::chrono::seconds(seconds)};
    qint64 written = 0;
    const Attempt read = [&client]() -> QCoro::Task<std::optional<QString>> {
        co_return failureOf(co_await client.database().get(u"gyms/"_s + gym));
    };
    const Attempt write = [&client, &written]() -> QCoro::Task<std::optional<QString>> {
        const DocumentData product{{u"name"_s, DocumentValue(u"Water"_s)},
                                   {u"quantity"_s, DocumentValue(++written)}};
        co_return failureOf(
            co_await client.database().set(u"gyms/"_s + gym + u"/inventory/water"_s, product));
    };
    const Attempt signIn = [&client, email, password]() -> QCoro::Task<std::optional<QString>> {
        co_return failureOf(co_await client.auth().signInWithEmailAndPassword(email, password));
    };
    const Attempt refresh = [&client]() -> QCoro::Task<std::optional<QString>> {
        co_return failureOf(co_await client.auth().idToken(true));
    };
    auto reads = repeat({{&tallies["reads"], read}}, 1300ms, end);
    auto writes = repeat({{&tallies["writes"], write}}, 1300ms, end);
    // Sign-ins and refreshes take turns, so that a sign-in never drops a refresh under way.
    auto session = repeat({{&tallies["sign-ins"], signIn}, {&tallies["token refreshes"], refresh}},
                          1350ms, end);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (reads.isReady() && writes.isReady() && session.isReady())
            loop.quit();
    });
    poll.start(20ms);
    loop.exec();
    return tallies;
}

/// Waits for the clients' threads to end, once told to: a client blocked in a send or a receive
/// on its connection in `open` (-1 for none) returns at once.
void endClients(const std::vector<std::atomic<int>> &open, std::vector<std::thread> &threads) {
    for (const auto &connection : open) {
        if (const int fd = connection.load(); fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (auto &thread : threads) {
        if (thread.joinable())
            thread.join();
    }
}

/// Clients that each open a connection, send one request with a large body (or nothing), read
/// the answer (or wait until the services close the connection) and close, over and over until
/// stopped; the answers counted by status (0: the connection failed or was closed before a whole
/// answer). Not `LoopbackClient` nor `BenchFlood`, whose clients keep their connection: a new
/// connection for every request, a refusal read even when it cut the upload short, and
/// connections that `stop` can end while they wait.
class Churn {
public:
    Churn(quint16 port, int clients, const QByteArray &head, const QByteArray &body)
        : m_open(std::size_t(clients)) {
        for (int i = 0; i < clients; ++i) {
            m_threads.emplace_back([this, port, &head, &body, &open = m_open[std::size_t(i)]] {
                std::map<int, int> statuses;
                while (!m_stop)
                    ++statuses[exchange(port, head, body, open)];
                const std::lock_guard lock(m_mutex);
                for (const auto &[status, count] : statuses)
                    m_statuses[status] += count;
            });
        }
    }
    ~Churn() { stop(); }
    Churn(const Churn &) = delete;
    Churn &operator=(const Churn &) = delete;

    std::map<int, int> stop() {
        m_stop = true;
        endClients(m_open, m_threads);
        return m_statuses;
    }

private:
    int exchange(quint16 port, const QByteArray &head, const QByteArray &body,
                 std::atomic<int> &open) {
        const int fd = connectLoopback(port);
        if (fd < 0)
            return 0;
        open = fd;
        int status = 0;
        // Seen after `stop` looked for open connections: this one ends here.
        if (!m_stop) {
            // A refusal may come before the body is all sent: it is still read.
            if (sendAll(fd, head))
                (void)sendAll(fd, body);
            QByteArray answer;
            char chunk[16384];
            while (wholeAnswerLength(answer) == 0) {
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                answer.append(chunk, n);
            }
            if (wholeAnswerLength(answer) > 0)
                status = answerStatus(answer);
        }
        open = -1;
        ::close(fd);
        return status;
    }

    std::atomic<bool> m_stop = false;
    std::vector<std::atomic<int>> m_open; // each client's connection, -1 between them
    std::mutex m_mutex;
    std::map<int, int> m_statuses;
    std::vector<std::thread> m_threads;
};

/// Clients that each keep a connection and send `request` on it once every `pause` (the first at
/// a random point of the first pause, so that they are spread), opening a new one when the
/// services close theirs, until stopped; the answers counted by status as `Churn` counts them.
class KeptAlive {
public:
    KeptAlive(quint16 port, int clients, const QByteArray &request, std::chrono::milliseconds pause)
        : m_open(std::size_t(clients)) {
        for (int i = 0; i < clients; ++i) {
            const auto first = pause * (i % 97) / 97;
            m_threads.emplace_back(
                [this, port, &request, pause, first, &open = m_open[std::size_t(i)]] {
                    std::map<int, int> statuses;
                    auto next = std::chrono::steady_clock::now() + first;
                    int fd = -1;
                    while (wait(next)) {
                        // One every pause, without making up for those a long wait left out.
                        next = std::max(next + pause, std::chrono::steady_clock::now());
                        // Given up after a second, so that stopping never waits long for it.
                        if (fd < 0 && (fd = connectLoopback(port, 0, 1000)) < 0)
                            continue;
                        open = fd;
                        QByteArray answer;
                        char chunk[4096];
                        if (sendAll(fd, request)) {
                            while (wholeAnswerLength(answer) == 0) {
                                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                                if (n <= 0)
                                    break;
                                answer.append(chunk, n);
                            }
                        }
                        const qsizetype length = wholeAnswerLength(answer);
                        ++statuses[length > 0 ? answerStatus(answer) : 0];
                        if (length == 0) {
                            // Closed by the services: a new connection at once.
                            open = -1;
                            ::close(fd);
                            fd = -1;
                            next = std::chrono::steady_clock::now();
                        }
                    }
                    open = -1;
                    if (fd >= 0)
                        ::close(fd);
                    const std::lock_guard lock(m_mutex);
                    for (const auto &[status, count] : statuses)
                        m_statuses[status] += count;
                });
        }
    }
    ~KeptAlive() { stop(); }
    KeptAlive(const KeptAlive &) = delete;
    KeptAlive &operator=(const KeptAlive &) = delete;

    std::map<int, int> stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        endClients(m_open, m_threads);
        return m_statuses;
    }

private:
    /// Waits until `until`; false when stopped first.
    bool wait(std::chrono::steady_clock::time_point until) {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_until(lock, until, [this] { return m_stop; });
    }

    bool m_stop = false; // under m_mutex
    std::vector<std::atomic<int>> m_open;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, int> m_statuses;
    std::vector<std::thread> m_threads;
};

/// The desk's own requests over sockets of its own: a read with its token and a sign-in, each on
/// a new connection, and a read on `kept`, a connection kept alive that rests `rest` between
/// reads; one of each every `rest`, until `end`.
std::map<std::string, Tally> runDesk(quint16 port, LoopbackClient &kept, const QByteArray &read,
                                     const QByteArray &signIn, std::chrono::milliseconds rest,
                                     QDeadlineTimer end) {
    std::map<std::string, Tally> tallies;
    const auto exchange = [](Tally &tally, LoopbackClient &client, const QByteArray &request) {
        QElapsedTimer timer;
        timer.start();
        ++tally.sent;
        const int status = client.exchange(request);
        if (status == 200) {
            ++tally.answered;
            tally.answerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        } else {
            ++tally.failures[status == 0 ? u"none in time, or closed"_s
                                         : u"status "_s + QString::number(status)];
        }
    };
    while (!end.hasExpired()) {
        const auto started = std::chrono::steady_clock::now();
        {
            LoopbackClient fresh(port, 15000);
            exchange(tallies["desk read, new connection"], fresh, read);
        }
        {
            LoopbackClient fresh(port, 20000);
            exchange(tallies["desk sign-in, new connection"], fresh, signIn);
        }
        exchange(tallies["desk read, kept connection"], kept, read);
        std::this_thread::sleep_until(started + rest);
    }
    return tallies;
}

void print(const char *run, const std::map<std::string, Tally> &tallies) {
    std::printf("%s:\n", run);
    for (const auto &[kind, tally] : tallies) {
        std::vector<double> times = tally.answerMs;
        std::sort(times.begin(), times.end());
        std::printf("  %-16s answered %3d of %3d", kind.c_str(), tally.answered, tally.sent);
        if (!times.empty())
            std::printf("   median %7.1f ms, max %7.1f ms", times[times.size() / 2], times.back());
        std::printf("\n");
        for (auto failure = tally.failures.cbegin(); failure != tally.failures.cend(); ++failure)
            std::printf("      %3d x %s\n", failure.value(), qPrintable(failure.key().left(100)));
    }
}

/// The desk beside `clients` keep-alive connections of no account, each refused a read once
/// every `pause`, against the same without them.
int holdKeptAlive(LocalServicesFixture &services, PluginsFixture &client,
                  const LocalServicesFixture::User &admin, int clients, int seconds,
                  std::chrono::milliseconds pause) {
    const quint16 port = quint16(services.baseUrl().port());
    const QUrl gymUrl = services.documentUrl(u"gyms/"_s + gym);
    const QByteArray read = rawRequest("GET", gymUrl, admin.idToken);
    const QByteArray signIn = rawSignIn(services.identityToolkitUrl(u"signInWithPassword"_s),
                                        admin.email, admin.password);
    const QByteArray refused = rawRequest("GET", gymUrl, QString());

    std::printf("%d clients of no account, each a kept-alive connection refused a read every %lld "
                "ms, %d s; connection cap %d\n",
                clients, qint64(pause.count()), seconds,
                services.services().options().maxConnections);
    // Opened in the quiet run and kept alive into the other.
    LoopbackClient kept(port, 15000);
    const auto run = [&] {
        const QDeadlineTimer end{std::chrono::seconds(seconds)};
        std::map<std::string, Tally> desk;
        std::thread deskThread([&] { desk = runDesk(port, kept, read, signIn, 2500ms, end); });
        auto tallies = runApplication(client, admin.email, admin.password, seconds);
        deskThread.join();
        tallies.merge(desk);
        return tallies;
    };
    print("baseline, no other clients", run());
    std::fflush(stdout);

    QElapsedTimer held;
    held.start();
    KeptAlive holders(port, clients, refused, pause);
    // They take the connections first: each has sent once.
    std::this_thread::sleep_for(pause);
    const auto beside = run();
    const std::map<int, int> statuses = holders.stop();
    const double heldSeconds = double(held.elapsed()) / 1000.0;
    print("beside the kept-alive connections", beside);
    std::printf("  their answers:");
    for (const auto &[status, count] : statuses)
        std::printf(" %s x%d", status == 0 ? "none (closed)" : qPrintable(QString::number(status)),
                    count);
    std::printf(" over %.1f s\n", heldSeconds);
    int missed = 0;
    double slowest = 0;
    for (const auto &[kind, tally] : beside) {
        missed += tally.sent - tally.answered;
        for (const double ms : tally.answerMs)
            slowest = std::max(slowest, ms);
    }
    const bool met = missed == 0 && slowest < 1000;
    std::printf("goal: every request of the desk answered within a second: %s (%d not answered, "
                "slowest %.1f ms)\n",
                met ? "met" : "NOT met", missed, slowest);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    const QByteArray mode = argc > 3 ? QByteArray(argv[3]) : "none";
    const bool withToken = mode == "unapproved";
    const bool silent = mode == "silent";
    const bool kept = mode == "kept";
    const qsizetype bodyBytes = qsizetype(argc > 4 ? std::max(1, atoi(argv[4])) : 400) * 1000;
    const std::chrono::milliseconds pause(argc > 4 ? std::max(1, atoi(argv[4])) : 1500);

    TemporaryHome home;
    LocalServicesFixture services(LocalServicesFixture::Options{.useDemoSeed = false});
    if (!services.isValid() || !services.writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}) ||
        !services.writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}}))
        qFatal("the local services did not start: %s", qPrintable(services.errorString()));
    const auto admin = services.createAdmin(u"desk@example.com"_s, {gym});
    const auto unapproved = services.createAdmin(u"pending@example.com"_s, {rivalGym}, false);
    PluginsFixture client(services);
    if (!client.signIn(admin.email, admin.password))
        qFatal("signing in failed");

    const quint16 port = quint16(services.baseUrl().port());
    if (kept)
        return holdKeptAlive(services, client, admin, clients, seconds, pause);
    const QByteArray head = silent ? QByteArray()
                                   : rawHead("POST", services.documentUrl(QString(), u"commit"_s),
                                             withToken ? unapproved.idToken : QString(), bodyBytes);
    const QByteArray body(silent ? 0 : bodyBytes, ' ');

    if (silent)
        std::printf("%d clients, each a new connection that sends nothing whenever its last one "
                    "was closed, %d s; connection cap %d\n",
                    clients, seconds, services.services().options().maxConnections);
    else
        std::printf("%d clients, each a new connection per POST of %.0f KB (%s), %d s; connection "
                    "cap %d\n",
                    clients, double(bodyBytes) / 1000.0,
                    withToken ? "an unapproved administrator's token" : "no token", seconds,
                    services.services().options().maxConnections);
    print("baseline, no churn", runApplication(client, admin.email, admin.password, seconds));
    std::fflush(stdout);

    Churn churn(port, clients, head, body);
    const auto underChurn = runApplication(client, admin.email, admin.password, seconds);
    const std::map<int, int> statuses = churn.stop();
    print("under the churn", underChurn);
    std::printf("  churning clients' answers:");
    for (const auto &[status, count] : statuses)
        std::printf(" %s x%d", status == 0 ? "none (reset)" : qPrintable(QString::number(status)),
                    count);
    std::printf("\n");
    int missed = 0;
    for (const auto &[kind, tally] : underChurn)
        missed += tally.sent - tally.answered;
    std::printf("goal: every request of the application answered under the churn: %s (%d not "
                "answered)\n",
                missed == 0 ? "met" : "NOT met", missed);
    return 0;
}
