// Array transforms as one account may send them, and another gym's write beside them:
//
//   - one commit alone: appendMissingElements of 2,000, 4,000 and 6,000 integers onto the rival
//     gym's unapproved administrator's own document (each onto the document as it was before),
//     of 4,500 texts of 256 bytes (a result over 1 MiB, refused), and removeAllFromArray of
//     3,000 integers from the 3,000 stored in a product of the rival's approved administrator;
//     the baseline is a commit that writes the same 6,000 integers as a plain field;
//   - one commit alone: 500 increments of the fields of a product's map of 20,000, and 20,000
//     (past the 500 transforms one document takes, refused); an update of 19,000 of those fields
//     by an update mask, and a read of them by a read mask;
//   - another gym's write of its product alone, and while the unapproved administrator appends
//     6,000 integers to its document and removes them again, back to back.
//
// The goal: a transform costs about what writing its result costs, and the other gym's write
// waits for one such commit at most.
//
//     build-release/bench/bench_array_transforms [rounds, default 3]
//
// The services run in this process (as the host starts them); every client is a thread of it
// with its own blocking loopback connection. Figures are medians and maxima in milliseconds.

#include "bench_clients.h"
#include "bench_services.h"
#include "heavy_requests.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;

namespace {

using bench::gym;
using bench::names;
using bench::rivalGym;
using bench::root;

QJsonArray texts(int count, int bytes) {
    QJsonArray values;
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i);
        values.append(QJsonObject{
            {u"stringValue"_s, QString(number + QString(bytes - number.size(), u'x'))}});
    }
    return values;
}

QByteArray commitOf(const QString &token, const QJsonObject &write) {
    return rawRequest("POST", root + ":commit", token,
                      QJsonDocument(QJsonObject{{u"writes"_s, QJsonArray{write}}})
                          .toJson(QJsonDocument::Compact));
}

/// A commit of one array transform (`appendMissingElements`, `removeAllFromArray`) of `field`.
QByteArray arrayCommit(const QString &token, const QString &path, const QString &field,
                       const char *op, const QJsonArray &values) {
    return rawRequest("POST", root + ":commit", token,
                      transformCommit(names + path, {arrayTransform(field, op, values)}));
}

/// A commit that writes `values` as the array `field`, the document's other fields kept.
QByteArray updateCommit(const QString &token, const QString &path, const QString &field,
                        const QJsonArray &values) {
    const QJsonObject fields{
        {field, QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}}}};
    return commitOf(
        token,
        {{u"update"_s, QJsonObject{{u"name"_s, QString(names + path)}, {u"fields"_s, fields}}},
         {u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray{QJsonValue(field)}}}}});
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    const auto started = startDeskAndRival();
    if (!started)
        return 1;
    LocalServices &services = *started->services;
    const quint16 port = started->port;
    const BenchAdmin &desk = started->desk;
    const BenchAdmin &rival = started->rival;
    const BenchAdmin pending = benchAdmin(services, u"pending@example.com"_s, rivalGym, false);
    const QString ownDocument = u"admins/"_s + pending.uid;
    const QString product = u"gyms/%1/inventory/p"_s.arg(rivalGym);
    const auto storedDocument = services.plainDocument(ownDocument);
    if (!storedDocument) {
        std::fprintf(stderr, "the unapproved administrator's document was not written\n");
        return 1;
    }
    // Each round starts from the documents as they were.
    const auto resetOwnDocument = [&] { services.writeDocument(ownDocument, *storedDocument); };
    QJsonArray storedTags;
    for (int i = 0; i < 3000; ++i)
        storedTags.append(i);
    const auto resetProduct = [&] {
        services.writeDocument(product, {{u"name"_s, u"Tags"_s}, {u"tags"_s, storedTags}});
    };

    const QByteArray baseline =
        updateCommit(pending.idToken, ownDocument, u"tags"_s, integerValues(0, 6000));
    // The database's file grows with the first large documents: a round untimed first, so that
    // the baseline does not pay for it alone.
    timedExchanges(port, baseline, 1, resetOwnDocument);
    std::printf("one commit alone, ms (%d rounds):\n", rounds);
    printFigures("baseline: an update writing 6,000 integers",
                 timedExchanges(port, baseline, rounds, resetOwnDocument));
    for (const int count : {2000, 4000, 6000}) {
        const QByteArray request = arrayCommit(pending.idToken, ownDocument, u"tags"_s,
                                               "appendMissingElements", integerValues(0, count));
        printFigures(qPrintable(u"appendMissingElements of %1 integers, own document"_s.arg(count)),
                     timedExchanges(port, request, rounds, resetOwnDocument));
    }
    printFigures("appendMissingElements of 4,500 texts of 256 B (refused)",
                 timedExchanges(port,
                                arrayCommit(pending.idToken, ownDocument, u"tags"_s,
                                            "appendMissingElements", texts(4500, 256)),
                                rounds, resetOwnDocument, 400));
    printFigures("removeAllFromArray of 3,000 integers from 3,000 stored",
                 timedExchanges(port,
                                arrayCommit(rival.idToken, product, u"tags"_s, "removeAllFromArray",
                                            integerValues(0, 3000)),
                                rounds, resetProduct));

    QJsonObject counts;
    for (int i = 0; i < 20000; ++i)
        counts.insert(u"n%1"_s.arg(i), i);
    const QString countsProduct = u"gyms/%1/inventory/counts"_s.arg(rivalGym);
    services.writeDocument(countsProduct, {{u"counts"_s, counts}});
    const auto increments = [&](int count) {
        QJsonArray transforms;
        for (int i = 0; i < count; ++i) {
            transforms.append(QJsonObject{{u"fieldPath"_s, u"counts.n%1"_s.arg(i)},
                                          {u"increment"_s, integerValue(1)}});
        }
        return rawRequest("POST", root + ":commit", rival.idToken,
                          transformCommit(names + countsProduct, transforms));
    };
    printFigures("500 increments of a map of 20,000 fields",
                 timedExchanges(port, increments(500), rounds));
    printFigures("20,000 increments of a map of 20,000 fields (refused)",
                 timedExchanges(port, increments(20000), rounds, {}, 400));
    // Not transforms, but the same walk into one large map, path by path.
    const QJsonObject maskedUpdate = maskedMapUpdate(names + countsProduct, u"counts"_s, 19000);
    const QJsonArray maskPaths =
        maskedUpdate.value("updateMask"_L1).toObject().value("fieldPaths"_L1).toArray();
    printFigures("an update of 19,000 fields of that map by a mask",
                 timedExchanges(port, commitOf(rival.idToken, maskedUpdate), rounds));
    printFigures(
        "a read of 19,000 fields of that map by a mask",
        timedExchanges(
            port,
            rawRequest("POST", root + ":batchGet", rival.idToken,
                       QJsonDocument(
                           QJsonObject{{u"documents"_s, QJsonArray{QString(names + countsProduct)}},
                                       {u"mask"_s, QJsonObject{{u"fieldPaths"_s, maskPaths}}}})
                           .toJson(QJsonDocument::Compact)),
            rounds));

    std::printf("another gym's write of its product, ms:\n");
    const QByteArray write = rawRequest(
        "PATCH", root + "/gyms/Gym%20A/inventory/water", desk.idToken,
        R"({"fields": {"name": {"stringValue": "Water"}, "quantity": {"integerValue": "7"}}})");
    printFigures("alone", timedExchanges(port, write, 10));
    resetOwnDocument();
    {
        BenchFlood flood(port, 1,
                         {arrayCommit(pending.idToken, ownDocument, u"tags"_s,
                                      "appendMissingElements", integerValues(0, 6000)),
                          arrayCommit(pending.idToken, ownDocument, u"tags"_s, "removeAllFromArray",
                                      integerValues(0, 6000))});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        printFigures("while the rival appends and removes 6,000 integers",
                     timedExchanges(port, write, rounds));
        std::printf("  %-58s %d\n", "  the rival's commits answered meanwhile", flood.answered());
    }
    services.stop();
    return 0;
}
