/*
 * Serves the authorisation page of a code flow and the invoice PDF files, kept in the document
 * Storage and an `anaf_codes` SQL table. `authorize` checks the page's query, looks the request up
 * with `authorisationRequest`, stores a fresh random code with `storeCode` and redirects back with
 * it, and `takeCode` later takes such a code exactly once. `invoicePdf` opens an invoice's file
 * only with the token its stored address carries and draws it with `makePdf`.
 * `rebaseFileAddresses` moves the invoices' stored file addresses onto the current origin, adding
 * download tokens, and writes every changed invoice in one transaction.
 */
#include "invoices_stand_in.h"

#include "firestore/firestore_value.h"
#include "storage.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tavrix::local_services::invoices_stand_in {

namespace {

// Field values are objects keyed by their type, so a missing field, or one that is not a string,
// gives an empty text.
QString textField(const QJsonObject &fields, const QString &name) {
    return fields.value(name).toObject().value("stringValue"_L1).toString();
}

/// A text as a PDF string literal of WinAnsi bytes.
QByteArray pdfString(const QString &text) {
    // Builds the literal byte by byte: "a(b" becomes `(a\(b)`, and "é" (U+00E9) becomes the single
    // byte 0xE9.
    QByteArray bytes = "(";
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // Parentheses and backslash delimit or escape a literal, so each gets a backslash before
        // it.
        if (code == u'(' || code == u')' || code == u'\\') {
            bytes += '\\';
            bytes += char(code);
        } else if (code < 0x20) {
            // Control characters, newlines included, become a space, so one line never breaks
            // inside the literal.
            bytes += ' ';
        } else if (code < 0x100) {
            bytes += char(code);
        } else {
            // Characters past one byte have no code in this font encoding and show as '?'.
            bytes += '?';
        }
    }
    return bytes + ')';
}

QString htmlEscaped(const QString &text) {
    return text.toHtmlEscaped();
}

} // namespace

HttpReply htmlPage(int status, const QString &title, const QString &message) {
    HttpReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    // The title fills `%1` twice (tab title and heading), and both texts are escaped, so a message
    // holding markup shows as text.
    reply.body =
        u"<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
        "<body><h1>%1</h1><p>%2</p></body></html>"_s.arg(htmlEscaped(title), htmlEscaped(message))
            .toUtf8();
    return reply;
}

namespace {

// Idempotent, so `storeCode` and `takeCode` each call it first and the first one to run creates
// the table; the index serves the per-state pruning in `storeCode`.
bool ensureCodesTable(Storage &storage) {
    QSqlQuery query(storage.database());
    return query.exec(u"CREATE TABLE IF NOT EXISTS anaf_codes (code TEXT PRIMARY KEY,"
                      " state TEXT NOT NULL, issued_at INTEGER NOT NULL,"
                      " used INTEGER NOT NULL DEFAULT 0)"_s) &&
           query.exec(u"CREATE INDEX IF NOT EXISTS anaf_codes_by_state"
                      " ON anaf_codes (state, issued_at)"_s);
}

/// One segment of a document path: no separators, no dot segments, not empty.
bool isDocumentId(const QString &id) {
    // "a/b" is refused, so a state or gym name cannot reach into a nested or parent path.
    return !id.isEmpty() && !id.contains(u'/') && id != "."_L1 && id != ".."_L1;
}

/// Stores a new code for `state` (the write lock held): the codes that can no longer be taken
/// go, and so do this state's oldest beyond the bound.
bool storeCode(Storage &storage, const QString &code, const QString &state) {
    // All three statements share one transaction: the pruning and the new code commit together.
    Storage::Transaction change(storage);
    if (!change.isOpen() || !ensureCodesTable(storage))
        return false;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSqlQuery query(storage.database());
    // A used code, or one issued more than `requestLifetimeSeconds` ago, can no longer be taken,
    // so it goes.
    query.prepare(u"DELETE FROM anaf_codes WHERE used = 1 OR issued_at < ?"_s);
    query.addBindValue(now - requestLifetimeSeconds);
    if (!query.exec())
        return false;
    // Keeps this state's newest `maxCodesPerRequest - 1` codes and deletes the rest (`LIMIT -1`
    // means no limit), so after the insert the state holds at most the bound. With a bound of 5
    // and 7 codes stored, OFFSET 4 deletes the 3 oldest and the insert makes 5; `rowid` orders
    // codes issued in the same second.
    query.prepare(u"DELETE FROM anaf_codes WHERE code IN (SELECT code FROM anaf_codes"
                  " WHERE state = ? ORDER BY issued_at DESC, rowid DESC LIMIT -1 OFFSET ?)"_s);
    query.addBindValue(state);
    query.addBindValue(maxCodesPerRequest - 1);
    if (!query.exec())
        return false;
    query.prepare(u"INSERT INTO anaf_codes (code, state, issued_at) VALUES (?, ?, ?)"_s);
    query.addBindValue(code);
    query.addBindValue(state);
    query.addBindValue(now);
    // The commit is reached only when the insert succeeded.
    return query.exec() && change.commit();
}

/// An address of one of the services' files, on any loopback port, or relative to them.
QString rebased(const QString &address, const QString &origin) {
    // A relative file path is put below the origin.
    if (address.startsWith("/files/"_L1))
        return origin + address;
    static const QRegularExpression loopbackFile(u"^http://127\\.0\\.0\\.1:\\d+(/files/.*)$"_s);
    const auto match = loopbackFile.match(address);
    return match.hasMatch() ? origin + match.captured(1) : address;
}

/// 256 random bits in hexadecimal: a download token, a code of the authorisation page.
QString randomHex() {
    // 32 bytes are filled as 8 words from the system generator; hex encoding gives 64 characters.
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()),
                                          random.size() / sizeof(quint32));
    return QString::fromLatin1(random.toHex());
}

/// A PDF address of the services (below `origin`) that carries no download token yet gets one,
/// as file storage's download addresses do; every other address stays as it is.
QString withDownloadToken(const QString &address, const QString &origin) {
    if (!address.startsWith(origin + u"/files/"_s))
        return address;
    const QUrl url(address);
    // Only PDF paths get a token, and one already carrying a token keeps it, so running the
    // rewrite again changes nothing.
    if (!url.path().endsWith(".pdf"_L1) || QUrlQuery(url).hasQueryItem(u"token"_s))
        return address;
    // "…/x.pdf" becomes "…/x.pdf?alt=media&token=" plus 64 hex digits; an existing query is joined
    // with '&'.
    return address + (url.hasQuery() ? u"&"_s : u"?"_s) + u"alt=media&token="_s + randomHex();
}

/// Compares two texts in a time that does not depend on where they differ.
bool sameSecret(const QByteArray &a, const QByteArray &b) {
    // Texts of different lengths return at once, so the time depends only on the length, not on
    // the content.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // OR-ing every byte's XOR gathers any difference without branching on where it lies.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

AuthorisationRequest authorisationRequest(const Storage &storage, const QString &state) {
    AuthorisationRequest found;
    // A state that is not a single path segment is looked up nowhere; `found` comes back with no
    // document.
    if (!isDocumentId(state))
        return found;
    found.document = storage.document(u"anaf-requests/"_s + state);
    if (!found.document)
        return found;
    const qint64 ageSeconds =
        (QDateTime::currentMSecsSinceEpoch() * 1000 - found.document->createTime) / 1000000;
    // Expired or completed comes before the gym check, so an old request reads as Answered
    // whatever its gym.
    if (ageSeconds > requestLifetimeSeconds || found.document->fields.contains(u"completedAt"_s)) {
        found.status = AuthorisationRequest::Status::Answered;
        return found;
    }
    const QString gym = textField(found.document->fields, u"gymName"_s);
    // The gym must be one segment and its document must still exist.
    if (!isDocumentId(gym) || !storage.document(u"gyms/"_s + gym)) {
        found.status = AuthorisationRequest::Status::NoGym;
        return found;
    }
    found.status = AuthorisationRequest::Status::Pending;
    found.gym = gym;
    return found;
}

QByteArray makePdf(const QStringList &lines) {
    // One text block in 16 pt Helvetica, 20 units between lines, starting at (56, 780); each line
    // is shown, then `T*` moves down one line.
    QByteArray content = "BT /F1 16 Tf 20 TL 56 780 Td\n";
    for (const QString &line : lines)
        content += pdfString(line) + " Tj T*\n";
    content += "ET\n";

    // The objects are numbered 1 to 5 in this order, which the `n 0 R` references inside them rely
    // on.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 "
        "R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each object's byte offset, taken before it is appended, goes into the cross-reference
        // table.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, so there are objects + 1 = 6 entries; each entry is
    // exactly 20 bytes (10-digit offset, generation, flag, end of line).
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

HttpReply invoicePdf(const HttpRequest &request, const Storage &storage) {
    const QStringList &s = request.segments;
    // Expects segments such as [.., "invoices", "g1", "c7", "INV-3.pdf"], giving the path
    // gyms/g1/invoices/c7/invoices/INV-3; a bare ".pdf" name is refused. Paths are checked before
    // the method.
    if (s.size() != 5 || s[1] != "invoices"_L1 || !s[4].endsWith(".pdf"_L1) || s[4].size() <= 4)
        return googleError(404, u"NOT_FOUND"_s, u"No such file."_s);
    if (request.method != "GET")
        return googleError(405, u"METHOD_NOT_ALLOWED"_s, u"Only GET reads a file."_s);
    const QString path = u"gyms/%1/invoices/%2/invoices/%3"_s.arg(s[2], s[3], s[4].chopped(4));
    const auto invoice = storage.document(path);
    if (!invoice)
        return googleError(404, u"NOT_FOUND"_s, u"No such file."_s);
    const QJsonObject &fields = invoice->fields;
    // Only the address the invoice holds opens the file: its token, not the guessable path.
    const QString stored = QUrlQuery(QUrl(textField(fields, u"documentUrl"_s)))
                               .queryItemValue(u"token"_s, QUrl::FullyDecoded);
    const QString given = request.query.queryItemValue(u"token"_s, QUrl::FullyDecoded);
    // An invoice with no stored token opens for nobody, and a wrong token gets the same 404 as a
    // missing invoice, so the reply does not tell the two apart.
    if (stored.isEmpty() || !sameSecret(stored.toUtf8(), given.toUtf8()))
        return googleError(404, u"NOT_FOUND"_s, u"No such file."_s);
    QStringList lines{u"Invoice "_s + textField(fields, u"invoiceId"_s), u"Gym: "_s + s[2],
                      u"Client: "_s + textField(fields, u"clientName"_s),
                      textField(fields, u"subscriptionTypeName"_s),
                      u"Amount: "_s + textField(fields, u"price"_s)};
    const QString date = fields.value("date"_L1).toObject().value("timestampValue"_L1).toString();
    // The date line is optional: it appears only when the timestamp parses, and its microseconds
    // are turned into milliseconds.
    if (const auto micros = firestore_value::parseTimestamp(date))
        lines.append(u"Date: "_s +
                     QDateTime::fromMSecsSinceEpoch(*micros / 1000).toString(u"yyyy-MM-dd"_s));
    HttpReply reply;
    reply.contentType = "application/pdf";
    reply.body = makePdf(lines);
    return reply;
}

HttpReply authorize(const HttpRequest &request, Storage &storage, const QString &clientId,
                    const QString &ownOrigin) {
    const QString title = u"ANAF authorisation"_s;
    if (request.segments != QStringList{u"anaf-oauth2"_s, u"v1"_s, u"authorize"_s})
        return htmlPage(404, title, u"No such page."_s);
    if (request.method != "GET")
        return htmlPage(405, title, u"Only GET opens this page."_s);
    // With no client id configured, every request is refused.
    if (clientId.isEmpty() || request.queryValue(u"client_id"_s) != clientId)
        return htmlPage(400, title, u"Unknown client."_s);
    if (request.queryValue(u"response_type"_s) != "code"_L1)
        return htmlPage(400, title, u"Unsupported response type."_s);
    const QString state = request.queryValue(u"state"_s);
    if (state.isEmpty() || state.size() > 200)
        return htmlPage(400, title, u"Missing state."_s);

    // Only this services' own anaf-oauth address: the page must not send anyone elsewhere.
    const QUrl own(ownOrigin);
    const QUrl redirect(request.queryValue(u"redirect_uri"_s), QUrl::StrictMode);
    // The redirect must match the own origin's host and port and the fixed path, with no query,
    // fragment or user info, so the page can redirect only back to this service.
    if (!redirect.isValid() || redirect.scheme() != "http"_L1 || redirect.host() != own.host() ||
        redirect.port() != own.port() || redirect.path() != QLatin1StringView(anafOAuthPath) ||
        redirect.hasQuery() || redirect.hasFragment() || !redirect.userInfo().isEmpty())
        return htmlPage(400, title, u"The redirect address is not allowed."_s);

    switch (authorisationRequest(storage, state).status) {
    case AuthorisationRequest::Status::Unknown:
        return htmlPage(400, title, u"Unknown authorisation request."_s);
    case AuthorisationRequest::Status::Answered:
        return htmlPage(400, title,
                        u"The authorisation request is no longer valid. Start it again."_s);
    case AuthorisationRequest::Status::NoGym:
        return htmlPage(400, title, u"The authorisation request names no gym."_s);
    case AuthorisationRequest::Status::Pending:
        break;
    }

    const QString code = randomHex();
    // The code is stored before any redirect; when it cannot be, the page answers 500 and sends
    // nobody on.
    if (!storeCode(storage, code, state))
        return htmlPage(500, title, u"Internal error."_s);

    HttpReply reply = htmlPage(302, title, u"Redirecting."_s);
    // The redirect has no query (checked above), so "?code=" starts one; the hex code needs no
    // encoding, but the state is percent-encoded.
    const QByteArray location = redirect.toEncoded() + "?code=" + code.toLatin1() +
                                "&state=" + QUrl::toPercentEncoding(state);
    reply.headers.append({"Location", location});
    return reply;
}

bool takeCode(Storage &storage, const QString &code, const QString &state) {
    if (code.isEmpty())
        return false;
    // The write lock orders this with the pruning in `storeCode`.
    const Storage::WriteLock lock(storage);
    if (!ensureCodesTable(storage))
        return false;
    QSqlQuery query(storage.database());
    // The update marks the code used only while it is unused, of this state and not expired;
    // exactly one changed row means it was taken, so a second take of the same code fails.
    query.prepare(u"UPDATE anaf_codes SET used = 1 WHERE code = ? AND state = ? AND used = 0"
                  " AND issued_at >= ?"_s);
    query.addBindValue(code);
    query.addBindValue(state);
    query.addBindValue(QDateTime::currentSecsSinceEpoch() - requestLifetimeSeconds);
    return query.exec() && query.numRowsAffected() == 1;
}

bool rebaseFileAddresses(Storage &storage, const QString &origin, QString &error) {
    QList<StoredDocument> invoices;
    // Every invoice is read first; the changed ones are written afterwards in one transaction.
    if (!storage.scan(u"SELECT path, fields, create_time, update_time FROM documents"
                      " WHERE collection_id = ?"_s,
                      {u"invoices"_s}, [&invoices](StoredDocument &&document) {
                          invoices.append(std::move(document));
                          return true;
                      })) {
        error = u"cannot read the invoices"_s;
        return false;
    }
    QList<StoredDocument> changed;
    // Each document is a copy, so an invoice's edits reach the store only through `changed`.
    for (StoredDocument document : std::as_const(invoices)) {
        bool isChanged = false;
        for (const QString &name : {u"documentUrl"_s, u"xmlDocumentUrl"_s}) {
            const QJsonObject value = document.fields.value(name).toObject();
            if (!value.contains("stringValue"_L1))
                continue;
            const QString address = value.value("stringValue"_L1).toString();
            // Rebasing runs first, so an address moved onto the origin also gets its token.
            const QString moved = withDownloadToken(rebased(address, origin), origin);
            if (moved != address) {
                document.fields.insert(name, firestore_value::stringValue(moved));
                isChanged = true;
            }
        }
        if (isChanged)
            changed.append(document);
    }
    // Nothing changed: no transaction is opened.
    if (changed.isEmpty())
        return true;
    Storage::Transaction change(storage);
    if (!change.isOpen()) {
        error = u"cannot start a transaction"_s;
        return false;
    }
    for (StoredDocument &document : changed) {
        // Each written invoice gets a new update time; the first failed write returns with the
        // storage's error, before the commit.
        document.updateTime = storage.nextTimestamp();
        if (!storage.write(document)) {
            error = storage.lastError();
            return false;
        }
    }
    if (!change.commit()) {
        error = storage.lastError();
        return false;
    }
    return true;
}

} // namespace tavrix::local_services::invoices_stand_in
