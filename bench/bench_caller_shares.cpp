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

#include "bench_clients.h"
#include "bench_services.h"
#include "heavy_requests.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

const QString gym = u"Gym A"_s;
const QString rivalGym = u"Gym R"_s;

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
    const QString token = benchAdmin(services, u"admin@example.com"_s, gym).idToken;
    const QString rivalToken = benchAdmin(services, u"rival@example.com"_s, rivalGym).idToken;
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
    printFigures("alone", timedExchanges(port, read, 40));
    for (const int connections : readFloods) {
        BenchFlood flood(port, connections, {heavyQuery});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const BenchFigures figures = timedExchanges(port, read, 40);
        printFigures(qPrintable(u"while %1 connections of one account query"_s.arg(connections)),
                     figures);
        std::printf("  %-58s %d\n", "  the flood's queries answered meanwhile", flood.answered());
    }

    std::printf("writes of another gym's product, ms:\n");
    printFigures("alone", timedExchanges(port, write, 10));
    {
        BenchFlood flood(port, 4, {refusedCommit});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        printFigures("while 4 connections commit 500 x 500 values (refused)",
                     timedExchanges(port, write, 10));
    }
    {
        BenchFlood flood(port, 4, {takenCommit});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        printFigures("while 4 connections commit 500 x 20 values (taken)",
                     timedExchanges(port, write, 10));
    }

    std::printf("one commit alone, ms:\n");
    printFigures("500 documents x 500 values (refused)",
                 timedExchanges(port, refusedCommit, 5, {}, 400));
    printFigures("500 documents x 20 values (taken)", timedExchanges(port, takenCommit, 5));
    services.stop();
    return 0;
}
