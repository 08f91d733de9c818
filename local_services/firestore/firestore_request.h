#pragma once

#include "firestore/firestore_value.h"
#include "service_exchange.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

/// What every Firestore method reads from a request alike, and the error replies they share.
namespace tavrix::local_services::firestore {

HttpReply invalidArgument(const QString &message);
HttpReply permissionDenied();
HttpReply notFound(const QString &message);
/// A precondition of a write does not hold (400 FAILED_PRECONDITION).
HttpReply failedPrecondition(const QString &message);
/// A transaction's reads changed before its commit (409 ABORTED); the client retries.
HttpReply aborted();

/// Firestore's limits of a field path: 1,500 bytes, and no deeper than a document may nest.
inline constexpr qsizetype maxFieldPathBytes = 1500;
inline constexpr qsizetype maxFieldPathSegments = firestore_value::maxDepth + 1;

/// A field path in the REST API's own, strict syntax (backquotes around names that need
/// them); nothing when malformed or beyond the limits.
std::optional<QStringList> parseFieldPath(const QString &text);
/// A JSON list of field paths (a mask); nothing with `error` set when one is malformed.
std::optional<QList<QStringList>> parsePaths(const QJsonValue &list, QString &error);
/// The same from repeated query parameters (`mask.fieldPaths=a&mask.fieldPaths=b`).
std::optional<QList<QStringList>> parseQueryPaths(const QStringList &texts, QString &error);
/// A whole number as proto3 JSON writes one: a JSON number or a decimal text.
std::optional<qint64> parseInt(const QJsonValue &value);
/// A body that must be a JSON object; an empty body reads as `{}` when `allowEmpty`.
std::optional<QJsonObject> parseBody(const QByteArray &body, QString &error, bool allowEmpty);
/// A document or collection id the API accepts (not empty, no "/", not "." or "..", not
/// reserved, at most 1,500 bytes).
bool isValidDocumentId(const QString &id);

} // namespace tavrix::local_services::firestore
