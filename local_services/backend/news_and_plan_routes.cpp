// The home page's news feed and subscription plans: administrators of a gym publish, edit and
// delete posts and add, edit and remove plans, all kept in the gym's document, which every
// client follows live.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "firestore/firestore_value.h"
#include "firestore/firestore_write.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

#include <functional>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services {

namespace {

using backend::arrayOf;
using backend::BodyField;
using backend::JsonType;
using backend::mapValue;
using backend::maxShortTextLength;
using backend::textOf;

/// A change of one gym's list: it edits the document's fields in place, or refuses the request.
using GymChange = std::function<std::optional<HttpReply>(QJsonObject &fields)>;

/// Every key of a plan with its JSON type; a plan holds these and nothing else.
const std::vector<BodyField> &planKeys() {
    static const std::vector<BodyField> keys{
        {"title"_L1, JsonType::Text, false, true},
        {"price"_L1, JsonType::Text, false, true},
        {"days"_L1, JsonType::Integer, false, true},
        {"numberOfSessions"_L1, JsonType::Integer, false, true},
        {"requirePartner"_L1, JsonType::Boolean, false, true},
        {"requireChild"_L1, JsonType::Boolean, false, true},
        {"isSubscriptionOnlyForThisGym"_L1, JsonType::Boolean, false, true},
        {"hasRecurringPayment"_L1, JsonType::Boolean, false, true},
        {"disableGeneralAccess"_L1, JsonType::Boolean, false, true},
        {"subscriptionCode"_L1, JsonType::Text, false, true},
        {"restrictedHour"_L1, JsonType::Text, false, true},
        {"restrictedHourStart"_L1, JsonType::Text, false, true},
        {"ageRestriction"_L1, JsonType::Text, false, true},
        {"ageRestrictionMin"_L1, JsonType::Text, false, true},
        {"classicDiscountValue"_L1, JsonType::Text, false, true},
        {"classicRecurringPeriod"_L1, JsonType::Text, false, true},
        {"classicRecurringPeriodDays"_L1, JsonType::Integer, false, true},
        {"classicRecurringValue"_L1, JsonType::Text, false, true},
        {"levelTwoAccessTitle"_L1, JsonType::Text, false, true},
        {"levelTwoAccessCode"_L1, JsonType::Text, false, true},
    };
    return keys;
}

/// The longest text of a post, in characters (code points: an emoji is one).
constexpr qsizetype maxPostLength = 10000;
/// What a gym document keeps free when a post makes it larger: room for its plans and its
/// ordinary changes (the live counters, the e-mail cool-down) however many posts it holds.
constexpr qint64 roomLeftByPosts = 256 * 1024;
/// What a gym document keeps free when a plan makes it larger: room for the ordinary changes.
constexpr qint64 roomLeftByPlans = 64 * 1024;
/// The stored size past which the database refuses a document.
constexpr qint64 maxDocumentBytes = 1048576 - 4;

/// 400 unless a plan's given values are ones the gym can sell: texts of a bounded length, prices
/// and discounts that are amounts of at least 0 with the currency, more than 0 days, sessions
/// from 0 to the most a member's entry holds, recurring days not below 0.
std::optional<HttpReply> refuseUnlessPlanValues(const QJsonObject &plan, const QString &prefix) {
    if (auto refused = backend::refuseLongTexts(plan, maxShortTextLength, prefix))
        return refused;
    for (const QLatin1StringView key :
         {"price"_L1, "classicDiscountValue"_L1, "classicRecurringValue"_L1}) {
        const QJsonValue value = plan.value(key);
        if (value.isString() && !value.toString().isEmpty() &&
            !backend::isPriceText(value.toString()))
            return backend::refuse(400,
                                   u"\"%1%2\" must be an amount of at least 0 followed by "
                                   "the currency, as 150 RON or 99,50 RON."_s.arg(prefix, key));
    }
    if (const QJsonValue days = plan.value("days"_L1); days.isDouble() && days.toDouble() <= 0)
        return backend::refuse(400, u"\"%1days\" must be more than 0."_s.arg(prefix));
    if (auto refused = backend::refuseUnlessSessions(plan.value("numberOfSessions"_L1),
                                                     prefix + u"numberOfSessions"_s))
        return refused;
    if (const QJsonValue value = plan.value("classicRecurringPeriodDays"_L1);
        value.isDouble() && value.toDouble() < 0)
        return backend::refuse(
            400, u"\"%1classicRecurringPeriodDays\" must not be negative."_s.arg(prefix));
    return std::nullopt;
}

QJsonObject booleanValue(bool value) {
    return {{u"booleanValue"_s, value}};
}

/// A checked plain value of a plan as a stored value.
QJsonObject storedValue(const QJsonValue &value, JsonType type) {
    if (value.isNull() || value.isUndefined())
        return fv::nullValue();
    switch (type) {
    case JsonType::Boolean:
        return booleanValue(value.toBool());
    case JsonType::Integer:
        return fv::integerValue(static_cast<qint64>(value.toDouble()));
    default:
        return fv::stringValue(value.toString());
    }
}

void setArray(QJsonObject &fields, QLatin1StringView name, const QJsonArray &values) {
    fields.insert(
        name, QJsonObject{{u"arrayValue"_s,
                           values.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, values}}}});
}

QJsonObject mapFieldsOf(const QJsonValue &element) {
    return element.toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
}

/// The index of the element of `list` whose text `key` is `value`; -1 when none is. Elements that
/// are not maps are passed over.
qsizetype indexOf(const QJsonArray &list, QLatin1StringView key, const QString &value) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject fields = mapFieldsOf(list.at(i));
        if (fields.value(key).toObject().contains("stringValue"_L1) && textOf(fields, key) == value)
            return i;
    }
    return -1;
}

/// 403 unless the caller administers `gym` and their entry for it does not set `blockFlag`. An
/// entry whose flag is missing or not a flag blocks: restrictions fail closed.
std::optional<HttpReply> refuseUnlessAllowed(const BackendCall &call, const QString &gym,
                                             QLatin1StringView blockFlag) {
    if (const auto refused = call.refuseUnlessManages(gym))
        return refused;
    for (const QJsonValue &entry : arrayOf(call.caller.admin->fields, "gym_subscriptions"_L1)) {
        const QJsonObject fields = mapFieldsOf(entry);
        if (textOf(fields, "name"_L1) != gym)
            continue;
        const QJsonValue blocked = fields.value(blockFlag).toObject().value("booleanValue"_L1);
        if (blocked.isBool() && !blocked.toBool())
            return std::nullopt;
        break;
    }
    return backend::refuse(403, u"This administrator may not change this in the gym"_s);
}

/// Reads the gym's document, lets `change` edit it and writes it over the version read; when
/// another write came in between, reads and tries again. A change that makes the document larger
/// must leave it `room` bytes below the database's limit.
std::optional<HttpReply> changeGym(BackendCall &call, const QString &gym, const GymChange &change,
                                   qint64 room) {
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        const auto document = call.document(u"gyms/"_s + gym);
        if (!document)
            return backend::refuse(404, u"No gym is named %1"_s.arg(gym));
        QJsonObject fields = document->fields;
        if (auto refused = change(fields))
            return refused;
        const qint64 size = fv::storedSize(fields);
        if (size > fv::storedSize(document->fields) && size > maxDocumentBytes - room)
            return backend::refuse(400, u"The gym has no room for this: delete old posts or "
                                        "plans first."_s);
        DocumentWrite write;
        write.path = document->path;
        write.fields = fields;
        write.updateTime = document->updateTime;
        const auto failed = call.write({write});
        if (!failed)
            return std::nullopt;
        const auto now = call.document(document->path);
        const bool changedMeanwhile = !now || now->updateTime != document->updateTime;
        if (!changedMeanwhile || attempt == attempts)
            return failed;
    }
}

/// Changes the element of the gym's list `list` whose text `key` is `value`: `change` edits the
/// list at that element's index. 404 with `notFound` when no element has it.
std::optional<HttpReply> changeElement(BackendCall &call, const QString &gym,
                                       QLatin1StringView list, QLatin1StringView key,
                                       const QString &value, const QString &notFound,
                                       const std::function<void(QJsonArray &, qsizetype)> &change) {
    const qint64 room = list == "news"_L1 ? roomLeftByPosts : roomLeftByPlans;
    return changeGym(
        call, gym,
        [&](QJsonObject &fields) -> std::optional<HttpReply> {
            QJsonArray elements = arrayOf(fields, list);
            const qsizetype index = indexOf(elements, key, value);
            if (index < 0)
                return backend::refuse(404, notFound);
            change(elements, index);
            setArray(fields, list, elements);
            return std::nullopt;
        },
        room);
}

/// The checked body of a change of one element of the gym: the gym, its element's id under
/// `idKey` (both texts) and `more` keys; refused when the caller may not or the body is bad.
backend::Checked<QJsonObject> elementBody(const BackendCall &call, QLatin1StringView idKey,
                                          QLatin1StringView blockFlag,
                                          std::vector<BodyField> more = {}) {
    more.insert(more.begin(), {{"gymName"_L1, JsonType::Text}, {idKey, JsonType::Text}});
    auto body = backend::checkObject(call.body, more);
    if (!body)
        return body;
    if (auto refused = refuseUnlessAllowed(call, body->value("gymName"_L1).toString(), blockFlag))
        return std::move(*refused);
    return body;
}

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/// POST /gym/v1/tavrix/post {"gymName", "newPost": {"content", "adminName", "imageUrl"}}: adds the
/// post, dated now and with a new id, to the gym's news; a missing or null text is empty.
HttpReply createPost(BackendCall &call) {
    const auto body =
        call.bodyObject({{"gymName"_L1, JsonType::Text}, {"newPost"_L1, JsonType::Object}});
    if (!body)
        return body.refusal();
    const auto post = backend::checkObject(body->value("newPost"_L1),
                                           {{"content"_L1, JsonType::Text, false, true},
                                            {"adminName"_L1, JsonType::Text, false, true},
                                            {"imageUrl"_L1, JsonType::Text, false, true}},
                                           u"newPost."_s);
    if (!post)
        return post.refusal();
    if (backend::characterCount(post->value("content"_L1).toString()) > maxPostLength ||
        post->value("adminName"_L1).toString().size() > maxShortTextLength ||
        post->value("imageUrl"_L1).toString().size() > maxShortTextLength)
        return backend::refuse(400, u"A post holds at most %1 characters, its author and picture "
                                    "address at most %2."_s.arg(maxPostLength)
                                        .arg(maxShortTextLength));
    const QString gym = body->value("gymName"_L1).toString();
    if (const auto refused = refuseUnlessAllowed(call, gym, "blockPostNews"_L1))
        return *refused;

    const QString content = post->value("content"_L1).toString();
    const QString adminName = post->value("adminName"_L1).toString();
    const QString imageUrl = post->value("imageUrl"_L1).toString();
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QString postId = newId();
    const auto failed = changeGym(
        call, gym,
        [&](QJsonObject &fields) -> std::optional<HttpReply> {
            QJsonArray news = arrayOf(fields, "news"_L1);
            news.append(mapValue({{u"content"_s, fv::stringValue(content)},
                                  {u"adminName"_s, fv::stringValue(adminName)},
                                  {u"imageUrl"_s, fv::stringValue(imageUrl)},
                                  {u"date"_s, fv::timestampValue(now)},
                                  {u"postId"_s, fv::stringValue(postId)}}));
            setArray(fields, "news"_L1, news);
            return std::nullopt;
        },
        roomLeftByPosts);
    if (failed)
        return *failed;
    return backend::succeed(QJsonObject{{u"content"_s, content},
                                        {u"adminName"_s, adminName},
                                        {u"imageUrl"_s, imageUrl},
                                        {u"date"_s, backend::timestampJson(now)},
                                        {u"postId"_s, postId}},
                            u"Post created"_s);
}

/// PATCH /gym/v1/tavrix/edit-post {"gymName", "postId", "newContent"}: the post's new text; its
/// date stays.
HttpReply editPost(BackendCall &call) {
    const auto body =
        elementBody(call, "postId"_L1, "blockPostNews"_L1, {{"newContent"_L1, JsonType::Text}});
    if (!body)
        return body.refusal();
    if (backend::characterCount(body->value("newContent"_L1).toString()) > maxPostLength)
        return backend::refuse(400, u"A post holds at most %1 characters."_s.arg(maxPostLength));
    const auto failed = changeElement(
        call, body->value("gymName"_L1).toString(), "news"_L1, "postId"_L1,
        body->value("postId"_L1).toString(), u"No post has this id"_s,
        [&](QJsonArray &news, qsizetype index) {
            QJsonObject post = mapFieldsOf(news.at(index));
            post.insert(u"content"_s, fv::stringValue(body->value("newContent"_L1).toString()));
            news.replace(index, mapValue(post));
        });
    return failed ? *failed : backend::succeed(QJsonValue::Null, u"Post edited"_s);
}

/// DELETE /gym/v1/tavrix/post {"gymName", "postId"}.
HttpReply deletePost(BackendCall &call) {
    const auto body = elementBody(call, "postId"_L1, "blockPostNews"_L1);
    if (!body)
        return body.refusal();
    const auto failed =
        changeElement(call, body->value("gymName"_L1).toString(), "news"_L1, "postId"_L1,
                      body->value("postId"_L1).toString(), u"No post has this id"_s,
                      [](QJsonArray &news, qsizetype index) { news.removeAt(index); });
    return failed ? *failed : backend::succeed(QJsonValue::Null, u"Post deleted"_s);
}

/// POST /gym/v1/tavrix/add-subscription {"gymName", "subscriptionToAdd"}: adds the plan with its
/// 20 keys (missing ones null, others dropped). The plan needs a code no plan of the gym has, a
/// title and a price.
HttpReply addSubscription(BackendCall &call) {
    const auto body = call.bodyObject(
        {{"gymName"_L1, JsonType::Text}, {"subscriptionToAdd"_L1, JsonType::Object}});
    if (!body)
        return body.refusal();
    const auto plan = backend::checkObject(body->value("subscriptionToAdd"_L1), planKeys(),
                                           u"subscriptionToAdd."_s);
    if (!plan)
        return plan.refusal();
    const auto named = backend::checkObject(*plan,
                                            {{"title"_L1, JsonType::Text},
                                             {"price"_L1, JsonType::Text},
                                             {"subscriptionCode"_L1, JsonType::Text}},
                                            u"subscriptionToAdd."_s);
    if (!named)
        return named.refusal();
    const QString code = plan->value("subscriptionCode"_L1).toString();
    if (code.trimmed().isEmpty())
        return backend::refuse(400, u"\"subscriptionToAdd.subscriptionCode\" is empty"_s);
    if (const auto refused = refuseUnlessPlanValues(*plan, u"subscriptionToAdd."_s))
        return *refused;
    const QString gym = body->value("gymName"_L1).toString();
    if (const auto refused = refuseUnlessAllowed(call, gym, "blockPostDetailsAndSubscriptions"_L1))
        return *refused;

    const auto failed = changeGym(
        call, gym,
        [&](QJsonObject &fields) -> std::optional<HttpReply> {
            QJsonArray plans = arrayOf(fields, "subscriptionTypes"_L1);
            if (indexOf(plans, "subscriptionCode"_L1, code) >= 0)
                return backend::refuse(409, u"A plan of the gym already has this code"_s);
            QJsonObject stored;
            for (const BodyField &key : planKeys())
                stored.insert(key.name, storedValue(plan->value(key.name), key.type));
            plans.append(mapValue(stored));
            setArray(fields, "subscriptionTypes"_L1, plans);
            return std::nullopt;
        },
        roomLeftByPlans);
    if (failed)
        return *failed;
    return backend::succeed(
        QJsonObject{{u"title"_s, plan->value("title"_L1)},
                    {u"price"_s, plan->value("price"_L1)},
                    {u"subscriptionCode"_s, code},
                    {u"days"_s,
                     plan->value("days"_L1).isUndefined() ? QJsonValue() : plan->value("days"_L1)},
                    {u"numberOfSessions"_s, plan->value("numberOfSessions"_L1).isUndefined()
                                                ? QJsonValue()
                                                : plan->value("numberOfSessions"_L1)}},
        u"Plan added"_s);
}

/// PATCH /gym/v1/tavrix/edit-subscription {"gymName", "subscriptionCode", and the plan's other
/// 19 keys}: the plan of that code takes the given values; a null removes the key, a key not
/// given stays as it is.
HttpReply editSubscription(BackendCall &call) {
    const auto body =
        elementBody(call, "subscriptionCode"_L1, "blockPostDetailsAndSubscriptions"_L1, planKeys());
    if (!body)
        return body.refusal();
    if (const auto refused = refuseUnlessPlanValues(*body, {}))
        return *refused;
    const auto failed = changeElement(
        call, body->value("gymName"_L1).toString(), "subscriptionTypes"_L1, "subscriptionCode"_L1,
        body->value("subscriptionCode"_L1).toString(), u"No plan of the gym has this code"_s,
        [&](QJsonArray &plans, qsizetype index) {
            QJsonObject plan = mapFieldsOf(plans.at(index));
            for (const BodyField &key : planKeys()) {
                // The code names the plan: it is not changed here.
                if (key.name == "subscriptionCode"_L1 || !body->contains(key.name))
                    continue;
                const QJsonValue value = body->value(key.name);
                if (value.isNull())
                    plan.remove(key.name);
                else
                    plan.insert(key.name, storedValue(value, key.type));
            }
            plans.replace(index, mapValue(plan));
        });
    return failed ? *failed : backend::succeed(QJsonValue::Null, u"Plan edited"_s);
}

/// DELETE /gym/v1/tavrix/remove-subscription {"gymName", "subscriptionCode"}.
HttpReply removeSubscription(BackendCall &call) {
    const auto body =
        elementBody(call, "subscriptionCode"_L1, "blockPostDetailsAndSubscriptions"_L1);
    if (!body)
        return body.refusal();
    const auto failed = changeElement(
        call, body->value("gymName"_L1).toString(), "subscriptionTypes"_L1, "subscriptionCode"_L1,
        body->value("subscriptionCode"_L1).toString(), u"No plan of the gym has this code"_s,
        [](QJsonArray &plans, qsizetype index) { plans.removeAt(index); });
    return failed ? *failed : backend::succeed(QJsonValue::Null, u"Plan removed"_s);
}

} // namespace

void registerNewsAndPlanRoutes(BackendService &backend) {
    backend.addRoute("POST", u"/gym/v1/tavrix/post"_s, createPost);
    backend.addRoute("PATCH", u"/gym/v1/tavrix/edit-post"_s, editPost);
    backend.addRoute("DELETE", u"/gym/v1/tavrix/post"_s, deletePost);
    backend.addRoute("POST", u"/gym/v1/tavrix/add-subscription"_s, addSubscription);
    backend.addRoute("PATCH", u"/gym/v1/tavrix/edit-subscription"_s, editSubscription);
    backend.addRoute("DELETE", u"/gym/v1/tavrix/remove-subscription"_s, removeSubscription);
}

} // namespace tavrix::local_services
