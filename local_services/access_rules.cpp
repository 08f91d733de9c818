#include "access_rules.h"

#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"
#include "gym_entries.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

/// Fields of an administrator document that grant rights; the administrator cannot change them.
const QStringList protectedAdminFields = {u"user_ID"_s,      u"email"_s,
                                          u"is_admin"_s,     u"is_approved"_s,
                                          u"isSuperAdmin"_s, u"gym_subscriptions"_s};

constexpr qsizetype maxKnownCallers = 4096;

/// How far ahead the end of the bulk e-mails' pause may lie: the application writes now plus 30
/// days, and a day either way leaves room for a computer clock that runs ahead or behind. A
/// shorter pause, or one set into the past, would lift it like a removal.
constexpr qint64 dayMicros = 24LL * 60 * 60 * 1000 * 1000;
constexpr qint64 minEmailPauseMicros = 29 * dayMicros;
constexpr qint64 maxEmailPauseMicros = 31 * dayMicros;

/// Whether `value` is one the application writes into the field `field` of a gym document. The
/// backend writes the rest of it (the code, flags, plans, posts, administrators, ...); the
/// application writes only the end of the bulk e-mails' pause, a date and time, so nothing its
/// users write can fill the document or stand for the backend's data.
bool isAppWrittenGymValue(const QString &field, const QJsonObject &value) {
    if (field != "sendEmailCountdown"_L1)
        return false;
    const QJsonValue stamp = value.value("timestampValue"_L1);
    const auto micros =
        stamp.isString() ? firestore_value::parseTimestamp(stamp.toString()) : std::nullopt;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    return value.size() == 1 && micros && *micros >= now + minEmailPauseMicros &&
           *micros <= now + maxEmailPauseMicros;
}

/// The only fields of a member document the application writes (the contact details).
const QStringList memberFieldsAppWrites = {u"partnerEmail"_s, u"childName"_s};

/// Whether the application writes the document at `segments` (below "gyms/<gym>") itself: the
/// products and the point of sale's month counters with their sales. Everything else below a
/// gym (invoices, check-ins, the ANAF connection, the subscription sales, the kept visits, ...)
/// only the backend writes.
bool isAppWrittenGymDocument(const QStringList &segments) {
    const qsizetype size = segments.size();
    if (segments[2] == "inventory"_L1)
        return size == 4;
    if (segments[2] == "product_sales_statistics"_L1)
        return size == 4 || (size == 6 && segments[4] == "statistics"_L1);
    return false;
}

/// The gym entries of a member document that belong to none of `gyms`, in their order.
QJsonArray foreignEntries(const QJsonObject &fields, const QList<gym_entries::GymKey> &gyms) {
    QJsonArray foreign;
    for (const auto &entry : gym_entries::subscriptionEntries(fields)) {
        const QJsonObject entryFields =
            entry.toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
        if (std::none_of(gyms.begin(), gyms.end(), [&](const gym_entries::GymKey &gym) {
                return gym_entries::isEntryOf(entryFields, gym);
            }))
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

/// A stored number of either kind; none for any other value and for NaN.
std::optional<double> numberValue(const QJsonObject &value) {
    namespace rest = platform::firestore_rest;
    if (const auto it = value.constFind("integerValue"_L1); it != value.constEnd()) {
        const auto integer = rest::readInteger(*it);
        return integer ? std::optional<double>(static_cast<double>(*integer)) : std::nullopt;
    }
    if (const auto it = value.constFind("doubleValue"_L1); it != value.constEnd()) {
        const auto real = rest::readDouble(*it);
        return real && !std::isnan(*real) ? real : std::nullopt;
    }
    return std::nullopt;
}

/// A price as the inventory's forms take it: from 0 to the most a product costs, in cents.
bool isProductPrice(const QJsonObject &value) {
    const auto price = numberValue(value);
    if (!price || *price < 0 || *price > static_cast<double>(maxProductPrice))
        return false;
    // Within the range a cent is far above a double's error: 12.34 is 1233.9999999999998 cents.
    const double cents = *price * 100;
    return std::abs(cents - std::round(cents)) < 1e-6;
}

/// A stock as the inventory's forms take it, or one lowered from a stock stored above them.
bool isProductQuantity(const QJsonObject &value, const std::optional<QJsonObject> &stored) {
    const auto quantity = numberValue(value);
    if (!quantity || *quantity < 0 || *quantity != std::floor(*quantity))
        return false;
    if (*quantity <= static_cast<double>(maxProductQuantity))
        return true;
    const auto before = stored ? numberValue(*stored) : std::nullopt;
    return before && *quantity <= *before;
}

} // namespace

AccessRules::AccessRules(const Storage &storage)
    : m_storage(storage) {
}

QSet<QString> AccessRules::gymNames(const QJsonObject &fields) {
    QSet<QString> names;
    for (const auto &entry : gym_entries::subscriptionEntries(fields)) {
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
        return operation == Operation::Read || isAppWrittenGymDocument(segments);
    }
    if (collection == "users"_L1) {
        if (segments.size() != 2 || !caller.admin || !caller.isApproved || !existing)
            return false;
        if (operation != Operation::Read && operation != Operation::Update)
            return false;
        // A member of a gym the caller runs: an entry with both the gym's name and its code.
        return std::any_of(caller.gyms.begin(), caller.gyms.end(), [&](const QString &gym) {
            const auto key = gym_entries::keyOfGym(m_storage, gym);
            return key && gym_entries::hasEntryOf(existing->fields, *key);
        });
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
    if (collection == "gyms"_L1 && path.count(u'/') == 1) {
        QStringList names = existing->fields.keys() + written.keys();
        names.removeDuplicates();
        return std::all_of(names.begin(), names.end(), [&](const QString &field) {
            return sameValue(existing->fields, written, field) ||
                   isAppWrittenGymValue(field, written.value(field).toObject());
        });
    }
    if (collection == "users"_L1) {
        // The member's contact details (texts) and the entries of the caller's own gyms; every
        // other field (the e-mail, the other gyms' entries, ...) only the backend changes.
        QList<gym_entries::GymKey> own;
        for (const QString &gym : caller.gyms) {
            if (const auto key = gym_entries::keyOfGym(m_storage, gym))
                own.append(*key);
        }
        QStringList names = existing->fields.keys() + written.keys();
        names.removeDuplicates();
        for (const QString &field : std::as_const(names)) {
            if (sameValue(existing->fields, written, field))
                continue;
            if (memberFieldsAppWrites.contains(field)) {
                if (!written.value(field).toObject().contains("stringValue"_L1))
                    return false;
            } else if (field != "gym_subscriptions"_L1) {
                return false;
            }
        }
        // An entry is the caller's when both its name and its code are those of one of the
        // caller's gyms; all others stay exactly as they were, and the member stays in reach.
        return foreignEntries(existing->fields, own) == foreignEntries(written, own) &&
               std::any_of(own.begin(), own.end(), [&](const gym_entries::GymKey &key) {
                   return gym_entries::hasEntryOf(written, key);
               });
    }
    if (collection == "anaf-requests"_L1) {
        const QString gym =
            written.value("gymName"_L1).toObject().value("stringValue"_L1).toString();
        return caller.managesGym(gym);
    }
    return true;
}

bool AccessRules::mayRead(const Caller &caller, const QString &path) const {
    if (!path.startsWith("users/"_L1))
        return allowsPath(caller, Operation::Read, path, std::nullopt);
    if (path.count(u'/') != 1 || !caller.admin || !caller.isApproved)
        return false;
    return std::any_of(caller.gyms.begin(), caller.gyms.end(), [&](const QString &gym) {
        const auto key = gym_entries::keyOfGym(m_storage, gym);
        return key && m_storage.isMemberOf(path, key->name, key->code);
    });
}

std::optional<QString> AccessRules::refusedValues(const QString &path,
                                                  const std::optional<StoredDocument> &existing,
                                                  const QJsonObject &written) {
    const QStringList segments = path.split(u'/');
    if (segments.size() != 4 || segments[0] != "gyms"_L1 || segments[2] != "inventory"_L1)
        return std::nullopt;
    const QJsonObject before = existing ? existing->fields : QJsonObject();
    const auto isWritten = [&](const QString &field) {
        return written.contains(field) && !sameValue(before, written, field);
    };
    if (isWritten(u"price"_s) && !isProductPrice(written.value("price"_L1).toObject()))
        return u"\"price\" must be a number from 0 to %1 with at most two decimals."_s.arg(
            maxProductPrice);
    std::optional<QJsonObject> stored;
    if (before.contains("quantity"_L1))
        stored = before.value("quantity"_L1).toObject();
    if (isWritten(u"quantity"_s) &&
        !isProductQuantity(written.value("quantity"_L1).toObject(), stored))
        return u"\"quantity\" must be a whole number from 0 to %1."_s.arg(maxProductQuantity);
    return std::nullopt;
}

bool AccessRules::isReadableByPath(const Caller &caller, const QString &path) const {
    // Only the member documents' rule looks at what a document holds.
    return !path.isEmpty() && !path.startsWith("users/"_L1) &&
           allowsPath(caller, Operation::Read, path, std::nullopt);
}

AccessRules::CollectionAccess AccessRules::collectionAccess(const Caller &caller,
                                                            const QueryScope &scope,
                                                            Confinement *confinement) const {
    const auto confined = [&](Confinement by) {
        if (confinement)
            *confinement = std::move(by);
        return CollectionAccess::Confined;
    };
    if (caller.uid.isEmpty())
        return CollectionAccess::Denied;
    if (!scope.parent.isEmpty()) {
        // Below a gym, reading depends on the gym alone (allowsPath); nothing else below a
        // document is ever read.
        const QStringList segments = scope.parent.split(u'/');
        return segments.size() >= 2 && segments[0] == "gyms"_L1 && caller.managesGym(segments[1])
                   ? CollectionAccess::All
                   : CollectionAccess::Denied;
    }
    // Over a root collection or a collection group, which hold other callers' documents: only
    // the query's own constraints can keep it to readable ones.
    for (const QStringList &names : scope.nameSets) {
        if (std::all_of(names.begin(), names.end(),
                        [&](const QString &path) { return isReadableByPath(caller, path); }))
            return confined({.kind = Confinement::Kind::Names, .names = names});
    }
    for (const QStringList &prefix : scope.namePrefixes) {
        if (prefix.size() < 2)
            continue;
        // A group's documents with this prefix lie anywhere below it: only below a gym is every
        // one readable. A root collection's document is the prefix's first two segments.
        const bool isConfined = scope.allDescendants
                                    ? prefix[0] == "gyms"_L1 && caller.managesGym(prefix[1])
                                    : isReadableByPath(caller, prefix[0] + u'/' + prefix[1]);
        if (isConfined)
            return confined({.kind = Confinement::Kind::NamePrefix, .prefix = prefix});
    }
    if (!scope.allDescendants && scope.collectionId == "users"_L1 && caller.admin &&
        caller.isApproved) {
        // Members whose entries hold one of the caller's gyms, by name and code.
        QList<gym_entries::GymKey> own;
        for (const QString &gym : caller.gyms) {
            if (const auto key = gym_entries::keyOfGym(m_storage, gym))
                own.append(*key);
        }
        const auto isOwnEntry = [&](const QJsonObject &value) {
            const QJsonObject fields =
                value.value("mapValue"_L1).toObject().value("fields"_L1).toObject();
            return std::any_of(own.begin(), own.end(), [&](const gym_entries::GymKey &key) {
                return gym_entries::isEntryOf(fields, key);
            });
        };
        for (const auto &[field, values] : scope.containedValues) {
            if (field == "gym_subscriptions"_L1 && !values.isEmpty() &&
                std::all_of(values.begin(), values.end(), isOwnEntry))
                return confined(
                    {.kind = Confinement::Kind::ArrayElements, .field = field, .values = values});
        }
    }
    return CollectionAccess::Denied;
}

} // namespace tavrix::local_services
