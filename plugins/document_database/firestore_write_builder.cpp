/*
 * Turns one WriteSpec into the JSON of one commit Write. Marker values are lifted out of the data
 * before encoding: server timestamps and increments become field transforms, and a field delete
 * becomes a mask entry with no value, so the stored fields hold plain values only. For an update,
 * the keys are field paths; they are placed into nested maps and named in the mask. A merge masks
 * every leaf it stores, and a set has no mask, so it replaces the document. A precondition passes
 * through unchanged, except that an update without one must find the document existing.
 */
#include "firestore_write_builder.h"

#include <QJsonArray>

#include "firestore_rest_value.h"

using namespace Qt::StringLiterals;

namespace tavrix::plugins::firestore {

namespace rest = platform::firestore_rest;
using platform::DocumentData;
using platform::DocumentValue;
using platform::Outcome;
using platform::PlatformError;

namespace {

using Kind = DocumentValue::Kind;

PlatformError invalidArgument(const QString &what) {
    return PlatformError{u"invalid-argument"_s, what, 0};
}

// Markers stand for an action taken at the server, not for data to store.
bool isMarker(const DocumentValue &value) {
    return value.kind() == Kind::ServerTimestamp || value.kind() == Kind::Increment ||
           value.kind() == Kind::DeleteField;
}

// The pieces gathered while walking the data: the plain fields to store, the field paths of the
// update mask, and the transforms applied after the update.
struct WriteParts {
    DocumentData fields;
    QList<QStringList> mask;
    QJsonArray transforms;
};

// Callers pass only server timestamps and increments, because delete markers are handled before
// this is reached. The increment keeps its kind: an integer amount stays an integer operand and a
// double amount stays a double.
Outcome<QJsonObject> transformFor(const QStringList &path, const DocumentValue &marker,
                                  const ResourceNames &names) {
    QJsonObject transform{{u"fieldPath"_s, rest::joinFieldPath(path)}};
    if (marker.kind() == Kind::ServerTimestamp) {
        transform.insert(u"setToServerValue"_s, u"REQUEST_TIME"_s);
    } else {
        const auto by = marker.toIncrement().by;
        const DocumentValue operand = std::holds_alternative<qint64>(by)
                                          ? DocumentValue(std::get<qint64>(by))
                                          : DocumentValue(std::get<double>(by));
        auto encoded = rest::encodeValue(operand, names.documentsRoot());
        if (!encoded)
            return encoded.error();
        transform.insert(u"increment"_s, *encoded);
    }
    return transform;
}

// Takes the markers out of a map value, turning them into transforms (or, for a merge, deletes
// in the mask); gives back the map that is stored.
Outcome<DocumentData> extractMarkers(const DocumentData &data, const QStringList &prefix,
                                     bool allowDelete, WriteParts &parts,
                                     const ResourceNames &names) {
    DocumentData stored;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // The prefix grows with each level of recursion, so {"a": {"b": increment}} gives a
        // transform on a.b and leaves {"a": {}} in the stored map.
        const QStringList path = prefix + QStringList{it.key()};
        const DocumentValue &value = it.value();
        if (value.kind() == Kind::DeleteField) {
            // Updates pass false here, so a delete marker inside an update's map value is refused.
            // Only a top-level field-path key of an update can delete a field.
            if (!allowDelete)
                return invalidArgument(u"A field can be deleted only by update or a merge"_s);
            parts.mask.append(path);
        } else if (isMarker(value)) {
            auto transform = transformFor(path, value, names);
            if (!transform)
                return transform.error();
            parts.transforms.append(*transform);
        } else if (value.kind() == Kind::Map) {
            auto inner = extractMarkers(value.toMap(), path, allowDelete, parts, names);
            if (!inner)
                return inner.error();
            stored.insert(it.key(), *inner);
        } else {
            stored.insert(it.key(), value);
        }
    }
    return stored;
}

// The leaves a merge touches: every non-map value, and every empty map.
void collectLeaves(const DocumentData &data, const QStringList &prefix, QList<QStringList> &out) {
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QStringList path = prefix + QStringList{it.key()};
        // An empty map counts as a leaf, so merging {"a": {}} masks "a" and stores an empty map
        // there instead of naming nothing.
        if (it.value().kind() == Kind::Map && !it.value().toMap().isEmpty())
            collectLeaves(it.value().toMap(), path, out);
        else
            out.append(path);
    }
}

// Builds nested maps along the path and keeps sibling keys already present: inserting a.b and then
// a.c gives {"a": {"b": …, "c": …}}.
void insertAt(DocumentData &data, const QStringList &path, const DocumentValue &value) {
    if (path.size() == 1) {
        data.insert(path.first(), value);
        return;
    }
    // The inner map is read, changed and then stored back under the first segment.
    DocumentData inner = data.value(path.first()).toMap();
    insertAt(inner, path.mid(1), value);
    data.insert(path.first(), inner);
}

Outcome<WriteParts> partsOfUpdate(const DocumentData &data, const ResourceNames &names) {
    WriteParts parts;
    QList<QStringList> paths;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // Lenient syntax reads a dotted key such as "stats.count" as the path stats, count.
        const auto path = rest::splitFieldPath(it.key(), rest::FieldPathSyntax::Lenient);
        if (!path)
            return invalidArgument(u"Not a field path: "_s + it.key());
        paths.append(*path);
        const DocumentValue &value = it.value();
        if (value.kind() == Kind::DeleteField) {
            // A delete is masked but given no value, so the server removes the field.
            parts.mask.append(*path);
        } else if (isMarker(value)) {
            // A field that only has a transform is left out of the mask, so the update does not
            // clear the field before the transform applies.
            auto transform = transformFor(*path, value, names);
            if (!transform)
                return transform.error();
            parts.transforms.append(*transform);
        } else if (value.kind() == Kind::Map) {
            auto stored = extractMarkers(value.toMap(), *path, false, parts, names);
            if (!stored)
                return stored.error();
            // The whole path is masked, so the map, with its markers taken out, replaces the
            // field's value.
            parts.mask.append(*path);
            insertAt(parts.fields, *path, *stored);
        } else {
            parts.mask.append(*path);
            insertAt(parts.fields, *path, value);
        }
    }
    // "a" and "a.b" in one update would contradict each other.
    for (const QStringList &a : paths) {
        for (const QStringList &b : paths) {
            // Entries are compared by address so that a path is not checked against itself. "a.b"
            // and "a.c" pass, while "a" and "a.b" fail.
            if (&a != &b && a.size() < b.size() && b.mid(0, a.size()) == a)
                return invalidArgument(u"Field path "_s + rest::joinFieldPath(a) +
                                       u" is a prefix of "_s + rest::joinFieldPath(b));
        }
    }
    return parts;
}

// Called only after isSet(). When both are present, updateTime wins, and exists is read only when
// updateTime is absent.
QJsonObject preconditionJson(const Precondition &precondition) {
    if (precondition.updateTime)
        return {{u"updateTime"_s, rest::formatTimestamp(*precondition.updateTime)}};
    return {{u"exists"_s, *precondition.exists}};
}

} // namespace

Outcome<QJsonObject> buildWrite(const WriteSpec &spec, const ResourceNames &names) {
    const QString name = names.documentName(spec.path);
    if (name.isEmpty())
        return invalidArgument(u"Not a document path: "_s + spec.path);

    QJsonObject write;
    Precondition precondition = spec.precondition;
    if (spec.kind == WriteSpec::Kind::Delete || spec.kind == WriteSpec::Kind::Verify) {
        // A verify carries no data, so without a precondition it would check nothing and is
        // refused.
        if (spec.kind == WriteSpec::Kind::Verify && !precondition.isSet())
            return invalidArgument(u"A verify write needs a precondition: "_s + spec.path);
        write.insert(spec.kind == WriteSpec::Kind::Delete ? u"delete"_s : u"verify"_s, name);
        if (precondition.isSet())
            write.insert(u"currentDocument"_s, preconditionJson(precondition));
        return write;
    }

    WriteParts parts;
    bool hasMask = false;
    if (spec.kind == WriteSpec::Kind::Update) {
        auto update = partsOfUpdate(spec.data, names);
        if (!update)
            return update.error();
        parts = std::move(*update);
        hasMask = true;
        // Without an explicit precondition, an update requires an existing document, so it fails
        // on a missing document rather than creating one.
        if (!precondition.isSet())
            precondition.exists = true;
    } else {
        const bool merge = spec.kind == WriteSpec::Kind::Merge;
        auto stored = extractMarkers(spec.data, {}, merge, parts, names);
        if (!stored)
            return stored.error();
        parts.fields = std::move(*stored);
        if (merge) {
            hasMask = true;
            // The mask comes from the stored fields after markers are taken out, so a field that
            // held only a marker is reached through its transform alone.
            collectLeaves(parts.fields, {}, parts.mask);
        }
    }

    auto fields = rest::encodeFields(parts.fields, names.documentsRoot());
    if (!fields)
        return fields.error();

    if (hasMask && parts.mask.isEmpty() && !parts.transforms.isEmpty()) {
        // Only markers: an update with an empty mask would read as "replace everything" to a
        // server that drops empty messages, so the transforms go alone.
        write.insert(u"transform"_s,
                     QJsonObject{{u"document"_s, name}, {u"fieldTransforms"_s, parts.transforms}});
    } else {
        QJsonObject document{{u"name"_s, name}};
        // Empty fields are left out, so a set of {} writes a document with only its name and
        // replaces the stored document with an empty one.
        if (!fields->isEmpty())
            document.insert(u"fields"_s, *fields);
        write.insert(u"update"_s, document);
        // A plain set sends no mask, so the stored document is replaced as a whole.
        if (hasMask) {
            QJsonArray mask;
            for (const QStringList &path : std::as_const(parts.mask))
                mask.append(rest::joinFieldPath(path));
            write.insert(u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, mask}});
        }
        if (!parts.transforms.isEmpty())
            write.insert(u"updateTransforms"_s, parts.transforms);
    }
    if (precondition.isSet())
        write.insert(u"currentDocument"_s, preconditionJson(precondition));
    return write;
}

} // namespace tavrix::plugins::firestore
