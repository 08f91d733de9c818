/*
 * Turns the writes of a commit body into DocumentWrite values, and applies a write's field
 * transforms to a document's fields while weighing what the commit stores. parseWrite accepts
 * exactly one of four kinds and resolves the document name through the caller's NameToPath. It
 * then normalizes the fields, the mask, each transform (parseTransform) and the precondition
 * (parsePrecondition). applyTransforms runs a write's transforms in order through one
 * WriteTransforms, which carries each array under array transforms as a TransformedArray from one
 * transform to the next. One CommitWeight is shared by a commit's writes; add and addMerge return
 * the refusal once a bound is passed.
 */
#include "firestore/firestore_write.h"

#include "firestore/firestore_index.h"
#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"

#include <QHash>

#include <algorithm>
#include <list>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services::firestore {

namespace {

// The kind is chosen by the first key present in a fixed order: setToServerValue, then increment,
// maximum, minimum, then appendMissingElements and removeAllFromArray. Further kind keys in the
// same object are not looked at, so {"increment": …, "maximum": …} becomes an Increment. A
// fieldPath that is not a string, or that the strict syntax rejects, is refused with its text in
// the message (empty text for a non-string).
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
        // A non-string setToServerValue reads as empty text here and is refused like any other
        // server value.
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
            // The operand is normalized like a request value, so its own errors (nesting depth,
            // bad integers or timestamps) come back unchanged in `error`; only after that is its
            // type checked.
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
            // The operand is an object holding `values`, so it is wrapped as an arrayValue and
            // normalized as one value. The elements kept are the normalized ones, which
            // TransformedArray later keys and weighs. An operand with no `values` gives an empty
            // element list.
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

// No precondition (absent or null) leaves both `exists` and `updateTime` unset, and holding both
// is refused before either is read. `exists` must be a JSON boolean and `updateTime` text that
// parseTimestamp accepts; otherwise the message names the field as the hosted service does.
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

// An empty query value counts as absent. `exists` accepts only the exact texts "true" and "false".
// On a bad updateTime, the write's updateTime is left unset when false is returned.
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

// The one refusal for a document past maxIndexEntriesPerDocument, whether CommitWeight::add finds
// it for a whole document or applyToArray finds it for one array.
HttpReply tooManyIndexEntries() {
    return failedPrecondition(u"too many index entries for entity"_s);
}

/// The elements of an array value; none of any other value, or of none.
QJsonArray arrayElements(const std::optional<QJsonObject> &value) {
    if (!value)
        return {};
    const auto array = value->constFind("arrayValue"_L1);
    // A value of any other type gives no elements, so an array transform on a field holding, say,
    // a string starts from an empty array and replaces the string.
    return array == value->constEnd() ? QJsonArray()
                                      : array->toObject().value("values"_L1).toArray();
}

/// An array under array transforms: its elements, which of them are kept, where the elements of
/// each index key stand and what the kept ones weigh as stored. Elements are equal when their
/// index keys are (firestore_index.h): numbers by their magnitude whatever their type, NaN to
/// NaN, maps by their fields.
class TransformedArray {
public:
    // Every stored element is kept and keyed, duplicates included. An array [1, 1] has two
    // elements under one key, so distinct() is 1 while bytes() counts both.
    TransformedArray(QStringList path, const QJsonArray &stored)
        : m_path(std::move(path)) {
        m_elements.reserve(stored.size());
        for (const auto &element : stored) {
            const QJsonObject value = element.toObject();
            add(value, firestore_index::sortKey(value), fv::storedValueSize(value));
        }
    }

    [[nodiscard]] const QStringList &path() const { return m_path; }
    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    /// The distinct elements kept: an array's index entries.
    [[nodiscard]] qsizetype distinct() const { return m_positions.size(); }

    /// Appends the given elements that none kept or given before them equals, in their order
    /// (`appendMissingElements`).
    void appendMissing(const QJsonArray &given, const QList<qint64> &sizes) {
        // `sizes` runs parallel to `given`, holding each element's stored size at the same index,
        // so it must have at least as many entries.
        for (qsizetype i = 0; i < given.size(); ++i) {
            const QJsonObject value = given[i].toObject();
            QByteArray key = firestore_index::sortKey(value);
            // add records the key as soon as an element is appended, so a given element equal to
            // an earlier given one is skipped too. For example, given [2, 3, 3] on [1, 2] appends
            // a single 3.
            if (!m_positions.contains(key))
                add(value, std::move(key), sizes[i]);
        }
    }
    /// Drops every kept element that a given one equals (`removeAllFromArray`).
    void removeAll(const QJsonArray &given) {
        // Dropped elements are only marked, never erased, so the indices in m_positions stay
        // valid. The key itself is erased, so a later appendMissing of an equal element adds it
        // again at the end.
        for (const auto &element : given) {
            const auto found = m_positions.constFind(firestore_index::sortKey(element.toObject()));
            if (found == m_positions.constEnd())
                continue;
            for (const qsizetype i : *found) {
                m_elements[i].isKept = false;
                m_bytes -= m_elements[i].size;
            }
            m_positions.erase(found);
        }
    }
    /// The array value of the kept elements, in their order.
    [[nodiscard]] QJsonObject value() const {
        // The order is that of m_elements: stored elements first, then appended ones in the order
        // they came.
        QJsonArray values;
        for (const Element &element : m_elements) {
            if (element.isKept)
                values.append(element.value);
        }
        // An array with no kept elements is stored as an arrayValue with no `values` key.
        return {{u"arrayValue"_s,
                 values.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, values}}}};
    }

private:
    struct Element {
        QJsonObject value;
        qint64 size = 0;
        bool isKept = true;
    };
    // The new element's index is m_elements.size() before the append, which is why the position is
    // recorded first.
    void add(const QJsonObject &value, QByteArray key, qint64 size) {
        m_positions[std::move(key)].append(m_elements.size());
        m_elements.append({value, size});
        m_bytes += size;
    }

    QStringList m_path;
    QList<Element> m_elements;
    // Maps an index key to the indices into m_elements of the kept elements with that key. Keys of
    // removed elements are erased whole, so the map's size counts distinct kept elements.
    QHash<QByteArray, QList<qsizetype>> m_positions;
    // The stored size of the kept elements only: add adds to it and removeAll subtracts from it.
    qint64 m_bytes = 0;
};

/// Whether one field path lies on the other's way (or is it).
bool overlaps(const QStringList &a, const QStringList &b) {
    // Only the shorter path's length is compared. ["a"] and ["a","b"] overlap, as do two equal
    // paths, while ["a","b"] and ["a","c"] do not.
    const qsizetype common = std::min(a.size(), b.size());
    return std::equal(a.cbegin(), a.cbegin() + common, b.cbegin());
}

/// The transforms of one write and the arrays they hold out of its fields.
class WriteTransforms {
public:
    // The referenced objects must outlive this object; applyTransforms keeps it on its stack for
    // the transforms of one write only.
    WriteTransforms(QJsonObject &fields, const QString &name, const QString &path,
                    CommitWeight &weight)
        : m_fields(fields)
        , m_name(name)
        , m_path(path)
        , m_weight(weight) {}

    std::variant<QJsonObject, HttpReply> apply(const DocumentWrite::FieldTransform &transform,
                                               qint64 commitTime) {
        using Op = DocumentWrite::FieldTransform::Op;
        const bool isArray = transform.op == Op::AppendMissing || transform.op == Op::RemoveAll;
        // An array held out goes back before another transform reads or writes on its path.
        putBack([&](const TransformedArray &array) {
            return overlaps(array.path(), transform.path) &&
                   (!isArray || array.path() != transform.path);
        });
        if (isArray)
            return applyToArray(transform);
        const auto current = fv::valueAt(m_fields, transform.path);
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
        // Array transforms have already returned above, so these cases never produce a result
        // here.
        case Op::AppendMissing:
        case Op::RemoveAll:
            break;
        }
        fv::setValueAt(m_fields, transform.path, result);
        return result;
    }
    /// Puts every array held out back into the fields.
    void finish() {
        putBack([](const TransformedArray &) { return true; });
    }

private:
    std::variant<QJsonObject, HttpReply>
    applyToArray(const DocumentWrite::FieldTransform &transform) {
        // The held copy is made only after the putBack above, so it starts from the field's value
        // with every earlier transform of the write applied.
        auto held = std::find_if(m_arrays.begin(), m_arrays.end(),
                                 [&](const auto &array) { return array.path() == transform.path; });
        if (held == m_arrays.end()) {
            m_arrays.emplace_back(transform.path,
                                  arrayElements(fv::valueAt(m_fields, transform.path)));
            held = std::prev(m_arrays.end());
        }
        TransformedArray &array = *held;
        QList<qint64> sizes;
        sizes.reserve(transform.elements.size());
        // Example: an array of 1000 stored bytes given two elements of 10 bytes each adds 1020 to
        // the commit's weight. A second transform on the same array adds the array's bytes again.
        qint64 givenBytes = 0;
        for (const auto &element : transform.elements) {
            sizes.append(fv::storedValueSize(element.toObject()));
            givenBytes += sizes.last();
        }
        // Weighed as a merge that reads the array whole, before anything of it runs.
        if (auto refused = m_weight.addMerge(array.bytes() + givenBytes))
            return *std::move(refused);
        if (transform.op == DocumentWrite::FieldTransform::Op::RemoveAll) {
            // Removal only shrinks the array, so neither the document size nor the index bound is
            // checked after it.
            array.removeAll(transform.elements);
            return fv::nullValue();
        }
        array.appendMissing(transform.elements, sizes);
        // The document holds at least the array, the names of its field's path and its own name.
        qint64 bytes = array.bytes() + m_path.toUtf8().size() + 16;
        // For document path "c/d" (3 bytes) and field path ["tags"], the bound is array bytes + 3
        // + 16 + 5. The document's other fields are not counted, which is why documentTooLarge
        // reports it as a lower bound.
        for (const QString &segment : transform.path)
            bytes += segment.toUtf8().size() + 1;
        if (bytes > maxDocumentBytes)
            return documentTooLarge(m_name, bytes, true);
        // An array has an index entry for each of its distinct elements: past the bound, refused
        // before a later transform reads the array again.
        if (array.distinct() > maxIndexEntriesPerDocument)
            return tooManyIndexEntries();
        return fv::nullValue();
    }
    template <typename Predicate>
    void putBack(Predicate &&which) {
        // Erasing through the returned iterator keeps the loop valid. std::list keeps every other
        // TransformedArray, and any reference to one, in place while entries are erased or added.
        for (auto it = m_arrays.begin(); it != m_arrays.end();) {
            if (which(*it)) {
                fv::setValueAt(m_fields, it->path(), it->value());
                it = m_arrays.erase(it);
            } else {
                ++it;
            }
        }
    }

    QJsonObject &m_fields;
    const QString &m_name;
    const QString &m_path;
    CommitWeight &m_weight;
    std::list<TransformedArray> m_arrays;
};

} // namespace

// Results are appended in transform order, one per transform. On a refusal it returns at once
// without finish(), so held arrays are not put back into `fields`.
std::variant<QJsonArray, HttpReply>
applyTransforms(QJsonObject &fields, const QList<DocumentWrite::FieldTransform> &transforms,
                const QString &name, const QString &path, qint64 commitTime, CommitWeight &weight) {
    WriteTransforms write(fields, name, path, weight);
    QJsonArray results;
    for (const auto &transform : transforms) {
        auto applied = write.apply(transform, commitTime);
        if (auto *refused = std::get_if<HttpReply>(&applied))
            return std::move(*refused);
        results.append(std::get<QJsonObject>(applied));
    }
    write.finish();
    return results;
}

HttpReply documentTooLarge(const QString &name, qint64 size, bool isLowerBound) {
    // Example: a lower bound of 1048600 prints as "at least 1048600".
    const QString bytes = (isLowerBound ? u"at least "_s : QString()) + QString::number(size);
    return invalidArgument(u"Document '%1' cannot be written because its size (%2 bytes) exceeds "
                           "the maximum allowed size of 1,048,576 bytes."_s.arg(name, bytes));
}

// The index entries are checked before any bytes are added, so a document refused for them adds
// nothing to the weight.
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

// The test is strictly greater, so a commit weighing exactly maxCommitBytes is allowed.
std::optional<HttpReply> CommitWeight::refusedWhenOver() const {
    if (m_bytes > maxCommitBytes)
        return invalidArgument(u"Transaction too big. Decrease transaction size."_s);
    return std::nullopt;
}

std::variant<DocumentWrite, QString> parseWrite(const QJsonObject &json,
                                                const NameToPath &pathFromName) {
    QString error;
    DocumentWrite write;
    // Exactly one kind key must be present. `update` together with `delete`, or none of the four,
    // is refused before anything else is read.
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
        // The mask is set whenever the updateMask key is present, even with no paths, which is not
        // the same as an absent mask to the code that applies the write.
        if (json.contains("updateMask"_L1)) {
            auto mask =
                parsePaths(json.value("updateMask"_L1).toObject().value("fieldPaths"_L1), error);
            if (!mask)
                return error;
            write.mask = *mask;
        }
        // An update's transforms are kept in the order given and run after its fields and mask are
        // applied.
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
    // Every kind may carry a precondition, but only Verify requires one.
    if (!parsePrecondition(json.value("currentDocument"_L1), write, error))
        return error;
    if (write.kind == DocumentWrite::Kind::Verify && !write.exists && !write.updateTime)
        return u"A verify write needs a precondition: currentDocument.exists or "
               "currentDocument.updateTime."_s;
    return write;
}

} // namespace tavrix::local_services::firestore
