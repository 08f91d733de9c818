/*
 * Turns a structured query's JSON into a validated StructuredQuery, evaluates its filters against
 * single documents, and runs it against storage. parseStructuredQuery checks the collection,
 * filters, disjunction count, inequalities, orders, cursors, offset, limit and projection, and
 * completes the ordering so it always ends in a name order. SqlPlan turns the AND-ed parts of the
 * filter into SQL over `field_keys`, and keeps whatever it cannot express as a residual list.
 * executeQuery scans that SQL and applies the residual filters, the read check, the cursors, the
 * offset, the limit and the reply size bound row by row, all under one shared ComparisonWork
 * budget. orderAndCut does the ordering and cutting for a list already in memory, and queryScope
 * pulls name and array constraints out of the top-level conjuncts.
 */
#include "firestore/firestore_query.h"

#include "firestore/firestore_index.h"
#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;
namespace fi = tavrix::local_services::firestore_index;
namespace rest = tavrix::platform::firestore_rest;

namespace tavrix::local_services::firestore {

namespace {

// The only operators a fieldFilter may use; parseFilter rejects any other op string.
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
// The field operators that count as inequalities; inequalityPaths adds IS_NOT_NULL and IS_NOT_NAN
// unary filters to these.
const QStringList inequalityOps = {u"LESS_THAN"_s,    u"LESS_THAN_OR_EQUAL"_s,
                                   u"GREATER_THAN"_s, u"GREATER_THAN_OR_EQUAL"_s,
                                   u"NOT_EQUAL"_s,    u"NOT_IN"_s};

// Reads the "fieldPath" string of a field reference. A non-object, a non-string path or a path
// that parseFieldPath refuses sets `error` and yields nullopt.
std::optional<QStringList> fieldReference(const QJsonValue &json, QString &error) {
    const QJsonValue path = json.toObject().value("fieldPath"_L1);
    const auto parsed = path.isString() ? parseFieldPath(path.toString()) : std::nullopt;
    if (!parsed)
        error = u"Invalid field path: %1"_s.arg(path.toString());
    return parsed;
}

// Recursive parse that tries the keys in the order compositeFilter, fieldFilter, unaryFilter, so
// the first key present wins. Every failure returns nullopt with `error` describing the first
// problem found.
std::optional<Filter> parseFilter(const QJsonValue &json, QString &error, int depth = 0) {
    // The root is parsed at depth 0, so a composite nested so that a child reaches depth 11 is
    // refused as invalid.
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
        // An empty composite is refused, so every And or Or that reaches matches or
        // disjunctionCount has at least one child.
        if (filters.isEmpty()) {
            error = u"A composite filter must contain at least one filter."_s;
            return std::nullopt;
        }
        // One bad child fails the whole filter, and its error message is kept.
        for (const auto &child : filters) {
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
        // The operand is normalized before any checks below, and `error` is passed to normalize
        // for its own failure.
        auto value = fv::normalize(field.value("value"_L1), error);
        if (!value)
            return std::nullopt;
        filter.value = *value;
        // List operators need a non-empty arrayValue. NOT_IN is capped at maxNotInValues, while IN
        // and ARRAY_CONTAINS_ANY are capped at maxComparisonValues.
        if (filter.op == "IN"_L1 || filter.op == "NOT_IN"_L1 ||
            filter.op == "ARRAY_CONTAINS_ANY"_L1) {
            const QJsonArray values =
                filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray();
            // The contains test also catches a scalar operand, whose "values" would otherwise read
            // as an empty array.
            if (!filter.value.contains("arrayValue"_L1) || values.isEmpty()) {
                error = u"A non-empty array is required for '%1' filters."_s.arg(filter.op);
                return std::nullopt;
            }
            const qsizetype maxValues =
                filter.op == "NOT_IN"_L1 ? maxNotInValues : maxComparisonValues;
            if (values.size() > maxValues) {
                error =
                    u"'%1' supports up to %2 comparison values."_s.arg(filter.op).arg(maxValues);
                return std::nullopt;
            }
        }
        // On __name__, every operator except IN and NOT_IN needs a referenceValue operand; the
        // elements of IN and NOT_IN lists are not checked here.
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

// Collects the distinct paths of inequality filters anywhere in the tree, including under OR, in
// first-seen order. parseStructuredQuery refuses a query when this collects more than one path.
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
    // Two inequalities on the same field count as one path, so a > 1 AND a < 5 passes the one-path
    // rule.
    if (inequality && !paths.contains(filter.path))
        paths.append(filter.path);
}

/// The number of disjunctions of `filter` in disjunctive normal form: an `IN` or
/// `ARRAY_CONTAINS_ANY` is one per value, an OR the sum of its parts, an AND their product
/// (held at the largest qint64 rather than overflowing).
qint64 disjunctionCount(const Filter &filter) {
    // Example: AND(IN [1,2,3], OR(x == 1, y == 2)) gives 3 × (1 + 1) = 6.
    switch (filter.kind) {
    case Filter::Kind::Or: {
        qint64 sum = 0;
        for (const auto &child : filter.children) {
            const qint64 count = disjunctionCount(child);
            // Saturating add: when count would push the sum past the largest qint64, the sum stays
            // at that maximum.
            sum = count > std::numeric_limits<qint64>::max() - sum
                      ? std::numeric_limits<qint64>::max()
                      : sum + count;
        }
        return sum;
    }
    case Filter::Kind::And: {
        qint64 product = 1;
        for (const auto &child : filter.children) {
            const qint64 count = disjunctionCount(child);
            // Saturating multiply, checked by division before multiplying. For example, product 2
            // and count 3 give 6, and a product already near the maximum stays there.
            product = count != 0 && product > std::numeric_limits<qint64>::max() / count
                          ? std::numeric_limits<qint64>::max()
                          : product * count;
        }
        return product;
    }
    case Filter::Kind::Unary:
        return 1;
    case Filter::Kind::Field:
        break;
    }
    // NOT_IN and every other field operator count as a single disjunction.
    if (filter.op == "IN"_L1 || filter.op == "ARRAY_CONTAINS_ANY"_L1)
        return filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray().size();
    return 1;
}

/// Whether an element of `array` equals `element`, comparing each in turn; stops once `work` is
/// past its limit.
bool arrayContains(const QJsonObject &array, const QJsonObject &element, fv::ComparisonWork *work) {
    // A value with no arrayValue reads as an empty array, so it contains nothing.
    for (const auto &item : array.value("arrayValue"_L1).toObject().value("values"_L1).toArray()) {
        const bool isEqual = fv::equals(item.toObject(), element, work);
        // The budget is checked after each comparison, and an overrun returns false even when that
        // comparison matched.
        if (work && work->isOver())
            return false;
        if (isEqual)
            return true;
    }
    return false;
}

/// Compares a document's order values with a cursor's (a prefix of the ordering).
int compareToCursor(const Evaluated &document, const QList<Order> &orders, const Cursor &cursor,
                    fv::ComparisonWork *work = nullptr) {
    // Only the leading positions are compared, up to the shorter of the cursor and the ordering. A
    // document field that is missing is compared as a null value.
    for (qsizetype i = 0; i < cursor.values.size() && i < orders.size(); ++i) {
        const QJsonObject value = document.value(orders[i].path).value_or(fv::nullValue());
        int c = fv::compare(value, cursor.values[i], work);
        // After the sign flip, c > 0 means the document comes after the cursor in query order,
        // whatever the direction.
        if (orders[i].descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

// An absent or null cursor gives an empty Cursor, which callers treat as no bound. "before"
// defaults to false, and the first value that fails to normalize fails the whole cursor.
std::optional<Cursor> parseCursor(const QJsonValue &json, QString &error) {
    if (json.isUndefined() || json.isNull())
        return Cursor{};
    Cursor cursor;
    cursor.before = json.toObject().value("before"_L1).toBool();
    for (const auto &value : json.toObject().value("values"_L1).toArray()) {
        auto normalized = fv::normalize(value, error);
        if (!normalized)
            return std::nullopt;
        cursor.values.append(*normalized);
    }
    return cursor;
}

} // namespace

// __name__ resolves to the document's own name as a referenceValue. Other paths look into the
// stored fields and give nullopt when the field is missing.
std::optional<QJsonObject> Evaluated::value(const QStringList &path) const {
    if (path == QStringList{u"__name__"_s})
        return QJsonObject{{u"referenceValue"_s, m_name}};
    return fv::valueAt(m_document.fields, path);
}

namespace {

/// A field or unary filter's test of one document.
bool matchesField(const Filter &filter, const Evaluated &document, fv::ComparisonWork *work) {
    switch (filter.kind) {
    case Filter::Kind::And:
    case Filter::Kind::Or:
        // Composites are decided by matches, which never passes them here.
        return false;
    case Filter::Kind::Unary: {
        const auto value = document.value(filter.path);
        // A missing field fails every unary test, IS_NOT_NULL included.
        if (!value)
            return false;
        if (filter.op == "IS_NULL"_L1)
            return fv::isNull(*value);
        if (filter.op == "IS_NOT_NULL"_L1)
            return !fv::isNull(*value);
        if (filter.op == "IS_NAN"_L1)
            return fv::isNaN(*value);
        // The parser allows only four unary ops, so the one left here is IS_NOT_NAN.
        return !fv::isNaN(*value);
    }
    case Filter::Kind::Field:
        break;
    }
    const auto value = document.value(filter.path);
    // A missing field fails every field operator, NOT_EQUAL and NOT_IN included.
    if (!value)
        return false;
    const QString &op = filter.op;
    if (op == "EQUAL"_L1)
        return fv::equals(*value, filter.value, work);
    // NOT_EQUAL and NOT_IN also exclude documents whose field holds null.
    if (op == "NOT_EQUAL"_L1)
        return !fv::isNull(*value) && !fv::equals(*value, filter.value, work);
    if (op == "ARRAY_CONTAINS"_L1)
        return value->contains("arrayValue"_L1) && arrayContains(*value, filter.value, work);
    // IN looks for the document's value among the filter's list, the reverse direction of
    // ARRAY_CONTAINS.
    if (op == "IN"_L1)
        return arrayContains(filter.value, *value, work);
    if (op == "NOT_IN"_L1)
        return !fv::isNull(*value) && !arrayContains(filter.value, *value, work);
    // Each operand is looked for in the document's array in turn, and the first hit wins. A budget
    // overrun between lookups ends the test as no match.
    if (op == "ARRAY_CONTAINS_ANY"_L1) {
        if (!value->contains("arrayValue"_L1))
            return false;
        for (const auto &element :
             filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray()) {
            if (arrayContains(*value, element.toObject(), work))
                return true;
            if (work && work->isOver())
                return false;
        }
        return false;
    }
    // Range filters only match values of the operand's type; NaN never matches them.
    if (fv::typeOrder(*value) != fv::typeOrder(filter.value) || fv::isNaN(*value) ||
        fv::isNaN(filter.value))
        return false;
    // Reached only when both sides share a type order and neither is NaN, so c reflects order
    // within one type.
    const int c = fv::compare(*value, filter.value, work);
    if (op == "LESS_THAN"_L1)
        return c < 0;
    if (op == "LESS_THAN_OR_EQUAL"_L1)
        return c <= 0;
    if (op == "GREATER_THAN"_L1)
        return c > 0;
    // By elimination from fieldOps, the op left here is GREATER_THAN_OR_EQUAL.
    return c >= 0;
}

} // namespace

// Tests one document against a filter tree, charging comparisons to `work` when it is given.
bool matches(const Filter &filter, const Evaluated &document, fv::ComparisonWork *work) {
    switch (filter.kind) {
    case Filter::Kind::And:
    case Filter::Kind::Or: {
        // The first child that decides ends the test; so does a work past its limit.
        const bool isAnd = filter.kind == Filter::Kind::And;
        for (const auto &child : filter.children) {
            const bool isMatch = matches(child, document, work);
            if (work && work->isOver())
                return false;
            // AND stops at the first false child and OR at the first true one, because only those
            // outcomes differ from the loop's default.
            if (isMatch != isAnd)
                return isMatch;
        }
        // When no child decides, AND matches and OR does not.
        return isAnd;
    }
    case Filter::Kind::Field:
    case Filter::Kind::Unary:
        break;
    }
    // The count before the leaf test shows whether the test charged anything; a null `work` skips
    // the accounting.
    const qint64 before = work ? work->done : 0;
    const bool isMatch = matchesField(filter, document, work);
    // A test that compares no value (a missing field, a unary test) counts one.
    if (work && work->done == before)
        work->add(1);
    return isMatch;
}

// In-memory counterpart of the SQL path. It drops documents that lack an ordered field, sorts them
// stably by the orders, applies the startAt and endAt cursors, and then applies the offset and the
// limit, in that order.
QList<Evaluated> orderAndCut(QList<Evaluated> documents, const QList<Order> &orders,
                             const Cursor &startAt, const Cursor &endAt, qint64 offset,
                             std::optional<qint64> limit) {
    // Documents lacking a field the query orders by are not part of the result.
    documents.erase(std::remove_if(documents.begin(), documents.end(),
                                   [&](const Evaluated &document) {
                                       return std::any_of(orders.begin(), orders.end(),
                                                          [&](const Order &order) {
                                                              return !document.value(order.path);
                                                          });
                                   }),
                    documents.end());
    // Stable sort keeps the input order for full ties. Dereferencing the optionals in the
    // comparator relies on the removal above, which left only documents that have every ordered
    // field.
    std::stable_sort(documents.begin(), documents.end(),
                     [&](const Evaluated &a, const Evaluated &b) {
                         for (const auto &order : orders) {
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
        if (!startAt.values.isEmpty()) {
            const int c = compareToCursor(document, orders, startAt);
            // With before set, a document equal to startAt is kept and only those before it are
            // skipped; without it, equal documents are skipped too.
            if (startAt.before ? c < 0 : c <= 0)
                continue;
        }
        if (!endAt.values.isEmpty()) {
            const int c = compareToCursor(document, orders, endAt);
            // With before set, a document equal to endAt is excluded; without it, equal documents
            // are kept.
            if (endAt.before ? c >= 0 : c > 0)
                continue;
        }
        result.append(document);
    }
    // An offset at or past the end leaves an empty list; the parser never lets the offset be
    // negative.
    result = result.mid(std::min<qint64>(offset, result.size()));
    // The limit counts from after the offset.
    if (limit && *limit < result.size())
        result = result.mid(0, *limit);
    return result;
}

// Parses text such as "a desc, b" into [{a, descending}, {b, ascending}]. The direction word is
// case-insensitive, empty parts are skipped, and empty text gives no orders.
std::optional<QList<Order>> parseOrderText(const QString &text, QString &error) {
    QList<Order> orders;
    for (const auto &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        // A part with more than two words, or with a second word other than asc or desc, fails
        // with the whole text in the message.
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

// Appends any inequality field not already ordered, using the direction of the last explicit
// order, then __name__ in the last order's direction unless it is already present. Example: []
// with inequality [age] becomes [age asc, __name__ asc], and [score desc] becomes [score desc,
// __name__ desc].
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

// Validates in a fixed order, and the first failure sets `error` and returns nullopt. The result's
// orders are never empty, which SqlPlan relies on.
std::optional<StructuredQuery> parseStructuredQuery(const QJsonObject &query, QString &error) {
    StructuredQuery parsed;
    const QJsonArray from = query.value("from"_L1).toArray();
    // Exactly one entry in "from" is accepted; no entry or several are refused.
    if (from.size() != 1) {
        error = u"A query must select exactly one collection."_s;
        return std::nullopt;
    }
    parsed.collectionId = from[0].toObject().value("collectionId"_L1).toString();
    parsed.allDescendants = from[0].toObject().value("allDescendants"_L1).toBool();
    if (parsed.collectionId.isEmpty() || !isValidDocumentId(parsed.collectionId)) {
        error = u"A collection id is required in 'from'."_s;
        return std::nullopt;
    }
    if (query.contains("where"_L1)) {
        parsed.filter = parseFilter(query.value("where"_L1), error);
        if (!parsed.filter)
            return std::nullopt;
        // The disjunction limit is checked against the saturated count, so a huge product still
        // fails instead of wrapping around.
        const qint64 disjunctions = disjunctionCount(*parsed.filter);
        if (disjunctions > maxDisjunctions) {
            error = u"Too many disjunctions after normalization. Result had %1 disjunctions which "
                    "is more than the maximum of %2"_s.arg(disjunctions)
                        .arg(maxDisjunctions);
            return std::nullopt;
        }
    }
    // A direction that is missing, empty or DIRECTION_UNSPECIFIED means ascending.
    for (const auto &entry : query.value("orderBy"_L1).toArray()) {
        auto path = fieldReference(entry.toObject().value("field"_L1), error);
        if (!path)
            return std::nullopt;
        const QString direction = entry.toObject().value("direction"_L1).toString();
        if (!direction.isEmpty() && direction != "ASCENDING"_L1 && direction != "DESCENDING"_L1 &&
            direction != "DIRECTION_UNSPECIFIED"_L1) {
            error = u"Invalid order direction: %1"_s.arg(direction);
            return std::nullopt;
        }
        parsed.orders.append({*path, direction == "DESCENDING"_L1});
    }
    QList<QStringList> inequalities;
    if (parsed.filter)
        inequalityPaths(*parsed.filter, inequalities);
    // Only one field may carry inequalities; the message names the first two found.
    if (inequalities.size() > 1) {
        error = u"Cannot have inequality filters on multiple properties: %1 and %2"_s.arg(
            rest::joinFieldPath(inequalities[0]), rest::joinFieldPath(inequalities[1]));
        return std::nullopt;
    }
    // When orders are given, the first must be the inequality field. When none are given,
    // completeOrders puts the inequality field first.
    if (!inequalities.isEmpty() && !parsed.orders.isEmpty() &&
        parsed.orders.first().path != inequalities[0]) {
        error = u"inequality filter property and first sort order must be the same: %1 and "
                "%2"_s.arg(rest::joinFieldPath(inequalities[0]),
                           rest::joinFieldPath(parsed.orders.first().path));
        return std::nullopt;
    }
    completeOrders(parsed.orders, inequalities);
    const auto startAt = parseCursor(query.value("startAt"_L1), error);
    // endAt is parsed only when startAt succeeded, so `error` keeps the first failure.
    const auto endAt = startAt ? parseCursor(query.value("endAt"_L1), error) : std::nullopt;
    if (!startAt || !endAt)
        return std::nullopt;
    parsed.startAt = *startAt;
    parsed.endAt = *endAt;
    // The offset must parse as an integer and must not be negative.
    if (query.contains("offset"_L1)) {
        const auto value = parseInt(query.value("offset"_L1));
        if (!value || *value < 0) {
            error = u"Invalid value at 'structured_query.offset' (TYPE_INT32)"_s;
            return std::nullopt;
        }
        parsed.offset = *value;
    }
    // The limit may be a bare number or an object wrapping it in "value".
    if (query.contains("limit"_L1)) {
        QJsonValue value = query.value("limit"_L1);
        if (value.isObject())
            value = value.toObject().value("value"_L1);
        parsed.limit = parseInt(value);
        if (!parsed.limit || *parsed.limit < 0) {
            error = u"Invalid value at 'structured_query.limit' (TYPE_INT32)"_s;
            return std::nullopt;
        }
    }
    // __name__ is dropped from the projection. A select whose only field is __name__ therefore
    // sets an empty projection, while an empty field list sets none.
    if (query.contains("select"_L1)) {
        QList<QStringList> paths;
        const QJsonArray fields = query.value("select"_L1).toObject().value("fields"_L1).toArray();
        for (const auto &field : fields) {
            auto path = fieldReference(field, error);
            if (!path)
                return std::nullopt;
            if (*path != QStringList{u"__name__"_s})
                paths.append(*path);
        }
        if (!fields.isEmpty())
            parsed.select = paths;
    }
    return parsed;
}

namespace {

// Flattens nested ANDs into their leaves; an OR stays as one part. The pointers point into
// `filter`, which must outlive `out`.
void conjuncts(const Filter &filter, QList<const Filter *> &out) {
    if (filter.kind == Filter::Kind::And) {
        for (const auto &child : filter.children)
            conjuncts(child, out);
    } else {
        out.append(&filter);
    }
}

/// Whether the document at `path` is one of the collection (or collection group) a query over
/// `parent` reads.
bool isInQueriedCollection(const QString &path, const QString &parent,
                           const StructuredQuery &query) {
    // A document's path has an even number of segments.
    if (path.isEmpty() || path.count(u'/') % 2 != 1)
        return false;
    // Filled by splitPath from the document path; only the collection id and the parent are
    // compared below.
    QString documentParent;
    QString collectionId;
    splitPath(path, documentParent, collectionId);
    if (collectionId != query.collectionId)
        return false;
    // A plain collection query needs the exact parent, and a null parent stands for the root's
    // empty string.
    if (!query.allDescendants)
        return documentParent == (parent.isNull() ? u""_s : parent);
    // A collection-group query takes any depth below `parent`. Example: parent "rooms/r1" accepts
    // "rooms/r1/msgs/m1", and an empty parent accepts every path.
    return parent.isEmpty() || path.startsWith(parent + u'/');
}

/// A query as SQL over `field_keys`: one row per field the query filters or orders on, joined
/// by document path. The first row ("t0") drives the scan, so that its index gives the order.
/// A confined query instead starts from the paths of the documents that meet its confinement,
/// and every join after them is fixed in that order (CROSS JOIN) and reaches its row by its
/// primary key (the `+` keeps the other indexes out), so that SQLite reads no other document.
class SqlPlan {
public:
    // The order of the steps below matters: the driver gets t0 first, pushed filters may add
    // joined fields, and the binds must follow the placeholders in the order they appear in the
    // text.
    SqlPlan(const QString &parent, const StructuredQuery &query,
            const Confinement *confinement = nullptr) {
        QList<const Filter *> parts;
        if (query.filter)
            conjuncts(*query.filter, parts);
        // The driving row: the first ordered field, else a field held equal to one key (its
        // index rows then come in name order), else the name.
        const QStringList &first = query.orders.first().path;
        // With no ordered field and no exact-match part, the driver is the name field.
        QString driver = QString::fromLatin1(fi::nameField);
        // Any first order other than the name makes its own field the driver, so the scan comes
        // out in order.
        if (first != QStringList{QString::fromLatin1(fi::nameField)}) {
            driver = rest::joinFieldPath(first);
        } else {
            for (const Filter *part : std::as_const(parts)) {
                if (isExactMatch(*part)) {
                    driver = rest::joinFieldPath(part->path);
                    break;
                }
            }
        }
        // Called first so that the driver always becomes t0.
        alias(driver);
        // Every conjunct that push cannot express, ORs included, is kept for the per-row residual
        // check.
        for (const Filter *part : std::as_const(parts)) {
            if (!push(*part))
                m_residual.append(*part);
        }
        QStringList order;
        // A name order reads t0.name_key; any other order uses its field's alias, which can add a
        // join for a field that is ordered but not filtered.
        for (const auto &entry : query.orders) {
            const QString column = entry.path == QStringList{QString::fromLatin1(fi::nameField)}
                                       ? u"t0.name_key"_s
                                       : alias(rest::joinFieldPath(entry.path)) + u".key"_s;
            order.append(column + (entry.descending ? u" DESC"_s : u""_s));
        }

        const QString select = u"SELECT d.path, d.fields, d.create_time, d.update_time"_s;
        QString join = u" JOIN "_s;
        QString indexed;
        // confine writes the WITH clause and its binds into m_sql and m_binds first. When it finds
        // nothing, the constructor returns with m_isEmpty set and the SQL unfinished.
        if (confinement) {
            if (!confine(parent, query, *confinement))
                return;
            join = u" CROSS JOIN "_s;
            indexed = u"+"_s;
            m_sql += select + u" FROM confined c CROSS JOIN field_keys t0 ON t0.path = c.path AND"
                              " t0.field = ? CROSS JOIN documents d ON d.path = t0.path"_s;
            // t0's field placeholder sits in the FROM clause here, so its bind comes right after
            // the confinement binds.
            m_binds << m_fields[0];
        } else {
            m_sql = select + u" FROM field_keys t0 JOIN documents d ON d.path = t0.path"_s;
        }
        // Each further field adds one join, and each join holds one placeholder and one bind.
        for (qsizetype i = 1; i < m_fields.size(); ++i) {
            m_sql += join + u"field_keys t%1 ON t%1.path = t0.path AND t%1.field = ?"_s.arg(i);
            m_binds.append(m_fields[i]);
        }
        m_sql += u" WHERE "_s;
        // Without confinement, t0's field test is in the WHERE clause, after every join
        // placeholder, so its bind follows theirs.
        if (!confinement) {
            m_sql += u"t0.field = ? AND "_s;
            m_binds << m_fields[0];
        }
        m_sql += indexed + u"t0.collection_id = ?"_s;
        m_binds << query.collectionId;
        if (!query.allDescendants) {
            m_sql += u" AND "_s + indexed + u"t0.parent = ?"_s;
            // Never NULL for the root: it would match nothing.
            m_binds << (parent.isNull() ? u""_s : parent);
        } else if (!parent.isEmpty()) {
            // '0' follows '/' in byte order: the range holds exactly the paths below parent.
            m_sql += u" AND %1t0.path > ? AND %1t0.path < ?"_s.arg(indexed);
            // Example: parent "a/b" keeps the paths strictly between "a/b/" and "a/b0".
            m_binds << QString(parent + u'/') << QString(parent + u'0');
        }
        // The filter conditions come last in the WHERE clause, so their binds are appended after
        // all the others.
        for (const auto &condition : std::as_const(m_conditions))
            m_sql += u" AND "_s + condition;
        m_binds += m_conditionBinds;
        m_sql += u" ORDER BY "_s + order.join(u", "_s);
    }

    /// A confined query whose confinement holds no document of the queried collection: nothing
    /// to run.
    [[nodiscard]] bool isEmpty() const { return m_isEmpty; }

    // Adds a LIMIT after ORDER BY; its bind goes last to match the placeholder.
    void setLimit(qint64 limit) {
        m_sql += u" LIMIT ?"_s;
        m_binds.append(limit);
    }

    [[nodiscard]] const QString &sql() const { return m_sql; }
    /// The rows of `field_keys` joined, one per field.
    [[nodiscard]] qsizetype fieldCount() const { return m_fields.size(); }
    // Values for the placeholders in sql(), in the order the placeholders appear.
    [[nodiscard]] const QVariantList &binds() const { return m_binds; }
    /// What SQL does not check.
    [[nodiscard]] const QList<Filter> &residual() const { return m_residual; }

private:
    // Name filters are never pushed into SQL and never choose the driver.
    static bool isName(const Filter &filter) {
        return filter.path == QStringList{QString::fromLatin1(fi::nameField)};
    }
    /// A filter met by exactly one key.
    static bool isExactMatch(const Filter &filter) {
        // Only IS_NULL, IS_NAN and a non-NaN EQUAL count as exact matches; each is met by a single
        // sort key.
        if (isName(filter))
            return false;
        if (filter.kind == Filter::Kind::Unary)
            return filter.op == "IS_NULL"_L1 || filter.op == "IS_NAN"_L1;
        return filter.kind == Filter::Kind::Field && filter.op == "EQUAL"_L1 &&
               !fv::isNaN(filter.value);
    }

    // Gives each distinct field an alias by its order of first use. Example: "a" gives t0, "b"
    // gives t1, and "a" again gives t0.
    QString alias(const QString &field) {
        qsizetype index = m_fields.indexOf(field);
        if (index < 0) {
            index = m_fields.size();
            m_fields.append(field);
        }
        return u"t%1"_s.arg(index);
    }

    // The test must hold as many placeholders as `binds` has values, or every later bind shifts.
    void condition(const QString &field, const QString &test, const QVariantList &binds) {
        m_conditions.append(alias(field) + u".key "_s + test);
        m_conditionBinds += binds;
    }

    /// Puts a filter into SQL; false when it is left for the residual check.
    bool push(const Filter &filter) {
        // Name filters and composites are left to the residual check.
        if (isName(filter) ||
            (filter.kind != Filter::Kind::Field && filter.kind != Filter::Kind::Unary))
            return false;
        const QString field = rest::joinFieldPath(filter.path);
        if (filter.kind == Filter::Kind::Unary) {
            if (filter.op == "IS_NULL"_L1) {
                condition(field, u"= ?"_s, {fi::sortKey(fv::nullValue())});
                return true;
            }
            if (filter.op == "IS_NAN"_L1) {
                condition(field, u"= ?"_s,
                          {fi::sortKey(QJsonObject{{u"doubleValue"_s, u"NaN"_s}})});
                return true;
            }
            // IS_NOT_NULL and IS_NOT_NAN are left to the residual check.
            return false;
        }
        // NaN equals nothing and is in no range: left to the residual check, which says so.
        if (fv::isNaN(filter.value))
            return false;
        const QString &op = filter.op;
        if (op == "EQUAL"_L1) {
            condition(field, u"= ?"_s, {fi::sortKey(filter.value)});
            return true;
        }
        // NaN elements are dropped from the key list. A list made only of NaN is left to the
        // residual check, which then matches nothing.
        if (op == "IN"_L1) {
            QVariantList keys;
            for (const auto &value :
                 filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray()) {
                if (!fv::isNaN(value.toObject()))
                    keys.append(fi::sortKey(value.toObject()));
            }
            if (keys.isEmpty())
                return false;
            QStringList marks(keys.size(), u"?"_s);
            condition(field, u"IN ("_s + marks.join(u", "_s) + u')', keys);
            return true;
        }
        const QByteArray key = fi::sortKey(filter.value);
        // The lower type bound keeps the range inside the operand's type, as matchesField's
        // type-order rule requires.
        if (op == "LESS_THAN"_L1 || op == "LESS_THAN_OR_EQUAL"_L1) {
            condition(field, u">= ?"_s, {fi::typeLowerBound(filter.value)});
            condition(field, op == "LESS_THAN"_L1 ? u"< ?"_s : u"<= ?"_s, {key});
            return true;
        }
        // The upper type bound likewise stops a greater-than from reaching values of a later type.
        if (op == "GREATER_THAN"_L1 || op == "GREATER_THAN_OR_EQUAL"_L1) {
            condition(field, op == "GREATER_THAN"_L1 ? u"> ?"_s : u">= ?"_s, {key});
            condition(field, u"< ?"_s, {fi::typeUpperBound(filter.value)});
            return true;
        }
        // NOT_EQUAL, NOT_IN, ARRAY_CONTAINS and ARRAY_CONTAINS_ANY are not expressed in SQL and
        // stay residual.
        return false;
    }

    /// Starts the SQL with the paths of the documents that meet `confinement` ("confined");
    /// false, and empty, when it holds none of the queried collection.
    bool confine(const QString &parent, const StructuredQuery &query,
                 const Confinement &confinement) {
        QString source;
        QVariantList binds;
        QStringList names;
        const QString prefix = confinement.prefix.join(u'/');
        // The segment count of a document path in the queried collection: the parent's segments
        // plus the collection id and the document id. Example: parent "rooms/r1" gives 4, and the
        // root gives 2.
        const qsizetype collectionSegments = (parent.isEmpty() ? 0 : parent.count(u'/') + 1) + 2;
        switch (confinement.kind) {
        // Explicit names are filtered and deduplicated in the block after this switch.
        case Confinement::Kind::Names:
            names = confinement.names;
            break;
        case Confinement::Kind::NamePrefix:
            // Example: at the root, a query on "rooms" with prefix [rooms, r1, msgs, m1] keeps the
            // single name "rooms/r1".
            if (!query.allDescendants && confinement.prefix.size() >= collectionSegments) {
                // A collection's documents sit at one depth: the prefix names one of them.
                names = {confinement.prefix.mid(0, collectionSegments).join(u'/')};
                break;
            }
            // An empty prefix, whether here for a group query or for one shorter than a document
            // path, marks the plan empty.
            if (prefix.isEmpty()) {
                m_isEmpty = true;
                return false;
            }
            // The document named by the prefix and those below it ('0' follows '/').
            source = u"SELECT path FROM documents WHERE path = ? AND +collection_id = ?"
                     " UNION ALL SELECT path FROM documents WHERE path > ? AND path < ?"
                     " AND +collection_id = ?"_s;
            // The binds follow the two SELECTs' placeholders in order: exact path, collection,
            // lower, upper, collection.
            binds << prefix << query.collectionId << QString(prefix + u'/')
                  << QString(prefix + u'0') << query.collectionId;
            break;
        // Duplicate keys are skipped, so each value's sort key is bound only once.
        case Confinement::Kind::ArrayElements: {
            QStringList marks;
            for (const auto &value : confinement.values) {
                const QByteArray key = fi::sortKey(value);
                if (!binds.contains(key)) {
                    marks.append(u"?"_s);
                    binds.append(key);
                }
            }
            if (marks.isEmpty()) {
                m_isEmpty = true;
                return false;
            }
            // Prepending the field and then the collection leaves the binds as [collection, field,
            // keys…], matching the SQL's placeholder order.
            binds.prepend(confinement.field);
            binds.prepend(query.collectionId);
            source = u"SELECT DISTINCT path FROM array_keys WHERE collection_id = ? AND field = ?"
                     " AND key IN ("_s +
                     marks.join(u", "_s) + u')';
            if (!query.allDescendants) {
                source += u" AND parent = ?"_s;
                // A null parent again stands for the root's empty string.
                binds << (parent.isNull() ? u""_s : parent);
            }
            break;
        }
        }
        // Only name confinements leave `source` empty. Names outside the queried collection, and
        // repeated names, are dropped before the VALUES list is built.
        if (source.isEmpty()) {
            QStringList kept;
            for (const QString &name : std::as_const(names)) {
                if (isInQueriedCollection(name, parent, query) && !kept.contains(name))
                    kept.append(name);
            }
            if (kept.isEmpty()) {
                m_isEmpty = true;
                return false;
            }
            source = u"VALUES "_s + QStringList(kept.size(), u"(?)"_s).join(u", "_s);
            for (const QString &name : std::as_const(kept))
                binds.append(name);
        }
        // MATERIALIZED makes SQLite compute the confined paths once. m_binds is replaced, and the
        // constructor appends its own binds after these.
        m_sql = u"WITH confined(path) AS MATERIALIZED ("_s + source + u") "_s;
        m_binds = binds;
        return true;
    }

    bool m_isEmpty = false;
    QStringList m_fields; // t0, t1, ...
    // SQL tests on the `key` column of an alias, joined with AND after the collection tests.
    QStringList m_conditions;
    // Binds for m_conditions, appended after every other bind.
    QVariantList m_conditionBinds;
    // Conjuncts that push refused; each one is still checked against every row.
    QList<Filter> m_residual;
    QString m_sql;
    QVariantList m_binds;
};

} // namespace

// Builds a plan with a null parent and no confinement only to count the joined fields, so filters
// and orders on one field count once.
bool isWithinFieldLimit(const StructuredQuery &query, QString &error) {
    const qsizetype fields = SqlPlan(QString(), query).fieldCount();
    if (fields <= maxQueryFields)
        return true;
    error = u"A query may filter and order on at most %1 fields; this one needs %2."_s
                .arg(maxQueryFields)
                .arg(fields);
    return false;
}

// Derives the scope from the top-level conjuncts only; OR parts and unary filters are skipped.
QueryScope queryScope(const QString &parent, const StructuredQuery &query,
                      const QString &rootName) {
    QueryScope scope;
    scope.parent = parent;
    scope.collectionId = query.collectionId;
    scope.allDescendants = query.allDescendants;
    QList<const Filter *> parts;
    if (query.filter)
        conjuncts(*query.filter, parts);
    const QString rootPrefix = rootName + u'/';
    // A reference's document path; empty for anything else, which names no document here.
    const auto pathOf = [&](const QJsonObject &value) {
        const QString name = value.value("referenceValue"_L1).toString();
        return name.startsWith(rootPrefix) ? name.mid(rootPrefix.size()) : QString();
    };
    QStringList lowerBounds;
    QStringList upperBounds;
    for (const Filter *part : std::as_const(parts)) {
        if (part->kind != Filter::Kind::Field)
            continue;
        const QString &op = part->op;
        const QJsonArray values =
            part->value.value("arrayValue"_L1).toObject().value("values"_L1).toArray();
        // EQUAL and IN on the name add a set of document paths. Range bounds are kept as full
        // reference strings and paired below; NOT_EQUAL and NOT_IN on the name add nothing.
        if (part->path == QStringList{QString::fromLatin1(fi::nameField)}) {
            if (op == "EQUAL"_L1) {
                scope.nameSets.append({pathOf(part->value)});
            } else if (op == "IN"_L1) {
                QStringList names;
                for (const auto &value : values)
                    names.append(pathOf(value.toObject()));
                scope.nameSets.append(names);
            } else if (op == "GREATER_THAN"_L1 || op == "GREATER_THAN_OR_EQUAL"_L1) {
                lowerBounds.append(part->value.value("referenceValue"_L1).toString());
            } else if (op == "LESS_THAN"_L1 || op == "LESS_THAN_OR_EQUAL"_L1) {
                upperBounds.append(part->value.value("referenceValue"_L1).toString());
            }
        } else if (op == "ARRAY_CONTAINS"_L1) {
            scope.containedValues.append({rest::joinFieldPath(part->path), {part->value}});
        } else if (op == "ARRAY_CONTAINS_ANY"_L1) {
            QList<QJsonObject> any;
            for (const auto &value : values)
                any.append(value.toObject());
            scope.containedValues.append({rest::joinFieldPath(part->path), any});
        }
    }
    // Names order segment by segment: every name between two bounds has the segments both
    // bounds begin with.
    const QStringList rootSegments = rootName.split(u'/');
    // Pairs every lower bound with every upper bound. Example: root "r", lower "r/a/x" and upper
    // "r/a/y" share 2 segments, which gives the prefix [a].
    for (const QString &lower : std::as_const(lowerBounds)) {
        const QStringList low = lower.split(u'/');
        for (const QString &upper : std::as_const(upperBounds)) {
            const QStringList high = upper.split(u'/');
            qsizetype shared = 0;
            while (shared < low.size() && shared < high.size() && low[shared] == high[shared])
                ++shared;
            // A prefix is added only when the shared segments go past the root and the lower bound
            // lies under it; the prefix is taken relative to the root.
            if (shared > rootSegments.size() && low.mid(0, rootSegments.size()) == rootSegments)
                scope.namePrefixes.append(
                    low.mid(rootSegments.size(), shared - rootSegments.size()));
        }
    }
    return scope;
}

// Returns nullopt when the confinement holds no document of the collection; otherwise returns the
// SQL and its binds as built.
std::optional<std::pair<QString, QVariantList>>
querySql(const QString &parent, const StructuredQuery &query, const Confinement *confinement) {
    const SqlPlan plan(parent, query, confinement);
    if (plan.isEmpty())
        return std::nullopt;
    return std::pair{plan.sql(), plan.binds()};
}

// Streams the plan's rows and decides each one in turn, stopping early on the budget, the read
// rules, the end cursor, the limit or the reply bound. The flags in the result tell which of these
// stopped it.
QueryResult executeQuery(const Storage &storage, const QString &parent,
                         const StructuredQuery &query, const QString &rootName,
                         const Confinement *confinement,
                         const std::function<bool(const StoredDocument &)> &mayRead,
                         const ReplyBound &reply) {
    SqlPlan plan(parent, query, confinement);
    QueryResult result;
    if (plan.isEmpty())
        return result;
    const bool hasCursors = !query.startAt.values.isEmpty() || !query.endAt.values.isEmpty();
    // Exact means SQL alone decides the rows, so the scan can be cut at offset plus limit;
    // cursors, residual filters and read rules all need every row.
    const bool isExact = plan.residual().isEmpty() && !hasCursors && !mayRead;
    // Offset plus limit saturates at the largest qint64 instead of overflowing.
    if (isExact && query.limit)
        plan.setLimit(*query.limit > std::numeric_limits<qint64>::max() - query.offset
                          ? std::numeric_limits<qint64>::max()
                          : query.offset + *query.limit);

    // One budget covers every comparison in the scan, not one per row.
    fv::ComparisonWork work;
    work.limit = maxQueryValuesCompared;
    qint64 skipped = 0;
    qint64 replyBytes = 0;
    // The callback returns true to read on and false to stop the scan. `ok` reports whether the
    // scan itself failed.
    const bool ok = storage.scan(plan.sql(), plan.binds(), [&](StoredDocument &&document) {
        // Every row read is counted, including those later left out.
        ++result.documentsRead;
        // Stops reading: the query took more work than it may.
        const auto overBudget = [&] {
            result.isOverBudget = true;
            return false;
        };
        // A document read and not answered; false once they are more than a query may leave.
        const auto leaveOut = [&] {
            // Each row left out is counted; the scan continues while the count stays within
            // maxQueryDocumentsLeftOut, and passing it marks the query over budget.
            return ++result.documentsLeftOut <= maxQueryDocumentsLeftOut || overBudget();
        };
        if (!isExact) {
            // The document's name for __name__ filters is its path under rootName.
            const Evaluated evaluated(document, rootName + u'/' + document.path);
            for (const auto &filter : plan.residual()) {
                const bool isMatch = matches(filter, evaluated, &work);
                if (work.isOver())
                    return overBudget();
                if (!isMatch)
                    return leaveOut();
            }
            // The rules are no filter: a query that could return a document the caller may not
            // read is refused as a whole.
            if (mayRead && !mayRead(document)) {
                result.isRefused = true;
                return false;
            }
            // Rows before startAt are left out, not ended on, because later rows can still fall
            // inside the range.
            if (!query.startAt.values.isEmpty()) {
                const int c = compareToCursor(evaluated, query.orders, query.startAt, &work);
                if (work.isOver())
                    return overBudget();
                if (query.startAt.before ? c < 0 : c <= 0)
                    return leaveOut();
            }
            if (!query.endAt.values.isEmpty()) {
                const int c = compareToCursor(evaluated, query.orders, query.endAt, &work);
                if (work.isOver())
                    return overBudget();
                // Rows come in order: every later one is past the end too.
                if (query.endAt.before ? c >= 0 : c > 0)
                    return mayRead ? leaveOut() : false;
            }
        }
        // The offset is applied only to rows that passed every check above.
        if (skipped < query.offset) {
            ++skipped;
            return leaveOut();
        }
        if (query.limit && result.documents.size() >= *query.limit)
            return mayRead ? leaveOut() : false;
        if (reply.encode) {
            // Weighed as it goes out: a projection of large documents weighs what it keeps, and
            // the names, times and quoting the reply adds count too.
            QByteArray encoded = reply.encode(document);
            // One byte is added per document. Example: maxBytes 100 with 90 used and 10 encoded
            // bytes gives 11 > 10, so the scan stops over the bound; the subtraction form avoids
            // an overflow.
            const qint64 bytes = encoded.size() + 1;
            if (bytes > reply.maxBytes - replyBytes) {
                result.isOverReplyBound = true;
                return false;
            }
            replyBytes += bytes;
            result.encoded.append(std::move(encoded));
            // Once encoded, the fields are cleared so that only the encoded bytes stay in memory.
            document.fields = QJsonObject();
        }
        result.documents.append(std::move(document));
        return true;
    });
    // Reports the comparisons actually made, including the tests that charged one for comparing
    // nothing.
    result.valuesCompared = work.done;
    result.hasFailed = !ok;
    return result;
}

} // namespace tavrix::local_services::firestore
