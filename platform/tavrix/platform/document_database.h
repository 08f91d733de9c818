#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "tavrix/platform/document_value.h"
#include "tavrix/platform/platform_error.h"
#include "tavrix/platform/plugin.h"
#include "tavrix/platform/subscription.h"

namespace tavrix::platform {

/// One document as read. A missing document is a snapshot with `exists` false, not an error.
struct DocumentSnapshot {
    QString path; ///< relative to the database root, e.g. "gyms/demo"
    QString id;   ///< the last path segment
    bool exists = false;
    DocumentData data;
    std::optional<Timestamp> createTime;
    std::optional<Timestamp> updateTime;

    bool operator==(const DocumentSnapshot &) const = default;
};

struct QuerySnapshot {
    QList<DocumentSnapshot> documents;
    bool operator==(const QuerySnapshot &) const = default;
};

struct FieldFilter {
    enum class Operator {
        LessThan,
        LessThanOrEqual,
        GreaterThan,
        GreaterThanOrEqual,
        Equal,
        NotEqual,
        ArrayContains,
        In,
        ArrayContainsAny,
        NotIn,
    };
    QString
        fieldPath; ///< dotted path; segments that are not simple names are quoted by the plug-in
    Operator op = Operator::Equal;
    DocumentValue value;
    bool operator==(const FieldFilter &) const = default;
};

struct OrderBy {
    QString fieldPath;
    bool descending = false;
    bool operator==(const OrderBy &) const = default;
};

/// A query over the documents of one collection; the filters are joined with AND.
struct Query {
    QString collectionPath; ///< e.g. "gyms/demo/check_in/07_03_2025/gym_access_entries"
    QList<FieldFilter> filters;
    QList<OrderBy> orderBy;
    std::optional<int> limit;
    bool operator==(const Query &) const = default;
};

struct SetOptions {
    /// Merge the given fields into the stored document instead of replacing it.
    bool merge = false;
    bool operator==(const SetOptions &) const = default;
};

/// Reads and buffered writes of one transaction. Reads come first; the writes are committed
/// together, and only if no document read has changed in the meantime.
class Transaction {
public:
    virtual ~Transaction() = default;
    virtual QCoro::Task<Outcome<DocumentSnapshot>> get(QString path) = 0;
    virtual void set(const QString &path, const DocumentData &data, SetOptions options = {}) = 0;
    /// Fails the commit when the document does not exist. Keys may be dotted field paths.
    virtual void update(const QString &path, const DocumentData &fields) = 0;
    virtual void remove(const QString &path) = 0;
};

/// The document database plug-in (Cloud Firestore). Every operation runs on the calling thread's
/// event loop and never blocks it; each request is bounded by a time-out.
class DocumentDatabase : public Plugin {
public:
    static constexpr const char *kPluginName = "cloud_firestore";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }

    virtual QCoro::Task<Outcome<DocumentSnapshot>> get(QString path) = 0;
    virtual QCoro::Task<Outcome<QuerySnapshot>> query(Query query) = 0;
    /// Creates or replaces the document; with `merge`, keeps the fields not named in `data`.
    virtual QCoro::Task<Outcome<void>> set(QString path, DocumentData data,
                                           SetOptions options = {}) = 0;
    /// Changes the named fields (keys may be dotted paths); fails with "not-found" when the
    /// document does not exist.
    virtual QCoro::Task<Outcome<void>> update(QString path, DocumentData fields) = 0;
    virtual QCoro::Task<Outcome<void>> remove(QString path) = 0;
    /// Adds a document with a generated id to the collection; gives the new document's path.
    virtual QCoro::Task<Outcome<QString>> add(QString collectionPath, DocumentData data) = 0;

    /// Runs `body` and commits its writes; on a conflict the body runs again, a bounded number of
    /// times. The body's own error ends the transaction without a commit.
    using TransactionBody = std::function<QCoro::Task<Outcome<void>>(Transaction &)>;
    virtual QCoro::Task<Outcome<void>> runTransaction(TransactionBody body) = 0;

    /// Live views. The first callback carries the current state; later ones only real changes.
    /// Errors arrive as values and do not end the stream.
    using DocumentListener = std::function<void(const Outcome<DocumentSnapshot> &)>;
    using QueryListener = std::function<void(const Outcome<QuerySnapshot> &)>;
    [[nodiscard]] virtual std::unique_ptr<Subscription>
    watchDocument(QString path, DocumentListener listener) = 0;
    [[nodiscard]] virtual std::unique_ptr<Subscription> watchQuery(Query query,
                                                                   QueryListener listener) = 0;
};

} // namespace tavrix::platform
