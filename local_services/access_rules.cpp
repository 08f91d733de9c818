#include "access_rules.h"

#include "firestore/firestore_value.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

/// Fields of an administrator document that grant rights; the administrator cannot change them.
const QStringList protectedAdminFields = {u"user_ID"_s,      u"email"_s,
                                          u"is_admin"_s,     u"is_approved"_s,
                                          u"isSuperAdmin"_s, u"gym_subscriptions"_s};

constexpr qsizetype maxKnownCallers = 4096;

/// Collections below a gym that only the backend writes.
const QStringList backendOwnedGymCollections = {u"invoices"_s, u"check_in"_s};

QJsonArray subscriptionEntries(const QJsonObject &fields) {
    return fields.value("gym_subscriptions"_L1)
        .toObject()
        .value("arrayValue"_L1)
        .toObject()
        .value("values"_L1)
        .toArray();
}

QString entryGymName(const QJsonValue &entry) {
    return entry.toObject()
        .value("mapValue"_L1)
        .toObject()
        .value("fields"_L1)
        .toObject()
        .value("name"_L1)
        .toObject()
        .value("stringValue"_L1)
        .toString();
}

/// The gym entries of a member document that name none of `gyms`, in their order.
QJsonArray foreignEntries(const QJsonObject &fields, const QSet<QString> &gyms) {
    QJsonArray foreign;
    for (const auto &entry : subscriptionEntries(fields)) {
        if (!gyms.contains(entryGymName(entry)))
            foreign.append(entry);
    }
    return foreign;
}

bool sameValue(const QJsonObject &a, const QJsonObject &b, const QString &field) {
    const auto va = a.value(field);
    const auto vb = b.value(field);
    if (va.isUndefined() || vb.isUndefined())
        return va.isUndefined() == vb.isUndefined();
    return va == vb;
}

} // namespace

AccessRules::AccessRules(const Storage &storage)
    : m_storage(storage) {
}

QSet<QString> AccessRules::gymNames(const QJsonObject &fields) {
    QSet<QString> names;
    for (const auto &entry : subscriptionEntries(fields)) {
        const QJsonObject name = entry.toObject()
                                     .value("mapValue"_L1)
                                     .toObject()
                                     .value("fields"_L1)
                                     .toObject()
                                     .value("name"_L1)
                                     .toObject();
        if (name.contains("stringValue"_L1))
            names.insert(name.value("stringValue"_L1).toString());
    }
    return names;
}

Caller AccessRules::caller(const QString &uid) const {
    Caller caller;
    caller.uid = uid;
    if (uid.isEmpty())
        return caller;
    // Read before the document: a change committed meanwhile makes the entry stale at once.
    const quint64 version = m_storage.administratorsVersion();
    {
        std::lock_guard lock(m_callersMutex);
        const auto known = m_callers.constFind(uid);
        if (known != m_callers.constEnd() && known->version == version)
            return known->caller;
    }
    caller.admin = m_storage.document(u"admins/"_s + uid);
    if (caller.admin) {
        caller.gyms = gymNames(caller.admin->fields);
        caller.isApproved = caller.admin->fields.value("is_approved"_L1)
                                .toObject()
                                .value("booleanValue"_L1)
                                .toBool();
    }
    std::lock_guard lock(m_callersMutex);
    if (m_callers.size() >= maxKnownCallers)
        m_callers.clear();
    m_callers.insert(uid, KnownCaller{version, caller});
    return caller;
}

bool AccessRules::allowsPath(const Caller &caller, Operation operation, const QString &path,
                             const std::optional<StoredDocument> &existing) const {
    const QStringList segments = path.split(u'/');
    if (segments.size() < 2 || caller.uid.isEmpty())
        return false;
    const QString &collection = segments[0];

    if (collection == "admins"_L1) {
        if (segments.size() != 2 || segments[1] != caller.uid)
            return false;
        return operation == Operation::Read || (operation == Operation::Update && existing);
    }
    if (collection == "gyms"_L1) {
        if (!caller.managesGym(segments[1]))
            return false;
        if (segments.size() == 2)
            return operation == Operation::Read || (operation == Operation::Update && existing);
        // The backend keeps these; the application only reads them.
        if (backendOwnedGymCollections.contains(segments[2]))
            return operation == Operation::Read;
        return true;
    }
    if (collection == "users"_L1) {
        if (segments.size() != 2 || !caller.admin || !caller.isApproved || !existing)
            return false;
        if (operation != Operation::Read && operation != Operation::Update)
            return false;
        return gymNames(existing->fields).intersects(caller.gyms);
    }
    if (collection == "anaf-requests"_L1)
        return segments.size() == 2 && operation == Operation::Create && !existing &&
               caller.admin && caller.isApproved;
    return false;
}

bool AccessRules::allows(const Caller &caller, Operation operation, const QString &path,
                         const std::optional<StoredDocument> &existing,
                         const QJsonObject &written) const {
    if (!allowsPath(caller, operation, path, existing))
        return false;
    if (operation == Operation::Read || operation == Operation::Delete)
        return true;
    const QString collection = path.section(u'/', 0, 0);
    if (collection == "admins"_L1) {
        return std::all_of(
            protectedAdminFields.begin(), protectedAdminFields.end(),
            [&](const QString &field) { return sameValue(existing->fields, written, field); });
    }
    if (collection == "users"_L1) {
        // An update may not move the member out of reach of the administrator's gyms, nor
        // touch the entries of gyms the administrator does not run.
        return gymNames(written).intersects(caller.gyms) &&
               foreignEntries(existing->fields, caller.gyms) ==
                   foreignEntries(written, caller.gyms);
    }
    if (collection == "anaf-requests"_L1) {
        const QString gym =
            written.value("gymName"_L1).toObject().value("stringValue"_L1).toString();
        return caller.managesGym(gym);
    }
    return true;
}

AccessRules::CollectionAccess AccessRules::collectionAccess(const Caller &caller,
                                                            const QString &parent,
                                                            const QString &collectionId,
                                                            bool allDescendants) const {
    if (caller.uid.isEmpty())
        return CollectionAccess::Denied;
    if (parent.isEmpty()) {
        if (allDescendants)
            return CollectionAccess::PerDocument;
        if (collectionId == "admins"_L1 || collectionId == "users"_L1 || collectionId == "gyms"_L1)
            return CollectionAccess::PerDocument;
        return CollectionAccess::Denied;
    }
    const QStringList segments = parent.split(u'/');
    // Below a gym, reading depends on the gym alone (allowsPath).
    if (segments.size() >= 2 && segments[0] == "gyms"_L1)
        return caller.managesGym(segments[1]) ? CollectionAccess::All : CollectionAccess::Denied;
    return CollectionAccess::Denied;
}

} // namespace tavrix::local_services
