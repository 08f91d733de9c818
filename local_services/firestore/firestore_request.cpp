/*
 * Reading shared by the Firestore methods, and their error replies. Each error helper wraps
 * googleError with the HTTP status and status code the hosted service gives. Each parser either
 * returns a checked value or returns nothing, and some also set `error`. parseQueryPaths packs
 * repeated query parameters into a JSON array and hands it to parsePaths, which checks each entry
 * with parseFieldPath, so a mask from the URL and one from a body meet the same limits.
 */
#include "firestore/firestore_request.h"

#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace Qt::StringLiterals;
namespace rest = tavrix::platform::firestore_rest;

namespace tavrix::local_services::firestore {

std::optional<QStringList> parseFieldPath(const QString &text) {
    // The limit is on UTF-8 bytes, not characters: 1,000 two-byte characters are 2,000 bytes and
    // are refused, though the QString holds only 1,000. It is checked before the text is split.
    if (text.toUtf8().size() > maxFieldPathBytes)
        return std::nullopt;
    // A malformed path gives nothing here, and that carries through the two checks below, since
    // each of them first tests `path`.
    auto path = rest::splitFieldPath(text, rest::FieldPathSyntax::Strict);
    // No document holds a value deeper than this, so no path may reach further.
    if (path && path->size() > maxFieldPathSegments)
        return std::nullopt;
    // A quoted segment may be empty (``), but no stored field has an empty name.
    if (path && path->contains(QString()))
        return std::nullopt;
    return path;
}

HttpReply invalidArgument(const QString &message) {
    return googleError(400, u"INVALID_ARGUMENT"_s, message);
}

HttpReply permissionDenied() {
    return googleError(403, u"PERMISSION_DENIED"_s, u"Missing or insufficient permissions."_s);
}

HttpReply notFound(const QString &message) {
    return googleError(404, u"NOT_FOUND"_s, message);
}

HttpReply failedPrecondition(const QString &message) {
    return googleError(400, u"FAILED_PRECONDITION"_s, message);
}

HttpReply aborted() {
    return googleError(409, u"ABORTED"_s,
                       u"Aborted due to cross-transaction contention. This occurs when multiple "
                       "transactions attempt to access the same data, requiring Firestore to "
                       "abort at least one in order to succeed."_s);
}

// The reserved test needs at least four characters, so "__" alone (size 2) is accepted, while
// "__x__" is refused. The 1,500 limit counts UTF-8 bytes.
bool isValidDocumentId(const QString &id) {
    return !id.isEmpty() && id != "."_L1 && id != ".."_L1 && !id.contains(u'/') &&
           id.toUtf8().size() <= 1500 &&
           !(id.size() >= 4 && id.startsWith("__"_L1) && id.endsWith("__"_L1));
}

std::optional<QJsonObject> parseBody(const QByteArray &body, QString &error, bool allowEmpty) {
    // A body of only whitespace is empty only when `allowEmpty` is set. Otherwise it reaches the
    // JSON parser and fails there.
    if (body.trimmed().isEmpty() && allowEmpty)
        return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = u"Invalid JSON payload received. %1 at offset %2."_s.arg(parseError.errorString())
                    .arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = u"Invalid JSON payload received. Expected an object at the top level."_s;
        return std::nullopt;
    }
    return document.object();
}

std::optional<QList<QStringList>> parsePaths(const QJsonValue &list, QString &error) {
    // An absent or null list passes this test and reads as an empty array, so the answer is an
    // empty list of paths, not nothing.
    if (!list.isUndefined() && !list.isNull() && !list.isArray()) {
        error = u"Invalid value: fieldPaths must be a list of field paths."_s;
        return std::nullopt;
    }
    QList<QStringList> paths;
    for (const auto &entry : list.toArray()) {
        // An entry that is not a string fails like a malformed one. Its text in the message is
        // then empty.
        const auto path = entry.isString() ? parseFieldPath(entry.toString()) : std::nullopt;
        if (!path) {
            error = u"Invalid field path: %1"_s.arg(entry.toString());
            return std::nullopt;
        }
        paths.append(*path);
    }
    return paths;
}

std::optional<QList<QStringList>> parseQueryPaths(const QStringList &texts, QString &error) {
    QJsonArray list;
    for (const auto &text : texts)
        list.append(text);
    return parsePaths(list, error);
}

std::optional<qint64> parseInt(const QJsonValue &value) {
    // JSON numbers arrive as doubles: 3.0 gives 3, while 2.5 and anything at or past 2^63 give
    // nothing.
    if (value.isDouble()) {
        // 2^63 is exactly a double; a number at or beyond it has no 64-bit value to cast to.
        const double number = value.toDouble();
        if (std::trunc(number) == number && number >= -9223372036854775808.0 &&
            number < 9223372036854775808.0)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (value.isString()) {
        // A decimal text such as "-42" gives -42. Text that is not a whole number, or is out of
        // the 64-bit range, gives nothing.
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

} // namespace tavrix::local_services::firestore
