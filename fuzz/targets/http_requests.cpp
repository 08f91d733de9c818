// The services' HTTP/1.1 reader: the bytes of one connection, split across reads in several ways.
// Beyond "no crash": the same requests and the same refusal come out however the bytes are
// split; no request takes a byte past its Content-Length; a refused stream takes nothing more;
// a request read back from its own wire form is the same request.
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "http/http_request_reader.h"

#include <QList>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using tavrix::local_services::HttpReaderLimits;
using tavrix::local_services::HttpRequestReader;
using tavrix::local_services::WireRequest;

namespace tavrix::fuzz {

namespace {

// Small limits, so that every limit is within reach of short inputs.
constexpr HttpReaderLimits limits{64, 160, 6};

struct Read {
    WireRequest request;
    qsizetype end = 0; // bytes of the stream taken when the request was whole
    bool keepAlive = true;
};

struct Outcome {
    QList<Read> requests;
    std::optional<int> refusal;
    qsizetype taken = 0;
    bool takesAfterRefusal = false;

    bool operator==(const Outcome &other) const {
        if (requests.size() != other.requests.size() || refusal != other.refusal ||
            taken != other.taken)
            return false;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const Read &a = requests[i];
            const Read &b = other.requests[i];
            if (a.end != b.end || a.keepAlive != b.keepAlive ||
                a.request.method != b.request.method || a.request.target != b.request.target ||
                a.request.headers != b.request.headers || a.request.body != b.request.body)
                return false;
        }
        return true;
    }
};

QString describe(const Outcome &outcome) {
    QString text = u"%1 requests, %2 bytes taken, refusal %3"_s.arg(outcome.requests.size())
                       .arg(outcome.taken)
                       .arg(outcome.refusal ? QString::number(*outcome.refusal) : u"none"_s);
    for (const Read &read : outcome.requests)
        text += u"\n  "_s + QString::fromLatin1(read.request.method + ' ' + read.request.target) +
                u" body %1 end %2"_s.arg(read.request.body.size()).arg(read.end);
    return text;
}

/// Reads `stream` as a connection does, arriving in pieces of the sizes `pieces` gives, until
/// the stream ends, a request closes the connection or one is refused.
template <typename Pieces>
Outcome readAll(const QByteArray &stream, Pieces pieces, HttpReaderLimits readerLimits = limits) {
    Outcome outcome;
    HttpRequestReader reader(readerLimits);
    QByteArray pending;
    qsizetype arrived = 0;
    bool closed = false;
    while (!closed && (arrived < stream.size() || !pending.isEmpty())) {
        const qsizetype size = std::min<qsizetype>(pieces(), stream.size() - arrived);
        pending += QByteArrayView(stream).sliced(arrived, size);
        arrived += size;
        for (;;) {
            const qsizetype taken = reader.feed(pending);
            pending.remove(0, taken);
            outcome.taken += taken;
            if (reader.state() == HttpRequestReader::State::Refused) {
                outcome.refusal = reader.refusalStatus();
                // Nothing more is read from a refused connection.
                outcome.takesAfterRefusal =
                    reader.feed("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n") != 0 ||
                    reader.state() != HttpRequestReader::State::Refused;
                closed = true;
                break;
            }
            if (reader.state() == HttpRequestReader::State::Complete) {
                const bool keepAlive = reader.keepAlive();
                outcome.requests.append({reader.take(), outcome.taken, keepAlive});
                if (!keepAlive) {
                    closed = true;
                    break;
                }
                continue;
            }
            if (taken == 0)
                break;
        }
        if (arrived == stream.size() && !closed)
            break;
    }
    return outcome;
}

QByteArray wireForm(const WireRequest &request) {
    QByteArray bytes = request.method + ' ' + request.target + " HTTP/1.1\r\n";
    for (auto it = request.headers.constBegin(); it != request.headers.constEnd(); ++it)
        bytes += it.key() + ": " + it.value() + "\r\n";
    return bytes + "\r\n" + request.body;
}

} // namespace

int httpRequests(const std::uint8_t *data, std::size_t size) {
    const FuzzInput input(data, size);
    const QByteArray stream = input.bytes();

    const Outcome whole = readAll(stream, [&stream] { return stream.size() + 1; });
    const Outcome bytewise = readAll(stream, [] { return qsizetype(1); });
    quint32 state = input.modeByte() * 2654435761u + 1;
    const Outcome pieces = readAll(stream, [&state] {
        state = state * 1103515245u + 12345u;
        return qsizetype((state >> 16) % 23 + 1);
    });
    FUZZ_CHECK(whole == bytewise,
               u"byte by byte: "_s + describe(bytewise) + u"\nwhole: "_s + describe(whole));
    FUZZ_CHECK(whole == pieces,
               u"in pieces: "_s + describe(pieces) + u"\nwhole: "_s + describe(whole));
    FUZZ_CHECK(!whole.takesAfterRefusal, u"a refused connection read on: "_s + describe(whole));
    FUZZ_CHECK(whole.taken <= stream.size(), describe(whole));

    qsizetype start = 0;
    for (const Read &read : whole.requests) {
        const WireRequest &request = read.request;
        // The request ends right after its head and Content-Length bytes of body.
        const qsizetype headEnd = stream.indexOf("\r\n\r\n", start);
        FUZZ_CHECK(headEnd >= 0, u"a request without a head"_s);
        const qint64 length = request.headers.value("content-length", "0").toLongLong();
        FUZZ_CHECK(
            request.body.size() == length,
            u"body of %1 bytes for a Content-Length of %2"_s.arg(request.body.size()).arg(length));
        FUZZ_CHECK(read.end == headEnd + 4 + length,
                   u"a request taken to %1, its bytes end at %2"_s.arg(read.end).arg(headEnd + 4 +
                                                                                     length));
        FUZZ_CHECK(request.body == stream.mid(headEnd + 4, length), u"a body not as sent"_s);
        FUZZ_CHECK(request.body.size() <= limits.maxBodyBytes, u"a body past the limit"_s);
        FUZZ_CHECK(request.target.startsWith('/'), u"a target that is no path"_s);
        for (auto it = request.headers.constBegin(); it != request.headers.constEnd(); ++it)
            FUZZ_CHECK(it.key() == it.key().toLower(), u"a header name not in lower case"_s);

        start = read.end;
        // Its own wire form (HTTP/1.1, one line per header, a blank after each colon) reads
        // back as the same request. An HTTP/1.0 request without Host has no such form.
        if (!request.headers.contains("host"))
            continue;
        HttpReaderLimits roomier = limits;
        roomier.maxHeaderBytes = 2 * limits.maxHeaderBytes + 16;
        const Outcome again = readAll(
            wireForm(request), [] { return std::numeric_limits<qsizetype>::max() / 2; }, roomier);
        FUZZ_CHECK(!again.refusal && again.requests.size() == 1 &&
                       again.requests[0].request.method == request.method &&
                       again.requests[0].request.target == request.target &&
                       again.requests[0].request.headers == request.headers &&
                       again.requests[0].request.body == request.body,
                   u"a request reads back otherwise: "_s + describe(again));
    }
    return 0;
}

} // namespace tavrix::fuzz
