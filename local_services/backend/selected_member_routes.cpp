// One member of a gym, as the administrator handles them: the removal from the gym, a check-in by
// hand, the number of sessions, and the member's visits kept for the access history.
//
// A member's entries are edited in plain JSON (plain_json.h) and only the changed fields are
// written back, over the version read, so that a concurrent change of the member is not lost.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "firestore/firestore_value.h"
#include "firestore/firestore_write.h"
#include "gym_entries.h"
#include "plain_json.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services {

namespace {

using backend::gymWithCode;
using backend::JsonType;

/// The keys of an access-log entry, as the access history hands them out.
constexpr std::array checkInKeys{
    "name"_L1,
    "email"_L1,
    "time_in"_L1,
    "time_out"_L1,
    "image_path"_L1,
    "time_in_access_level_two"_L1,
    "time_out_access_level_two"_L1,
    "access_level_two_title"_L1,
    "access_level_two_description"_L1,
    "dateUpdated"_L1,
    "gymAccessUid"_L1,
};

/// A document id or a gym name that is safe as one segment of a path.
bool isPathSegment(const QString &text) {
    return !text.isEmpty() && !text.contains(u'/') && text != "."_L1 && text != ".."_L1;
}

/// The document below which one member's visits at one gym are kept, in the collection
/// `visitsCollectionId`, when the gym stores the history.
QString visitsParent(const QString &gymName, const QString &userId) {
    return u"gyms/%1/user_access_history/%2"_s.arg(gymName, userId);
}
constexpr auto visitsCollectionId = "visits"_L1;

/// A plain JSON value that names a moment (`{"$timestamp": ...}`), in microseconds.
std::optional<qint64> plainMoment(const QJsonValue &value) {
    const QJsonValue text = value.toObject().value("$timestamp"_L1);
    return text.isString() ? fv::parseTimestamp(text.toString()) : std::nullopt;
}

QJsonObject plainMomentOf(qint64 micros) {
    return {{u"$timestamp"_s, fv::formatTimestamp(micros)}};
}

/// A member's document with its fields in plain JSON, as far as these endpoints change them.
struct Member {
    StoredDocument document;
    QJsonArray entries;
    QJsonObject plain;

    [[nodiscard]] QString text(QLatin1StringView key) const { return plain.value(key).toString(); }
};

std::optional<Member> memberOf(const BackendCall &call, const QString &userId) {
    if (!isPathSegment(userId))
        return std::nullopt;
    auto document = call.document(u"users/"_s + userId);
    if (!document)
        return std::nullopt;
    Member member{*document, {}, plain_json::fromFields(document->fields)};
    member.entries = member.plain.value("gym_subscriptions"_L1).toArray();
    return member;
}

/// Writes the member's changed plain fields over the version read.
std::optional<HttpReply> writeMember(BackendCall &call, const Member &member,
                                     const QJsonObject &changed) {
    QString error;
    const auto fields = plain_json::toFields(changed, QDateTime::currentDateTime(), error);
    if (!fields)
        return backend::refuse(500, error);
    DocumentWrite write;
    write.path = member.document.path;
    write.fields = *fields;
    write.mask = QList<QStringList>();
    for (auto it = fields->constBegin(); it != fields->constEnd(); ++it)
        write.mask->append(QStringList{it.key()});
    write.updateTime = member.document.updateTime;
    return call.write({write});
}

/// DELETE /gym/v1/tavrix/remove-member {"userId", "gymName", "locations"}: the member's entries
/// of the gym go, with their codes in "gymIds"; a `current_gym` of that gym moves to the member's
/// first remaining gym, or goes. A member already removed is told so and nothing changes. The
/// locations name the gym's gates, which the local services do not drive.
HttpReply removeMember(BackendCall &call) {
    const auto body = call.bodyObject({{"userId"_L1, JsonType::Text},
                                       {"gymName"_L1, JsonType::Text},
                                       {"locations"_L1, JsonType::Array}});
    if (!body)
        return body.refusal();
    const QString userId = body->value("userId"_L1).toString();
    const QString gymName = body->value("gymName"_L1).toString();
    if (userId.isEmpty() || gymName.isEmpty())
        return backend::refuse(400, u"\"userId\" and \"gymName\" must not be empty."_s);
    for (const QJsonValue &location : body->value("locations"_L1).toArray()) {
        if (!location.isObject())
            return backend::refuse(400, u"\"locations\" must hold objects only."_s);
    }
    if (const auto refused = call.refuseUnlessManages(gymName))
        return *refused;
    const auto gym = gym_entries::keyOfGym(call.storage, gymName);
    if (!gym)
        return backend::refuse(404, u"No gym is named %1"_s.arg(gymName));
    const auto member = memberOf(call, userId);
    if (!member)
        return backend::refuse(404, u"No user has the id %1"_s.arg(userId));

    QJsonArray kept;
    QJsonArray removedCodes;
    QJsonArray removedNames;
    QString remainingGym;
    for (const QJsonValue &value : member->entries) {
        const QJsonObject entry = value.toObject();
        if (!gym_entries::isPlainEntryOf(entry, *gym)) {
            kept.append(entry);
            if (remainingGym.isEmpty())
                remainingGym = entry.value("name"_L1).toString();
            continue;
        }
        if (entry.value("code"_L1).isDouble() && !removedCodes.contains(entry.value("code"_L1)))
            removedCodes.append(entry.value("code"_L1));
        if (entry.value("subscriptionTypeName"_L1).isString())
            removedNames.append(entry.value("subscriptionTypeName"_L1));
    }
    const bool alreadyRemoved = kept.size() == member->entries.size();
    const QString currentGym = member->text("current_gym"_L1);
    const QString newCurrentGym = currentGym == gymName ? remainingGym : currentGym;

    if (!alreadyRemoved) {
        QJsonArray gymIds;
        for (const QJsonValue &code : member->plain.value("gymIds"_L1).toArray()) {
            if (!removedCodes.contains(code))
                gymIds.append(code);
        }
        QJsonObject changed{{u"gym_subscriptions"_s, kept}, {u"gymIds"_s, gymIds}};
        if (newCurrentGym != currentGym)
            changed.insert(u"current_gym"_s, newCurrentGym.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                     : QJsonValue(newCurrentGym));
        if (const auto failed = writeMember(call, *member, changed))
            return *failed;
    }
    return backend::succeed(
        QJsonObject{
            {u"userId"_s, userId},
            {u"gymName"_s, gymName},
            {u"removedGymCodes"_s, removedCodes},
            {u"removedSubscriptionNames"_s, removedNames},
            {u"alreadyRemoved"_s, alreadyRemoved},
            {u"currentGym"_s,
             newCurrentGym.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(newCurrentGym)},
        },
        alreadyRemoved ? u"The member had left the gym already"_s : u"Member removed"_s);
}

/// POST /user/v1/tavrix/check-in: the administrator checks a member in by hand. The member's last
/// entry of the gym must run (a next payment not yet past); an expired one is refused in the
/// envelope with status 200, as the gates expect. Otherwise today's access log gets the visit,
/// the entry's sessions go down by one when there are any left, `last_check_in` becomes now, and
/// the visit is kept for the member's history when the gym stores it. Gates, check-outs and the
/// second access level are not driven by the local services.
HttpReply checkIn(BackendCall &call) {
    const auto body = call.bodyObject({
        {"gymName"_L1, JsonType::Text},
        {"hasAnyKindOfGate"_L1, JsonType::Boolean},
        {"userId"_L1, JsonType::Text},
        {"isCheckOut"_L1, JsonType::Boolean},
        {"openGateOnly"_L1, JsonType::Boolean},
        {"checkInEntryId"_L1, JsonType::Text, true, true},
        {"adminTokens"_L1, JsonType::Array, true, true},
        {"accessLevelTwoTitle"_L1, JsonType::Text, true, true},
        {"turnstileDelay"_L1, JsonType::Number, true, true},
        {"storeUserHistory"_L1, JsonType::Boolean, true, true},
    });
    if (!body)
        return body.refusal();
    const QString gymName = body->value("gymName"_L1).toString();
    const QString userId = body->value("userId"_L1).toString();
    if (!isPathSegment(gymName) || userId.isEmpty())
        return backend::refuse(400, u"\"gymName\" and \"userId\" must name a gym and a user."_s);
    if (body->value("isCheckOut"_L1).toBool() || body->value("openGateOnly"_L1).toBool() ||
        body->value("hasAnyKindOfGate"_L1).toBool())
        return backend::refuse(400, u"Only a check-in by hand is served here."_s);
    if (const auto refused = call.refuseUnlessManages(gymName))
        return *refused;
    const auto gymKey = gym_entries::keyOfGym(call.storage, gymName);
    if (!gymKey)
        return backend::refuse(404, u"No gym is named %1"_s.arg(gymName));
    const auto member = memberOf(call, userId);
    if (!member)
        return backend::refuse(404, u"No user has the id %1"_s.arg(userId));
    const auto last = gym_entries::lastEntryOf(member->document.fields, *gymKey);
    if (!last)
        return backend::envelope(false, u"The user is not a member of this gym"_s);
    const qsizetype index = *last;

    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowMicros = now.toMSecsSinceEpoch() * 1000;
    QJsonObject entry = member->entries.at(index).toObject();
    const auto nextPayment = plainMoment(entry.value("next_payment"_L1));
    if (!nextPayment || *nextPayment < nowMicros)
        return backend::envelope(false, u"The subscription has expired"_s);

    const QJsonValue sessions = entry.value("numberOfSessions"_L1);
    if (sessions.isDouble() && sessions.toDouble() > 0)
        entry.insert(u"numberOfSessions"_s, sessions.toDouble() - 1);
    entry.insert(u"last_check_in"_s, plainMomentOf(nowMicros));
    QJsonArray entries = member->entries;
    entries.replace(index, entry);

    const QString entryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject visit{
        {u"name"_s, member->plain.value("name"_L1)},
        {u"email"_s, member->plain.value("email"_L1)},
        {u"time_in"_s, now.toString(u"HH:mm"_s)},
        {u"time_out"_s, QJsonValue::Null},
        {u"image_path"_s, member->plain.value("imagePath"_L1)},
        {u"dateUpdated"_s, plainMomentOf(nowMicros)},
        {u"gymAccessUid"_s, userId},
    };
    QString error;
    const auto visitFields = plain_json::toFields(visit, now, error);
    if (!visitFields)
        return backend::refuse(500, error);

    QList<DocumentWrite> writes;
    DocumentWrite logEntry;
    logEntry.path = u"gyms/%1/check_in/%2/gym_access_entries/%3"_s.arg(
        gymName, plain_json::dayKey(now.date()), entryId);
    logEntry.fields = *visitFields;
    logEntry.exists = false;
    writes.append(logEntry);
    const auto gym = call.document(u"gyms/"_s + gymName);
    const auto stores = gym ? fv::valueAt(gym->fields, {u"storeUserHistory"_s}) : std::nullopt;
    if (stores && stores->value("booleanValue"_L1).toBool()) {
        DocumentWrite kept = logEntry;
        kept.path = u"%1/%2/%3"_s.arg(visitsParent(gymName, userId), visitsCollectionId, entryId);
        writes.append(kept);
    }
    // The member and the visits in one commit: a check-in counts whole or not at all.
    const auto memberFields =
        plain_json::toFields(QJsonObject{{u"gym_subscriptions"_s, entries}}, now, error);
    if (!memberFields)
        return backend::refuse(500, error);
    DocumentWrite memberWrite;
    memberWrite.path = member->document.path;
    memberWrite.fields = *memberFields;
    memberWrite.mask = QList<QStringList>{QStringList{u"gym_subscriptions"_s}};
    memberWrite.updateTime = member->document.updateTime;
    writes.append(memberWrite);
    if (const auto failed = call.write(writes))
        return *failed;
    return backend::succeed(QJsonObject{{u"checkInEntryId"_s, entryId}}, u"Checked in"_s);
}

/// POST /gym/v1/tavrix/update-member-data {"userId", "gymCode", "numberOfSessions"}: the number
/// of sessions on each of the member's entries of that gym.
HttpReply updateMemberData(BackendCall &call) {
    const auto body = call.bodyObject({{"userId"_L1, JsonType::Text},
                                       {"gymCode"_L1, JsonType::Integer},
                                       {"numberOfSessions"_L1, JsonType::Integer}});
    if (!body)
        return body.refusal();
    const QString userId = body->value("userId"_L1).toString();
    const auto gymCode = static_cast<qint64>(body->value("gymCode"_L1).toDouble());
    const auto sessions = static_cast<qint64>(body->value("numberOfSessions"_L1).toDouble());
    if (userId.isEmpty())
        return backend::refuse(400, u"\"userId\" must not be empty."_s);
    if (auto refused = backend::refuseUnlessSessions(body->value("numberOfSessions"_L1),
                                                     u"numberOfSessions"_s))
        return *refused;
    const auto gym = gymCode == 0 ? std::nullopt : gymWithCode(call.storage, gymCode);
    if (!gym)
        return backend::refuse(404, u"No gym has the code %1"_s.arg(gymCode));
    const gym_entries::GymKey key{gym->path.section(u'/', 1), gymCode};
    if (const auto refused = call.refuseUnlessManages(key.name))
        return *refused;
    const auto member = memberOf(call, userId);
    if (!member)
        return backend::refuse(404, u"No user has the id %1"_s.arg(userId));

    QJsonArray entries = member->entries;
    bool isMember = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries.at(i).toObject();
        if (!gym_entries::isPlainEntryOf(entry, key))
            continue;
        isMember = true;
        entry.insert(u"numberOfSessions"_s, static_cast<double>(sessions));
        entries.replace(i, entry);
    }
    if (!isMember)
        return backend::refuse(404, u"The user is not a member of this gym"_s);
    if (const auto failed = writeMember(call, *member, {{u"gym_subscriptions"_s, entries}}))
        return *failed;
    return backend::succeed(QJsonObject{{u"userId"_s, userId},
                                        {u"gymCode"_s, static_cast<double>(gymCode)},
                                        {u"numberOfSessions"_s, static_cast<double>(sessions)}},
                            u"Sessions updated"_s);
}

/// One kept visit as the access history hands it out: the eleven keys, texts or null, and the
/// time as `{"_seconds", "_nanoseconds"}`.
QJsonObject visitJson(const QJsonObject &fields) {
    const QJsonObject plain = plain_json::fromFields(fields);
    QJsonObject visit;
    for (const QLatin1StringView key : checkInKeys) {
        const QJsonValue value = plain.value(key);
        if (key == "dateUpdated"_L1) {
            const auto moment = plainMoment(value);
            visit.insert(key, moment ? QJsonValue(backend::timestampJson(*moment))
                                     : QJsonValue(QJsonValue::Null));
        } else {
            visit.insert(key, value.isString() ? value : QJsonValue(QJsonValue::Null));
        }
    }
    return visit;
}

/// GET /user/v1/tavrix/gym-access-history?gymName=&userId=: the member's kept visits at the gym,
/// newest first (those without a time last).
HttpReply gymAccessHistory(BackendCall &call) {
    const auto gymName = call.queryText(u"gymName"_s);
    if (!gymName)
        return gymName.refusal();
    const auto userId = call.queryText(u"userId"_s);
    if (!userId)
        return userId.refusal();
    if (!isPathSegment(*gymName) || !isPathSegment(*userId))
        return backend::refuse(400, u"\"gymName\" and \"userId\" must name a gym and a user."_s);
    if (const auto refused = call.refuseUnlessManages(*gymName))
        return *refused;
    if (!call.document(u"users/"_s + *userId))
        return backend::refuse(404, u"No user has the id %1"_s.arg(*userId));

    QList<QJsonObject> visits;
    for (const StoredDocument &document :
         call.storage.collection(visitsParent(*gymName, *userId), visitsCollectionId))
        visits.append(visitJson(document.fields));
    std::stable_sort(visits.begin(), visits.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QJsonObject ta = a.value("dateUpdated"_L1).toObject();
        const QJsonObject tb = b.value("dateUpdated"_L1).toObject();
        if (ta.isEmpty() != tb.isEmpty())
            return tb.isEmpty();
        const auto key = [](const QJsonObject &t) {
            return std::pair(t.value("_seconds"_L1).toDouble(),
                             t.value("_nanoseconds"_L1).toDouble());
        };
        return key(ta) > key(tb);
    });
    QJsonArray data;
    for (const QJsonObject &visit : visits)
        data.append(visit);
    return backend::succeed(data, u"Access history of %1"_s.arg(*userId));
}

} // namespace

void registerSelectedMemberRoutes(BackendService &backend) {
    backend.addRoute("DELETE", u"/gym/v1/tavrix/remove-member"_s, removeMember);
    backend.addRoute("POST", u"/user/v1/tavrix/check-in"_s, checkIn);
    backend.addRoute("POST", u"/gym/v1/tavrix/update-member-data"_s, updateMemberData);
    backend.addRoute("GET", u"/user/v1/tavrix/gym-access-history"_s, gymAccessHistory);
}

} // namespace tavrix::local_services
