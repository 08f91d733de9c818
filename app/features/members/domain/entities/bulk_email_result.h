/*
 * Describes one chunk of a bulk e-mail, one entry of SendBulkEmailsResponse::results. It gives the
 * chunk's position, recipient count, status and id, with the mail service's own answer nested
 * inside.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "features/members/domain/entities/bulk_email_response_body.h"

/// The outcome of one chunk of a bulk e-mail.
struct BulkEmailResult : JsonRecordBase<BulkEmailResult> {
    qint64 chunkIndex = 0;
    qint64 recipients = 0;
    qint64 status = 0;
    QString bulkEmailId;
    // Parsed as a nested record through BulkEmailResponseBody's own fields, so its id sits under
    // bulk_email_id while this record's sits under bulkEmailId.
    BulkEmailResponseBody responseBody;

    static constexpr QStringView jsonName = u"BulkEmailResult";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = BulkEmailResult;
        return std::tuple{
            jsonField(u"chunkIndex"_s, &R::chunkIndex),
            jsonField(u"recipients"_s, &R::recipients),
            jsonField(u"status"_s, &R::status),
            jsonField(u"bulkEmailId"_s, &R::bulkEmailId),
            jsonField(u"responseBody"_s, &R::responseBody),
        };
    }
    bool operator==(const BulkEmailResult &) const = default;
};
