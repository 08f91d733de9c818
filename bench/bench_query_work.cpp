// The work of one query against what it compares and what it answers, and another gym's reads
// beside it:
//
//   - array tests: an account's five products hold arrays of 20,000 numbers; its query makes
//     1,000 ARRAY_CONTAINS tests of elements near the arrays' end (each compares about 20,000
//     values on a product), or one ARRAY_CONTAINS_ANY of 30 values found nowhere. The time and
//     status of each query alone; then another gym's administrator reads one of its products,
//     alone and while 4 connections of the account run the 1,000 tests back to back (each read
//     waits 15 s at most, as the application does);
//   - a month of invoices: the invoices page's read of a whole month (no filter, no limit) of
//     19,990 and of 20,010 invoices: status, time and reply size;
//   - a projection of large documents: a select of one field over 71 products of 0.95 MiB
//     (67 MiB stored, more than the 64 MiB a reply may hold; the answer is about 15 KB).
//
//     build-release/bench/bench_query_work
//
// The services run in this process (as the host starts them); every client is a thread of it
// with its own blocking loopback connection. Times in milliseconds.

#include "bench_clients.h"
#include "bench_services.h"
#include "invoice_month.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;
using tavrix::local_services::DocumentWrite;
using tavrix::local_services::LocalServices;

namespace {

using bench::gym;
using bench::rivalGym;
using bench::root;

/// How much slower than alone another gym's read may be beside the flood (its maxima): a query
/// holds no thread for long, so a read waits for a short one at most.
constexpr double goalRatio = 5;

QJsonObject integer(qint64 value) {
    return {{u"integerValue"_s, QString::number(value)}};
}

QJsonObject fieldFilter(const QString &field, const QString &op, const QJsonObject &value) {
    return {{u"fieldFilter"_s, QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, field}}},
                                           {u"op"_s, op},
                                           {u"value"_s, value}}}};
}

/// A runQuery body over the inventory with `where`.
QByteArray inventoryQuery(const QJsonObject &where) {
    return QJsonDocument(
               QJsonObject{{u"structuredQuery"_s,
                            QJsonObject{{u"from"_s, QJsonArray{QJsonObject{
                                                        {u"collectionId"_s, u"inventory"_s}}}},
                                        {u"where"_s, where}}}})
        .toJson(QJsonDocument::Compact);
}

/// One exchange of `request`, timed: status, milliseconds and the answer's bytes.
void once(quint16 port, const char *what, const QByteArray &request) {
    LoopbackClient client(port);
    QElapsedTimer timer;
    timer.start();
    const int status = client.exchange(request);
    std::printf("  %-58s status %d  %9.1f ms  %9lld bytes\n", what, status,
                double(timer.nsecsElapsed()) / 1e6, qlonglong(client.answerBytes()));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const auto started = startDeskAndRival();
    if (!started)
        return 1;
    LocalServices &services = *started->services;
    const quint16 port = started->port;
    const QString token = started->desk.idToken;
    const QString rivalToken = started->rival.idToken;
    services.writeDocument(u"gyms/%1/inventory/water"_s.arg(gym), {{u"name"_s, u"Water"_s}});

    QJsonArray tags;
    for (int i = 0; i < 20000; ++i)
        tags.append(integer(i));
    QString error;
    for (int i = 0; i < 5; ++i) {
        DocumentWrite product;
        product.path = u"gyms/%1/inventory/tagged%2"_s.arg(rivalGym).arg(i);
        product.fields = {
            {u"tags"_s, QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, tags}}}}}};
        if (!services.applyWrites({product}, &error)) {
            std::fprintf(stderr, "the rival's products were not written: %s\n", qPrintable(error));
            return 1;
        }
    }
    for (const auto &month : {u"1_2025"_s, u"2_2025"_s}) {
        const int count = month == "1_2025"_L1 ? 19990 : 20010;
        for (const auto &commit : invoicesOfAMonth(gym, month, count)) {
            if (!services.applyWrites(commit, &error)) {
                std::fprintf(stderr, "the invoices were not written: %s\n", qPrintable(error));
                return 1;
            }
        }
    }

    QJsonArray thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append(fieldFilter(u"tags"_s, u"ARRAY_CONTAINS"_s, integer(19999 - i)));
    QJsonArray absent;
    for (int i = 0; i < 30; ++i)
        absent.append(integer(20000 + i));
    const QByteArray rivalQuery = root + "/gyms/Gym%20R:runQuery";
    const QByteArray thousandTests =
        rawRequest("POST", rivalQuery, rivalToken,
                   inventoryQuery({{u"compositeFilter"_s,
                                    QJsonObject{{u"op"_s, u"AND"_s}, {u"filters"_s, thousand}}}}));
    const QByteArray anyOfThirty = rawRequest(
        "POST", rivalQuery, rivalToken,
        inventoryQuery(fieldFilter(u"tags"_s, u"ARRAY_CONTAINS_ANY"_s,
                                   {{u"arrayValue"_s, QJsonObject{{u"values"_s, absent}}}})));
    const QByteArray read = rawRequest("GET", root + "/gyms/Gym%20A/inventory/water", token);

    std::printf("one query of five products of 20,000-element arrays, alone:\n");
    once(port, "1,000 ARRAY_CONTAINS tests", thousandTests);
    once(port, "ARRAY_CONTAINS_ANY of 30 values found nowhere", anyOfThirty);

    std::printf("another gym's read of a product, ms (15 s at most each):\n");
    const BenchFigures alone = timedExchanges(port, read, 20, {}, 200, 15000);
    printFigures("alone", alone);
    {
        BenchFlood flood(port, 4, {thousandTests});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const BenchFigures beside = timedExchanges(port, read, 4, {}, 200, 15000);
        printFigures("while 4 connections run the 1,000 tests", beside);
        std::printf("  %-58s %d\n", "  the flood's queries answered meanwhile", flood.answered());
        // The goal: the read beside the flood answers every time, about as fast as alone.
        std::printf("  beside the flood against alone, maxima: ratio %.2f  goal <= %.1f, "
                    "%d of 4 unanswered (goal 0)\n",
                    beside.maximum / std::max(alone.maximum, 0.001), goalRatio, beside.failed);
    }

    std::printf("a month of invoices read whole (the invoices page's query):\n");
    const QByteArray monthQuery =
        QJsonDocument(
            QJsonObject{{u"structuredQuery"_s,
                         QJsonObject{{u"from"_s, QJsonArray{QJsonObject{
                                                     {u"collectionId"_s, u"invoices"_s}}}}}}})
            .toJson(QJsonDocument::Compact);
    once(port, "19,990 invoices",
         rawRequest("POST", root + "/gyms/Gym%20A/invoices/1_2025:runQuery", token, monthQuery));
    once(port, "20,010 invoices",
         rawRequest("POST", root + "/gyms/Gym%20A/invoices/2_2025:runQuery", token, monthQuery));

    // 71 products of 996,000 characters and a name, in a gym of their own.
    const QString largeGym = u"Gym L"_s;
    const QString largeToken = benchAdmin(services, u"large@example.com"_s, largeGym).idToken;
    for (int i = 0; i < 71; ++i) {
        DocumentWrite product;
        product.path = u"gyms/%1/inventory/large%2"_s.arg(largeGym).arg(i);
        product.fields = {
            {u"name"_s, QJsonObject{{u"stringValue"_s, u"Product %1"_s.arg(i)}}},
            {u"text"_s, QJsonObject{{u"stringValue"_s, QString(996000, QChar(u'a' + i % 26))}}}};
        if (!services.applyWrites({product}, &error)) {
            std::fprintf(stderr, "the large products were not written: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::printf("a select of one field over 71 products of 0.95 MiB (goal: status 200, an "
                "answer of about 15 KB):\n");
    const QByteArray namesOnly =
        QJsonDocument(
            QJsonObject{
                {u"structuredQuery"_s,
                 QJsonObject{
                     {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}},
                     {u"select"_s,
                      QJsonObject{
                          {u"fields"_s, QJsonArray{QJsonObject{{u"fieldPath"_s, u"name"_s}}}}}}}}})
            .toJson(QJsonDocument::Compact);
    const QByteArray largeQuery =
        rawRequest("POST", root + "/gyms/Gym%20L:runQuery", largeToken, namesOnly);
    for (int i = 0; i < 3; ++i)
        once(port, "the names of the 71 products", largeQuery);
    services.stop();
    return 0;
}
