#include "firestore/firestore_query.h"

#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;
namespace rest = tavrix::platform::firestore_rest;

namespace tavrix::local_services::firestore {

namespace {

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
const QStringList inequalityOps = {u"LESS_THAN"_s,    u"LESS_THAN_OR_EQUAL"_s,
                                   u"GREATER_THAN"_s, u"GREATER_THAN_OR_EQUAL"_s,
                                   u"NOT_EQUAL"_s,    u"NOT_IN"_s};

std::optional<QStringList> fieldReference(const QJsonValue &json, QString &error) {
    const QJsonValue path = json.toObject().value("fieldPath"_L1);
    const auto parsed = path.isString() ? parseFieldPath(path.toString()) : std::nullopt;
    if (!parsed)
        error = u"Invalid field path: %1"_s.arg(path.toString());
    return parsed;
}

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
        if (filters.isEmpty()) {
            error = u"A composite filter must contain at least one filter."_s;
            return std::nullopt;
        }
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
        auto value = fv::normalize(field.value("value"_L1), error);
        if (!value)
            return std::nullopt;
        filter.value = *value;
        if (filter.op == "IN"_L1 || filter.op == "NOT_IN"_L1 ||
            filter.op == "ARRAY_CONTAINS_ANY"_L1) {
            const QJsonArray values =
                filter.value.value("arrayValue"_L1).toObject().value("values"_L1).toArray();
            if (!filter.value.contains("arrayValue"_L1) || values.isEmpty()) {
                error = u"A non-empty array is required for '%1' filters."_s.arg(filter.op);
                return std::nullopt;
            }
            if (filter.op == "NOT_IN"_L1 && values.size() > 10) {
                error = u"'NOT_IN' supports up to 10 comparison values."_s;
                return std::nullopt;
            }
        }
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

bool arrayContains(const QJsonObject &array, const QJsonObject &element) {
    for (const auto &item : array.value("arrayValue"_L1).toObject().value("values"_L1).toArray()) {
        if (fv::equals(item.toObject(), element))
            return true;
    }
    return false;
}

/// Compares a document's order values with a cursor's (a prefix of the ordering).
int compareToCursor(const Evaluated &document, const QList<Order> &orders, const Cursor &cursor) {
    for (qsizetype i = 0; i < cursor.values.size() && i < orders.size(); ++i) {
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

std::optional<QJsonObject> Evaluated::value(const QStringList &path) const {
    if (path == QStringList{u"__name__"_s})
        return QJsonObject{{u"referenceValue"_s, m_name}};
    return fv::valueAt(m_document.fields, path);
}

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
    if (op == "NOT_EQUAL"_L1)
        return !fv::isNull(*value) && !fv::equals(*value, filter.value);
    if (op == "ARRAY_CONTAINS"_L1)
        return value->contains("arrayValue"_L1) && arrayContains(*value, filter.value);
    if (op == "IN"_L1)
        return arrayContains(filter.value, *value);
    if (op == "NOT_IN"_L1)
        return !fv::isNull(*value) && !arrayContains(filter.value, *value);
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
    const int c = fv::compare(*value, filter.value);
    if (op == "LESS_THAN"_L1)
        return c < 0;
    if (op == "LESS_THAN_OR_EQUAL"_L1)
        return c <= 0;
    if (op == "GREATER_THAN"_L1)
        return c > 0;
    return c >= 0;
}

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
    result = result.mid(std::min<qint64>(offset, result.size()));
    if (limit && *limit < result.size())
        result = result.mid(0, *limit);
    return result;
}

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

std::optional<StructuredQuery> parseStructuredQuery(const QJsonObject &query, QString &error) {
    StructuredQuery parsed;
    const QJsonArray from = query.value("from"_L1).toArray();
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
    }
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
    if (inequalities.size() > 1) {
        error = u"Cannot have inequality filters on multiple properties: %1 and %2"_s.arg(
            rest::joinFieldPath(inequalities[0]), rest::joinFieldPath(inequalities[1]));
        return std::nullopt;
    }
    if (!inequalities.isEmpty() && !parsed.orders.isEmpty() &&
        parsed.orders.first().path != inequalities[0]) {
        error = u"inequality filter property and first sort order must be the same: %1 and "
                "%2"_s.arg(rest::joinFieldPath(inequalities[0]),
                           rest::joinFieldPath(parsed.orders.first().path));
        return std::nullopt;
    }
    completeOrders(parsed.orders, inequalities);
    const auto startAt = parseCursor(query.value("startAt"_L1), error);
    const auto endAt = startAt ? parseCursor(query.value("endAt"_L1), error) : std::nullopt;
    if (!startAt || !endAt)
        return std::nullopt;
    parsed.startAt = *startAt;
    parsed.endAt = *endAt;
    if (query.contains("offset"_L1)) {
        const auto value = parseInt(query.value("offset"_L1));
        if (!value || *value < 0) {
            error = u"Invalid value at 'structured_query.offset' (TYPE_INT32)"_s;
            return std::nullopt;
        }
        parsed.offset = *value;
    }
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

} // namespace tavrix::local_services::firestore
