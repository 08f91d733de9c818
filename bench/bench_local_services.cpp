// The local services at a real gym's scale, measured from another process over loopback:
// 10,000 check-in documents; document GETs with 8 clients against a bare Qt HTTP server answering
// the same bytes; the two queries the app's lists run (newest 50, an equality filter with limit
// 20) against the same queries in plain SQLite; a 50-document reply (no Nagle / delayed-ACK
// stall); and commits with 8 clients, each raising the stock of a product of the gym's inventory
// (a document the gym's administrators write). Each measure is a ratio against its baseline of
// the same run; the figures are medians over the runs. A request that fails stops the benchmark
// with an error: a figure of failed operations measures nothing.
//
//     build-release/bench/bench_local_services [runs, default 5] [seconds per GET phase, default 3]
//
// The clients run in a child process (this program with --client), one blocking keep-alive
// connection per client thread, so that they take nothing from the server's threads.

#include "local_services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

// Each figure below assumes 10,000 check-ins: 2,500 members with four each, and one in five of
// kind "refused".
constexpr int documentCount = 10000;
constexpr int getClients = 8;
constexpr int queryRepetitions = 60;
const QString gym = u"Bench Gym"_s;
// The gym's name with its space percent-encoded, so it can go into a raw request target as it
// stands.
const QByteArray encodedGym = "Bench%20Gym";
// Volatile, so the rows the SQLite baseline reads are stored somewhere and their reading is not
// skipped.
volatile qint64 s_sink = 0; // keeps the rows read
const QStringList kinds{u"in"_s, u"out"_s, u"refused"_s, u"manual"_s, u"guest"_s};

// An empty list gives 0. An even count averages the two middle values, e.g. {4, 1, 3, 2} sorts to
// {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// ---- the client side (child process) --------------------------------------------------------

int connectLoopback(int port) {
    // Returns -1 if the socket cannot be made or the connection is refused, closing the socket in
    // the latter case. The callers treat -1 as a request answered with status 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

/// Sends one request and reads its whole reply (Content-Length framed); the HTTP status, or 0.
int roundTrip(int fd, const std::string &request, std::string &buffer) {
    // send may take only part of the request, so it loops until every byte is out. MSG_NOSIGNAL
    // turns a closed peer into a failed send (status 0) instead of a SIGPIPE that would end the
    // client process.
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return 0;
        sent += size_t(n);
    }
    // `buffer` lives across calls on a keep-alive connection and may already hold the start of
    // this reply. So the header search looks at it before each read.
    char chunk[65536];
    size_t headerEnd = std::string::npos;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return 0;
        buffer.append(chunk, size_t(n));
    }
    std::string head = buffer.substr(0, headerEnd);
    // The head is lowercased so that the Content-Length match below does not depend on the
    // server's capitalisation.
    std::transform(head.begin(), head.end(), head.begin(), ::tolower);
    // The status starts at offset 9 of "http/1.1 200 ...", after the 9 characters "http/1.1 ". A
    // head of 12 characters or fewer gives 0.
    const int status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    size_t length = 0;
    // 17 is the length of "\r\ncontent-length:". The leading CRLF keeps the match at the start of
    // a header line. With no such header the body length stays 0 and nothing more is read.
    if (const size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
    // The reply ends after the header, its 4-byte blank line and the body. E.g. a header ending at
    // 120 with a body of 300 needs 424 bytes in the buffer.
    const size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return 0;
        buffer.append(chunk, size_t(n));
    }
    // Only this reply's bytes are dropped. Any bytes past it stay for the next round trip.
    buffer.erase(0, total);
    return status;
}

/// --client <port> <connections> <seconds> <repetitions> <requests file>: each connection sends
/// its share of the requests (connection c: c, c + connections, ...) in turn, for `seconds` or
/// `repetitions` times; prints "ok failed elapsed_us median_us", and the first failure's status
/// (0: no answer) on the error output.
int runClient(const QStringList &arguments) {
    const int port = arguments.value(0).toInt();
    const int connections = arguments.value(1).toInt();
    const double seconds = arguments.value(2).toDouble();
    const int repetitions = arguments.value(3).toInt();
    QFile file(arguments.value(4));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    std::vector<std::string> requests;
    // Requests are separated by the record-separator byte that runClients writes after each one.
    // The empty piece after the last separator is skipped.
    for (const QByteArray &request : file.readAll().split('\x1e'))
        if (!request.isEmpty())
            requests.emplace_back(request.constData(), size_t(request.size()));
    // Exit code 2, with nothing on the output, makes runClients report the client process as
    // failed.
    if (requests.empty())
        return 2;

    std::atomic<long long> ok = 0;
    std::atomic<long long> failed = 0;
    // -1 means no failure yet. The compare-exchange lets only the first failing thread, across all
    // threads, record its status.
    std::atomic<int> firstFailure = -1;
    // One latency list per thread, so the threads push without a lock. The lists are merged after
    // the join.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            int fd = connectLoopback(port);
            std::string buffer;
            // Connection c starts at request c and steps by the number of connections. With 8
            // connections and 10,000 GETs, connection 3 sends 3, 11, 19, … and wraps modulo the
            // count. With a single request every connection sends it.
            size_t next = size_t(c) % requests.size();
            for (int done = 0;; ++done) {
                // A positive repetition count bounds the loop by requests sent. Otherwise the
                // shared deadline does, as in the timed phases that pass 0 repetitions.
                if (repetitions > 0 ? done >= repetitions
                                    : std::chrono::steady_clock::now() >= deadline)
                    break;
                const auto sent = std::chrono::steady_clock::now();
                // A connection that could not be made counts as a failed request with status 0,
                // without touching the socket.
                const int status = fd < 0 ? 0 : roundTrip(fd, requests[next], buffer);
                const double micros = std::chrono::duration<double, std::micro>(
                                          std::chrono::steady_clock::now() - sent)
                                          .count();
                if (status == 200) {
                    ++ok;
                    latencies[size_t(c)].push_back(micros);
                } else {
                    // After a failure the connection's state is unknown. So the socket is closed,
                    // the half-read buffer dropped and a fresh connection opened before the next
                    // request.
                    ++failed;
                    int none = -1;
                    firstFailure.compare_exchange_strong(none, status);
                    if (fd >= 0)
                        ::close(fd);
                    buffer.clear();
                    fd = connectLoopback(port);
                }
                next = (next + size_t(connections)) % requests.size();
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    for (auto &thread : threads)
        thread.join();
    const double elapsed =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
            .count();
    std::vector<double> all;
    for (const auto &part : latencies)
        all.insert(all.end(), part.begin(), part.end());
    // Exactly four space-separated words, which runClients splits and checks for.
    std::printf("%lld %lld %.0f %.1f\n", ok.load(), failed.load(), elapsed, median(all));
    if (firstFailure.load() >= 0)
        std::fprintf(stderr, "first failed request: HTTP status %d\n", firstFailure.load());
    return 0;
}

// ---- the measuring side ----------------------------------------------------------------------

struct ClientRun {
    long long ok = 0;
    long long failed = 0;
    double elapsedUs = 0;
    double medianUs = 0;
    QByteArray errors; // the client's error output
    // Requests per second over the client process's wall time, e.g. 30,000 answered in 3,000,000
    // µs gives 10,000/s. A zero elapsed time gives 0.
    [[nodiscard]] double perSecond() const { return elapsedUs > 0 ? ok * 1e6 / elapsedUs : 0; }
    /// Every request answered 200 (and there was at least one); otherwise says what failed.
    [[nodiscard]] bool succeeded(const char *what) const {
        // A run with no answered request counts as failed even when nothing is recorded as failed,
        // e.g. when the client process could not run.
        if (ok > 0 && failed == 0)
            return true;
        std::fprintf(stderr, "%s: %lld of %lld requests failed\n%s", what, failed, ok + failed,
                     errors.constData());
        return false;
    }
};

// Builds the raw HTTP/1.1 bytes the client sends unchanged. The Authorization header is left out
// when the token is empty.
QByteArray httpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &token,
                       const QByteArray &body = {}) {
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    // A POST always carries a Content-Length, 0 for an empty body, so the server knows there is no
    // body to wait for.
    if (!body.isEmpty() || method == "POST")
        request +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n";
    return request + "\r\n" + body;
}

/// Runs the client process over `requests` and waits for it with an event loop, so that a
/// server on this thread keeps answering.
ClientRun runClients(const QString &directory, quint16 port, const QList<QByteArray> &requests,
                     int connections, double seconds, int repetitions) {
    // Each call rewrites the same file in the temporary directory. The child reads it once at
    // start, so successive phases do not clash.
    const QString path = directory + u"/requests"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    for (const auto &request : requests)
        file.write(request + '\x1e');
    file.close();
    QProcess client;
    QEventLoop loop;
    // The loop quits when the child ends. Until then this thread keeps handling events, which the
    // servers living on it need in order to answer.
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    client.start(QCoreApplication::applicationFilePath(),
                 {u"--client"_s, QString::number(port), QString::number(connections),
                  QString::number(seconds), QString::number(repetitions), path});
    loop.exec();
    const QList<QByteArray> words = client.readAllStandardOutput().trimmed().split(' ');
    const QByteArray errors = client.readAllStandardError();
    // Anything other than the four words means the child failed before printing. Its error output
    // is kept for the message.
    if (words.size() != 4)
        return {0, 0, 0, 0, "the client process failed: " + errors};
    return {words[0].toLongLong(), words[1].toLongLong(), words[2].toDouble(), words[3].toDouble(),
            errors};
}

/// The same check-ins in a plain SQLite table, the baseline of the queries.
struct PlainSqlite {
    QSqlDatabase db;
    explicit PlainSqlite(const QString &path)
        : db(QSqlDatabase::addDatabase(u"QSQLITE"_s, u"plain"_s)) {
        db.setDatabaseName(path);
        db.open();
        // One row per document: its path, its parent document's path and its fields as compact
        // JSON, the layout the queries below filter with json_extract.
        QSqlQuery(db).exec(
            u"CREATE TABLE docs (path TEXT PRIMARY KEY, parent TEXT, fields TEXT)"_s);
    }
    /// Median time in microseconds of running `sql` and reading every row's fields; none when
    /// the query fails.
    std::optional<double> time(const QString &sql, const QVariantList &binds) const {
        // Prepared once outside the loop. Each repetition only rebinds and executes, so the timing
        // leaves out statement compilation.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(sql);
        std::vector<double> times;
        for (int i = 0; i < queryRepetitions; ++i) {
            QElapsedTimer timer;
            timer.start();
            for (int b = 0; b < binds.size(); ++b)
                query.bindValue(b, binds[b]);
            if (!query.exec()) {
                std::fprintf(stderr, "sqlite: %s\n", qPrintable(query.lastError().text()));
                return std::nullopt;
            }
            qint64 bytes = 0;
            while (query.next())
                bytes += query.value(1).toByteArray().size();
            // finish() releases the active result set before the next execution of the same
            // prepared query.
            query.finish();
            times.push_back(double(timer.nsecsElapsed()) / 1000.0);
            s_sink = bytes;
        }
        return median(times);
    }
};

void printRatio(const char *name, const std::vector<double> &ratios, const char *goal, bool met) {
    std::printf("%-44s ratio %6.2f (median of %zu runs)   goal %s   %s\n", name, median(ratios),
                ratios.size(), goal, met ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // The child mode returns before anything is started, so a client process opens no services or
    // database of its own.
    if (arguments.value(0) == "--client"_L1)
        return runClient(arguments.mid(1));
    // At least one run and at least half a second per timed phase, whatever the arguments say.
    const int runs = std::max(1, arguments.value(0, u"5"_s).toInt());
    const double seconds = std::max(0.5, arguments.value(1, u"3"_s).toDouble());

    QTemporaryDir dir;
    LocalServicesOptions options;
    options.dataDir = dir.filePath(u"data"_s);
    options.seedFile = dir.filePath(u"seed.json"_s);
    {
        QFile seed(options.seedFile);
        // The services get a seed file holding an empty JSON object. A short write stops the
        // benchmark.
        if (!seed.open(QIODevice::WriteOnly) || seed.write("{}") != 2)
            return 1;
    }
    LocalServices services(options);
    QString error;
    // The services must be started and ready before any document is written or any port is used.
    if (!services.start(&error) || !services.waitUntilReady()) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return 1;
    }
    const QString uid = services.createAccount(u"bench@example.com"_s, u"secret-pw"_s);
    // The && chain stops at the first failure, leaving `error` set by the write that failed. The
    // account becomes an approved administrator subscribed to the gym, and the gym document is
    // created.
    bool written = !uid.isEmpty() &&
                   services.writeDocument(
                       u"admins/"_s + uid,
                       {{u"user_ID"_s, uid},
                        {u"is_approved"_s, true},
                        {u"gym_subscriptions"_s, QJsonArray{QJsonObject{{u"name"_s, gym}}}}},
                       &error) &&
                   services.writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}, &error);
    // The products whose stock the commits raise, one per client.
    for (int c = 0; written && c < getClients; ++c)
        written = services.writeDocument(u"gyms/%1/inventory/p%2"_s.arg(gym).arg(c),
                                         {{u"name"_s, u"Product %1"_s.arg(c)}, {u"quantity"_s, 0}},
                                         &error);
    if (!written) {
        std::fprintf(stderr, "cannot set up the gym: %s\n", qPrintable(error));
        return 1;
    }

    // A day of a large gym, many times over: check-ins with a time, a kind and a member.
    PlainSqlite plain(dir.filePath(u"plain.sqlite"_s));
    QSqlQuery insert(plain.db);
    insert.prepare(u"INSERT INTO docs (path, parent, fields) VALUES (?, ?, ?)"_s);
    // One transaction around all 10,000 inserts, so the baseline's seeding does not commit row by
    // row.
    plain.db.transaction();
    QElapsedTimer seeding;
    seeding.start();
    const QDateTime start(QDate(2025, 3, 7), QTime(6, 0), Qt::UTC);
    for (int i = 0; i < documentCount; ++i) {
        // Ids are zero-padded to five digits, e.g. i = 42 gives c00042, matching the GET targets
        // built below.
        const QString id = u"c%1"_s.arg(i, 5, 10, QChar(u'0'));
        const QString path = u"gyms/%1/check_ins/%2"_s.arg(gym, id);
        // Times interleave with ids, so "newest" is not "last by name".
        const QDateTime time = start.addSecs(qint64(i * 7919 % documentCount) * 5);
        // Member i % 2500 gives each member four check-ins. The kind cycles through five values,
        // and the door through 0 to 2.
        const QJsonObject plainFields{
            {u"member_id"_s, u"m%1"_s.arg(i % 2500)},
            {u"member_name"_s, u"Member %1"_s.arg(i % 2500)},
            {u"kind"_s, kinds[i % kinds.size()]},
            {u"time"_s, QJsonObject{{u"$timestamp"_s, time.toString(Qt::ISODate)}}},
            {u"door"_s, i % 3},
        };
        if (!services.writeDocument(path, plainFields, &error)) {
            std::fprintf(stderr, "seed: %s\n", qPrintable(error));
            return 1;
        }
        // The document is read back and its stored fields copied into SQLite. This gives the
        // baseline the same encoding the service keeps, which the timestampValue and stringValue
        // paths of the SQL below expect.
        const auto stored = services.document(path);
        if (!stored) {
            std::fprintf(stderr, "seed: %s was not stored\n", qPrintable(path));
            return 1;
        }
        insert.bindValue(0, path);
        insert.bindValue(1, u"gyms/%1"_s.arg(gym));
        insert.bindValue(
            2, QJsonDocument(stored->value("fields"_L1).toObject()).toJson(QJsonDocument::Compact));
        if (!insert.exec()) {
            std::fprintf(stderr, "sqlite: %s\n", qPrintable(insert.lastError().text()));
            return 1;
        }
    }
    if (!plain.db.commit()) {
        std::fprintf(stderr, "sqlite: %s\n", qPrintable(plain.db.lastError().text()));
        return 1;
    }
    std::printf("seeded %d documents in %.1f s\n", documentCount, seeding.elapsed() / 1000.0);

    const QByteArray token = services.issueIdToken(uid).toUtf8();
    // The REST prefix under which every document path and the :runQuery and :commit targets are
    // addressed.
    const QByteArray root = "/v1/" + services.documentsRoot().toUtf8();
    const quint16 port = services.port();

    QList<QByteArray> gets;
    // One GET per check-in document. The 8 GET clients share these 10,000 targets by stride.
    for (int i = 0; i < documentCount; ++i)
        gets.append(httpRequest("GET",
                                root + "/gyms/" + encodedGym + "/check_ins/c" +
                                    QByteArray::number(i).rightJustified(5, '0'),
                                token));
    // A query POSTed to the gym document's :runQuery, which limits it to check_ins under that gym.
    auto queryRequest = [&](const QJsonObject &structured) {
        return httpRequest("POST", root + "/gyms/" + encodedGym + ":runQuery", token,
                           QJsonDocument(QJsonObject{{u"structuredQuery"_s, structured}})
                               .toJson(QJsonDocument::Compact));
    };
    const QJsonObject from{
        {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"check_ins"_s}}}}};
    QJsonObject newest = from;
    newest.insert(u"orderBy"_s,
                  QJsonArray{QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, u"time"_s}}},
                                         {u"direction"_s, u"DESCENDING"_s}}});
    newest.insert(u"limit"_s, 50);
    // An equality filter with limit 20: one member's check-ins (4 of the 10k), the history the
    // member page shows; and one matching every fifth document, which SQLite answers after
    // reading about a hundred rows.
    auto equalTo = [&](const QString &field, const QString &value) {
        QJsonObject query = from;
        query.insert(
            u"where"_s,
            QJsonObject{{u"fieldFilter"_s,
                         QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, field}}},
                                     {u"op"_s, u"EQUAL"_s},
                                     {u"value"_s, QJsonObject{{u"stringValue"_s, value}}}}}});
        query.insert(u"limit"_s, 20);
        return query;
    };
    // member_id m42 matches i = 42, 2542, 5042 and 7542: four documents, below the limit of 20.
    // "refused" matches every i with i % 5 == 2.
    const QJsonObject byMember = equalTo(u"member_id"_s, u"m42"_s);
    const QJsonObject byKind = equalTo(u"kind"_s, u"refused"_s);
    // Commit c increments p<c> by 1. With 8 connections and a stride of 8, connection c always
    // sends commit c, so each client raises only its own product.
    QList<QByteArray> commits;
    for (int c = 0; c < getClients; ++c) {
        const QJsonObject body{
            {u"writes"_s,
             QJsonArray{QJsonObject{
                 {u"transform"_s,
                  QJsonObject{
                      {u"document"_s,
                       u"%1/gyms/%2/inventory/p%3"_s.arg(services.documentsRoot(), gym).arg(c)},
                      {u"fieldTransforms"_s,
                       QJsonArray{QJsonObject{
                           {u"fieldPath"_s, u"quantity"_s},
                           {u"increment"_s, QJsonObject{{u"integerValue"_s, u"1"_s}}}}}}}}}}}};
        commits.append(httpRequest("POST", root + ":commit", token,
                                   QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    // The bare baseline answers exactly what a document GET answers.
    QByteArray fixedBody;
    {
        // The bare server's body is the compact JSON of check-in c00042 as the service returns it.
        // A missing document gives an empty object.
        const auto reply =
            services.document(u"gyms/%1/check_ins/c00042"_s.arg(gym)).value_or(QJsonObject());
        fixedBody = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    QHttpServer bare;
    bare.route(u"/"_s,
               [&fixedBody] { return QHttpServerResponse("application/json"_ba, fixedBody); });
    // The bare server listens on an ephemeral local port on this thread, served by the same event
    // loop that runClients runs.
    const quint16 barePort = bare.listen(QHostAddress::LocalHost);
    // The same Authorization header as the document GETs, so both request streams have comparable
    // size.
    const QList<QByteArray> bareGets{httpRequest("GET", "/", token)};

    // The baseline's newest-50: sorted by the stored timestamp field, descending, within the gym's
    // check-ins.
    const QString newestSql =
        u"SELECT path, fields FROM docs WHERE parent = ?"
        " ORDER BY json_extract(fields, '$.time.timestampValue') DESC LIMIT 50"_s;
    auto equalSql = [](const QString &field) {
        return u"SELECT path, fields FROM docs WHERE parent = ? AND json_extract(fields, "
               "'$.%1.stringValue') = ? LIMIT 20"_s.arg(field);
    };

    std::vector<double> getRatios, newestRatios, byMemberRatios, byKindRatios, replyMs, commitRates;
    for (int run = 0; run < runs; ++run) {
        // Within a run the GET phases and the commit phase are timed, while each query runs a
        // fixed 60 requests on one connection. Every phase starts a fresh client process.
        const ClientRun served = runClients(dir.path(), port, gets, getClients, seconds, 0);
        const ClientRun baseline =
            runClients(dir.path(), barePort, bareGets, getClients, seconds, 0);
        const ClientRun newestRun =
            runClients(dir.path(), port, {queryRequest(newest)}, 1, 0, queryRepetitions);
        const ClientRun byMemberRun =
            runClients(dir.path(), port, {queryRequest(byMember)}, 1, 0, queryRepetitions);
        const ClientRun byKindRun =
            runClients(dir.path(), port, {queryRequest(byKind)}, 1, 0, queryRepetitions);
        // The SQLite timings run in this process with no HTTP, so the ratios include the full
        // round trip of the services.
        const auto newestSqlite = plain.time(newestSql, {u"gyms/%1"_s.arg(gym)});
        const auto byMemberSqlite =
            plain.time(equalSql(u"member_id"_s), {u"gyms/%1"_s.arg(gym), u"m42"_s});
        const auto byKindSqlite =
            plain.time(equalSql(u"kind"_s), {u"gyms/%1"_s.arg(gym), u"refused"_s});
        const ClientRun committed = runClients(dir.path(), port, commits, getClients, seconds, 0);
        // All phases of the run finish before anything is checked. The first failing measure
        // prints its message and, by short-circuit, hides the rest.
        if (!served.succeeded("document GETs") || !baseline.succeeded("bare server GETs") ||
            !newestRun.succeeded("runQuery newest 50") ||
            !byMemberRun.succeeded("runQuery member = x") ||
            !byKindRun.succeeded("runQuery kind = x") || !committed.succeeded("commits") ||
            !newestSqlite || !byMemberSqlite || !byKindSqlite)
            return 1;

        // The baseline rate is floored at 1 per second so that a near-zero baseline cannot blow up
        // the ratio.
        getRatios.push_back(served.perSecond() / std::max(1.0, baseline.perSecond()));
        // The optionals are known to be set here, because a missing SQLite timing returned above.
        newestRatios.push_back(newestRun.medianUs / *newestSqlite);
        byMemberRatios.push_back(byMemberRun.medianUs / *byMemberSqlite);
        byKindRatios.push_back(byKindRun.medianUs / *byKindSqlite);
        // The newest-50 query's median latency doubles as the time of a 50-document reply.
        replyMs.push_back(newestRun.medianUs / 1000.0);
        commitRates.push_back(committed.perSecond());
        std::printf("run %d: GET %.0f/s vs bare %.0f/s | newest 50: %.2f ms vs SQLite %.2f ms | "
                    "member = x limit 20: %.2f ms vs SQLite %.2f ms | kind = x limit 20: %.2f ms "
                    "vs SQLite %.2f ms | commits %.0f/s\n",
                    run + 1, served.perSecond(), baseline.perSecond(), newestRun.medianUs / 1000.0,
                    *newestSqlite / 1000.0, byMemberRun.medianUs / 1000.0, *byMemberSqlite / 1000.0,
                    byKindRun.medianUs / 1000.0, *byKindSqlite / 1000.0, committed.perSecond());
        // Flushed so each run's line appears while the next run is still measuring.
        std::fflush(stdout);
    }
    std::printf("\n");
    // Each goal is judged on the median ratio over all runs, not on any single run.
    printRatio("GETs, 8 clients, 10k documents / bare server", getRatios, ">= 0.50",
               median(getRatios) >= 0.5);
    printRatio("runQuery newest 50 of 10k / SQLite", newestRatios, "<= 2.00",
               median(newestRatios) <= 2.0);
    printRatio("runQuery equality filter, limit 20 / SQLite", byMemberRatios, "<= 2.00",
               median(byMemberRatios) <= 2.0);
    std::printf("%-44s ratio %6.2f (median of %zu runs)   no goal: the HTTP round trip against "
                "SQLite's first hundred rows\n",
                "  the same, matching every fifth document", median(byKindRatios),
                byKindRatios.size());
    // A median below 40 ms counts as showing no Nagle/delayed-ACK stall.
    std::printf("%-44s %6.2f ms (median of %zu runs)   goal: no 40 ms Nagle/delayed-ACK stall "
                "(< 40 ms)   %s\n",
                "a 50-document reply", median(replyMs), replyMs.size(),
                median(replyMs) < 40 ? "met" : "NOT MET");
    std::printf("%-44s %6.0f /s (median of %zu runs)\n", "commits, 8 clients", median(commitRates),
                commitRates.size());
    return 0;
}
