#pragma once

#include "storage.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace tavrix::local_services {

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

/// The document access rules of the hosted project, applied to every document request:
/// - `admins/{uid}`: its own administrator reads it and updates it, except the fields that grant
///   rights (approval, gym entries, ids), which only the backend changes;
/// - `gyms/{gym}` and everything below it: approved administrators whose entries name the gym
///   (the gym document itself is read, never created or deleted, and of its fields only the end
///   of the bulk e-mails' pause "sendEmailCountdown" changes, to a date and time at most 31 days
///   ahead; below it only the products and the point of sale's statistics are written,
///   everything else — invoices, check-ins, the ANAF connection, subscription sales, kept
///   visits — the backend writes and the application only reads);
/// - `users/{uid}`: approved administrators of a gym the member has an entry of, by the gym's
///   name and code (read, and an update of the contact details "partnerEmail" and "childName"
///   and of the entries of their own gyms, by name and code; every other field and every other
///   entry stays as it is);
/// - `anaf-requests/{id}`: created by approved administrators for one of their gyms.
/// Everything else is refused.
class AccessRules {
public:
    enum class Operation { Read, Create, Update, Delete };

    explicit AccessRules(const Storage &storage);

    /// The caller's facts, kept per user until an administrator document changes.
    [[nodiscard]] Caller caller(const QString &uid) const;

    /// Whether the caller may do `operation` at `path` at all, before anything is written.
    [[nodiscard]] bool allowsPath(const Caller &caller, Operation operation, const QString &path,
                                  const std::optional<StoredDocument> &existing) const;
    /// `existing` is the stored document (none when absent); `written` the fields after a write.
    [[nodiscard]] bool allows(const Caller &caller, Operation operation, const QString &path,
                              const std::optional<StoredDocument> &existing,
                              const QJsonObject &written = {}) const;

    enum class CollectionAccess { Denied, PerDocument, All };
    /// Whether a query or listing of a collection may run at all (a query over a collection the
    /// caller can never read is refused even when it would find nothing), and whether its path
    /// alone lets the caller read every document in it.
    [[nodiscard]] CollectionAccess collectionAccess(const Caller &caller, const QString &parent,
                                                    const QString &collectionId,
                                                    bool allDescendants) const;

    /// The gym names of a `gym_subscriptions` array (administrator or member document).
    [[nodiscard]] static QSet<QString> gymNames(const QJsonObject &fields);

private:
    struct KnownCaller {
        quint64 version = 0;
        Caller caller;
    };

    const Storage &m_storage;
    mutable std::mutex m_callersMutex;
    mutable QHash<QString, KnownCaller> m_callers;
};

} // namespace tavrix::local_services
