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
    const QJsonArray entries = fields.value("gym_subscriptions"_L1)
                                   .toObject()
                                   .value("arrayValue"_L1)
                                   .toObject()
                                   .value("values"_L1)
                                   .toArray();
    for (const auto &entry : entries) {
        const QJsonObject entryFields =
            entry.toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
        const QJsonObject name = entryFields.value("name"_L1).toObject();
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
    caller.admin = m_storage.document(u"admins/"_s + uid);
    if (caller.admin) {
        caller.gyms = gymNames(caller.admin->fields);
        caller.isApproved = caller.admin->fields.value("is_approved"_L1)
                                .toObject()
                                .value("booleanValue"_L1)
                                .toBool();
    }
    return caller;
}

bool AccessRules::allows(const Caller &caller, Operation operation, const QString &path,
                         const std::optional<StoredDocument> &existing,
                         const QJsonObject &written) const {
    const QStringList segments = path.split(u'/');
    if (segments.size() < 2 || caller.uid.isEmpty())
        return false;
    const QString &collection = segments[0];

    if (collection == "admins"_L1) {
        if (segments.size() != 2 || segments[1] != caller.uid)
            return false;
        if (operation == Operation::Read)
            return true;
        if (operation != Operation::Update || !existing)
            return false;
        for (const auto &field : protectedAdminFields) {
            if (!sameValue(existing->fields, written, field))
                return false;
        }
        return true;
    }
    if (collection == "gyms"_L1) {
        if (!caller.managesGym(segments[1]))
            return false;
        if (segments.size() == 2)
            return operation == Operation::Read || (operation == Operation::Update && existing);
        return true;
    }
    if (collection == "users"_L1) {
        if (segments.size() != 2 || !caller.admin || !caller.isApproved || !existing)
            return false;
        if (operation != Operation::Read && operation != Operation::Update)
            return false;
        const QSet<QString> memberOf = gymNames(existing->fields);
        if (!memberOf.intersects(caller.gyms))
            return false;
        // An update may not move the member out of reach of the administrator's gyms.
        return operation == Operation::Read || gymNames(written).intersects(caller.gyms);
    }
    if (collection == "anaf-requests"_L1) {
        if (segments.size() != 2 || operation != Operation::Create || existing)
            return false;
        const QString gym =
            written.value("gymName"_L1).toObject().value("stringValue"_L1).toString();
        return caller.managesGym(gym);
    }
    return false;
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
    if (segments.size() >= 2 && segments[0] == "gyms"_L1)
        return caller.managesGym(segments[1]) ? CollectionAccess::PerDocument
                                              : CollectionAccess::Denied;
    return CollectionAccess::Denied;
}

} // namespace tavrix::local_services
