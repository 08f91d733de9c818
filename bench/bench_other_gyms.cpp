// What another gym's size costs a gym's administrator: the members list of a gym of two members
// while the other gym has many, against the same list while the other gym has none; and a refused
// read of another gym's document that exists, against one of a document that does not.
//
//     build-release/bench/bench_other_gyms [members of the other gym, default 30000]
//
// The services run in this process (as the host starts them); the client is a blocking loopback
// connection. Figures are medians and maxima in milliseconds; the goal of each ratio is 1: the
// work and the time of one gym's requests do not depend on the others' documents.

#include "bench_clients.h"
#include "bench_services.h"
#include "firestore/firestore_write.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::DocumentWrite;
using tavrix::local_services::LocalServices;

namespace {

constexpr int defaultOthers = 30000;
constexpr int listRuns = 40;
constexpr int readRuns = 2000;
constexpr double goalRatio = 1.1;

struct Gym {
    QString name;
    int code = 0;
};
const Gym small{u"Gym S"_s, 2001};
const Gym crowded{u"Gym C"_s, 1001};

QJsonObject text(const QString &value) {
    return {{u"stringValue"_s, value}};
}

QJsonObject entryOf(const Gym &gym) {
    return {{u"mapValue"_s,
             QJsonObject{{u"fields"_s,
                          QJsonObject{{u"name"_s, text(gym.name)},
                                      {u"code"_s, QJsonObject{{u"integerValue"_s,
                                                               QString::number(gym.code)}}}}}}}};
}

/// Members `first` to `first + count - 1` of `gym`, in commits of 500.
bool addMembers(LocalServices &services, const Gym &gym, int first, int count) {
    for (int start = first; start < first + count; start += 500) {
        QList<DocumentWrite> writes;
        for (int i = start; i < std::min(first + count, start + 500); ++i) {
            DocumentWrite write;
            write.path = u"users/%1-%2"_s.arg(gym.name.right(1)).arg(i);
            write.fields = {{u"name"_s, text(u"Member %1"_s.arg(i))},
                            {u"email"_s, text(u"m%1@example.com"_s.arg(i))},
                            {u"gym_subscriptions"_s,
                             QJsonObject{{u"arrayValue"_s,
                                          QJsonObject{{u"values"_s, QJsonArray{entryOf(gym)}}}}}}};
            writes.append(write);
        }
        QString error;
        if (!services.applyWrites(writes, &error)) {
            std::fprintf(stderr, "members not written: %s\n", qPrintable(error));
            return false;
        }
    }
    return true;
}

/// `runs` exchanges of `request` after one untimed (the connection and the caller's facts).
BenchFigures timed(quint16 port, const QByteArray &request, int runs, int expected) {
    timedExchanges(port, request, 1, {}, expected);
    return timedExchanges(port, request, runs, {}, expected);
}

void printRatio(const char *what, const BenchFigures &figures, const BenchFigures &baseline) {
    std::printf("%-58s %9.3f ms (max %8.3f)  baseline %9.3f ms (max %8.3f)  ratio %6.2f  "
                "goal <= %.1f%s\n",
                what, figures.median, figures.maximum, baseline.median, baseline.maximum,
                figures.median / baseline.median, goalRatio,
                figures.failed + baseline.failed > 0 ? "  (unexpected statuses)" : "");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int others = argc > 1 ? std::max(1, atoi(argv[1])) : defaultOthers;

    QTemporaryDir dir;
    const auto started = startEmptyServices(dir);
    if (!started)
        return 1;
    LocalServices &services = *started;
    const quint16 port = quint16(services.baseUrl().port());
    const QString token =
        benchAdmin(services, u"small@example.com"_s, small.name, true, small.code).idToken;
    benchAdmin(services, u"crowded@example.com"_s, crowded.name, true, crowded.code);
    if (!addMembers(services, small, 0, 2) || !addMembers(services, crowded, 0, 1))
        return 1;
    services.writeDocument(u"gyms/%1/inventory/water"_s.arg(crowded.name),
                           {{u"name"_s, u"Water"_s}});

    using bench::root;
    const QByteArray list = rawRequest("GET", "/backend/gym/v1/tavrix/members?gymCode=2001", token);
    const QByteArray memberRead = rawRequest("GET", root + "/users/C-0", token);
    const QByteArray missingMemberRead = rawRequest("GET", root + "/users/C-nobody", token);
    const QByteArray productRead = rawRequest("GET", root + "/gyms/Gym%20C/inventory/water", token);
    const QByteArray missingProductRead =
        rawRequest("GET", root + "/gyms/Gym%20C/inventory/nothing", token);

    const BenchFigures listAlone = timed(port, list, listRuns, 200);
    std::printf("the other gym has 1 member\n");
    if (!addMembers(services, crowded, 1, others - 1))
        return 1;
    std::printf("the other gym has %d members\n", others);
    printRatio("members list of a gym of 2, against the other gym of 1",
               timed(port, list, listRuns, 200), listAlone);
    printRatio("refused read of another gym's member, against a missing one",
               timed(port, memberRead, readRuns, 403),
               timed(port, missingMemberRead, readRuns, 403));
    printRatio("refused read of another gym's product, against a missing one",
               timed(port, productRead, readRuns, 403),
               timed(port, missingProductRead, readRuns, 403));
    return 0;
}
