/*
 * Holds one chunk's answer from the mail service, a message and an identifier, mapped to JSON
 * through jsonFields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The mail service's answer for one chunk of a bulk e-mail.
struct BulkEmailResponseBody : JsonRecordBase<BulkEmailResponseBody> {
    QString message;
    // Its JSON key is the snake-case bulk_email_id, unlike the camel-case keys of the record that
    // contains it.
    QString bulkEmailId;

    static constexpr QStringView jsonName = u"BulkEmailResponseBody";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = BulkEmailResponseBody;
        return std::tuple{
            jsonField(u"message"_s, &R::message),
            jsonField(u"bulk_email_id"_s, &R::bulkEmailId).named(u"bulkEmailId"_s),
        };
    }
    bool operator==(const BulkEmailResponseBody &) const = default;
};
