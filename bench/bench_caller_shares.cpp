// One account against the others: how long another gym's administrator waits for a read and a
// write while one account floods the services, against the same without the flood.
//
//   - reads: the flooder's connections run a heavy query back to back (each reads and tests
//     1,500 documents of its own gym and answers none); the other administrator reads one
//     document of its gym;
//   - writes: the flooder's connections commit back to back, once the largest commit of
//     500 documents of 500 values (now refused) and once 500 documents of 20 values (taken);
//     the other administrator writes one product of its gym's inventory;
//   - one commit alone: the time to refuse the 500 x 500 one and to take the 500 x 20 one.
//
//     build-release/bench/bench_caller_shares [read flood connections, default 16 and 200]
//
// The services run in this process (as the host starts them); every client is a thread of it
// with its own blocking loopback connection. Figures are medians and maxima in milliseconds.

#include "bench_services.h"
#include "heavy_requests.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

const QString gym = u"Gym A"_s;
const QString rivalGym = u"Gym R"_s;

struct Figures {
    double median = 0;
    double maximum = 0;
    int failed = 0;
};

/// `count` exchanges of `request` one after another, each timed.
Figures timed(quint16 port, const QByteArray &request, int count) {
    LoopbackClient client(port);
    std::vector<double> times;
    Figures figures;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int status = client.exchange(request);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (status != 200)
            ++figures.failed;
    }
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    figures.maximum = times.back();
    return figures;
}

/// `connections` threads sending `request` back to back until `stop`; counts their answers.
class Flood {
public:
    Flood(quint16 port, int connections, const QByteArray &request) {
        for (int i = 0; i < connections; ++i) {
            m_threads.emplace_back([this, port, request] {
                LoopbackClient client(port);
                while (!m_stop) {
                    if (client.exchange(request) == 0 && !m_stop)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    ++m_answered;
                }
            });
        }
    }
    ~Flood() {
        m_stop = true;
        for (auto &thread : m_threads)
            thread.join();
    }
    [[nodiscard]] int answered() const { return m_answered; }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_answered = 0;
    std::vector<std::thread> m_threads;
};

void print(const char *what, const Figures &figures) {
    std::printf("  %-58s median %8.1f  max %8.1f%s\n", what, figures.median, figures.maximum,
                figures.failed ? qPrintable(u"  (%1 not 200)"_s.arg(figures.failed)) : "");
}

QString adminOf(LocalServices &services, const QString &email, const QString &gymName) {
    const QString uid = services.createAccount(email, u"secret-pw"_s);
    const QJsonObject entry{{u"name"_s, gymName}, {u"code"_s, 9000}};
    services.writeDocument(u"admins/"_s + uid, {{u"email"_s, email},
                                                {u"user_ID"_s, uid},
                                                {u"is_admin"_s, true},
                                                {u"is_approved"_s, true},
                                                {u"current_gym"_s, gymName},
                                                {u"gym_subscriptions"_s, QJsonArray{entry}}});
    services.writeDocument(u"gyms/"_s + gymName, {{u"name"_s, gymName}});
    return services.issueIdToken(uid);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> readFloods;
    for (int i = 1; i < argc; ++i)
        readFloods.push_back(std::max(1, atoi(argv[i])));
    if (readFloods.empty())
        readFloods = {16, 200};

    QTemporaryDir dir;
    LocalServicesOptions options;
    options.passwordHashIterations = 1000;
    const auto started = startServices(dir, "{}", options);
    if (!started)
        return 1;
    LocalServices &services = *started;
    const quint16 port = quint16(services.baseUrl().port());
    const QString token = adminOf(services, u"admin@example.com"_s, gym);
    const QString rivalToken = adminOf(services, u"rival@example.com"_s, rivalGym);
    const QByteArray root = "/v1/projects/tavrix-local/databases/(default)/documents";
    services.writeDocument(u"gyms/%1/inventory/water"_s.arg(gym), {{u"name"_s, u"Water"_s}});
    QString error;
    if (!services.applyWrites(numberedProducts(rivalGym, 1500), &error)) {
        std::fprintf(stderr, "the rival's products were not written: %s\n", qPrintable(error));
        return 1;
    }

    const QByteArray read = rawRequest("GET", root + "/gyms/Gym%20A/inventory/water", token);
    const QByteArray write = rawRequest(
        "PATCH", root + "/gyms/Gym%20A/inventory/water", token,
        R"({"fields": {"name": {"stringValue": "Water"}, "quantity": {"integerValue": "7"}}})");
    const QByteArray heavyQuery = rawRequest("POST", root + "/gyms/Gym%20R:runQuery", rivalToken,
                                             everyProductTestedNoneAnswered());
    const auto commitOf = [&](int documents, int fields) {
        return rawRequest("POST", root + ":commit", rivalToken,
                          numberedCommit(u"projects/tavrix-local/databases/(default)/documents/"
                                         "gyms/%1/inventory/c"_s.arg(rivalGym),
                                         documents, fields));
    };
    const QByteArray refusedCommit = commitOf(500, 500);
    const QByteArray takenCommit = commitOf(500, 20);

    std::printf("reads of another gym's document, ms:\n");
    print("alone", timed(port, read, 40));
    for (const int connections : readFloods) {
        Flood flood(port, connections, heavyQuery);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Figures figures = timed(port, read, 40);
        print(qPrintable(u"while %1 connections of one account query"_s.arg(connections)), figures);
        std::printf("  %-58s %d\n", "  the flood's queries answered meanwhile", flood.answered());
    }

    std::printf("writes of another gym's product, ms:\n");
    print("alone", timed(port, write, 10));
    {
        Flood flood(port, 4, refusedCommit);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        print("while 4 connections commit 500 x 500 values (refused)", timed(port, write, 10));
    }
    {
        Flood flood(port, 4, takenCommit);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        print("while 4 connections commit 500 x 20 values (taken)", timed(port, write, 10));
    }

    std::printf("one commit alone, ms:\n");
    print("500 documents x 500 values (refused)", timed(port, refusedCommit, 5));
    print("500 documents x 20 values (taken)", timed(port, takenCommit, 5));
    services.stop();
    return 0;
}
