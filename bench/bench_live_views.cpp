// UI-thread time per poll of a live view over a day's check-ins (500 entries), against the time of
// one frame at 60 Hz. The view polls the local services (on their own thread) over real HTTP;
// nothing changes between polls, so every poll is the case that must cost the UI thread least.
// For reference the same reply is also decoded and compared on the UI thread, as a poll would
// without a worker.

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "document_database/firestore_value_codec.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavrix::platform;

namespace {

constexpr int entryCount = 500;
constexpr int rounds = 7;
constexpr auto roundLength = 2s;
// A poll interval no other timer of the program uses, so that its timer events count the polls.
constexpr auto pollInterval = 13ms;
constexpr double frameMs = 1000.0 / 60.0;
constexpr double goalMs = 1.0;

const QString gym = u"Bench Gym"_s;
const QString entries = u"gyms/Bench Gym/check_in/07_03_2025/gym_access_entries"_s;

// CPU time of the calling thread, in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Counts the timer events that start a poll of the view.
class PollCounter : public QObject {
public:
    int polls = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Timer) {
            const auto *timer = qobject_cast<QTimer *>(watched);
            if (timer && timer->isSingleShot() && timer->intervalAsDuration() == pollInterval)
                ++polls;
        }
        return false;
    }
};

bool seed(LocalServicesFixture &services) {
    for (int i = 0; i < entryCount; ++i) {
        const QString number = QString::number(i).rightJustified(3, u'0');
        const QString gymAccessUid = u"member-"_s + number;
        const QJsonObject entry{
            {u"name"_s, u"Member number %1 Ionescu-Kovács"_s.arg(i)},
            {u"email"_s, u"member.%1@example.com"_s.arg(i)},
            {u"time_in"_s,
             u"%1:%2"_s.arg(6 + i / 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'))},
            {u"time_out"_s, i % 3 == 0 ? QJsonValue(u"21:30"_s) : QJsonValue()},
            {u"image_path"_s, u"https://images.example.com/members/%1.jpg"_s.arg(i)},
            {u"time_in_access_level_two"_s, QJsonValue()},
            {u"time_out_access_level_two"_s, QJsonValue()},
            {u"access_level_two_title"_s, i % 5 == 0 ? QJsonValue(u"Sauna"_s) : QJsonValue()},
            {u"access_level_two_description"_s, QJsonValue()},
            {u"dateUpdated"_s, QJsonObject{{u"$timestamp"_s, u"now-%1m"_s.arg(i)}}},
            {u"gymAccessUid"_s, gymAccessUid},
        };
        if (!services.writeDocument(entries + u"/entry-"_s + number, entry))
            return false;
    }
    return true;
}

// What a poll did on the UI thread before decoding moved to a worker: parse the reply, read every
// document, compare with the previous snapshot.
double inlineDecodeMs(const QByteArray &reply) {
    QuerySnapshot previous;
    QList<double> times;
    for (int i = 0; i < 15; ++i) {
        const double start = threadCpuMs();
        QuerySnapshot snapshot;
        for (const QJsonValue element : QJsonDocument::fromJson(reply).array()) {
            auto decoded =
                tavrix::plugins::firestore::decodeDocument(element.toObject().value(u"document"_s));
            if (decoded)
                snapshot.documents.append(decoded.value());
        }
        const bool same = snapshot == previous;
        previous = snapshot;
        times.append(threadCpuMs() - start);
        if (snapshot.documents.size() != entryCount || (i > 0 && !same))
            qFatal("decoding the reply went wrong");
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TemporaryHome home;
    LocalServicesFixture::Options options;
    options.useDemoSeed = false;
    LocalServicesFixture services(options);
    if (!services.isValid() || !services.writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}))
        qFatal("the local services did not start: %s", qPrintable(services.errorString()));
    const auto admin = services.createAdmin(u"bench@example.com"_s, {gym});
    if (!seed(services))
        qFatal("seeding the check-ins failed");

    PluginsFixture client(services);
    if (!client.signIn(admin.email, admin.password))
        qFatal("signing in failed");
    auto &database = client.database();
    database.setPollInterval(pollInterval);
    const Query query{entries, {}, {{u"dateUpdated"_s, true}}, {}};

    const auto reply = services.request(
        "POST", services.documentUrl(entries.section(u'/', 0, -2), u"runQuery"_s),
        QJsonObject{
            {u"structuredQuery"_s,
             QJsonObject{
                 {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"gym_access_entries"_s}}}},
                 {u"orderBy"_s, QJsonArray{QJsonObject{
                                    {u"field"_s, QJsonObject{{u"fieldPath"_s, u"dateUpdated"_s}}},
                                    {u"direction"_s, u"DESCENDING"_s}}}}}}},
        admin.idToken);
    if (reply.status != 200 || reply.array().size() != entryCount)
        qFatal("the check-ins query answered %d", reply.status);

    int snapshots = 0;
    auto subscription = database.watchQuery(query, [&snapshots](const Outcome<QuerySnapshot> &s) {
        if (!s || s->documents.size() != entryCount)
            qFatal("the live view failed");
        ++snapshots;
    });
    // The first snapshot, then every poll finds the same and tells the UI thread nothing.
    QEventLoop firstSnapshot;
    QTimer::singleShot(30s, &firstSnapshot, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &firstSnapshot, [&snapshots, &firstSnapshot] {
        if (snapshots > 0)
            firstSnapshot.quit();
    });
    check.start(10ms);
    firstSnapshot.exec();
    check.stop();
    if (snapshots == 0)
        qFatal("no first snapshot");

    PollCounter counter;
    app.installEventFilter(&counter);
    QList<double> perPoll;
    int totalPolls = 0;
    for (int round = 0; round < rounds; ++round) {
        counter.polls = 0;
        const double start = threadCpuMs();
        QEventLoop loop;
        QTimer::singleShot(roundLength, &loop, &QEventLoop::quit);
        loop.exec();
        const double used = threadCpuMs() - start;
        if (counter.polls > 0)
            perPoll.append(used / counter.polls);
        totalPolls += counter.polls;
    }
    app.removeEventFilter(&counter);
    subscription.reset();
    if (perPoll.isEmpty() || snapshots != 1)
        qFatal("the view polled %d times and reported %d snapshots", totalPolls, snapshots);

    const double uiMs = median(perPoll);
    const double inlineMs = inlineDecodeMs(reply.body);
    std::printf("live view of %d check-ins, reply %.0f KiB, %d polls in %d rounds of %lld ms\n",
                entryCount, double(reply.body.size()) / 1024.0, totalPolls, rounds,
                qint64(std::chrono::milliseconds(roundLength).count()));
    std::printf("UI-thread time per poll: %.3f ms (median of rounds)\n", uiMs);
    std::printf("baseline, one frame at 60 Hz: %.1f ms\n", frameMs);
    std::printf("ratio: %.4f of a frame; goal <= %.1f ms (ratio <= %.4f): %s\n", uiMs / frameMs,
                goalMs, goalMs / frameMs, uiMs <= goalMs ? "met" : "NOT met");
    std::printf("for reference, decoding and comparing the reply on the UI thread: %.3f ms "
                "(ratio %.4f of a frame)\n",
                inlineMs, inlineMs / frameMs);
    return 0;
}
