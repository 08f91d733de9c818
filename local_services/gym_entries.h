#pragma once

#include "storage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix::local_services::gym_entries {

/// One gym as the entries of member and administrator documents name it: the id of its document
/// in "gyms" and the "code" that document holds. Every rule and every route matches an entry by
/// both, so that an entry carrying one gym's name and another gym's code belongs to neither.
struct GymKey {
    QString name;
    qint64 code = 0;

    friend bool operator==(const GymKey &, const GymKey &) = default;
};

/// The key of the gym document `gyms/<name>`; none when there is no such document or it holds
/// no whole-number code.
[[nodiscard]] std::optional<GymKey> keyOfGym(const Storage &storage, const QString &name);

/// The entries ("gym_subscriptions") of the stored document `fields`, each a map value.
[[nodiscard]] QJsonArray subscriptionEntries(const QJsonObject &fields);

/// Each gym the entries of the stored document `fields` name, once: the entries whose "name" is
/// a text and whose "code" a whole number. What the member index holds for a member document.
[[nodiscard]] QList<GymKey> gymsOf(const QJsonObject &fields);

/// Whether the stored fields of one entry (the `fields` of its map value) name `gym`.
[[nodiscard]] bool isEntryOf(const QJsonObject &entryFields, const GymKey &gym);
/// The same for an entry in plain JSON (plain_json.h): "name" a text, "code" a number.
[[nodiscard]] bool isPlainEntryOf(const QJsonObject &entry, const GymKey &gym);
/// Whether the stored document `fields` has an entry of `gym` in its "gym_subscriptions".
[[nodiscard]] bool hasEntryOf(const QJsonObject &fields, const GymKey &gym);
/// The place in "gym_subscriptions" of the stored document `fields` of its last entry of `gym`,
/// the one a member's subscription at that gym is read from; none when it has no such entry.
/// The plain form of the document (plain_json.h) keeps the entries in the same places.
[[nodiscard]] std::optional<qsizetype> lastEntryOf(const QJsonObject &fields, const GymKey &gym);

} // namespace tavrix::local_services::gym_entries
