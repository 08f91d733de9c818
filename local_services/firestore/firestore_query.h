#pragma once

#include "access_rules.h"
#include "firestore/firestore_value.h"
#include "storage.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>
#include <utility>

/// Structured queries: reading them from a request, matching documents against their filters,
/// and ordering and trimming the matches with Firestore's ordering rules.
namespace tavrix::local_services::firestore {

struct Filter {
    enum class Kind { And, Or, Field, Unary };
    Kind kind = Kind::And;
    QString op;
    QStringList path;
    QJsonObject value;
    QList<Filter> children;
};

struct Order {
    QStringList path;
    bool descending = false;
};

struct Cursor {
    QList<QJsonObject> values;
    bool before = false;
};

/// A `structuredQuery` of runQuery, checked as the hosted service checks it.
struct StructuredQuery {
    QString collectionId;
    bool allDescendants = false;
    std::optional<Filter> filter;
    /// Completed as Firestore does: the inequality field, then `__name__`.
    QList<Order> orders;
    Cursor startAt;
    Cursor endAt;
    qint64 offset = 0;
    std::optional<qint64> limit;
    /// The fields to return (`select`); nothing returns them all.
    std::optional<QList<QStringList>> select;
};

/// Reads a structured query; nothing with `error` set to the hosted service's message.
std::optional<StructuredQuery> parseStructuredQuery(const QJsonObject &json, QString &error);

/// An `orderBy` text of a list request ("name desc, age"); nothing with `error` set.
std::optional<QList<Order>> parseOrderText(const QString &text, QString &error);
/// Appends the orders Firestore adds: each inequality field not ordered yet, then `__name__`,
/// in the direction of the last explicit order.
void completeOrders(QList<Order> &orders, const QList<QStringList> &inequalities);

/// A document as a query sees it: its fields and its full name (for `__name__`).
class Evaluated {
public:
    Evaluated(const StoredDocument &document, const QString &name)
        : m_document(document)
        , m_name(name) {}
    [[nodiscard]] std::optional<QJsonObject> value(const QStringList &path) const;
    [[nodiscard]] const StoredDocument &document() const { return m_document; }
    [[nodiscard]] const QString &name() const { return m_name; }

private:
    StoredDocument m_document;
    QString m_name;
};

/// Whether `document` meets `filter`. Counts into `work` when given: the values each test
/// compares (fv::ComparisonWork), a test that compares none one. Once `work` is past its limit
/// the test stops, and its answer means nothing.
bool matches(const Filter &filter, const Evaluated &document,
             firestore_value::ComparisonWork *work = nullptr);

/// Sorts and trims candidates as a query does; `orders` is already completed with `__name__`.
/// Documents lacking a field the query orders by are left out. What `runQuery` answers in SQL,
/// done in memory over given documents.
QList<Evaluated> orderAndCut(QList<Evaluated> documents, const QList<Order> &orders,
                             const Cursor &startAt, const Cursor &endAt, qint64 offset,
                             std::optional<qint64> limit);

/// The hosted service's bounds on a filter: the values of one `IN` or `ARRAY_CONTAINS_ANY`, of
/// one `NOT_IN`, and the disjunctions of the whole filter in disjunctive normal form.
inline constexpr qsizetype maxComparisonValues = 30;
inline constexpr qsizetype maxNotInValues = 10;
inline constexpr qint64 maxDisjunctions = 30;

/// The work one query may spend on what it does not answer: the stored documents it reads and
/// leaves out (by its filters, its cursors or its offset, or read past its page to look at them
/// for the rules), and the values its filters and cursors compare in memory (an element of an
/// array each, fv::ComparisonWork). What it answers is never counted: a plain read of a
/// collection reads what it returns, however many. Far above what the application asks (its
/// queries filter nothing), they stop a query that would hold a worker for seconds.
inline constexpr qint64 maxQueryDocumentsLeftOut = 20000;
inline constexpr qint64 maxQueryValuesCompared = 200000;

struct QueryResult {
    /// The matches, in order; only those that fit in the reply when `isOverReplyBound`. Weighed
    /// by a `ReplyBound`, they keep their name and times, not their fields: `encoded` holds them.
    QList<StoredDocument> documents;
    /// Each match as its reply holds it, when a `ReplyBound` encoded them.
    QList<QByteArray> encoded;
    /// A match the caller may not read: the query is refused as a whole.
    bool isRefused = false;
    bool hasFailed = false;
    /// Stopped past `maxQueryDocumentsLeftOut` or `maxQueryValuesCompared`.
    bool isOverBudget = false;
    /// Stopped at a match that would take the matches past the bytes a reply may hold.
    bool isOverReplyBound = false;
    /// The stored documents read, those of them left out, and the values compared.
    qint64 documentsRead = 0;
    qint64 documentsLeftOut = 0;
    qint64 valuesCompared = 0;
};

/// How a query's matches go out: `encode` gives a match as its reply holds it (the JSON the
/// HTTP server sends, projected as asked), and the encodings of the matches, each with one byte
/// beside it for the separator, take at most `maxBytes` together.
struct ReplyBound {
    qint64 maxBytes = std::numeric_limits<qint64>::max();
    std::function<QByteArray(const StoredDocument &)> encode;
};

/// The most fields a query's filters and ordering may need: each is one more table in the
/// query's SQL join, which holds at most 64 with the documents' own.
inline constexpr qsizetype maxQueryFields = 63;
/// Whether `query` needs at most `maxQueryFields` fields; false with `error` set otherwise.
bool isWithinFieldLimit(const StructuredQuery &query, QString &error);

/// What `query` over `parent` can match by its own constraints (the conjuncts of its filter),
/// for the access rules; `rootName` is the name of the database's root.
QueryScope queryScope(const QString &parent, const StructuredQuery &query, const QString &rootName);

/// The statement `executeQuery` runs for `query` (without its limit) and the values it binds;
/// nothing when it runs none. For checks of how SQLite runs it.
std::optional<std::pair<QString, QVariantList>>
querySql(const QString &parent, const StructuredQuery &query, const Confinement *confinement);

/// Runs a query over the documents of `parent` (a document path, "" for the root). Equality,
/// `IN` and range filters, the ordering and the limit are answered by SQLite from the field keys;
/// other filters and cursors are checked here as rows arrive in order, and reading stops once
/// the page is full. `mayRead`, when given, is asked for every match, and reading then goes on
/// to the last match.
///
/// With a `confinement`, SQLite starts from the documents that meet it and looks at no other:
/// every other filter is tested on those alone, and a confinement that holds no document of the
/// queried collection answers nothing without reading.
///
/// Reading stops past the work budget (`maxQueryDocumentsLeftOut`, `maxQueryValuesCompared`),
/// and, with a `reply` that encodes, at the first match whose encoding would take the reply past
/// its bound: a reply that could not go out is never built.
QueryResult executeQuery(const Storage &storage, const QString &parent,
                         const StructuredQuery &query, const QString &rootName,
                         const Confinement *confinement = nullptr,
                         const std::function<bool(const StoredDocument &)> &mayRead = {},
                         const ReplyBound &reply = {});

} // namespace tavrix::local_services::firestore
