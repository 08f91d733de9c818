/*
 * Holds one access-log entry as read from JSON and hands it to QML as a read-only value. The JSON
 * layer fills the optional members through the key table in jsonFields. Each Q_PROPERTY reads
 * through a getter that turns a member without a value into an empty text or an invalid date, so a
 * view never sees the optional itself. Nothing in the type changes after reading: every property
 * is CONSTANT.
 */
#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One entry of a gym's daily access log: a member's visit with its times. Read from the day's
/// documents and from the access-history reply; the application writes none.
///
/// Views read it as a value (`entry.timeIn`): an absent text reads as the empty text, an absent
/// date as an invalid one.
struct CheckedInModel : JsonRecordBase<CheckedInModel> {
    // Q_GADGET with QML_VALUE_TYPE lets QML hold the entry by value under the lower-case name
    // checkedInModel. There is no QObject and the properties are CONSTANT, so there are no change
    // signals, and a view refreshes only when it receives a new entry.
    Q_GADGET
    QML_VALUE_TYPE(checkedInModel)
    Q_PROPERTY(QString name READ nameOrEmpty CONSTANT)
    Q_PROPERTY(QString email READ emailOrEmpty CONSTANT)
    Q_PROPERTY(QString timeIn READ timeInOrEmpty CONSTANT)
    Q_PROPERTY(QString timeOut READ timeOutOrEmpty CONSTANT)
    Q_PROPERTY(QString imagePath READ imagePathOrEmpty CONSTANT)
    Q_PROPERTY(QString timeInAccessLevelTwo READ timeInAccessLevelTwoOrEmpty CONSTANT)
    Q_PROPERTY(QString timeOutAccessLevelTwo READ timeOutAccessLevelTwoOrEmpty CONSTANT)
    Q_PROPERTY(QString accessLevelTwoTitle READ accessLevelTwoTitleOrEmpty CONSTANT)
    Q_PROPERTY(QString accessLevelTwoDescription READ accessLevelTwoDescriptionOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime dateUpdated READ dateUpdatedOrInvalid CONSTANT)
    Q_PROPERTY(QString gymAccessUid READ gymAccessUidOrEmpty CONSTANT)

public:
    // Every member is optional, so an entry keeps the difference between a key with no value and
    // an empty text, even though the properties hide it.
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> time_in;
    std::optional<QString> time_out;
    std::optional<QString> image_path;
    std::optional<QString> time_in_access_level_two;
    std::optional<QString> time_out_access_level_two;
    std::optional<QString> access_level_two_title;
    std::optional<QString> access_level_two_description;
    // The one date member is read through TimestampOrNullConverter instead of the default reader
    // of DateTime; the other time fields, time_in and the rest, stay plain text as stored.
    std::optional<DateTime> dateUpdated;
    std::optional<QString> gymAccessUid;

    static constexpr QStringView jsonName = u"CheckedInModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = CheckedInModel;
        return std::tuple{
            jsonField(u"name"_s, &R::name),
            jsonField(u"email"_s, &R::email),
            jsonField(u"time_in"_s, &R::time_in),
            jsonField(u"time_out"_s, &R::time_out),
            jsonField(u"image_path"_s, &R::image_path),
            jsonField(u"time_in_access_level_two"_s, &R::time_in_access_level_two),
            jsonField(u"time_out_access_level_two"_s, &R::time_out_access_level_two),
            jsonField(u"access_level_two_title"_s, &R::access_level_two_title),
            jsonField(u"access_level_two_description"_s, &R::access_level_two_description),
            jsonField<TimestampOrNullConverter>(u"dateUpdated"_s, &R::dateUpdated),
            jsonField(u"gymAccessUid"_s, &R::gymAccessUid),
        };
    }
    // Defaulted equality compares every optional member, so an entry whose name has no value and
    // one whose name is the empty text differ here, although both show name as the empty text.
    bool operator==(const CheckedInModel &) const = default;

    [[nodiscard]] QString nameOrEmpty() const { return name.value_or(QString()); }
    [[nodiscard]] QString emailOrEmpty() const { return email.value_or(QString()); }
    [[nodiscard]] QString timeInOrEmpty() const { return time_in.value_or(QString()); }
    [[nodiscard]] QString timeOutOrEmpty() const { return time_out.value_or(QString()); }
    [[nodiscard]] QString imagePathOrEmpty() const { return image_path.value_or(QString()); }
    [[nodiscard]] QString timeInAccessLevelTwoOrEmpty() const {
        return time_in_access_level_two.value_or(QString());
    }
    [[nodiscard]] QString timeOutAccessLevelTwoOrEmpty() const {
        return time_out_access_level_two.value_or(QString());
    }
    [[nodiscard]] QString accessLevelTwoTitleOrEmpty() const {
        return access_level_two_title.value_or(QString());
    }
    [[nodiscard]] QString accessLevelTwoDescriptionOrEmpty() const {
        return access_level_two_description.value_or(QString());
    }
    [[nodiscard]] QDateTime dateUpdatedOrInvalid() const {
        return dateUpdated ? dateUpdated->toQDateTime() : QDateTime();
    }
    [[nodiscard]] QString gymAccessUidOrEmpty() const { return gymAccessUid.value_or(QString()); }
};
