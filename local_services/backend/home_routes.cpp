// The home page's backend endpoint: an administrator adds a registered user to their gym.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "firestore/firestore_value.h"
#include "firestore/firestore_write.h"
#include "gym_entries.h"
#include "storage.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services {

namespace {

using backend::arrayOf;
using backend::arrayValue;
using backend::JsonType;
using backend::textOf;

constexpr qint64 microsPerDay = 86'400'000'000;

/// The gym whose enrolment code is `code`; an empty code names none.
std::optional<StoredDocument> gymByEnrolmentCode(const Storage &storage, const QString &code) {
    if (code.isEmpty())
        return std::nullopt;
    for (const StoredDocument &gym : storage.collection(QString(), u"gyms"_s)) {
        if (textOf(gym.fields, "gymEnrolmentCode"_L1) == code)
            return gym;
    }
    return std::nullopt;
}

/// POST /gym/v1/tavrix/become-a-member {"email", "gymCode", "isRequestedFromAdmin"}: an
/// administrator of the gym with that enrolment code adds the user registered with that e-mail.
/// A new member gets the gym's entry with the plan "Standard", due yesterday and no payments; a
/// member already is told so and nothing changes. No push message is sent here.
HttpReply becomeAMember(BackendCall &call) {
    const auto body = call.bodyObject({{"email"_L1, JsonType::Text},
                                       {"gymCode"_L1, JsonType::Text},
                                       {"isRequestedFromAdmin"_L1, JsonType::Boolean, false}});
    if (!body)
        return body.refusal();
    const auto gym = gymByEnrolmentCode(call.storage, body->value("gymCode"_L1).toString());
    if (!gym)
        return backend::refuse(404, u"No gym has this enrolment code"_s);
    const QString gymId = gym->path.section(u'/', 1);
    if (const auto refused = call.refuseUnlessManages(gymId))
        return *refused;
    const auto user = backend::userByEmail(call.storage, body->value("email"_L1).toString());
    if (!user)
        return backend::envelope(false, u"No user is registered with this e-mail"_s);

    // The entry names the gym as every rule and route matches it: its document's name and code.
    const auto key = gym_entries::keyOfGym(call.storage, gymId);
    if (!key)
        return backend::refuse(404, u"No gym has this enrolment code"_s);
    const QString gymName = key->name;
    const qint64 gymCode = key->code;
    const bool alreadyRegistered = gym_entries::hasEntryOf(user->fields, *key);

    if (!alreadyRegistered) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
        const QJsonObject entry{
            {u"code"_s, fv::integerValue(gymCode)},
            {u"name"_s, fv::stringValue(gymName)},
            {u"gymImagePath"_s, fv::stringValue(textOf(gym->fields, "gymImagePath"_L1))},
            {u"subscriptionTypeName"_s, fv::stringValue(u"Standard"_s)},
            {u"next_payment"_s, fv::timestampValue(now - microsPerDay)},
            {u"payment"_s, arrayValue({})},
        };
        QJsonObject fields = user->fields;
        QJsonArray entries = arrayOf(fields, "gym_subscriptions"_L1);
        entries.append(QJsonObject{{u"mapValue"_s, QJsonObject{{u"fields"_s, entry}}}});
        fields.insert(u"gym_subscriptions"_s, arrayValue(entries));
        QJsonArray gymIds = arrayOf(fields, "gymIds"_L1);
        if (!gymIds.contains(fv::integerValue(gymCode)))
            gymIds.append(fv::integerValue(gymCode));
        fields.insert(u"gymIds"_s, arrayValue(gymIds));
        if (textOf(fields, "current_gym"_L1).isEmpty())
            fields.insert(u"current_gym"_s, fv::stringValue(gymName));

        DocumentWrite write;
        write.path = user->path;
        write.fields = fields;
        // Written only over the version read, so a concurrent change is not lost.
        write.updateTime = user->updateTime;
        if (const auto failed = call.write({write}))
            return *failed;
    }

    const auto born = user->fields.value("date_of_birth"_L1).toObject().value("timestampValue"_L1);
    const auto bornMicros = born.isString() ? fv::parseTimestamp(born.toString()) : std::nullopt;
    const QString userId = textOf(user->fields, "user_ID"_L1);
    const QString userName = textOf(user->fields, "name"_L1);
    return backend::succeed(QJsonObject{
        {u"gymName"_s, gymName},
        {u"addedGymCodes"_s,
         alreadyRegistered ? QJsonArray() : QJsonArray{static_cast<double>(gymCode)}},
        {u"alreadyRegistered"_s, alreadyRegistered},
        {u"notificationSent"_s, false},
        {u"userId"_s, userId.isEmpty() ? QJsonValue(user->path.section(u'/', 1)) : userId},
        {u"userName"_s, userName.isEmpty() ? QJsonValue() : QJsonValue(userName)},
        {u"dateOfBirth"_s, bornMicros ? QJsonValue(backend::timestampJson(*bornMicros))
                                      : QJsonValue(QJsonValue::Null)},
    });
}

} // namespace

void registerHomeRoutes(BackendService &backend) {
    backend.addRoute("POST", u"/gym/v1/tavrix/become-a-member"_s, becomeAMember);
}

} // namespace tavrix::local_services
