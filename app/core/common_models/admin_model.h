/*
 * Carries an administrator's document as optional fields, one per stored key, with jsonFields
 * tying each key to its member for JsonRecordBase to read and write. UserController holds one for
 * the run and hands it to QML, where the getters at the end back the properties.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/json/iso8601_text_converter.h"
#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// An administrator's document in "admins", under the administrator's user id. Made without
/// values it stands for no administrator. The gym entries are kept as the objects they are;
/// `GymAdminEntryModel` reads the one a feature needs.
///
/// Views read it as a value (`Controllers.user.admin.name`): the properties give the fields they
/// show, an absent text as the empty text and an absent flag as false.
struct AdminModel : JsonRecordBase<AdminModel> {
    // A gadget, not a QObject: QML gets it as a copy, so its properties are constant and a change
    // arrives as a whole new model through UserController's adminChanged.
    Q_GADGET
    QML_VALUE_TYPE(adminModel)
    Q_PROPERTY(QString userId READ userIdOrEmpty CONSTANT)
    Q_PROPERTY(QString email READ emailOrEmpty CONSTANT)
    Q_PROPERTY(QString name READ nameOrEmpty CONSTANT)
    Q_PROPERTY(QString phoneNumber READ phoneNumberOrEmpty CONSTANT)
    Q_PROPERTY(QString city READ cityOrEmpty CONSTANT)
    Q_PROPERTY(QString imagePath READ imagePathOrEmpty CONSTANT)
    Q_PROPERTY(QString currentGym READ currentGymOrEmpty CONSTANT)
    Q_PROPERTY(QString localeCode READ localeCodeOrEmpty CONSTANT)
    Q_PROPERTY(bool isApproved READ isApprovedOrFalse CONSTANT)

public:
    // Each field is unset when its key is missing, so a default-made model has every field unset.
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> user_ID;
    // Read through TimestampOrNullConverter, while date_of_registration uses Iso8601TextConverter;
    // the two dates are not stored in the same form.
    std::optional<DateTime> date_of_birth;
    std::optional<QString> phone_number;
    std::optional<QString> city;
    std::optional<QString> job_description;
    std::optional<QString> deviceToken;
    std::optional<QString> localeCode;
    std::optional<DateTime> date_of_registration;
    std::optional<bool> is_admin;
    std::optional<bool> onboarded;
    std::optional<bool> is_approved;
    std::optional<bool> isSuperAdmin;
    // Matched by AdminRestrictionController against the "name" of an entry in gym_subscriptions to
    // find the current gym's restrictions.
    std::optional<QString> current_gym;
    std::optional<QString> image_source;
    std::optional<QString> imagePath;
    // Kept as raw objects, so no entry is parsed until a feature picks one; an entry that does not
    // read fails only then.
    std::optional<QList<QJsonObject>> gym_subscriptions;

    static constexpr QStringView jsonName = u"AdminModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = AdminModel;
        // The keys are the stored names as written, with their mixed styles; changing one string
        // stops that field being read from existing documents.
        return std::tuple{
            jsonField(u"email"_s, &R::email),
            jsonField(u"name"_s, &R::name),
            jsonField(u"user_ID"_s, &R::user_ID),
            jsonField<TimestampOrNullConverter>(u"date_of_birth"_s, &R::date_of_birth),
            jsonField(u"phone_number"_s, &R::phone_number),
            jsonField(u"city"_s, &R::city),
            jsonField(u"job_description"_s, &R::job_description),
            jsonField(u"deviceToken"_s, &R::deviceToken),
            jsonField(u"localeCode"_s, &R::localeCode),
            jsonField<Iso8601TextConverter>(u"date_of_registration"_s, &R::date_of_registration),
            jsonField(u"is_admin"_s, &R::is_admin),
            jsonField(u"onboarded"_s, &R::onboarded),
            jsonField(u"is_approved"_s, &R::is_approved),
            jsonField(u"isSuperAdmin"_s, &R::isSuperAdmin),
            jsonField(u"current_gym"_s, &R::current_gym),
            jsonField(u"image_source"_s, &R::image_source),
            jsonField(u"imagePath"_s, &R::imagePath),
            jsonField(u"gym_subscriptions"_s, &R::gym_subscriptions),
        };
    }
    // Compares every field, the raw gym entries included, so two reads of the same document
    // compare equal.
    bool operator==(const AdminModel &) const = default;

    // Each getter backs one property above; a new property needs its own getter here.
    [[nodiscard]] QString userIdOrEmpty() const { return user_ID.value_or(QString()); }
    [[nodiscard]] QString emailOrEmpty() const { return email.value_or(QString()); }
    [[nodiscard]] QString nameOrEmpty() const { return name.value_or(QString()); }
    [[nodiscard]] QString phoneNumberOrEmpty() const { return phone_number.value_or(QString()); }
    [[nodiscard]] QString cityOrEmpty() const { return city.value_or(QString()); }
    [[nodiscard]] QString imagePathOrEmpty() const { return imagePath.value_or(QString()); }
    [[nodiscard]] QString currentGymOrEmpty() const { return current_gym.value_or(QString()); }
    [[nodiscard]] QString localeCodeOrEmpty() const { return localeCode.value_or(QString()); }
    // A missing is_approved reads as false, the same rule as UserController::isApproved.
    [[nodiscard]] bool isApprovedOrFalse() const { return is_approved.value_or(false); }
};
