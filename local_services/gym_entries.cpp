/*
 * Reads gym subscription entries out of stored documents whose fields are typed value objects
 * ("stringValue", "integerValue", "doubleValue", "arrayValue", "mapValue"). keyOfGym turns a gym
 * document into a name-and-code key, and the other functions match each entry against both parts
 * of that key. storedInteger accepts a code held either as integer text or as a whole double.
 * lastEntryOf scans from the end so the latest entry wins, and hasEntryOf is built on it.
 */
#include "gym_entries.h"

#include "firestore/firestore_value.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services::gym_entries {

namespace {

/// A stored whole number, of either numeric kind.
std::optional<qint64> storedInteger(const QJsonObject &value) {
    if (value.contains("integerValue"_L1)) {
        bool ok = false;
        // Going through a variant to text reads the integer whether it was stored as a JSON string
        // or a number; text that is not a number gives none.
        const qint64 number = value.value("integerValue"_L1).toVariant().toString().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    if (value.contains("doubleValue"_L1)) {
        const double number = value.value("doubleValue"_L1).toDouble();
        // Only finite whole doubles below 9e15 (under 2^53) convert exactly, so 42.0 gives 42
        // while 42.5 or NaN give none.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.0e15)
            return static_cast<qint64>(number);
    }
    return std::nullopt;
}

} // namespace

QJsonArray subscriptionEntries(const QJsonObject &fields) {
    // Each missing level yields an empty object, so a document without "gym_subscriptions" gives
    // an empty array.
    return fields.value("gym_subscriptions"_L1)
        .toObject()
        .value("arrayValue"_L1)
        .toObject()
        .value("values"_L1)
        .toArray();
}

std::optional<GymKey> keyOfGym(const Storage &storage, const QString &name) {
    // An empty name, or one holding a slash, would not address one document directly under
    // "gyms/".
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    const auto gym = storage.document(u"gyms/"_s + name);
    if (!gym)
        return std::nullopt;
    const auto code = storedInteger(gym->fields.value("code"_L1).toObject());
    if (!code)
        return std::nullopt;
    return GymKey{name, *code};
}

bool isEntryOf(const QJsonObject &entryFields, const GymKey &gym) {
    const QJsonObject name = entryFields.value("name"_L1).toObject();
    if (!name.contains("stringValue"_L1) || name.value("stringValue"_L1).toString() != gym.name)
        return false;
    // An unreadable code is an empty optional, which never equals gym.code.
    return storedInteger(entryFields.value("code"_L1).toObject()) == gym.code;
}

bool isPlainEntryOf(const QJsonObject &entry, const GymKey &gym) {
    const QJsonValue name = entry.value("name"_L1);
    const QJsonValue code = entry.value("code"_L1);
    return name.isString() && name.toString() == gym.name && code.isDouble() &&
           code.toDouble() == static_cast<double>(gym.code);
}

QList<GymKey> gymsOf(const QJsonObject &fields) {
    QList<GymKey> gyms;
    for (const QJsonValue &entry : subscriptionEntries(fields)) {
        const QJsonObject entryFields =
            entry.toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
        const QJsonObject name = entryFields.value("name"_L1).toObject();
        const auto code = storedInteger(entryFields.value("code"_L1).toObject());
        if (!name.contains("stringValue"_L1) || !code)
            continue;
        GymKey gym{name.value("stringValue"_L1).toString(), *code};
        // Duplicates are dropped while the order of first appearance is kept.
        if (!gyms.contains(gym))
            gyms.append(std::move(gym));
    }
    return gyms;
}

bool hasEntryOf(const QJsonObject &fields, const GymKey &gym) {
    return lastEntryOf(fields, gym).has_value();
}

std::optional<qsizetype> lastEntryOf(const QJsonObject &fields, const GymKey &gym) {
    const QJsonArray entries = subscriptionEntries(fields);
    // Scanning backwards makes the first match the last entry of the gym.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (isEntryOf(entries.at(i)
                          .toObject()
                          .value("mapValue"_L1)
                          .toObject()
                          .value("fields"_L1)
                          .toObject(),
                      gym))
            return i;
    }
    return std::nullopt;
}

} // namespace tavrix::local_services::gym_entries
