/*
 * Holds the whole reply to a bulk e-mail: an overall success flag and message, totals, and one
 * BulkEmailResult per chunk, all mapped to JSON through jsonFields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "features/members/domain/entities/bulk_email_result.h"

/// The reply to a bulk e-mail to inactive members.
struct SendBulkEmailsResponse : JsonRecordBase<SendBulkEmailsResponse> {
    // SendEmailDatasource turns a parsed reply whose success is false into a Denied error.
    bool success = false;
    QString message;
    qint64 totalRecipients = 0;
    qint64 totalChunks = 0;
    QList<BulkEmailResult> results;

    static constexpr QStringView jsonName = u"SendBulkEmailsResponse";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = SendBulkEmailsResponse;
        return std::tuple{
            jsonField(u"success"_s, &R::success),
            jsonField(u"message"_s, &R::message),
            jsonField(u"totalRecipients"_s, &R::totalRecipients),
            jsonField(u"totalChunks"_s, &R::totalChunks),
            jsonField(u"results"_s, &R::results),
        };
    }
    bool operator==(const SendBulkEmailsResponse &) const = default;
};
