#pragma once

#include <optional>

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

private:
    QString m_projectId;
};

/// A Document object (name, fields, createTime, updateTime) as a snapshot that exists.
[[nodiscard]] platform::Outcome<platform::DocumentSnapshot> decodeDocument(const QJsonValue &json);

} // namespace tavrix::plugins::firestore
