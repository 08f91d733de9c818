// Another gym's administrator's writes while other accounts send commits that weigh too much, or
// just what one commit may:
//
//   - alone;
//   - two unapproved administrators of the rival gym back to back, each over its own connection:
//     500 appendMissingElements of 80 integers each, then 500 removeAllFromArray of 80 integers
//     each, against the 39,000 integers stored in its own document (both refused as too big);
//   - the rival gym's administrator over four connections: a commit of 500 documents of 500
//     fields each, 8.2 MB (refused as too big);
//   - the same administrator over one connection: a commit of two updates of 19,000 fields of a
//     map of 20,000 by update masks (taken).
//
// The goal: the other gym's writes keep a median under 300 ms and a maximum under 1,500 ms beside
// each of them (alone, a write takes about 1 ms).
//
//     build-release/bench/bench_commit_weight [writes timed per case, default 40]
//                                             [the flood's answers per case, default 8]
//
// The services run in this process (as the host starts them); every client is a thread of it
// with its own blocking loopback connection. Figures are in milliseconds.

#include "bench_clients.h"
#include "bench_services.h"
#include "heavy_requests.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;

namespace {

using bench::gym;
using bench::names;
using bench::rivalGym;
using bench::root;

/// A commit of 500 transforms `op` of the array "tags" of the document at `path`, each of 80
/// integers not stored.
QByteArray fiveHundredTransforms(const QString &token, const QString &path, const char *op) {
    QJsonArray transforms;
    for (int i = 0; i < 500; ++i)
        transforms.append(arrayTransform(u"tags"_s, op, integerValues(100000 + 80 * i, 80)));
    return rawRequest("POST", root + ":commit", token, transformCommit(names + path, transforms));
}

/// The other gym's writes one after another, each timed, at least `count` of them and until the
/// floods have answered `answers` more than when they began (ten minutes at most).
BenchFigures timedBeside(quint16 port, const QByteArray &request, int count,
                         const std::function<int()> &answered, int answers) {
    LoopbackClient client(port);
    const int before = answered();
    std::vector<double> times;
    BenchFigures figures;
    QElapsedTimer total;
    total.start();
    while ((int(times.size()) < count || answered() - before < answers) &&
           total.elapsed() < 600000) {
        QElapsedTimer timer;
        timer.start();
        if (client.exchange(request) != 200)
            ++figures.failed;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    figures.maximum = times.back();
    return figures;
}

/// One line of the other gym's write figures beside a flood, with the goal's verdict.
void printAgainstGoal(const char *what, const BenchFigures &figures) {
    printFigures(what, figures);
    const bool met = figures.median < 300 && figures.maximum < 1500 && figures.failed == 0;
    std::printf("  %-58s %s\n", "  goal: median < 300, max < 1,500", met ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int writes = argc > 1 ? std::max(5, atoi(argv[1])) : 40;
    // Each case lasts at least this many of the flood's answers, so that the writes meet every
    // part of the flood's work.
    const int floodAnswers = argc > 2 ? std::max(1, atoi(argv[2])) : 8;

    const auto started = startDeskAndRival();
    if (!started)
        return 1;
    LocalServices &services = *started->services;
    const quint16 port = started->port;
    const BenchAdmin &desk = started->desk;
    const BenchAdmin &rival = started->rival;
    QList<BenchAdmin> pending;
    for (const auto &email : {u"pending1@example.com"_s, u"pending2@example.com"_s}) {
        pending.append(benchAdmin(services, email, rivalGym, false));
        const QString path = u"admins/"_s + pending.last().uid;
        auto fields = services.plainDocument(path).value_or(QJsonObject());
        QJsonArray tags;
        for (int i = 0; i < 39000; ++i)
            tags.append(i);
        fields.insert(u"tags"_s, tags);
        services.writeDocument(path, fields);
    }
    QJsonObject counts;
    for (int i = 0; i < 20000; ++i)
        counts.insert(u"n%1"_s.arg(i), i);
    QJsonArray masked;
    for (int i = 0; i < 2; ++i) {
        const QString path = u"gyms/%1/inventory/counts%2"_s.arg(rivalGym).arg(i);
        services.writeDocument(path, {{u"counts"_s, counts}});
        masked.append(maskedMapUpdate(names + path, u"counts"_s, 19000));
    }
    const QByteArray write = rawRequest(
        "PATCH", root + "/gyms/Gym%20A/inventory/water", desk.idToken,
        R"({"fields": {"name": {"stringValue": "Water"}, "quantity": {"integerValue": "7"}}})");
    timedExchanges(port, write, 3); // the file's first pages

    std::printf("the other gym's write of its product, ms (%d writes each):\n", writes);
    printFigures("alone", timedExchanges(port, write, writes));

    const auto beside = [&](const char *what, int connections, const QList<QByteArray> &flood,
                            int expected) {
        QElapsedTimer timer;
        timer.start();
        // Each flooding account on connections of its own.
        std::vector<std::unique_ptr<BenchFlood>> floods;
        for (const auto &request : flood)
            floods.push_back(std::make_unique<BenchFlood>(port, connections, QList{request}));
        // The floods under way before the first write.
        while (std::any_of(floods.begin(), floods.end(),
                           [](const auto &f) { return f->answered() == 0; }) &&
               timer.elapsed() < 60000)
            timedExchanges(port, write, 1);
        const auto answered = [&] {
            int all = 0;
            for (const auto &f : floods)
                all += f->answered();
            return all;
        };
        const int before = answered();
        printAgainstGoal(what, timedBeside(port, write, writes, answered, floodAnswers));
        int answeredOk = 0;
        for (const auto &f : floods)
            answeredOk += f->answeredOk();
        std::printf("  %-58s %d (%d of all %d 200; expected %s)\n",
                    "  the flood's answers meanwhile", answered() - before, answeredOk, answered(),
                    expected == 200 ? "200" : "refusals");
    };
    QList<QByteArray> transformFloods;
    for (const auto &admin : std::as_const(pending)) {
        transformFloods.append(fiveHundredTransforms(admin.idToken, u"admins/"_s + admin.uid,
                                                     "appendMissingElements"));
        transformFloods.append(
            fiveHundredTransforms(admin.idToken, u"admins/"_s + admin.uid, "removeAllFromArray"));
    }
    // Each unapproved administrator sends its two commits in turn on one connection.
    {
        QElapsedTimer timer;
        timer.start();
        BenchFlood first(port, 1, transformFloods.mid(0, 2));
        BenchFlood second(port, 1, transformFloods.mid(2, 2));
        while ((first.answered() == 0 || second.answered() == 0) && timer.elapsed() < 60000)
            timedExchanges(port, write, 1);
        const auto answered = [&] { return first.answered() + second.answered(); };
        const int before = answered();
        printAgainstGoal("two unapproved accounts, 500 array transforms back to back",
                         timedBeside(port, write, writes, answered, floodAnswers));
        std::printf("  %-58s %d (%d of all %d 200; expected refusals)\n",
                    "  the flood's answers meanwhile", answered() - before,
                    first.answeredOk() + second.answeredOk(), answered());
    }
    beside("the rival's 500 x 500-field commit (8.2 MB), 4 connections", 4,
           {rawRequest("POST", root + ":commit", rival.idToken,
                       numberedCommit(names + u"gyms/%1/inventory/p"_s.arg(rivalGym), 500, 500))},
           400);
    beside("the rival's 2 x 19,000-field mask commit, 1 connection", 1,
           {rawRequest(
               "POST", root + ":commit", rival.idToken,
               QJsonDocument(QJsonObject{{u"writes"_s, masked}}).toJson(QJsonDocument::Compact))},
           200);
    services.stop();
    return 0;
}
