#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/iso8601_text_converter.h"
#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// A member's document in "users", under the member's user id. Made without values when the
/// document is missing or cannot be read. The memberships are kept as the objects they are, so a
/// malformed membership does not stop the member from being read; `GymUserEntryModel` reads one.
struct RegularUserModel : JsonRecordBase<RegularUserModel> {
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> user_ID;
    std::optional<DateTime> date_of_birth;
    std::optional<QString> phone_number;
    std::optional<QString> city;
    std::optional<QString> address;
    std::optional<QString> job_description;
    std::optional<QString> deviceToken;
    std::optional<QString> localeCode;
    std::optional<DateTime> date_of_registration;
    std::optional<bool> is_admin;
    std::optional<bool> onboarded;
    std::optional<bool> hasGDPR;
    std::optional<bool> hasPersonalAgreement;
    std::optional<QString> current_gym;
    std::optional<QString> image_source;
    std::optional<QString> imagePath;
    std::optional<QString> partnerEmail;
    std::optional<QString> childName;
    std::optional<QList<QJsonObject>> gym_subscriptions;
    std::optional<QList<qint64>> gymIds;

    static constexpr QStringView jsonName = u"RegularUserModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = RegularUserModel;
        return std::tuple{
            jsonField(u"email"_s, &R::email),
            jsonField(u"name"_s, &R::name),
            jsonField(u"user_ID"_s, &R::user_ID),
            jsonField<TimestampOrNullConverter>(u"date_of_birth"_s, &R::date_of_birth),
            jsonField(u"phone_number"_s, &R::phone_number),
            jsonField(u"city"_s, &R::city),
            jsonField(u"address"_s, &R::address),
            jsonField(u"job_description"_s, &R::job_description),
            jsonField(u"deviceToken"_s, &R::deviceToken),
            jsonField(u"localeCode"_s, &R::localeCode),
            jsonField<Iso8601TextConverter>(u"date_of_registration"_s, &R::date_of_registration),
            jsonField(u"is_admin"_s, &R::is_admin),
            jsonField(u"onboarded"_s, &R::onboarded),
            jsonField(u"hasGDPR"_s, &R::hasGDPR),
            jsonField(u"hasPersonalAgreement"_s, &R::hasPersonalAgreement),
            jsonField(u"current_gym"_s, &R::current_gym),
            jsonField(u"image_source"_s, &R::image_source),
            jsonField(u"imagePath"_s, &R::imagePath),
            jsonField(u"partnerEmail"_s, &R::partnerEmail),
            jsonField(u"childName"_s, &R::childName),
            jsonField(u"gym_subscriptions"_s, &R::gym_subscriptions),
            jsonField(u"gymIds"_s, &R::gymIds),
        };
    }
    bool operator==(const RegularUserModel &) const = default;
};

/// True when the member has no e-mail, user id and name, each absent or empty: the member
/// register shows a member's details only when this is false.
[[nodiscard]] inline bool isRegularUserNullOrEmpty(const RegularUserModel &user) {
    const auto isBlank = [](const std::optional<QString> &text) {
        return !text || text->isEmpty();
    };
    return isBlank(user.email) && isBlank(user.user_ID) && isBlank(user.name);
}
