/*
 * Builds the REST resource names of one project's default database and turns a Document object
 * from a reply into a snapshot that exists. ResourceNames keeps only the project id, and every
 * name is derived from it when asked. The URL form percent-encodes the project id and each
 * document segment, while the fixed database part is sent as it stands. decodeDocument checks the
 * name, decodes the fields, then parses the two timestamps, and stops at the first malformed part.
 */
#include "firestore_value_codec.h"

#include <QUrl>

#include "firestore_rest_value.h"

using namespace Qt::StringLiterals;

namespace tavrix::plugins::firestore {

namespace rest = platform::firestore_rest;
using platform::Outcome;
using platform::PlatformError;

namespace {

// Every decoding failure is reported as "internal" with number 0, because the fault lies in the
// reply rather than in a path or value the application passed.
PlatformError malformed(const QString &what) {
    return PlatformError{u"internal"_s, u"Malformed value in the database's reply: "_s + what, 0};
}

} // namespace

ResourceNames::ResourceNames(QString projectId)
    : m_projectId(std::move(projectId)) {
}

QString ResourceNames::database() const {
    return u"projects/"_s + m_projectId + u"/databases/(default)"_s;
}

QString ResourceNames::documentsRoot() const {
    return database() + u"/documents"_s;
}

QString ResourceNames::documentName(const QString &path) const {
    return rest::documentName(documentsRoot(), path);
}

// Expects a name that starts with documentsRoot(). For example,
// "projects/p/databases/(default)/documents/gyms/demo" becomes the encoded root followed by
// "/gyms/demo", with "gyms" and "demo" each percent-encoded.
QByteArray ResourceNames::encodedName(const QString &name) const {
    // The database part is sent as it stands; document ids are user data.
    const QString root = documentsRoot();
    QByteArray encoded = QUrl::toPercentEncoding(u"projects"_s) + '/' +
                         QUrl::toPercentEncoding(m_projectId) + "/databases/(default)/documents";
    // A name no longer than the root adds no segment. The +1 skips the slash that follows the
    // root.
    if (name.size() > root.size()) {
        const QStringList parts = name.mid(root.size() + 1).split(u'/');
        for (const QString &part : parts)
            encoded += '/' + QUrl::toPercentEncoding(part);
    }
    return encoded;
}

QByteArray ResourceNames::encodedDocumentName(const QString &path) const {
    const QString name = documentName(path);
    // A path that names no document gives an empty byte array, not the bare root, so the caller
    // can tell the failure apart.
    return name.isEmpty() ? QByteArray() : encodedName(name);
}

std::optional<std::pair<QString, QString>>
ResourceNames::collectionParent(const QString &path) const {
    const auto parts = rest::pathSegments(path);
    // A collection path has an odd number of segments: "gyms" gives the documents root and "gyms",
    // and "gyms/demo/inventory" gives root + "/gyms/demo" and "inventory". An even count names a
    // document.
    if (!parts || parts->size() % 2 != 1)
        return std::nullopt;
    QStringList parentParts = *parts;
    const QString collectionId = parentParts.takeLast();
    const QString parent =
        parentParts.isEmpty() ? documentsRoot() : documentsRoot() + u'/' + parentParts.join(u'/');
    return std::make_pair(parent, collectionId);
}

Outcome<platform::DocumentSnapshot> decodeDocument(const QJsonValue &json) {
    if (!json.isObject())
        return malformed(u"a document is not an object"_s);
    const QJsonObject object = json.toObject();
    const auto path = rest::relativeDocumentPath(object.value(u"name"_s).toString());
    if (!path)
        return malformed(u"a document without a valid name"_s);
    auto fields = rest::decodeFields(object.value(u"fields"_s));
    if (!fields)
        return fields.error();
    platform::DocumentSnapshot snapshot;
    snapshot.path = *path;
    // The id is the last segment, so "gyms/demo" gives "demo".
    snapshot.id = path->section(u'/', -1);
    snapshot.exists = true;
    snapshot.data = std::move(*fields);
    // A missing time key leaves that field unset. A key that is present but cannot be parsed fails
    // the whole document, with the key's name as the reason.
    for (const auto &[key, target] : {std::pair{u"createTime"_s, &snapshot.createTime},
                                      std::pair{u"updateTime"_s, &snapshot.updateTime}}) {
        const QJsonValue time = object.value(key);
        if (time.isUndefined())
            continue;
        const auto parsed = rest::parseTimestamp(time.toString());
        if (!parsed)
            return malformed(key);
        *target = *parsed;
    }
    return snapshot;
}

} // namespace tavrix::plugins::firestore
