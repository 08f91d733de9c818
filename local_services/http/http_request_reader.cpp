#include "http/http_request_reader.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

/// The loopback names the services answer to, with or without a port.
bool isLoopbackHost(QByteArray host) {
    host = host.toLower();
    if (host.startsWith("[::1]"))
        host = host.mid(5);
    else if (host.startsWith("127.0.0.1"))
        host = host.mid(9);
    else if (host.startsWith("localhost"))
        host = host.mid(9);
    else
        return false;
    if (host.isEmpty())
        return true;
    if (!host.startsWith(':') || host.size() < 2 || host.size() > 6)
        return false;
    return std::all_of(host.begin() + 1, host.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr QByteArrayView headEnd = "\r\n\r\n";
/// The least a body's memory grows by.
constexpr qint64 bodyGrowthBytes = 64 * 1024;

} // namespace

HttpRequestReader::HttpRequestReader(HttpReaderLimits limits)
    : m_limits(limits) {
}

qsizetype HttpRequestReader::feed(QByteArrayView bytes) {
    if (m_state == State::Head) {
        // At most the largest head and its blank line; the search starts where the end of the
        // head could begin, so that a head split anywhere is found once.
        const qsizetype room = qsizetype(m_limits.maxHeaderBytes) + 4 - m_head.size();
        const QByteArrayView offered = bytes.first(std::clamp<qsizetype>(room, 0, bytes.size()));
        const qsizetype before = m_head.size();
        m_head += offered;
        const qsizetype end = m_head.indexOf(headEnd, std::max<qsizetype>(0, before - 3));
        if (end < 0) {
            // Refused only once the largest head and its blank line have had their room: read
            // in smaller pieces, a head of the largest size must not be refused sooner.
            if (m_head.size() >= m_limits.maxHeaderBytes + 4)
                refuse(431, u"The request's header is too large."_s);
            return offered.size();
        }
        const qsizetype taken = end + 4 - before;
        m_head.truncate(end);
        if (!readHead(m_head))
            return taken;
        m_head.clear();
        m_head.squeeze();
        m_state = m_contentLength > 0 ? State::Body : State::Complete;
        return taken;
    }
    if (m_state == State::Body) {
        const qint64 missing = m_contentLength - m_request.body.size();
        const qsizetype taken = qsizetype(std::min<qint64>(missing, bytes.size()));
        // The body's memory grows as it arrives, by a quarter at a time: an announced length
        // alone takes none, and no body holds much more than it has received.
        const qint64 needed = m_request.body.size() + taken;
        if (m_request.body.capacity() < needed)
            m_request.body.reserve(qsizetype(
                std::min<qint64>(m_contentLength, needed + needed / 4 + bodyGrowthBytes)));
        m_request.body += bytes.first(taken);
        if (m_request.body.size() == m_contentLength)
            m_state = State::Complete;
        return taken;
    }
    return 0;
}

WireRequest HttpRequestReader::take() {
    if (m_state != State::Complete)
        return {};
    m_state = State::Head;
    m_contentLength = 0;
    m_keepAlive = true;
    m_expectsContinue = false;
    return std::exchange(m_request, {});
}

void HttpRequestReader::refuse(int status, const QString &message) {
    m_state = State::Refused;
    m_refusalStatus = status;
    m_refusalMessage = message;
    m_head.clear();
    m_head.squeeze();
    // The target stays, so that the refusal takes the form of the service it addresses.
    m_request.body = {};
    m_request.headers.clear();
}

bool HttpRequestReader::readHead(QByteArrayView head) {
    m_request = {};
    QList<QByteArrayView> lines;
    for (qsizetype start = 0;;) {
        const qsizetype end = head.indexOf("\r\n", start);
        lines.append(head.sliced(start, (end < 0 ? head.size() : end) - start));
        if (end < 0)
            break;
        start = end + 2;
    }
    const QList<QByteArray> requestLine = lines.first().toByteArray().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/')) {
        refuse(400, u"Malformed request line."_s);
        return false;
    }
    const bool http10 = requestLine[2] == "HTTP/1.0";
    if (!http10 && requestLine[2] != "HTTP/1.1") {
        refuse(505, u"Only HTTP/1.1 is supported."_s);
        return false;
    }
    if (std::any_of(requestLine[1].begin(), requestLine[1].end(),
                    [](char c) { return uchar(c) <= 0x20 || c == 0x7f; })) {
        refuse(400, u"Malformed request target."_s);
        return false;
    }
    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    if (lines.size() - 1 > m_limits.maxHeaders) {
        refuse(431, u"The request has too many header fields."_s);
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon))) {
            refuse(400, u"Malformed header field."_s);
            return false;
        }
        const QByteArray name = line.first(colon).toByteArray().toLower();
        // A lone CR or LF would end the line for another reader, and a NUL its text.
        if (line.contains('\r') || line.contains('\n') || line.contains('\0')) {
            refuse(400, u"A header field's value holds CR, LF or NUL."_s);
            return false;
        }
        const QByteArray value = line.sliced(colon + 1).toByteArray().trimmed();
        if (m_request.headers.contains(name)) {
            // A repeated Host or Content-Length could make two readers see two requests.
            if (name == "host" || name == "content-length") {
                refuse(400, u"Repeated %1 header."_s.arg(QString::fromLatin1(name)));
                return false;
            }
            // One list, without the empty elements, so that the value reads the same when the
            // header is sent again as one line.
            QByteArray &merged = m_request.headers[name];
            if (!value.isEmpty())
                merged = merged.isEmpty() ? value : merged + ", " + value;
        } else {
            m_request.headers.insert(name, value);
        }
    }
    // Only an HTTP/1.0 request may go without a Host; a Host given is refused when empty and
    // must name the loopback address, in either version, so that a request reads the same in
    // its HTTP/1.1 form.
    const auto host = m_request.headers.constFind("host");
    if (host == m_request.headers.constEnd() && !http10) {
        refuse(400, u"The request has no Host header."_s);
        return false;
    }
    if (host != m_request.headers.constEnd() && host->isEmpty()) {
        refuse(400, u"The request's Host header is empty."_s);
        return false;
    }
    if (host != m_request.headers.constEnd() && !isLoopbackHost(*host)) {
        refuse(403, u"The services answer only to their loopback address."_s);
        return false;
    }
    if (m_request.headers.contains("transfer-encoding")) {
        refuse(411, u"A request body needs a Content-Length."_s);
        return false;
    }
    m_contentLength = 0;
    if (const auto it = m_request.headers.constFind("content-length");
        it != m_request.headers.constEnd()) {
        const QByteArray &text = *it;
        if (text.isEmpty() || text.size() > 18 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            refuse(400, u"Malformed Content-Length."_s);
            return false;
        }
        m_contentLength = text.toLongLong();
    }
    if (m_contentLength > m_limits.maxBodyBytes) {
        refuse(413,
               u"Request payload size exceeds the limit: %1 bytes."_s.arg(m_limits.maxBodyBytes));
        return false;
    }
    const QByteArray connection = m_request.headers.value("connection").toLower();
    m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");
    m_expectsContinue = false;
    if (const QByteArray expect = m_request.headers.value("expect"); !expect.isEmpty()) {
        if (expect.toLower() != "100-continue") {
            refuse(417, u"Unsupported expectation."_s);
            return false;
        }
        m_expectsContinue = m_contentLength > 0;
    }
    return true;
}

} // namespace tavrix::local_services
