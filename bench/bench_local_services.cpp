// Round trips per second of the local services over loopback: document gets and commits, each
// with 8 clients at once (one connection each), against the in-process server.
//
//     build/bench/bench_local_services [seconds per phase, default 5]

#include "local_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

constexpr int clientCount = 8;
const QString gym = u"Bench Gym"_s;

struct Phase {
    qint64 completed = 0;
    qint64 failed = 0;
    std::vector<qint64> latenciesUs;
};

/// Runs `clientCount` clients, each sending its next request when the previous one answered,
/// for `seconds`; returns the counts.
Phase run(const std::function<QNetworkReply *(QNetworkAccessManager &, int)> &send, int seconds) {
    Phase phase;
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    bool stopping = false;
    int running = clientCount;
    QEventLoop loop;
    std::function<void(int)> next = [&](int client) {
        if (stopping) {
            if (--running == 0)
                loop.quit();
            return;
        }
        auto *started = new QElapsedTimer;
        started->start();
        QNetworkReply *reply = send(*managers[client], client);
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, started, client] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->readAll();
            reply->deleteLater();
            if (status == 200) {
                ++phase.completed;
                phase.latenciesUs.push_back(started->nsecsElapsed() / 1000);
            } else {
                ++phase.failed;
            }
            delete started;
            next(client);
        });
    };
    for (int i = 0; i < clientCount; ++i)
        managers.push_back(std::make_unique<QNetworkAccessManager>());
    QTimer::singleShot(seconds * 1000, &loop, [&] { stopping = true; });
    for (int i = 0; i < clientCount; ++i)
        next(i);
    loop.exec();
    return phase;
}

void report(const char *name, const Phase &phase, qint64 elapsedMs) {
    std::vector<qint64> sorted = phase.latenciesUs;
    std::sort(sorted.begin(), sorted.end());
    auto percentile = [&](double p) {
        return sorted.empty() ? 0.0 : sorted[size_t(p * double(sorted.size() - 1))] / 1000.0;
    };
    std::printf("%-8s %8.0f round trips/s  (%lld ok, %lld failed, %d clients)  latency ms: "
                "median %.2f  p95 %.2f  p99 %.2f\n",
                name, double(phase.completed) * 1000.0 / double(elapsedMs),
                static_cast<long long>(phase.completed), static_cast<long long>(phase.failed),
                clientCount, percentile(0.5), percentile(0.95), percentile(0.99));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    LocalServicesOptions options;
    options.dataDir = dir.filePath(u"data"_s);
    options.seedFile = dir.filePath(u"seed.json"_s);
    {
        QFile seed(options.seedFile);
        if (!seed.open(QIODevice::WriteOnly) || seed.write("{}") != 2)
            return 1;
    }
    LocalServices services(options);
    QString error;
    if (!services.start(&error) || !services.waitUntilReady()) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return 1;
    }
    const QString uid = services.createAccount(u"bench@example.com"_s, u"secret-pw"_s);
    services.writeDocument(u"admins/"_s + uid,
                           {{u"user_ID"_s, uid},
                            {u"is_approved"_s, true},
                            {u"gym_subscriptions"_s, QJsonArray{QJsonObject{{u"name"_s, gym}}}}});
    services.writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}});
    for (int i = 0; i < clientCount; ++i)
        services.writeDocument(u"gyms/%1/inventory/p%2"_s.arg(gym).arg(i),
                               {{u"name"_s, u"Product %1"_s.arg(i)},
                                {u"price"_s, QJsonObject{{u"$double"_s, 9.5}}},
                                {u"quantity"_s, 1000000}});
    const QByteArray bearer = "Bearer " + services.issueIdToken(uid).toUtf8();
    const QString root = services.baseUrl().toString() + u"/v1/"_s + services.documentsRoot();
    auto documentName = [&](int client) -> QString {
        return services.documentsRoot() + u"/gyms/%1/inventory/p%2"_s.arg(gym).arg(client);
    };

    const Phase warmUp = run(
        [&](QNetworkAccessManager &network, int client) {
            QNetworkRequest request(
                QUrl(root + u"/gyms/Bench%20Gym/inventory/p"_s + QString::number(client)));
            request.setRawHeader("Authorization", bearer);
            return network.get(request);
        },
        1);
    if (warmUp.completed == 0) {
        std::fprintf(stderr, "warm-up failed\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    const Phase gets = run(
        [&](QNetworkAccessManager &network, int client) {
            QNetworkRequest request(
                QUrl(root + u"/gyms/Bench%20Gym/inventory/p"_s + QString::number(client)));
            request.setRawHeader("Authorization", bearer);
            return network.get(request);
        },
        seconds);
    report("get", gets, timer.elapsed());

    timer.restart();
    const Phase commits = run(
        [&](QNetworkAccessManager &network, int client) {
            // What a sale does to a product: a stock decrement in one atomic commit.
            const QJsonObject body{
                {u"writes"_s,
                 QJsonArray{QJsonObject{
                     {u"transform"_s,
                      QJsonObject{
                          {u"document"_s, documentName(client)},
                          {u"fieldTransforms"_s,
                           QJsonArray{QJsonObject{
                               {u"fieldPath"_s, u"quantity"_s},
                               {u"increment"_s, QJsonObject{{u"integerValue"_s, u"-1"_s}}}}}}}}}}}};
            QNetworkRequest request(QUrl(root + u":commit"_s));
            request.setRawHeader("Authorization", bearer);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
            return network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        },
        seconds);
    report("commit", commits, timer.elapsed());
    return 0;
}
