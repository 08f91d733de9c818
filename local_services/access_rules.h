#pragma once

#include "storage.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>

namespace tavrix::local_services {

/// The most a product of a gym's inventory costs, in its currency, and the most units it holds
/// in stock. A price is an amount from 0 to `maxProductPrice` in cents (at most two decimals), a
/// stock a whole number from 0 to `maxProductQuantity`: the inventory's forms take the same, so
/// that what a desk types is never refused here.
inline constexpr qint64 maxProductPrice = 1'000'000;
inline constexpr qint64 maxProductQuantity = 1'000'000;

/// Who is asking: the signed-in user, their administrator document (if any) and the gyms named in
/// its gym entries.
struct Caller {
    QString uid;
    std::optional<StoredDocument> admin;
    QSet<QString> gyms;
    bool isApproved = false;

    /// An approved administrator whose entries name `gym`.
    [[nodiscard]] bool managesGym(const QString &gym) const {
        return admin && isApproved && gyms.contains(gym);
    }
};

/// What a query or a listing can match, read from the request alone — never from the documents
/// it would find: where it looks, and what its filters make hold for every document it returns.
struct QueryScope {
    /// A document path; empty for the root of the database.
    QString parent;
    QString collectionId;
    /// A collection group: every collection `collectionId` below `parent`.
    bool allDescendants = false;
    /// Each list holds every document the query can match, by an equality or `IN` filter on the
    /// document name: their paths, an empty text for a value that names no document here.
    QList<QStringList> nameSets;
    /// Leading path segments shared by every document the query can match, by a name range
    /// closed at both ends (names order segment by segment, so all names between two bounds
    /// share the segments the bounds share).
    QList<QStringList> namePrefixes;
    /// An array field (a joined field path) with values of which every match holds at least one
    /// (`ARRAY_CONTAINS`, `ARRAY_CONTAINS_ANY`).
    QList<std::pair<QString, QList<QJsonObject>>> containedValues;
};

/// What keeps a query over other callers' documents to ones its caller may read: one of its
/// constraints (a conjunct of its filter) that every document it returns meets. A confined query
/// reads only the stored documents that meet it, so that neither its answer nor its work depends
/// on documents the caller cannot read.
struct Confinement {
    enum class Kind {
        /// An equality or `IN` filter on `__name__`: the documents `names` (paths).
        Names,
        /// A name range closed at both ends: the documents whose paths begin with the segments
        /// `prefix`.
        NamePrefix,
        /// `ARRAY_CONTAINS` or `ARRAY_CONTAINS_ANY`: the documents whose array `field` (a joined
        /// field path) holds one of `values`.
        ArrayElements
    };
    // Every member has an initializer: a confinement names only the members of its kind
    // ({.kind = ..., .names = ...}), and g++ warns of a member left out that has none.
    Kind kind = Kind::Names;
    QStringList names{};
    QStringList prefix{};
    QString field{};
    QList<QJsonObject> values{};
};

/// The document access rules of the hosted project, applied to every document request:
/// - `admins/{uid}`: its own administrator reads it and updates it, except the fields that grant
///   rights (approval, gym entries, ids), which only the backend changes;
/// - `gyms/{gym}` and everything below it: approved administrators whose entries name the gym
///   (the gym document itself is read, never created or deleted, and of its fields only the end
///   of the bulk e-mails' pause "sendEmailCountdown" changes, to a date and time 29 to 31 days
///   ahead; below it only the products and the point of sale's statistics are written,
///   everything else — invoices, check-ins, the ANAF connection, subscription sales, kept
///   visits — the backend writes and the application only reads);
/// - `users/{uid}`: approved administrators of a gym the member has an entry of, by the gym's
///   name and code (read, and an update of the contact details "partnerEmail" and "childName"
///   and of the entries of their own gyms, by name and code; every other field and every other
///   entry stays as it is);
/// - `anaf-requests/{id}`: created by approved administrators for one of their gyms.
/// Everything else is refused. A query or a listing is judged by what it can match, from its
/// path and its constraints, never by the documents it finds (collectionAccess).
class AccessRules {
public:
    enum class Operation { Read, Create, Update, Delete };

    explicit AccessRules(const Storage &storage);

    /// The caller's facts, kept per user until an administrator document changes.
    [[nodiscard]] Caller caller(const QString &uid) const;

    /// Whether the caller may do `operation` at `path` at all, before anything is written.
    [[nodiscard]] bool allowsPath(const Caller &caller, Operation operation, const QString &path,
                                  const std::optional<StoredDocument> &existing) const;
    /// Whether the caller may read the document at `path`, decided before it is loaded: from the
    /// path, and for a member document from the member index. A refusal reads no document, so
    /// that it takes as long whether the document exists or not. Agrees with `allows` for reads.
    [[nodiscard]] bool mayRead(const Caller &caller, const QString &path) const;
    /// `existing` is the stored document (none when absent); `written` the fields after a write.
    [[nodiscard]] bool allows(const Caller &caller, Operation operation, const QString &path,
                              const std::optional<StoredDocument> &existing,
                              const QJsonObject &written = {}) const;

    /// Why the fields `written` cannot be stored at `path` over `existing` (none when absent),
    /// or nothing when they can: a product's "price" and "quantity", wherever a write sets or
    /// changes them, must lie in the ranges above. A stock may still be lowered from a value
    /// stored above its range (a sale from it is not refused). The caller answers 400.
    [[nodiscard]] static std::optional<QString>
    refusedValues(const QString &path, const std::optional<StoredDocument> &existing,
                  const QJsonObject &written);

    enum class CollectionAccess {
        /// The query may find documents the caller may not read: refused as a whole, whatever
        /// is stored, as the hosted rules judge a query by its constraints and not by its result.
        Denied,
        /// Its filters confine it to documents the caller may read.
        Confined,
        /// Its path alone lets the caller read every document below it.
        All
    };
    /// Whether a query or a listing may run, judged from `scope` alone: the answer never depends
    /// on documents the caller cannot read. When it is `Confined`, `confinement` (if given)
    /// receives the constraint that confines it.
    [[nodiscard]] CollectionAccess collectionAccess(const Caller &caller, const QueryScope &scope,
                                                    Confinement *confinement = nullptr) const;

    /// The gym names of a `gym_subscriptions` array (administrator or member document).
    [[nodiscard]] static QSet<QString> gymNames(const QJsonObject &fields);

private:
    struct KnownCaller {
        quint64 version = 0;
        Caller caller;
    };

    /// Whether the caller may read the document at `path` whatever it holds.
    [[nodiscard]] bool isReadableByPath(const Caller &caller, const QString &path) const;

    const Storage &m_storage;
    mutable std::mutex m_callersMutex;
    mutable QHash<QString, KnownCaller> m_callers;
};

} // namespace tavrix::local_services
