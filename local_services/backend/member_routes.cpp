// The member register of a gym and the bulk e-mail to its inactive members; the local services
// keep the e-mails in an outbox instead of sending them.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "firestore/firestore_value.h"
#include "gym_entries.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services {

namespace {

using backend::gymWithCode;
using backend::JsonType;

/// The backend hands a bulk e-mail to its mail service in chunks of this many addresses.
constexpr qsizetype emailChunkSize = 50;

std::optional<QJsonObject> field(const QJsonObject &fields, const QString &name) {
    return fv::valueAt(fields, {name});
}

/// A text field, or null for an absent field or one of another kind: the register's rows carry
/// texts or nulls only, since one value of another kind makes the client drop the whole list.
QJsonValue textOrNull(const QJsonObject &fields, const QString &name) {
    const auto value = field(fields, name);
    if (value && value->contains("stringValue"_L1))
        return value->value("stringValue"_L1).toString();
    return QJsonValue::Null;
}

/// A timestamp field as its local date, "YYYY-MM-DD"; null for anything else.
QJsonValue dateOrNull(const QJsonObject &fields, const QString &name) {
    const auto value = field(fields, name);
    if (!value || !value->contains("timestampValue"_L1))
        return QJsonValue::Null;
    const auto micros = fv::parseTimestamp(value->value("timestampValue"_L1).toString());
    if (!micros)
        return QJsonValue::Null;
    const QDate date = QDateTime::fromMSecsSinceEpoch(*micros / 1000).date();
    return date.isValid() ? QJsonValue(date.toString(u"yyyy-MM-dd"_s)) : QJsonValue::Null;
}

/// GET /gym/v1/tavrix/members?gymCode=<int>: every user with an entry of that gym (its name and
/// code both), each row from the user's last such entry, as {id, name, email, date_of_birth,
/// subscription}.
HttpReply members(BackendCall &call) {
    const auto code = call.queryInteger(u"gymCode"_s);
    if (!code)
        return code.refusal();
    const auto gym = *code == 0 ? std::nullopt : gymWithCode(call.storage, *code);
    if (!gym)
        return backend::refuse(404, u"No gym has the code %1"_s.arg(*code));
    const QString gymName = gym->path.section(u'/', 1);
    if (const auto refused = call.refuseUnlessManages(gymName))
        return *refused;

    const gym_entries::GymKey key{gymName, *code};
    QJsonArray rows;
    for (const StoredDocument &user : call.storage.membersOf(key.name, key.code)) {
        const auto index = gym_entries::lastEntryOf(user.fields, key);
        if (!index)
            continue;
        const QJsonObject entry = user.fields["gym_subscriptions"_L1]["arrayValue"_L1]["values"_L1]
                                             [*index]["mapValue"_L1]["fields"_L1]
                                                 .toObject();
        const QJsonValue type = textOrNull(entry, u"subscriptionTypeName"_s);
        const QJsonValue nextPayment = dateOrNull(entry, u"next_payment"_s);
        const QJsonValue subscription =
            type.isNull() && nextPayment.isNull()
                ? QJsonValue(QJsonValue::Null)
                : QJsonObject{{u"subscriptionTypeName"_s, type}, {u"next_payment"_s, nextPayment}};
        rows.append(QJsonObject{{u"id"_s, user.path.section(u'/', 1)},
                                {u"name"_s, textOrNull(user.fields, u"name"_s)},
                                {u"email"_s, textOrNull(user.fields, u"email"_s)},
                                {u"date_of_birth"_s, dateOrNull(user.fields, u"date_of_birth"_s)},
                                {u"subscription"_s, subscription}});
    }
    return backend::succeed(rows, u"Members of %1"_s.arg(gymName));
}

/// The end of the bulk e-mails' pause the gym document holds, in microseconds; none when it
/// holds no date and time there.
std::optional<qint64> emailPauseEnd(const BackendCall &call, const QString &gymName) {
    const auto gym = call.document(u"gyms/"_s + gymName);
    const auto value = gym ? field(gym->fields, u"sendEmailCountdown"_s) : std::nullopt;
    if (!value || !value->contains("timestampValue"_L1))
        return std::nullopt;
    return fv::parseTimestamp(value->value("timestampValue"_L1).toString());
}

bool isEmailAddress(const QString &address) {
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return pattern.match(address).hasMatch();
}

/// POST /general/v1/tavrix/send-bulk-emails {"userEmails", "subject", "contentText"}: one e-mail
/// to every address, sent in chunks of 50. The addresses must be those of members of the
/// administrator's current gym, and no more of them than the gym has members. Answers with a plain
/// object (no envelope): success, message, totalRecipients, totalChunks, skippedAddresses and one
/// result per chunk.
HttpReply sendBulkEmails(BackendCall &call) {
    if (!call.caller.admin || !call.caller.isApproved)
        return backend::refuse(403, u"Only an approved administrator sends bulk e-mails"_s);
    // The mail goes out for the gym the administrator works in, to its members only.
    const QString gymName = backend::textOf(call.caller.admin->fields, "current_gym"_L1);
    if (const auto refused = call.refuseUnlessManages(gymName))
        return *refused;
    const auto gym = gym_entries::keyOfGym(call.storage, gymName);
    if (!gym)
        return backend::refuse(404, u"No gym is named %1"_s.arg(gymName));
    // After a bulk e-mail the gym's bulk e-mails pause until the end its document holds.
    if (const auto pauseEnd = emailPauseEnd(call, gymName);
        pauseEnd && *pauseEnd > QDateTime::currentMSecsSinceEpoch() * 1000)
        return backend::refuse(429, u"Bulk e-mails of %1 are paused until %2"_s.arg(
                                        gymName, fv::formatTimestamp(*pauseEnd)));
    const auto body = call.bodyObject({{"userEmails"_L1, JsonType::Array},
                                       {"subject"_L1, JsonType::Text},
                                       {"contentText"_L1, JsonType::Text}});
    if (!body)
        return body.refusal();
    const QString subject = body->value("subject"_L1).toString().trimmed();
    const QString content = body->value("contentText"_L1).toString().trimmed();
    if (subject.isEmpty() || content.isEmpty())
        return backend::refuse(400, u"The subject and the content must not be empty"_s);
    const QJsonArray given = body->value("userEmails"_L1).toArray();
    if (given.isEmpty())
        return backend::refuse(400, u"The list of addresses is empty"_s);

    // The addresses of the gym's members, as the lookups by e-mail compare them.
    QSet<QString> memberAddresses;
    qsizetype memberCount = 0;
    for (const StoredDocument &user : call.storage.membersOf(gym->name, gym->code)) {
        ++memberCount;
        memberAddresses.insert(backend::textOf(user.fields, "email"_L1).trimmed().toLower());
    }
    if (std::any_of(given.begin(), given.end(),
                    [](const QJsonValue &value) { return !value.isString(); }))
        return backend::refuse(400, u"\"userEmails\" must hold texts only"_s);
    if (given.size() > memberCount)
        return backend::refuse(
            400, u"The gym has %1 members: no more addresses than that"_s.arg(memberCount));

    QStringList addresses;
    QSet<QString> seen;
    int skipped = 0;
    for (const QJsonValue &value : given) {
        const QString address = value.toString().trimmed();
        if (!isEmailAddress(address)) {
            ++skipped;
            continue;
        }
        if (!memberAddresses.contains(address.toLower()))
            return backend::refuse(
                403, u"%1 is not the address of a member of %2"_s.arg(address, gymName));
        if (!seen.contains(address)) {
            seen.insert(address);
            addresses.append(address);
        }
    }
    if (addresses.isEmpty())
        return backend::refuse(400, u"None of the addresses can receive an e-mail"_s);

    QSqlDatabase database = call.storage.database();
    if (!database.transaction())
        return backend::refuse(500, u"Internal error"_s);
    QJsonArray results;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (qsizetype first = 0; first < addresses.size(); first += emailChunkSize) {
        const QStringList chunk = addresses.mid(first, emailChunkSize);
        const QString bulkEmailId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto chunkIndex = static_cast<int>(first / emailChunkSize);
        for (const QString &recipient : chunk) {
            QSqlQuery query(database);
            query.prepare(u"INSERT INTO email_outbox (sender_uid, bulk_email_id, chunk_index,"
                          " recipient, subject, content, content_type, created_at)"
                          " VALUES (?, ?, ?, ?, ?, ?, 'text/plain', ?)"_s);
            for (const QVariant &value :
                 {QVariant(call.caller.uid), QVariant(bulkEmailId), QVariant(chunkIndex),
                  QVariant(recipient), QVariant(subject), QVariant(content), QVariant(now)})
                query.addBindValue(value);
            if (!query.exec()) {
                database.rollback();
                return backend::refuse(500, u"Internal error"_s);
            }
        }
        results.append(
            QJsonObject{{u"chunkIndex"_s, chunkIndex},
                        {u"recipients"_s, static_cast<int>(chunk.size())},
                        {u"status"_s, 202},
                        {u"bulkEmailId"_s, bulkEmailId},
                        {u"responseBody"_s, QJsonObject{{u"message"_s, u"Queued"_s},
                                                        {u"bulk_email_id"_s, bulkEmailId}}}});
    }
    if (!database.commit())
        return backend::refuse(500, u"Internal error"_s);
    return HttpReply::json(
        QJsonObject{{u"success"_s, true},
                    {u"message"_s, u"Sent to %1 addresses in %2 chunks; %3 addresses skipped"_s
                                       .arg(addresses.size())
                                       .arg(results.size())
                                       .arg(skipped)},
                    {u"totalRecipients"_s, static_cast<int>(addresses.size())},
                    {u"totalChunks"_s, static_cast<int>(results.size())},
                    {u"skippedAddresses"_s, skipped},
                    {u"results"_s, results}});
}

} // namespace

void registerMemberRoutes(BackendService &backend) {
    backend.addRoute("GET", u"/gym/v1/tavrix/members"_s, members);
    backend.addRoute("POST", u"/general/v1/tavrix/send-bulk-emails"_s, sendBulkEmails);
}

} // namespace tavrix::local_services
