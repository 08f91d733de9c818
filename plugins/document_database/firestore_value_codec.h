#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "tavrix/platform/document_database.h"

namespace tavrix::plugins::firestore {

/// Resource names of one project's default database, and the checks on the paths the
/// application passes ("gyms/demo", "gyms/demo/inventory").
class ResourceNames {
public:
    explicit ResourceNames(QString projectId);

    /// "projects/{p}/databases/(default)"
    [[nodiscard]] QString database() const;
    /// "projects/{p}/databases/(default)/documents"
    [[nodiscard]] QString documentsRoot() const;
    /// The full name of a document path; empty when the path does not name a document.
    [[nodiscard]] QString documentName(const QString &path) const;
    /// The same, percent-encoded segment by segment, for a URL path.
    [[nodiscard]] QByteArray encodedDocumentName(const QString &path) const;
    /// The parent (documents root or a document) and the collection id of a collection path;
    /// nullopt when the path does not name a collection.
    [[nodiscard]] std::optional<std::pair<QString, QString>>
    collectionParent(const QString &path) const;
    [[nodiscard]] QByteArray encodedName(const QString &name) const;

    /// The path relative to the documents root of any full document name.
    [[nodiscard]] static std::optional<QString> relativePath(const QString &name);
    /// The segments of a path; nullopt when a segment is empty, "." or "..".
    [[nodiscard]] static std::optional<QStringList> segments(const QString &path);

private:
    QString m_projectId;
};

/// RFC 3339 in UTC with 0, 3, 6 or 9 fractional digits, as the service writes it.
[[nodiscard]] QString formatTimestamp(platform::Timestamp timestamp);
/// Reads RFC 3339 with any number of fractional digits (up to nanoseconds) and a Z or an offset.
[[nodiscard]] std::optional<platform::Timestamp> parseTimestamp(const QString &text);

/// A dotted field path split into its segments; segments in backticks may hold any character
/// (with \` and \\ escaped). nullopt for an empty segment or an unclosed backtick.
[[nodiscard]] std::optional<QStringList> splitFieldPath(const QString &path);
/// Joins segments, quoting the ones that are not simple names.
[[nodiscard]] QString joinFieldPath(const QStringList &segments);

/// A stored value as the REST API writes it. Write-only markers are not values: they fail with
/// "invalid-argument".
[[nodiscard]] platform::Outcome<QJsonObject> encodeValue(const platform::DocumentValue &value,
                                                         const ResourceNames &names);
[[nodiscard]] platform::Outcome<QJsonObject> encodeFields(const platform::DocumentData &data,
                                                          const ResourceNames &names);
/// A value as the REST API reads it; anything malformed fails with "internal".
[[nodiscard]] platform::Outcome<platform::DocumentValue> decodeValue(const QJsonValue &json);
[[nodiscard]] platform::Outcome<platform::DocumentData> decodeFields(const QJsonValue &json);
/// A Document object (name, fields, createTime, updateTime) as a snapshot that exists.
[[nodiscard]] platform::Outcome<platform::DocumentSnapshot> decodeDocument(const QJsonValue &json);

} // namespace tavrix::plugins::firestore
