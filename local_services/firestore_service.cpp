/*
 * Serves the Firestore REST document API of one project's default database on top of Storage,
 * AuthService and AccessRules. handle checks the URL and project, chooses a route from the method,
 * the path's parity and the custom method, verifies the bearer token and dispatches. Read routes
 * check each document they could return against the rules and record reads in a transaction.
 * Create, patch, delete, commit and applyTrusted all go through applyWrites, which checks
 * transaction reads and preconditions, builds each document's new state in memory, then stores
 * them all in one storage transaction.
 */
#include "firestore_service.h"

#include "auth_service.h"
#include "firestore_rest_value.h"
#include "firestore_value.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;
namespace rest = tavrix::platform::firestore_rest;

namespace tavrix::local_services {

namespace {

// applyWrites compares against this bound each document's stored fields plus its path's UTF-8
// bytes plus 16.
constexpr qint64 maxDocumentBytes = 1048576 - 4;
// When this many transactions are open, newTransaction evicts the oldest before adding one.
constexpr int maxOpenTransactions = 1000;

// Field paths of requests come in the REST API's own, strict syntax.
std::optional<QStringList> parseFieldPath(const QString &text) {
    return rest::splitFieldPath(text, rest::FieldPathSyntax::Strict);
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

// The clock has millisecond resolution, so the result is always a multiple of 1000: 5 ms becomes
// 5000 µs.
qint64 nowMicros() {
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

QString readTime() {
    return fv::formatTimestamp(nowMicros());
}

// Examples: "__a__" and "____" are refused as reserved, while "__" and "___" (shorter than four
// characters) pass. The 1500 limit counts UTF-8 bytes, so an id of multi-byte characters reaches
// it with fewer characters.
bool isValidDocumentId(const QString &id) {
    return !id.isEmpty() && id != "."_L1 && id != ".."_L1 && !id.contains(u'/') &&
           id.toUtf8().size() <= 1500 &&
           !(id.size() >= 4 && id.startsWith("__"_L1) && id.endsWith("__"_L1));
}

// Only beginTransaction passes allowEmpty, so only there may the body be blank (whitespace counts
// as blank). Valid JSON that is not an object, such as an array, is refused with the hosted
// service's wording.
std::optional<QJsonObject> parseBody(const QByteArray &body, QString &error, bool allowEmpty) {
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

// An absent or null list gives no paths, while any other non-array is refused. Each entry that is
// not a string, or fails the strict field-path syntax, is refused too; a non-string entry shows as
// empty text in the message.
std::optional<QList<QStringList>> parsePaths(const QJsonValue &list, QString &error) {
    if (!list.isUndefined() && !list.isNull() && !list.isArray()) {
        error = u"Invalid value: fieldPaths must be a list of field paths."_s;
        return std::nullopt;
    }
    QList<QStringList> paths;
    for (const auto &entry : list.toArray()) {
        const auto path = entry.isString() ? parseFieldPath(entry.toString()) : std::nullopt;
        if (!path) {
            error = u"Invalid field path: %1"_s.arg(entry.toString());
            return std::nullopt;
        }
        paths.append(*path);
    }
    return paths;
}

// Repeated query parameters go through the same checks as a JSON list of field paths.
std::optional<QList<QStringList>> parseQueryPaths(const QStringList &texts, QString &error) {
    QJsonArray list;
    for (const auto &text : texts)
        list.append(text);
    return parsePaths(list, error);
}

// Accepts a JSON number without a fraction or decimal text: 300, 2.0 and "300" give integers,
// while 2.5, "2.5", "" and true give nothing.
std::optional<qint64> parseInt(const QJsonValue &value) {
    if (value.isDouble() && std::trunc(value.toDouble()) == value.toDouble())
        return static_cast<qint64>(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// ---- structured queries -------------------------------------------------------------------

struct Filter {
    // And and Or use only `children`; Field uses `op`, `path` and the normalized `value`; Unary
    // uses `op` and `path`.
    enum class Kind { And, Or, Field, Unary };
    Kind kind = Kind::And;
    QString op;
    QStringList path;
    QJsonObject value;
    QList<Filter> children;
};

const QStringList fieldOps = {u"LESS_THAN"_s,
                              u"LESS_THAN_OR_EQUAL"_s,
                              u"GREATER_THAN"_s,
                              u"GREATER_THAN_OR_EQUAL"_s,
                              u"EQUAL"_s,
                              u"NOT_EQUAL"_s,
                              u"ARRAY_CONTAINS"_s,
                              u"IN"_s,
                              u"ARRAY_CONTAINS_ANY"_s,
                              u"NOT_IN"_s};
// The field operators that inequalityPaths counts as inequalities: the four ranges plus NOT_EQUAL
// and NOT_IN. Unary IS_NOT_NULL and IS_NOT_NAN count as well, by a separate test there.
const QStringList inequalityOps = {u"LESS_THAN"_s,    u"LESS_THAN_OR_EQUAL"_s,
                                   u"GREATER_THAN"_s, u"GREATER_THAN_OR_EQUAL"_s,
                                   u"NOT_EQUAL"_s,    u"NOT_IN"_s};

// Expects an object {"fieldPath": "…"}. Anything else returns nothing and sets the error, with
// empty text when fieldPath is not a string.
std::optional<QStringList> fieldReference(const QJsonValue &json, QString &error) {
    const QJsonValue path = json.toObject().value("fieldPath"_L1);
    const auto parsed = path.isString() ? parseFieldPath(path.toString()) : std::nullopt;
    if (!parsed)
        error = u"Invalid field path: %1"_s.arg(path.toString());
    return parsed;
}

// The root is depth 0, so filters may nest eleven levels deep and a twelfth level is refused. When
// an object holds more than one filter key, compositeFilter wins over fieldFilter, which wins over
// unaryFilter.
std::optional<Filter> parseFilter(const QJsonValue &json, QString &error, int depth = 0) {
    if (!json.isObject() || depth > 10) {
        error = u"Invalid filter."_s;
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    Filter filter;
    if (object.contains("compositeFilter"_L1)) {
        const QJsonObject composite = object.value("compositeFilter"_L1).toObject();
        const QString op = composite.value("op"_L1).toString();
        if (op != "AND"_L1 && op != "OR"_L1) {
            error = u"Invalid composite filter operator: %1"_s.arg(op);
            return std::nullopt;
        }
        filter.kind = op == "AND"_L1 ? Filter::Kind::And : Filter::Kind::Or;
        const QJsonArray filters = composite.value("filters"_L1).toArray();
        // An empty composite is refused; a composite of a single filter is kept as it is.
        if (filters.isEmpty()) {
            error = u"A composite filter must contain at least one filter."_s;
            return std::nullopt;
        }
        for (const auto &child : filters) {
            // The first failing child's error is the one returned, and later children are not
            // parsed.
            auto parsed = parseFilter(child, error, depth + 1);
            if (!parsed)
                return std::nullopt;
            filter.children.append(*parsed);
        }
        return filter;
    }
    if (object.contains("fieldFilter"_L1)) {
        const QJsonObject field = object.value("fieldFilter"_L1).toObject();
        filter.kind = Filter::Kind::Field;
        filter.op = field.value("op"_L1).toString();
        if (!fieldOps.contains(filter.op)) {
            error = u"Invalid field filter operator: %1"_s.arg(filter.op);
            return std::nullopt;
        }
        auto path = fieldReference(field.value("field"_L1), error);
        if (!path)
            return std::nullopt;
        filter.path = *path;
        // The operand goes through normalize, so its nesting and types are checked as a document
        // value's would be.
        auto value = fv::normalize(field.value("value"_L1), error);
        if (!value)
            return std::nullopt;
        filter.value = *value;
        if (filter.op == "IN"_L1 || filter.op == "NOT_IN"_L1 ||
            filter.op == "ARRAY_CONTAINS_ANY"_L1) {
            const QJsonArray values =
                filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray();
            // These three operators need an arrayValue operand with at least one element. NOT_IN
            // is further held to ten, so NOT_IN with eleven values is refused while IN with eleven
            // is accepted.
            if (!filter.value.contains("arrayValue"_L1) || values.isEmpty()) {
                error = u"A non-empty array is required for '%1' filters."_s.arg(filter.op);
                return std::nullopt;
            }
            if (filter.op == "NOT_IN"_L1 && values.size() > 10) {
                error = u"'NOT_IN' supports up to 10 comparison values."_s;
                return std::nullopt;
            }
        }
        // A __name__ filter compares against the document's name as a referenceValue, so other
        // operands are refused. The elements of an IN or NOT_IN list on __name__ are not checked.
        if (filter.path == QStringList{u"__name__"_s} && filter.op != "IN"_L1 &&
            filter.op != "NOT_IN"_L1 && !filter.value.contains("referenceValue"_L1)) {
            error = u"__name__ filters must be on a reference value."_s;
            return std::nullopt;
        }
        return filter;
    }
    if (object.contains("unaryFilter"_L1)) {
        const QJsonObject unary = object.value("unaryFilter"_L1).toObject();
        filter.kind = Filter::Kind::Unary;
        filter.op = unary.value("op"_L1).toString();
        if (filter.op != "IS_NULL"_L1 && filter.op != "IS_NAN"_L1 &&
            filter.op != "IS_NOT_NULL"_L1 && filter.op != "IS_NOT_NAN"_L1) {
            error = u"Invalid unary filter operator: %1"_s.arg(filter.op);
            return std::nullopt;
        }
        auto path = fieldReference(unary.value("field"_L1), error);
        if (!path)
            return std::nullopt;
        filter.path = *path;
        return filter;
    }
    error = u"Invalid filter: expected compositeFilter, fieldFilter or unaryFilter."_s;
    return std::nullopt;
}

// Collects, in the order first met, each distinct path an inequality applies to anywhere in the
// tree, under both And and Or. Example: a < 1 AND (b != 2 OR a > 0) gives [a, b], which runQuery
// then refuses as inequalities on two fields.
void inequalityPaths(const Filter &filter, QList<QStringList> &paths) {
    if (filter.kind == Filter::Kind::And || filter.kind == Filter::Kind::Or) {
        for (const auto &child : filter.children)
            inequalityPaths(child, paths);
        return;
    }
    const bool inequality =
        (filter.kind == Filter::Kind::Field && inequalityOps.contains(filter.op)) ||
        (filter.kind == Filter::Kind::Unary &&
         (filter.op == "IS_NOT_NULL"_L1 || filter.op == "IS_NOT_NAN"_L1));
    if (inequality && !paths.contains(filter.path))
        paths.append(filter.path);
}

// Pairs a copy of a stored document with its full resource name. value() resolves the path
// ["__name__"] to that name as a referenceValue, so filters and orders on __name__ work like those
// on any field.
class Evaluated {
public:
    Evaluated(const StoredDocument &document, const QString &name)
        : m_document(document)
        , m_name(name) {}
    [[nodiscard]] std::optional<QJsonObject> value(const QStringList &path) const {
        if (path == QStringList{u"__name__"_s})
            return QJsonObject{{u"referenceValue"_s, m_name}};
        return fv::valueAt(m_document.fields, path);
    }
    [[nodiscard]] const StoredDocument &document() const { return m_document; }
    [[nodiscard]] const QString &name() const { return m_name; }

private:
    StoredDocument m_document;
    QString m_name;
};

// A value that is not an array has no elements here, so it contains nothing. Elements compare with
// fv::equals, so 1 matches 1.0 and NaN matches nothing.
bool arrayContains(const QJsonObject &array, const QJsonObject &element) {
    for (const auto &item : array.value("arrayValue"_L1).toObject().value("values"_L1).toArray()) {
        if (fv::equals(item.toObject(), element))
            return true;
    }
    return false;
}

// A document missing the filtered field matches no field or unary filter at all, not even
// NOT_EQUAL, NOT_IN or IS_NOT_NULL.
bool matches(const Filter &filter, const Evaluated &document) {
    switch (filter.kind) {
    case Filter::Kind::And:
        return std::all_of(filter.children.begin(), filter.children.end(),
                           [&](const Filter &child) { return matches(child, document); });
    case Filter::Kind::Or:
        return std::any_of(filter.children.begin(), filter.children.end(),
                           [&](const Filter &child) { return matches(child, document); });
    case Filter::Kind::Unary: {
        const auto value = document.value(filter.path);
        if (!value)
            return false;
        if (filter.op == "IS_NULL"_L1)
            return fv::isNull(*value);
        if (filter.op == "IS_NOT_NULL"_L1)
            return !fv::isNull(*value);
        if (filter.op == "IS_NAN"_L1)
            return fv::isNaN(*value);
        return !fv::isNaN(*value);
    }
    case Filter::Kind::Field:
        break;
    }
    const auto value = document.value(filter.path);
    if (!value)
        return false;
    const QString &op = filter.op;
    if (op == "EQUAL"_L1)
        return fv::equals(*value, filter.value);
    // NOT_EQUAL and NOT_IN also leave out documents whose value is null.
    if (op == "NOT_EQUAL"_L1)
        return !fv::isNull(*value) && !fv::equals(*value, filter.value);
    if (op == "ARRAY_CONTAINS"_L1)
        return value->contains("arrayValue"_L1) && arrayContains(*value, filter.value);
    // IN looks for the document's value among the operand's elements, the reverse of
    // ARRAY_CONTAINS.
    if (op == "IN"_L1)
        return arrayContains(filter.value, *value);
    if (op == "NOT_IN"_L1)
        return !fv::isNull(*value) && !arrayContains(filter.value, *value);
    // One operand element found in the document's array is enough for a match.
    if (op == "ARRAY_CONTAINS_ANY"_L1) {
        if (!value->contains("arrayValue"_L1))
            return false;
        for (const auto &element :
             filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray()) {
            if (arrayContains(*value, element.toObject()))
                return true;
        }
        return false;
    }
    // Range filters only match values of the operand's type; NaN never matches them.
    if (fv::typeOrder(*value) != fv::typeOrder(filter.value) || fv::isNaN(*value) ||
        fv::isNaN(filter.value))
        return false;
    // The types were checked equal above, so a field holding 5 never matches LESS_THAN "a", even
    // though compare alone would order the two by type.
    const int c = fv::compare(*value, filter.value);
    if (op == "LESS_THAN"_L1)
        return c < 0;
    if (op == "LESS_THAN_OR_EQUAL"_L1)
        return c <= 0;
    if (op == "GREATER_THAN"_L1)
        return c > 0;
    return c >= 0;
}

struct Order {
    QStringList path;
    bool descending = false;
};

// When `before` is true, the cursor sits just before documents equal to its values, so startAt
// includes them and endAt excludes them (see orderAndCut).
struct Cursor {
    QList<QJsonObject> values;
    bool before = false;
};

/// Compares a document's order values with a cursor's (a prefix of the ordering).
int compareToCursor(const Evaluated &document, const QList<Order> &orders, const Cursor &cursor) {
    // Only as many fields as both the cursor and the ordering have are compared, so a one-value
    // cursor on orders [a, __name__] bounds by a alone. Descending orders flip the sign, so a
    // positive result always means the document comes later in query order. Example: orders [age
    // desc], document age 30, cursor 40: compare gives -1, flipped to 1, so the document follows
    // the cursor.
    for (qsizetype i = 0; i < cursor.values.size() && i < orders.size(); ++i) {
        // From orderAndCut the null fallback is never taken, since documents lacking an ordered
        // field are dropped before cursors are applied.
        const QJsonObject value = document.value(orders[i].path).value_or(fv::nullValue());
        int c = fv::compare(value, cursor.values[i]);
        if (orders[i].descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

std::optional<Cursor> parseCursor(const QJsonValue &json, QString &error) {
    // An absent cursor yields no values, which orderAndCut treats as no bound; a cursor with an
    // empty `values` list behaves the same.
    if (json.isUndefined() || json.isNull())
        return Cursor{};
    Cursor cursor;
    cursor.before = json.toObject().value("before"_L1).toBool();
    for (const auto &value : json.toObject().value("values"_L1).toArray()) {
        // Values are normalized, so compare sees the same form as stored fields, such as integers
        // as decimal text.
        auto normalized = fv::normalize(value, error);
        if (!normalized)
            return std::nullopt;
        cursor.values.append(*normalized);
    }
    return cursor;
}

/// Sorts and trims candidates as a query does; `orders` is already completed with __name__.
QList<Evaluated> orderAndCut(QList<Evaluated> documents, const QList<Order> &orders,
                             const Cursor &startAt, const Cursor &endAt, qint64 offset,
                             std::optional<qint64> limit) {
    // Documents lacking a field the query orders by are not part of the result.
    documents.erase(std::remove_if(documents.begin(), documents.end(),
                                   [&](const Evaluated &document) {
                                       // __name__ is always present through Evaluated::value, so
                                       // only real fields among the completed orders can drop a
                                       // document.
                                       return std::any_of(orders.begin(), orders.end(),
                                                          [&](const Order &order) {
                                                              return !document.value(order.path);
                                                          });
                                   }),
                    documents.end());
    // The sort is stable, so documents equal on every order keep the order storage returned them
    // in.
    std::stable_sort(documents.begin(), documents.end(),
                     [&](const Evaluated &a, const Evaluated &b) {
                         for (const auto &order : orders) {
                             // These dereferences hold because every document lacking an ordered
                             // field was erased above.
                             int c = fv::compare(*a.value(order.path), *b.value(order.path));
                             if (order.descending)
                                 c = -c;
                             if (c != 0)
                                 return c < 0;
                         }
                         return false;
                     });
    QList<Evaluated> result;
    for (const auto &document : documents) {
        // Worked on sorted values 1, 2, 3: startAt [2] with before keeps 2 and 3, and without
        // before keeps only 3. endAt [2] with before keeps 1, and without before keeps 1 and 2. An
        // empty cursor bounds nothing.
        if (!startAt.values.isEmpty()) {
            const int c = compareToCursor(document, orders, startAt);
            if (startAt.before ? c < 0 : c <= 0)
                continue;
        }
        if (!endAt.values.isEmpty()) {
            const int c = compareToCursor(document, orders, endAt);
            if (endAt.before ? c >= 0 : c > 0)
                continue;
        }
        result.append(document);
    }
    // The offset applies before the limit: 10 results with offset 8 and limit 5 give the last two.
    // An offset past the end gives none, and a limit of 0 gives none.
    result = result.mid(std::min<qint64>(offset, result.size()));
    if (limit && *limit < result.size())
        result = result.mid(0, *limit);
    return result;
}

// Parses the list API's orderBy text: comma-separated "path [asc|desc]", with the direction in any
// case. Example: "age desc, name" gives [age descending, name ascending]. "age up" or "a b c" is
// refused, and empty text gives no orders.
std::optional<QList<Order>> parseOrderText(const QString &text, QString &error) {
    QList<Order> orders;
    for (const auto &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 ||
            (words.size() == 2 && words[1].toLower() != "asc"_L1 &&
             words[1].toLower() != "desc"_L1)) {
            error = u"Invalid orderBy: %1"_s.arg(text);
            return std::nullopt;
        }
        auto path = parseFieldPath(words[0]);
        if (!path) {
            error = u"Invalid field path in orderBy: %1"_s.arg(words[0]);
            return std::nullopt;
        }
        orders.append({*path, words.size() == 2 && words[1].toLower() == "desc"_L1});
    }
    return orders;
}

// Appends each inequality path not yet ordered, in the direction of the last explicit order
// (ascending when there is none). Then it appends __name__, unless already ordered, in the
// direction of the final order. Example: [age desc] with inequality [score] becomes [age desc,
// score desc, __name__ desc].
void completeOrders(QList<Order> &orders, const QList<QStringList> &inequalities) {
    const bool lastDescending = !orders.isEmpty() && orders.last().descending;
    for (const auto &path : inequalities) {
        if (std::none_of(orders.begin(), orders.end(),
                         [&](const Order &order) { return order.path == path; }))
            orders.append({path, lastDescending});
    }
    if (std::none_of(orders.begin(), orders.end(),
                     [](const Order &order) { return order.path == QStringList{u"__name__"_s}; }))
        orders.append({{u"__name__"_s}, orders.isEmpty() ? false : orders.last().descending});
}

// ---- writes --------------------------------------------------------------------------------

std::optional<DocumentWrite::FieldTransform> parseTransform(const QJsonValue &json,
                                                            QString &error) {
    // The kind is the first of setToServerValue, increment, maximum, minimum,
    // appendMissingElements and removeAllFromArray that the object holds, and later kind keys are
    // ignored. Numeric operands must normalize to a number. Array operands are wrapped as an
    // arrayValue, so their elements are normalized like a document's.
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

// Absent or null means no precondition, and both keys at once are refused. exists must be a JSON
// boolean and updateTime a timestamp that parseTimestamp accepts.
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

// Computes one transform from the field's current value and writes the result back into `fields`.
// It returns what transformResults shows: the new value for server-time and numeric transforms,
// null for array transforms. Array transforms start from the current array, or from an empty one
// when the field is missing or not an array, and replace the field.
QJsonObject applyTransform(QJsonObject &fields, const DocumentWrite::FieldTransform &transform,
                           qint64 commitTime) {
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
        QJsonArray values =
            current && current->contains("arrayValue"_L1)
                ? current->value("arrayValue"_L1).toObject().value("values"_L1).toArray()
                : QJsonArray();
        for (const auto &element : transform.elements) {
            if (transform.op == Op::AppendMissing) {
                // The check runs against `values` as it grows, so a given element equal to one
                // appended just before is skipped. Because fv::equals matches nothing to NaN, a
                // NaN is appended every time.
                const bool present = std::any_of(values.begin(), values.end(), [&](const auto &v) {
                    return fv::equals(v.toObject(), element.toObject());
                });
                if (!present)
                    values.append(element);
            } else {
                // Walking backwards keeps the unvisited indices in place as removeAt shifts the
                // tail. Every equal element goes: [1, 2, 1] minus [1] leaves [2].
                for (qsizetype i = values.size() - 1; i >= 0; --i) {
                    if (fv::equals(values[i].toObject(), element.toObject()))
                        values.removeAt(i);
                }
            }
        }
        // An empty result is stored as an arrayValue without `values`.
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

} // namespace

// Exactly one of update, delete or transform must be present. Names resolve through pathFromName,
// and the precondition is read for every kind after its body.
std::variant<DocumentWrite, QString>
parseWrite(const QJsonObject &json,
           const std::function<std::optional<QString>(const QString &, QString &)> &pathFromName) {
    QString error;
    DocumentWrite write;
    const int kinds = int(json.contains("update"_L1)) + int(json.contains("delete"_L1)) +
                      int(json.contains("transform"_L1));
    if (kinds != 1)
        return u"A write needs exactly one of update, delete or transform."_s;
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
    return write;
}

// m_rootName prefixes every resource name the service reads or returns, e.g.
// projects/p/databases/(default)/documents for project p.
FirestoreService::FirestoreService(Storage &storage, const AuthService &auth,
                                   const AccessRules &rules, QString projectId)
    : m_storage(storage)
    , m_auth(auth)
    , m_rules(rules)
    , m_projectId(std::move(projectId))
    , m_rootName(u"projects/%1/databases/(default)/documents"_s.arg(m_projectId)) {
}

// Builds the REST form of a document: its full name, its fields (projected to `mask` when given)
// and both times as formatTimestamp prints them. `fields` is left out when empty, including when a
// mask selects only absent paths.
QJsonObject FirestoreService::documentJson(const StoredDocument &document,
                                           const std::optional<QList<QStringList>> &mask) const {
    QJsonObject json{{u"name"_s, QString(m_rootName + u'/' + document.path)}};
    const QJsonObject fields = mask ? fv::project(document.fields, *mask) : document.fields;
    if (!fields.isEmpty())
        json.insert(u"fields"_s, fields);
    json.insert(u"createTime"_s, fv::formatTimestamp(document.createTime));
    json.insert(u"updateTime"_s, fv::formatTimestamp(document.updateTime));
    return json;
}

// Example: "projects/p/databases/(default)/documents/users/alice" gives "users/alice" for project
// p. The root name alone fails, as does a trailing slash, which leaves an empty last segment. With
// mustBeDocument, an odd number of segments (a collection) fails too.
std::optional<QString> FirestoreService::pathFromName(const QString &name, bool mustBeDocument,
                                                      QString &error) const {
    const QString prefix = m_rootName + u'/';
    if (!name.startsWith(prefix)) {
        error = name.startsWith("projects/"_L1)
                    ? u"Document name \"%1\" lies outside the project's database."_s.arg(name)
                    : u"Invalid resource name: \"%1\"."_s.arg(name);
        return std::nullopt;
    }
    const QString path = name.mid(prefix.size());
    const QStringList segments = path.split(u'/');
    if (std::any_of(segments.begin(), segments.end(),
                    [](const QString &id) { return !isValidDocumentId(id); }) ||
        (mustBeDocument && segments.size() % 2 != 0)) {
        error = u"Document name \"%1\" is invalid."_s.arg(name);
        return std::nullopt;
    }
    return path;
}

// Evicts by earliest startedAt until below the limit. It then builds an id from 16 bytes of the
// system generator (four 32-bit words) as 24 base64 characters. The new transaction starts with no
// recorded reads.
QString FirestoreService::newTransaction(bool readOnly) {
    while (m_transactions.size() >= maxOpenTransactions) {
        // Forget the oldest; a commit with it then fails as an expired transaction would.
        auto oldest = std::min_element(
            m_transactions.begin(), m_transactions.end(),
            [](const Transaction &a, const Transaction &b) { return a.startedAt < b.startedAt; });
        m_transactions.erase(oldest);
    }
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data()) + 4);
    const QString id = QString::fromLatin1(bytes.toBase64());
    m_transactions.insert(id, Transaction{readOnly, {}, nowMicros()});
    return id;
}

// An empty id means "no transaction" and is passed on as empty; a non-empty one must name an open
// transaction. The transaction stays open here, since only applyWrites and rollback end it.
std::variant<QString, HttpReply> FirestoreService::transactionFrom(const QString &encoded) {
    if (encoded.isEmpty())
        return QString();
    if (!m_transactions.contains(encoded))
        return invalidArgument(u"Transaction is invalid or has expired."_s);
    return encoded;
}

void FirestoreService::recordRead(const QString &transactionId, const QString &path,
                                  const std::optional<StoredDocument> &document) {
    // Reads outside a transaction are not recorded.
    if (transactionId.isEmpty())
        return;
    auto it = m_transactions.find(transactionId);
    // Only the first read of a path is kept, so the version seen first is the one applyWrites
    // checks. A missing document records 0, which still matches if the document is still missing
    // at commit time.
    if (it != m_transactions.end() && !it->reads.contains(path))
        it->reads.insert(path, document ? document->updateTime : 0);
}

HttpReply FirestoreService::handle(const HttpRequest &request, const QString &customMethod) {
    // The expected shape is v1/projects/{project}/databases/(default)/documents/…. The remaining
    // segments are the document or collection path, and each is checked as an id.
    const QStringList &s = request.segments;
    if (s.size() < 6 || s[0] != "v1"_L1 || s[1] != "projects"_L1 || s[3] != "databases"_L1 ||
        s[5] != "documents"_L1)
        return notFound(u"Not found."_s);
    if (s[2] != m_projectId || s[4] != "(default)"_L1)
        return notFound(u"The project %1 does not exist or it does not contain an active Cloud "
                        "Firestore database."_s.arg(s[2]));
    const QStringList rest = s.mid(6);
    for (const auto &id : rest) {
        if (!isValidDocumentId(id))
            return invalidArgument(u"Resource id \"%1\" is invalid."_s.arg(id));
    }

    enum class Route {
        None,
        Get,
        Patch,
        Delete,
        List,
        Create,
        RunQuery,
        BatchGet,
        Commit,
        Begin,
        Rollback
    };
    Route route = Route::None;
    const QByteArray &m = request.method;
    // A non-empty, even number of segments names a document and an odd number a collection. The
    // root, with no segments, is neither, so only custom methods reach it.
    const bool isDocument = !rest.isEmpty() && rest.size() % 2 == 0;
    const bool isCollection = rest.size() % 2 == 1;
    if (customMethod.isEmpty()) {
        if (isDocument)
            route = m == "GET"      ? Route::Get
                    : m == "PATCH"  ? Route::Patch
                    : m == "DELETE" ? Route::Delete
                                    : Route::None;
        else if (isCollection)
            route = m == "GET" ? Route::List : m == "POST" ? Route::Create : Route::None;
    } else if (m == "POST") {
        // Custom methods take only POST. runQuery may run at the root or under a document as
        // parent; the others run only at the root. POST …/documents:commit routes to Commit, while
        // POST …/documents/users:commit routes to none.
        if (customMethod == "runQuery"_L1 && (rest.isEmpty() || isDocument))
            route = Route::RunQuery;
        else if (rest.isEmpty() && customMethod == "batchGet"_L1)
            route = Route::BatchGet;
        else if (rest.isEmpty() && customMethod == "commit"_L1)
            route = Route::Commit;
        else if (rest.isEmpty() && customMethod == "beginTransaction"_L1)
            route = Route::Begin;
        else if (rest.isEmpty() && customMethod == "rollback"_L1)
            route = Route::Rollback;
    }
    // Unknown routes are answered before the token is checked, so they give 404 even without
    // credentials.
    if (route == Route::None)
        return notFound(u"Method not found."_s);

    const TokenCheck token = m_auth.verifyBearer(request);
    if (!token.isValid())
        return googleError(401, u"UNAUTHENTICATED"_s,
                           u"Request had invalid authentication credentials. Expected OAuth 2 "
                           "access token, login cookie or other valid authentication "
                           "credential."_s);
    const Caller caller = m_rules.caller(token.uid);
    const QString path = rest.join(u'/');

    // The document and collection routes read their own body and query, so they are dispatched
    // before the shared body parse below.
    switch (route) {
    case Route::Get:
        return getDocument(request, caller, path);
    case Route::Patch:
        return patchDocument(request, caller, path);
    case Route::Delete:
        return deleteDocument(request, caller, path);
    case Route::List:
        return listDocuments(request, caller, path);
    case Route::Create:
        return createDocument(request, caller, path);
    default:
        break;
    }
    QString error;
    // Only beginTransaction accepts an empty body.
    const auto body = parseBody(request.body, error, route == Route::Begin);
    if (!body)
        return invalidArgument(error);
    switch (route) {
    case Route::RunQuery:
        return runQuery(*body, caller, path);
    case Route::BatchGet:
        return batchGet(*body, caller);
    case Route::Commit:
        return commit(*body, caller);
    case Route::Begin:
        return beginTransaction(*body);
    case Route::Rollback:
        return rollback(*body);
    default:
        return notFound(u"Method not found."_s);
    }
}

// The mask and transaction are checked before storage is read. The rules are asked even when the
// document is missing, so a caller without read access gets PERMISSION_DENIED rather than
// NOT_FOUND. The read, missing or not, is recorded in the transaction.
HttpReply FirestoreService::getDocument(const HttpRequest &request, const Caller &caller,
                                        const QString &path) {
    QString error;
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    // `error` is tested rather than `mask`, because having no mask is also a valid outcome.
    if (!error.isEmpty())
        return invalidArgument(error);
    const auto transaction = transactionFrom(request.queryValue(u"transaction"_s));
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;
    const auto document = m_storage.document(path);
    if (!m_rules.allows(caller, AccessRules::Operation::Read, path, document))
        return permissionDenied();
    recordRead(std::get<QString>(transaction), path, document);
    if (!document)
        return notFound(u"Document \"%1/%2\" not found."_s.arg(m_rootName, path));
    return HttpReply::json(documentJson(*document, mask));
}

// The id comes from documentId or from newDocumentId. exists = false makes applyWrites answer
// ALREADY_EXISTS for a taken id. After the commit, the stored document is read back so the reply
// carries its times.
HttpReply FirestoreService::createDocument(const HttpRequest &request, const Caller &caller,
                                           const QString &collectionPath) {
    QString error;
    const auto body = parseBody(request.body, error, false);
    if (!body)
        return invalidArgument(error);
    if (!body->value("name"_L1).toString().isEmpty())
        return invalidArgument(u"A document to create must not have a name."_s);
    QString id = request.queryValue(u"documentId"_s);
    if (id.isEmpty())
        id = rest::newDocumentId();
    if (!isValidDocumentId(id))
        return invalidArgument(u"Document id \"%1\" is invalid."_s.arg(id));
    auto fields = fv::normalizeFields(body->value("fields"_L1), error);
    if (!fields)
        return invalidArgument(error);
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    if (!error.isEmpty())
        return invalidArgument(error);
    DocumentWrite write;
    write.path = collectionPath + u'/' + id;
    write.fields = *fields;
    write.exists = false;
    auto result = applyWrites({write}, &caller, QString());
    if (auto *reply = std::get_if<HttpReply>(&result))
        return *reply;
    return HttpReply::json(documentJson(*m_storage.document(write.path), mask));
}

// Without updateMask.fieldPaths, the body's fields replace the document. With it, only the listed
// paths change, each set from the body or removed when the body lacks it. mask.fieldPaths only
// shapes the reply, and exists must be exactly "true" or "false".
HttpReply FirestoreService::patchDocument(const HttpRequest &request, const Caller &caller,
                                          const QString &path) {
    QString error;
    const auto body = parseBody(request.body, error, false);
    if (!body)
        return invalidArgument(error);
    const QString name = body->value("name"_L1).toString();
    if (!name.isEmpty() && name != m_rootName + u'/' + path)
        return invalidArgument(u"The document name in the body does not match the URL."_s);
    auto fields = fv::normalizeFields(body->value("fields"_L1), error);
    if (!fields)
        return invalidArgument(error);
    DocumentWrite write;
    write.path = path;
    write.fields = *fields;
    if (request.query.hasQueryItem(u"updateMask.fieldPaths"_s)) {
        write.mask = parseQueryPaths(request.queryValues(u"updateMask.fieldPaths"_s), error);
        if (!write.mask)
            return invalidArgument(error);
    }
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    if (!error.isEmpty())
        return invalidArgument(error);
    const QString exists = request.queryValue(u"currentDocument.exists"_s);
    if (!exists.isEmpty()) {
        if (exists != "true"_L1 && exists != "false"_L1)
            return invalidArgument(u"Invalid value at 'current_document.exists' (TYPE_BOOL)"_s);
        write.exists = exists == "true"_L1;
    }
    const QString updateTime = request.queryValue(u"currentDocument.updateTime"_s);
    if (!updateTime.isEmpty()) {
        write.updateTime = fv::parseTimestamp(updateTime);
        if (!write.updateTime)
            return invalidArgument(u"Invalid value at 'current_document.update_time'"_s);
    }
    auto result = applyWrites({write}, &caller, QString());
    if (auto *reply = std::get_if<HttpReply>(&result))
        return *reply;
    return HttpReply::json(documentJson(*m_storage.document(path), mask));
}

// Any exists value other than "true" sets exists to false. Deleting a missing document with no
// precondition succeeds with an empty reply.
HttpReply FirestoreService::deleteDocument(const HttpRequest &request, const Caller &caller,
                                           const QString &path) {
    DocumentWrite write;
    write.kind = DocumentWrite::Kind::Delete;
    write.path = path;
    const QString exists = request.queryValue(u"currentDocument.exists"_s);
    if (!exists.isEmpty())
        write.exists = exists == "true"_L1;
    const QString updateTime = request.queryValue(u"currentDocument.updateTime"_s);
    if (!updateTime.isEmpty()) {
        write.updateTime = fv::parseTimestamp(updateTime);
        if (!write.updateTime)
            return invalidArgument(u"Invalid value at 'current_document.update_time'"_s);
    }
    auto result = applyWrites({write}, &caller, QString());
    if (auto *reply = std::get_if<HttpReply>(&result))
        return *reply;
    return HttpReply::json(QJsonObject());
}

HttpReply FirestoreService::listDocuments(const HttpRequest &request, const Caller &caller,
                                          const QString &collectionPath) {
    QString error;
    QString parent;
    QString collectionId;
    // A placeholder last segment makes the collection path a document path for splitPath; its
    // parent and collectionId outputs are what the rules and storage are asked about.
    splitPath(collectionPath + u"/x"_s, parent, collectionId);
    // Access to the collection is checked first, and each of its documents individually below.
    if (m_rules.collectionAccess(caller, parent, collectionId, false) ==
        AccessRules::CollectionAccess::Denied)
        return permissionDenied();
    auto orders = parseOrderText(request.queryValue(u"orderBy"_s), error);
    if (!orders)
        return invalidArgument(error);
    // With no inequalities, completion only adds __name__, so the default order and ties go by
    // name.
    completeOrders(*orders, {});
    const auto mask = request.query.hasQueryItem(u"mask.fieldPaths"_s)
                          ? parseQueryPaths(request.queryValues(u"mask.fieldPaths"_s), error)
                          : std::optional<QList<QStringList>>();
    if (!error.isEmpty())
        return invalidArgument(error);
    // 300 is the page size when pageSize is absent or 0; a negative or non-integer size is
    // refused.
    qint64 pageSize = 300;
    if (request.query.hasQueryItem(u"pageSize"_s)) {
        const auto size = parseInt(request.queryValue(u"pageSize"_s));
        if (!size || *size < 0)
            return invalidArgument(u"Invalid value at 'page_size' (TYPE_INT32)"_s);
        if (*size > 0)
            pageSize = *size;
    }
    qint64 offset = 0;
    // The page token is the base64 of the offset's decimal text, and nextPageToken below is made
    // the same way.
    if (const QString token = request.queryValue(u"pageToken"_s); !token.isEmpty()) {
        const auto decoded =
            parseInt(QString::fromLatin1(QByteArray::fromBase64(token.toLatin1())));
        if (!decoded || *decoded < 0)
            return invalidArgument(u"Invalid page token."_s);
        offset = *decoded;
    }
    const auto transaction = transactionFrom(request.queryValue(u"transaction"_s));
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;

    QList<Evaluated> candidates;
    for (const auto &document : m_storage.collection(parent, collectionId))
        candidates.append(Evaluated(document, m_rootName + u'/' + document.path));
    // A single document the caller may not read refuses the whole list, before any paging.
    for (const auto &candidate : candidates) {
        if (!m_rules.allows(caller, AccessRules::Operation::Read, candidate.document().path,
                            candidate.document()))
            return permissionDenied();
    }
    const QList<Evaluated> all = orderAndCut(candidates, *orders, {}, {}, 0, std::nullopt);
    // Example: with 700 documents, pageSize 300 and a token for 300, the page holds documents 300
    // to 599 and nextPageToken carries 600. From 600 the page holds 100 and no token follows.
    const QList<Evaluated> page = all.mid(std::min<qint64>(offset, all.size()), pageSize);
    QJsonArray documents;
    for (const auto &document : page) {
        // Only documents on the page are recorded as read.
        recordRead(std::get<QString>(transaction), document.document().path, document.document());
        documents.append(documentJson(document.document(), mask));
    }
    QJsonObject answer;
    if (!documents.isEmpty())
        answer.insert(u"documents"_s, documents);
    if (offset + page.size() < all.size())
        answer.insert(u"nextPageToken"_s,
                      QString::fromLatin1(QByteArray::number(offset + page.size()).toBase64()));
    return HttpReply::json(answer);
}

HttpReply FirestoreService::runQuery(const QJsonObject &body, const Caller &caller,
                                     const QString &parent) {
    QString error;
    if (!body.value("structuredQuery"_L1).isObject())
        return invalidArgument(u"A structuredQuery is required."_s);
    const QJsonObject query = body.value("structuredQuery"_L1).toObject();
    const QJsonArray from = query.value("from"_L1).toArray();
    // Exactly one collection is selected. allDescendants widens it to storage's descendants of
    // that id under the parent.
    if (from.size() != 1)
        return invalidArgument(u"A query must select exactly one collection."_s);
    const QString collectionId = from[0].toObject().value("collectionId"_L1).toString();
    const bool allDescendants = from[0].toObject().value("allDescendants"_L1).toBool();
    if (collectionId.isEmpty() || !isValidDocumentId(collectionId))
        return invalidArgument(u"A collection id is required in 'from'."_s);

    std::optional<Filter> filter;
    if (query.contains("where"_L1)) {
        filter = parseFilter(query.value("where"_L1), error);
        if (!filter)
            return invalidArgument(error);
    }
    QList<Order> orders;
    for (const auto &entry : query.value("orderBy"_L1).toArray()) {
        auto path = fieldReference(entry.toObject().value("field"_L1), error);
        if (!path)
            return invalidArgument(error);
        const QString direction = entry.toObject().value("direction"_L1).toString();
        // A missing direction and DIRECTION_UNSPECIFIED both order ascending.
        if (!direction.isEmpty() && direction != "ASCENDING"_L1 && direction != "DESCENDING"_L1 &&
            direction != "DIRECTION_UNSPECIFIED"_L1)
            return invalidArgument(u"Invalid order direction: %1"_s.arg(direction));
        orders.append({*path, direction == "DESCENDING"_L1});
    }
    QList<QStringList> inequalities;
    if (filter)
        inequalityPaths(*filter, inequalities);
    // Example: a < 1 AND b > 2 is refused, naming a and b.
    if (inequalities.size() > 1)
        return invalidArgument(
            u"Cannot have inequality filters on multiple properties: %1 and "
            "%2"_s.arg(rest::joinFieldPath(inequalities[0]), rest::joinFieldPath(inequalities[1])));
    // With an inequality, an explicit first order must be on its field. An inequality on age with
    // orderBy [name] is refused, while orderBy [age desc, name] passes and becomes [age desc,
    // name, __name__].
    if (!inequalities.isEmpty() && !orders.isEmpty() && orders.first().path != inequalities[0])
        return invalidArgument(u"inequality filter property and first sort order must be the "
                               "same: %1 and %2"_s.arg(rest::joinFieldPath(inequalities[0]),
                                                       rest::joinFieldPath(orders.first().path)));
    completeOrders(orders, inequalities);
    const auto startAt = parseCursor(query.value("startAt"_L1), error);
    // endAt is parsed only when startAt parsed, so a bad startAt's error is the one reported.
    const auto endAt = startAt ? parseCursor(query.value("endAt"_L1), error) : std::nullopt;
    if (!startAt || !endAt)
        return invalidArgument(error);
    qint64 offset = 0;
    std::optional<qint64> limit;
    if (query.contains("offset"_L1)) {
        const auto value = parseInt(query.value("offset"_L1));
        if (!value || *value < 0)
            return invalidArgument(u"Invalid value at 'structured_query.offset' (TYPE_INT32)"_s);
        offset = *value;
    }
    if (query.contains("limit"_L1)) {
        // limit may come as a plain number or decimal text, or wrapped as {"value": …}.
        QJsonValue value = query.value("limit"_L1);
        if (value.isObject())
            value = value.toObject().value("value"_L1);
        limit = parseInt(value);
        if (!limit || *limit < 0)
            return invalidArgument(u"Invalid value at 'structured_query.limit' (TYPE_INT32)"_s);
    }
    std::optional<QList<QStringList>> select;
    if (query.contains("select"_L1)) {
        QList<QStringList> paths;
        for (const auto &field : query.value("select"_L1).toObject().value("fields"_L1).toArray()) {
            auto path = fieldReference(field, error);
            if (!path)
                return invalidArgument(error);
            // __name__ is dropped from the projection, since every returned document carries its
            // name anyway. So a select of only __name__ returns names without fields, while an
            // empty fields list sets no select and returns whole documents.
            if (*path != QStringList{u"__name__"_s})
                paths.append(*path);
        }
        if (!query.value("select"_L1).toObject().value("fields"_L1).toArray().isEmpty())
            select = paths;
    }

    QString transactionId;
    // A newTransaction option starts a transaction here, and its id is sent first in the answer.
    // It is read-only when its object holds a readOnly key, whatever that key holds.
    if (body.contains("newTransaction"_L1)) {
        transactionId =
            newTransaction(body.value("newTransaction"_L1).toObject().contains("readOnly"_L1));
    } else {
        const auto transaction = transactionFrom(body.value("transaction"_L1).toString());
        if (const auto *reply = std::get_if<HttpReply>(&transaction))
            return *reply;
        transactionId = std::get<QString>(transaction);
    }

    if (m_rules.collectionAccess(caller, parent, collectionId, allDescendants) ==
        AccessRules::CollectionAccess::Denied)
        return permissionDenied();
    const QList<StoredDocument> stored = allDescendants
                                             ? m_storage.descendants(parent, collectionId)
                                             : m_storage.collection(parent, collectionId);
    QList<Evaluated> candidates;
    for (const auto &document : stored) {
        Evaluated evaluated(document, m_rootName + u'/' + document.path);
        // The filter runs before the rules, so documents it excludes need not be readable by the
        // caller.
        if (filter && !matches(*filter, evaluated))
            continue;
        // The rules are no filter: a query that could return a document the caller may not read
        // is refused as a whole.
        if (!m_rules.allows(caller, AccessRules::Operation::Read, document.path, document))
            return permissionDenied();
        candidates.append(evaluated);
    }
    const QList<Evaluated> results =
        orderAndCut(candidates, orders, *startAt, *endAt, offset, limit);
    // One read time is stamped on every element of the answer.
    const QString time = readTime();
    QJsonArray answer;
    if (body.contains("newTransaction"_L1))
        answer.append(QJsonObject{{u"transaction"_s, transactionId}});
    for (const auto &result : results) {
        recordRead(transactionId, result.document().path, result.document());
        answer.append(QJsonObject{{u"document"_s, documentJson(result.document(), select)},
                                  {u"readTime"_s, time}});
    }
    // A query without results still answers with one element carrying only the read time.
    if (results.isEmpty())
        answer.append(QJsonObject{{u"readTime"_s, time}});
    return HttpReply::json(answer);
}

// Each name must resolve to a document path, and the rules are checked for each, missing or not,
// before any read is recorded. Results keep the request's order, with missing documents reported
// by full name under `missing`.
HttpReply FirestoreService::batchGet(const QJsonObject &body, const Caller &caller) {
    QString error;
    if (!body.value("documents"_L1).isArray())
        return invalidArgument(u"Invalid value at 'documents': expected a list of names."_s);
    std::optional<QList<QStringList>> mask;
    if (body.contains("mask"_L1)) {
        mask = parsePaths(body.value("mask"_L1).toObject().value("fieldPaths"_L1), error);
        if (!mask)
            return invalidArgument(error);
    }
    QString transactionId;
    if (body.contains("newTransaction"_L1)) {
        transactionId =
            newTransaction(body.value("newTransaction"_L1).toObject().contains("readOnly"_L1));
    } else {
        const auto transaction = transactionFrom(body.value("transaction"_L1).toString());
        if (const auto *reply = std::get_if<HttpReply>(&transaction))
            return *reply;
        transactionId = std::get<QString>(transaction);
    }
    QList<std::pair<QString, std::optional<StoredDocument>>> found;
    for (const auto &entry : body.value("documents"_L1).toArray()) {
        const auto path =
            entry.isString() ? pathFromName(entry.toString(), true, error) : std::nullopt;
        // A non-string entry leaves `error` empty, hence the generic message.
        if (!path)
            return invalidArgument(error.isEmpty() ? u"Invalid document name."_s : error);
        const auto document = m_storage.document(*path);
        if (!m_rules.allows(caller, AccessRules::Operation::Read, *path, document))
            return permissionDenied();
        found.append({*path, document});
    }
    const QString time = readTime();
    QJsonArray answer;
    if (body.contains("newTransaction"_L1))
        answer.append(QJsonObject{{u"transaction"_s, transactionId}});
    for (const auto &[path, document] : found) {
        recordRead(transactionId, path, document);
        if (document)
            answer.append(
                QJsonObject{{u"found"_s, documentJson(*document, mask)}, {u"readTime"_s, time}});
        else
            answer.append(QJsonObject{{u"missing"_s, QString(m_rootName + u'/' + path)},
                                      {u"readTime"_s, time}});
    }
    return HttpReply::json(answer);
}

// An absent writes list commits nothing and still returns a commit time. Every write is parsed,
// with names resolved only to documents, before the transaction id is checked, so a malformed
// write is reported first.
HttpReply FirestoreService::commit(const QJsonObject &body, const Caller &caller) {
    const QJsonValue writesJson = body.value("writes"_L1);
    if (!writesJson.isUndefined() && !writesJson.isArray())
        return invalidArgument(u"Invalid value at 'writes': expected a list of writes."_s);
    QList<DocumentWrite> writes;
    const auto names = [this](const QString &name, QString &error) {
        return pathFromName(name, true, error);
    };
    for (const auto &entry : writesJson.toArray()) {
        if (!entry.isObject())
            return invalidArgument(u"Invalid value at 'writes': expected objects."_s);
        auto parsed = parseWrite(entry.toObject(), names);
        if (const auto *error = std::get_if<QString>(&parsed))
            return invalidArgument(*error);
        writes.append(std::get<DocumentWrite>(parsed));
    }
    const auto transaction = transactionFrom(body.value("transaction"_L1).toString());
    if (const auto *reply = std::get_if<HttpReply>(&transaction))
        return *reply;
    auto result = applyWrites(writes, &caller, std::get<QString>(transaction));
    if (auto *reply = std::get_if<HttpReply>(&result))
        return *reply;
    const auto &committed = std::get<CommitResult>(result);
    // writeResults hold one entry per write, in order: an empty object for a delete, otherwise
    // updateTime plus any transformResults.
    return HttpReply::json(
        QJsonObject{{u"writeResults"_s, committed.writeResults},
                    {u"commitTime"_s, fv::formatTimestamp(committed.commitTime)}});
}

// The transaction is read-only when options holds a readOnly key at all; an empty body gives a
// read-write transaction.
HttpReply FirestoreService::beginTransaction(const QJsonObject &body) {
    const QJsonObject options = body.value("options"_L1).toObject();
    return HttpReply::json(
        QJsonObject{{u"transaction"_s, newTransaction(options.contains("readOnly"_L1))}});
}

HttpReply FirestoreService::rollback(const QJsonObject &body) {
    const QString id = body.value("transaction"_L1).toString();
    // remove returns how many entries it dropped, so an unknown or already ended id gives zero and
    // is refused.
    if (id.isEmpty() || !m_transactions.remove(id))
        return invalidArgument(u"Transaction is invalid or has expired."_s);
    return HttpReply::json(QJsonObject());
}

// A null caller makes applyWrites skip every rules check, and no transaction is involved.
std::optional<HttpReply> FirestoreService::applyTrusted(const QList<DocumentWrite> &writes) {
    auto result = applyWrites(writes, nullptr, QString());
    if (auto *reply = std::get_if<HttpReply>(&result))
        return *reply;
    return std::nullopt;
}

std::variant<FirestoreService::CommitResult, HttpReply>
FirestoreService::applyWrites(const QList<DocumentWrite> &writes, const Caller *caller,
                              const QString &transactionId) {
    if (!transactionId.isEmpty()) {
        // take removes the transaction before any check, so it ends whether or not the commit
        // succeeds.
        const Transaction transaction = m_transactions.take(transactionId);
        if (transaction.readOnly && !writes.isEmpty())
            return invalidArgument(u"Cannot modify entities in a read-only transaction."_s);
        // Every recorded version must still hold. A document read at one version and since
        // rewritten, or read missing (0) and since created, aborts the commit with 409 ABORTED.
        for (auto it = transaction.reads.constBegin(); it != transaction.reads.constEnd(); ++it) {
            const auto current = m_storage.document(it.key());
            if ((current ? current->updateTime : 0) != it.value())
                return googleError(409, u"ABORTED"_s,
                                   u"Aborted due to cross-transaction contention. This occurs "
                                   "when multiple transactions attempt to access the same data, "
                                   "requiring Firestore to abort at least one in order to "
                                   "succeed."_s);
        }
    }

    CommitResult result;
    // One commit time serves every write of this commit: its server timestamps, create times and
    // versions.
    result.commitTime = m_storage.nextTimestamp();
    // Later writes of one commit see the effect of earlier ones.
    QMap<QString, std::optional<StoredDocument>> pending;
    // current() returns the state this commit has already given a path, with a pending delete as
    // missing, before falling back to storage. pending is a QMap, so a later write to a path
    // replaces the earlier state, and storage is written in path order.
    auto current = [&](const QString &path) -> std::optional<StoredDocument> {
        if (const auto it = pending.constFind(path); it != pending.constEnd())
            return *it;
        return m_storage.document(path);
    };

    for (const auto &write : writes) {
        const QString name = m_rootName + u'/' + write.path;
        const auto existing = current(write.path);
        // exists true needs a document (NOT_FOUND otherwise), and exists false needs none
        // (ALREADY_EXISTS). An updateTime precondition needs the document at exactly that version,
        // so a missing document fails it.
        if (write.exists && *write.exists && !existing)
            return notFound(u"No document to update: %1"_s.arg(name));
        if (write.exists && !*write.exists && existing)
            return googleError(409, u"ALREADY_EXISTS"_s,
                               u"Document already exists: %1"_s.arg(name));
        if (write.updateTime && (!existing || existing->updateTime != *write.updateTime))
            return googleError(400, u"FAILED_PRECONDITION"_s,
                               u"the stored version (%1) does not match the required base "
                               "version (%2)"_s.arg(existing ? existing->updateTime : 0)
                                   .arg(*write.updateTime));

        if (write.kind == DocumentWrite::Kind::Delete) {
            // Deleting a missing document passes when no precondition says otherwise; the rules
            // then see an empty `existing`.
            if (caller &&
                !m_rules.allows(*caller, AccessRules::Operation::Delete, write.path, existing))
                return permissionDenied();
            pending.insert(write.path, std::nullopt);
            result.writeResults.append(QJsonObject());
            continue;
        }

        QJsonObject fields;
        // An unmasked update replaces all fields, while a masked update or a transform write
        // starts from the existing fields. With existing {a:1, b:2}, mask [a, c] and body fields
        // {c:3}, a is removed, c is set and b is kept, giving {b:2, c:3}.
        if (write.kind == DocumentWrite::Kind::Update && !write.mask) {
            fields = write.fields;
        } else {
            fields = existing ? existing->fields : QJsonObject();
            if (write.mask) {
                for (const auto &path : *write.mask) {
                    if (const auto value = fv::valueAt(write.fields, path))
                        fv::setValueAt(fields, path, *value);
                    else
                        fv::removeValueAt(fields, path);
                }
            }
        }
        QJsonArray transformResults;
        // Transforms run after the mask, on the fields it left, in the order given, and their
        // results go to transformResults.
        for (const auto &transform : write.transforms)
            transformResults.append(applyTransform(fields, transform, result.commitTime));

        const auto operation =
            existing ? AccessRules::Operation::Update : AccessRules::Operation::Create;
        // The rules see the final fields, transforms included, and judge Create or Update by
        // whether the path exists at this point of the commit.
        if (caller && !m_rules.allows(*caller, operation, write.path, existing, fields))
            return permissionDenied();
        // The size is the fields plus the path's UTF-8 bytes plus 16; path "users/alice" (11
        // bytes) adds 27.
        const qint64 size = fv::storedSize(fields) + write.path.toUtf8().size() + 16;
        if (size > maxDocumentBytes)
            return invalidArgument(
                u"Document '%1' cannot be written because its size (%2 bytes) "
                "exceeds the maximum allowed size of 1,048,576 bytes."_s.arg(name)
                    .arg(size));

        StoredDocument stored;
        stored.path = write.path;
        stored.fields = fields;
        stored.createTime = existing ? existing->createTime : result.commitTime;
        // A write that changes nothing keeps the document's version.
        stored.updateTime =
            existing && existing->fields == fields ? existing->updateTime : result.commitTime;
        // Because an unchanged document keeps its updateTime, transactions that read it still find
        // their recorded version.
        pending.insert(write.path, stored);
        QJsonObject writeResult{{u"updateTime"_s, fv::formatTimestamp(stored.updateTime)}};
        if (!transformResults.isEmpty())
            writeResult.insert(u"transformResults"_s, transformResults);
        result.writeResults.append(writeResult);
    }

    // Storage is not touched until every write has passed its checks, so a failed check above
    // leaves storage as it was.
    if (!m_storage.begin())
        return googleError(503, u"UNAVAILABLE"_s, u"The database is not available."_s);
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
        // A pending empty state removes the path and any other state writes the document. The
        // first failure rolls the whole storage transaction back.
        const bool ok = it.value() ? m_storage.write(*it.value()) : m_storage.remove(it.key());
        if (!ok) {
            m_storage.rollback();
            return googleError(500, u"INTERNAL"_s, u"Writing the document failed."_s);
        }
    }
    if (!m_storage.commit())
        return googleError(500, u"INTERNAL"_s, u"Committing the writes failed."_s);
    return result;
}

} // namespace tavrix::local_services
