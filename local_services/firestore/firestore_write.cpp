#include "firestore/firestore_write.h"

#include "firestore/firestore_index.h"
#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"

#include <QSet>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services::firestore {

namespace {

std::optional<DocumentWrite::FieldTransform> parseTransform(const QJsonValue &json,
                                                            QString &error) {
    const QJsonObject object = json.toObject();
    DocumentWrite::FieldTransform transform;
    const auto path = object.value("fieldPath"_L1).isString()
                          ? parseFieldPath(object.value("fieldPath"_L1).toString())
                          : std::nullopt;
    if (!path) {
        error =
            u"Invalid field path in transform: %1"_s.arg(object.value("fieldPath"_L1).toString());
        return std::nullopt;
    }
    // A transform creates the field it names: the names a document may not hold stay out.
    for (const QString &segment : std::as_const(*path)) {
        if (fv::isReservedName(segment)) {
            error = u"Field name \"%1\" is reserved."_s.arg(segment);
            return std::nullopt;
        }
    }
    transform.path = *path;
    using Op = DocumentWrite::FieldTransform::Op;
    if (object.contains("setToServerValue"_L1)) {
        if (object.value("setToServerValue"_L1).toString() != "REQUEST_TIME"_L1) {
            error = u"Invalid server value: only REQUEST_TIME is supported."_s;
            return std::nullopt;
        }
        transform.op = Op::ServerTime;
        return transform;
    }
    const std::pair<const char *, Op> numeric[] = {
        {"increment", Op::Increment}, {"maximum", Op::Maximum}, {"minimum", Op::Minimum}};
    for (const auto &[key, op] : numeric) {
        if (object.contains(QLatin1String(key))) {
            auto operand = fv::normalize(object.value(QLatin1String(key)), error);
            if (!operand)
                return std::nullopt;
            if (!fv::isNumber(*operand)) {
                error = u"The '%1' transform needs a numeric operand."_s.arg(QLatin1String(key));
                return std::nullopt;
            }
            transform.op = op;
            transform.operand = *operand;
            return transform;
        }
    }
    const std::pair<const char *, Op> arrays[] = {{"appendMissingElements", Op::AppendMissing},
                                                  {"removeAllFromArray", Op::RemoveAll}};
    for (const auto &[key, op] : arrays) {
        if (object.contains(QLatin1String(key))) {
            auto operand = fv::normalize(
                QJsonObject{{u"arrayValue"_s, object.value(QLatin1String(key))}}, error);
            if (!operand)
                return std::nullopt;
            transform.op = op;
            transform.elements =
                operand->value("arrayValue"_L1).toObject().value("values"_L1).toArray();
            return transform;
        }
    }
    error = u"A field transform needs exactly one transform type."_s;
    return std::nullopt;
}

bool parsePrecondition(const QJsonValue &json, DocumentWrite &write, QString &error) {
    if (json.isUndefined() || json.isNull())
        return true;
    const QJsonObject object = json.toObject();
    if (object.contains("exists"_L1) && object.contains("updateTime"_L1)) {
        error = u"A precondition holds either exists or updateTime."_s;
        return false;
    }
    if (object.contains("exists"_L1)) {
        if (!object.value("exists"_L1).isBool()) {
            error = u"Invalid value at 'current_document.exists' (TYPE_BOOL)"_s;
            return false;
        }
        write.exists = object.value("exists"_L1).toBool();
    }
    if (object.contains("updateTime"_L1)) {
        const auto time = fv::parseTimestamp(object.value("updateTime"_L1).toString());
        if (!time) {
            error = u"Invalid value at 'current_document.update_time' (Timestamp)"_s;
            return false;
        }
        write.updateTime = *time;
    }
    return true;
}

} // namespace

bool parseQueryPrecondition(const HttpRequest &request, DocumentWrite &write, QString &error) {
    const QString exists = request.queryValue(u"currentDocument.exists"_s);
    if (!exists.isEmpty()) {
        if (exists != "true"_L1 && exists != "false"_L1) {
            error = u"Invalid value at 'current_document.exists' (TYPE_BOOL)"_s;
            return false;
        }
        write.exists = exists == "true"_L1;
    }
    const QString updateTime = request.queryValue(u"currentDocument.updateTime"_s);
    if (!updateTime.isEmpty()) {
        write.updateTime = fv::parseTimestamp(updateTime);
        if (!write.updateTime) {
            error = u"Invalid value at 'current_document.update_time'"_s;
            return false;
        }
    }
    return true;
}

namespace {

HttpReply tooManyIndexEntries() {
    return failedPrecondition(u"too many index entries for entity"_s);
}

/// The elements of an array value; none of any other value, or of none.
QJsonArray arrayElements(const std::optional<QJsonObject> &value) {
    if (!value)
        return {};
    const auto array = value->constFind("arrayValue"_L1);
    return array == value->constEnd() ? QJsonArray()
                                      : array->toObject().value("values"_L1).toArray();
}

/// The array an array transform makes of the `stored` elements: with the given elements that
/// none stored or given before them equals appended in their order (`appendMissingElements`),
/// or without every stored element that a given one equals (`removeAllFromArray`). Elements are
/// equal when their index keys are (firestore_index.h): numbers by their magnitude whatever
/// their type, NaN to NaN, maps by their fields. One pass over each array, with a hash set of
/// the keys. Weighed before it merges (`otherBytes`: what the document holds beside the array at
/// least); past a bound, the refusal.
std::variant<QJsonArray, HttpReply> mergedArray(const QJsonArray &stored,
                                                const DocumentWrite::FieldTransform &transform,
                                                const QString &name, qint64 otherBytes,
                                                CommitWeight &weight) {
    using Op = DocumentWrite::FieldTransform::Op;
    const QJsonArray &given = transform.elements;
    qint64 storedBytes = 0;
    for (const auto &element : stored)
        storedBytes += fv::storedValueSize(element.toObject());
    QList<qint64> givenSizes;
    givenSizes.reserve(given.size());
    qint64 givenBytes = 0;
    for (const auto &element : given) {
        givenSizes.append(fv::storedValueSize(element.toObject()));
        givenBytes += givenSizes.last();
    }
    if (auto refused = weight.addMerge(storedBytes + givenBytes))
        return *std::move(refused);

    QSet<QByteArray> keys;
    keys.reserve(stored.size() + given.size());
    if (transform.op == Op::RemoveAll) {
        for (const auto &element : given)
            keys.insert(firestore_index::sortKey(element.toObject()));
        QJsonArray kept;
        for (const auto &element : stored) {
            if (!keys.contains(firestore_index::sortKey(element.toObject())))
                kept.append(element);
        }
        return kept;
    }
    for (const auto &element : stored)
        keys.insert(firestore_index::sortKey(element.toObject()));
    QList<qsizetype> missing;
    qint64 bytes = storedBytes;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const qsizetype distinct = keys.size();
        keys.insert(firestore_index::sortKey(given[i].toObject()));
        if (keys.size() == distinct)
            continue;
        missing.append(i);
        bytes += givenSizes[i];
    }
    if (bytes + otherBytes > maxDocumentBytes)
        return documentTooLarge(name, bytes + otherBytes, true);
    // An array has an index entry for each of its distinct elements.
    if (keys.size() > maxIndexEntriesPerDocument)
        return tooManyIndexEntries();
    QJsonArray merged = stored;
    for (const qsizetype i : std::as_const(missing))
        merged.append(given[i]);
    return merged;
}

} // namespace

std::variant<QJsonObject, HttpReply> applyTransform(QJsonObject &fields,
                                                    const DocumentWrite::FieldTransform &transform,
                                                    const QString &name, const QString &path,
                                                    qint64 commitTime, CommitWeight &weight) {
    using Op = DocumentWrite::FieldTransform::Op;
    const auto current = fv::valueAt(fields, transform.path);
    QJsonObject result;
    switch (transform.op) {
    case Op::ServerTime:
        // Server timestamps carry millisecond precision.
        result = fv::timestampValue(commitTime / 1000 * 1000);
        break;
    case Op::Increment:
        result = fv::increment(current, transform.operand);
        break;
    case Op::Maximum:
        result = fv::maximum(current, transform.operand);
        break;
    case Op::Minimum:
        result = fv::minimum(current, transform.operand);
        break;
    case Op::AppendMissing:
    case Op::RemoveAll: {
        // The document holds at least the array, the names of its field's path and its own name.
        qint64 otherBytes = path.toUtf8().size() + 16;
        for (const QString &segment : transform.path)
            otherBytes += segment.toUtf8().size() + 1;
        const auto merged =
            mergedArray(arrayElements(current), transform, name, otherBytes, weight);
        if (const auto *refused = std::get_if<HttpReply>(&merged))
            return *refused;
        const QJsonArray &values = std::get<QJsonArray>(merged);
        fv::setValueAt(
            fields, transform.path,
            QJsonObject{{u"arrayValue"_s,
                         values.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, values}}}});
        return fv::nullValue();
    }
    }
    fv::setValueAt(fields, transform.path, result);
    return result;
}

HttpReply documentTooLarge(const QString &name, qint64 size, bool isLowerBound) {
    const QString bytes = (isLowerBound ? u"at least "_s : QString()) + QString::number(size);
    return invalidArgument(u"Document '%1' cannot be written because its size (%2 bytes) exceeds "
                           "the maximum allowed size of 1,048,576 bytes."_s.arg(name, bytes));
}

std::optional<HttpReply> CommitWeight::add(const QString &path, const QJsonObject &fields) {
    const auto index = firestore_index::indexWeight(path, fields);
    if (index.entries > maxIndexEntriesPerDocument)
        return tooManyIndexEntries();
    // A document weighs as for its own size limit.
    m_bytes += fv::storedSize(fields) + path.toUtf8().size() + 16 + index.bytes;
    return refusedWhenOver();
}

std::optional<HttpReply> CommitWeight::addMerge(qint64 elementBytes) {
    m_bytes += elementBytes;
    return refusedWhenOver();
}

std::optional<HttpReply> CommitWeight::refusedWhenOver() const {
    if (m_bytes > maxCommitBytes)
        return invalidArgument(u"Transaction too big. Decrease transaction size."_s);
    return std::nullopt;
}

std::variant<DocumentWrite, QString> parseWrite(const QJsonObject &json,
                                                const NameToPath &pathFromName) {
    QString error;
    DocumentWrite write;
    const int kinds = int(json.contains("update"_L1)) + int(json.contains("delete"_L1)) +
                      int(json.contains("transform"_L1)) + int(json.contains("verify"_L1));
    if (kinds != 1)
        return u"A write needs exactly one of update, delete, transform or verify."_s;
    if (json.contains("update"_L1)) {
        const QJsonObject update = json.value("update"_L1).toObject();
        write.kind = DocumentWrite::Kind::Update;
        auto path = pathFromName(update.value("name"_L1).toString(), error);
        if (!path)
            return error;
        write.path = *path;
        auto fields = fv::normalizeFields(update.value("fields"_L1), error);
        if (!fields)
            return error;
        write.fields = *fields;
        if (json.contains("updateMask"_L1)) {
            auto mask =
                parsePaths(json.value("updateMask"_L1).toObject().value("fieldPaths"_L1), error);
            if (!mask)
                return error;
            write.mask = *mask;
        }
        for (const auto &transform : json.value("updateTransforms"_L1).toArray()) {
            auto parsed = parseTransform(transform, error);
            if (!parsed)
                return error;
            write.transforms.append(*parsed);
        }
    } else if (json.contains("delete"_L1)) {
        write.kind = DocumentWrite::Kind::Delete;
        auto path = pathFromName(json.value("delete"_L1).toString(), error);
        if (!path)
            return error;
        write.path = *path;
    } else if (json.contains("verify"_L1)) {
        write.kind = DocumentWrite::Kind::Verify;
        auto path = pathFromName(json.value("verify"_L1).toString(), error);
        if (!path)
            return error;
        write.path = *path;
    } else {
        const QJsonObject transform = json.value("transform"_L1).toObject();
        write.kind = DocumentWrite::Kind::Transform;
        auto path = pathFromName(transform.value("document"_L1).toString(), error);
        if (!path)
            return error;
        write.path = *path;
        for (const auto &fieldTransform : transform.value("fieldTransforms"_L1).toArray()) {
            auto parsed = parseTransform(fieldTransform, error);
            if (!parsed)
                return error;
            write.transforms.append(*parsed);
        }
    }
    if (!parsePrecondition(json.value("currentDocument"_L1), write, error))
        return error;
    if (write.kind == DocumentWrite::Kind::Verify && !write.exists && !write.updateTime)
        return u"A verify write needs a precondition: currentDocument.exists or "
               "currentDocument.updateTime."_s;
    return write;
}

} // namespace tavrix::local_services::firestore
