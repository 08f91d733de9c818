// One account against the others: how long another gym's administrator waits for a read and a
// write while one account floods the services, against the same without the flood.
//
//   - reads: the flooder's connections run a heavy query back to back (each reads and tests
//     1,500 documents of its own gym and answers none); the other administrator reads one
//     document of its gym;
//   - writes: the flooder's connections commit back to back, once the largest commit of
//     500 documents of 500 values (now refused) and once 500 documents of 20 values (taken);
//     the other administrator writes one product of its gym's inventory;
//   - one commit alone: the time to refuse the 500 x 500 one and to take the 500 x 20 one;
//   - reads beside a flood that started alone: the flooder's connections run a heavier query
//     (15,000 documents each) and had the services to themselves before the other administrator
//     reads;
//   - the desk beside greedy accounts: two, then four accounts each read their gym's whole
//     inventory (66 products of 0.95 MiB: a reply of 62.7 MiB) from 8 connections back to
//     back, while the desk reads one document of its gym and refreshes its ID token;
//   - sign-ins: 200 connections sign in to one account with its right password back to back,
//     while a desk signs in to another account (passwords hashed as the host hashes them); how
//     many of the desk's sign-ins are answered within 20 s and in what time, and how the flood's
//     sign-ins were answered.
//
//     build-release/bench/bench_caller_shares [read flood connections, default 16 and 200]
//     build-release/bench/bench_caller_shares greedy     (the desk beside greedy accounts alone)
//
// The services run in this process (as the host starts them); every client is a thread of it
// with its own blocking loopback connection. Figures are medians and maxima in milliseconds.

#include "bench_clients.h"
#include "bench_services.h"
#include "heavy_requests.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

using bench::gym;
using bench::rivalGym;
using bench::root;

/// The goal for the desk's reads and token refreshes beside greedy accounts: their median.
constexpr double greedyGoalMs = 500;

/// Two, then four accounts each read a whole inventory of 62.7 MiB from 8 connections back to
/// back; the desk reads a document of its gym and refreshes its token, alone and beside them.
/// False when something could not be set up.
bool deskBesideGreedyAccounts(LocalServices &services) {
    const quint16 port = quint16(services.baseUrl().port());
    const QString greedyGym = u"Gym G"_s;
    QString error;
    // 66 products of 996,000 characters: 62.7 MiB, under the 64 MiB a reply may hold.
    for (int i = 0; i < 66; ++i) {
        tavrix::local_services::DocumentWrite product;
        product.path = u"gyms/%1/inventory/large%2"_s.arg(greedyGym).arg(i);
        product.fields = {
            {u"text"_s, QJsonObject{{u"stringValue"_s, QString(996000, QChar(u'a' + i % 26))}}}};
        if (!services.applyWrites({product}, &error)) {
            std::fprintf(stderr, "the greedy gym's products were not written: %s\n",
                         qPrintable(error));
            return false;
        }
    }
    const QByteArray wholeInventory =
        R"({"structuredQuery": {"from": [{"collectionId": "inventory"}]}})";
    QList<QByteArray> greedyQueries;
    for (int i = 0; i < 4; ++i) {
        const QString greedyToken =
            benchAdmin(services, u"greedy%1@example.com"_s.arg(i), greedyGym).idToken;
        greedyQueries.append(
            rawRequest("POST", root + "/gyms/Gym%20G:runQuery", greedyToken, wholeInventory));
    }

    // The desk signs in over HTTP, as the application does, for a refresh token.
    const QString deskEmail = u"desk@example.com"_s;
    const QString deskToken = benchAdmin(services, deskEmail, gym).idToken;
    services.writeDocument(u"gyms/%1/inventory/water"_s.arg(gym), {{u"name"_s, u"Water"_s}});
    LoopbackClient signIn(port);
    const int signedIn = signIn.exchange(rawRequest(
        "POST", "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=k", {},
        QJsonDocument(QJsonObject{{u"email"_s, deskEmail},
                                  {u"password"_s, u"secret-pw"_s},
                                  {u"returnSecureToken"_s, true}})
            .toJson(QJsonDocument::Compact)));
    const QString refreshToken =
        QJsonDocument::fromJson(signIn.answerBody()).object().value("refreshToken"_L1).toString();
    if (signedIn != 200 || refreshToken.isEmpty()) {
        std::fprintf(stderr, "the desk could not sign in (%d)\n", signedIn);
        return false;
    }
    const QByteArray read = rawRequest("GET", root + "/gyms/Gym%20A/inventory/water", deskToken);
    const QByteArray refresh =
        rawRequest("POST", "/securetoken.googleapis.com/v1/token?key=k", {},
                   QJsonDocument(QJsonObject{{u"grant_type"_s, u"refresh_token"_s},
                                             {u"refresh_token"_s, refreshToken}})
                       .toJson(QJsonDocument::Compact));

    std::printf("the desk beside greedy accounts (8 connections each reading 62.7 MiB), ms, goal "
                "median < %.0f:\n",
                greedyGoalMs);
    printFigures("one greedy query alone", timedExchanges(port, greedyQueries.first(), 3));
    printFigures("the desk's reads alone", timedExchanges(port, read, 20));
    printFigures("the desk's token refreshes alone", timedExchanges(port, refresh, 20));
    for (const int accounts : {2, 4}) {
        std::vector<std::unique_ptr<BenchFlood>> floods;
        for (int i = 0; i < accounts; ++i)
            floods.push_back(std::make_unique<BenchFlood>(port, 8, QList{greedyQueries.at(i)}));
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        const BenchFigures reads = timedExchanges(port, read, 20, {}, 200, 30000);
        const BenchFigures refreshes = timedExchanges(port, refresh, 20, {}, 200, 30000);
        int answered = 0;
        int answeredOk = 0;
        for (const auto &flood : floods) {
            answered += flood->answered();
            answeredOk += flood->answeredOk();
        }
        floods.clear();
        const QString beside = u"beside %1 greedy accounts"_s.arg(accounts);
        printFigures(qPrintable(u"the desk's reads "_s + beside), reads);
        printFigures(qPrintable(u"the desk's token refreshes "_s + beside), refreshes);
        std::printf("  %-58s %d (%d whole)\n", "  the greedy queries answered meanwhile", answered,
                    answeredOk);
        std::printf("  medians against the goal: reads %s, refreshes %s\n",
                    reads.median < greedyGoalMs && reads.failed == 0 ? "met" : "missed",
                    refreshes.median < greedyGoalMs && refreshes.failed == 0 ? "met" : "missed");
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const bool greedyOnly = argc > 1 && qstrcmp(argv[1], "greedy") == 0;
    std::vector<int> readFloods;
    for (int i = 1; i < argc && !greedyOnly; ++i)
        readFloods.push_back(std::max(1, atoi(argv[i])));
    if (readFloods.empty())
        readFloods = {16, 200};
    if (greedyOnly) {
        QTemporaryDir greedyDir;
        const auto greedyServices = startEmptyServices(greedyDir);
        if (!greedyServices || !deskBesideGreedyAccounts(*greedyServices))
            return 1;
        greedyServices->stop();
        return 0;
    }

    const auto started = startDeskAndRival();
    if (!started)
        return 1;
    LocalServices &services = *started->services;
    const quint16 port = started->port;
    const QString token = started->desk.idToken;
    const QString rivalToken = started->rival.idToken;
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

    // Queries of 15,000 documents each: every thread the flood holds stays held for a while.
    const QString heavyGym = u"Gym H"_s;
    const QString heavyToken = benchAdmin(services, u"heavy@example.com"_s, heavyGym).idToken;
    // In commits of 1,500: one of all would be more than a commit may hold.
    const auto heavyProducts = numberedProducts(heavyGym, 15000);
    for (qsizetype i = 0; i < heavyProducts.size(); i += 1500) {
        if (!services.applyWrites(heavyProducts.mid(i, 1500), &error)) {
            std::fprintf(stderr, "the heavy gym's products were not written: %s\n",
                         qPrintable(error));
            return 1;
        }
    }
    const QByteArray heavierQuery = rawRequest("POST", root + "/gyms/Gym%20H:runQuery", heavyToken,
                                               everyProductTestedNoneAnswered());
    std::printf("reads of another gym's document beside a flood that started alone, ms:\n");
    printFigures("one query of 15,000 documents alone", timedExchanges(port, heavierQuery, 5));
    for (const int connections : {4, 16}) {
        BenchFlood flood(port, connections, {heavierQuery});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const BenchFigures figures = timedExchanges(port, read, 20);
        printFigures(qPrintable(u"while %1 connections query 15,000 documents"_s.arg(connections)),
                     figures);
        std::printf("  %-58s %d\n", "  the flood's queries answered meanwhile", flood.answered());
    }
    services.stop();

    {
        QTemporaryDir greedyDir;
        const auto greedyServices = startEmptyServices(greedyDir);
        if (!greedyServices || !deskBesideGreedyAccounts(*greedyServices))
            return 1;
        greedyServices->stop();
    }

    // Sign-ins hash passwords as the host does.
    QTemporaryDir signInDir;
    LocalServicesOptions signInOptions;
    const auto signInStarted = startServices(signInDir, "{}", signInOptions);
    if (!signInStarted)
        return 1;
    LocalServices &signInServices = *signInStarted;
    const quint16 signInPort = quint16(signInServices.baseUrl().port());
    signInServices.createAccount(u"flood@example.com"_s, u"flood-password"_s);
    signInServices.createAccount(u"desk@example.com"_s, u"desk-password"_s);
    const auto signIn = [](const QString &email, const QString &password) {
        return rawRequest(
            "POST", "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=k", {},
            QJsonDocument(QJsonObject{{u"email"_s, email},
                                      {u"password"_s, password},
                                      {u"returnSecureToken"_s, true}})
                .toJson(QJsonDocument::Compact));
    };
    const QByteArray deskSignIn = signIn(u"desk@example.com"_s, u"desk-password"_s);
    constexpr int signInTimeoutMs = 20000;
    std::printf("the desk's sign-ins (600,000 hashing rounds), ms, each given up after %d s:\n",
                signInTimeoutMs / 1000);
    printFigures("alone", timedExchanges(signInPort, deskSignIn, 4, {}, 200, signInTimeoutMs));
    {
        BenchFlood flood(signInPort, 200, {signIn(u"flood@example.com"_s, u"flood-password"_s)});
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        QElapsedTimer during;
        during.start();
        const BenchFigures figures =
            timedExchanges(signInPort, deskSignIn, 2, {}, 200, signInTimeoutMs);
        const int answered = flood.answered();
        const int answeredOk = flood.answeredOk();
        printFigures("while 200 connections sign in to one other account", figures);
        std::printf("  %-58s %d of 2\n", "  the desk's sign-ins answered", 2 - figures.failed);
        std::printf("  %-58s %d (%d signed in, %d not) in %.1f s\n",
                    "  the flood's sign-ins answered meanwhile and before", answered, answeredOk,
                    answered - answeredOk, double(during.elapsed() + 2000) / 1000);
    }
    signInServices.stop();
    return 0;
}
