/*
 * Holds one invoice as optional members read through the key table in jsonFields, with its two
 * dates read through TimestampOrNullConverter.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One invoice the backend issued for a gym, with the state of its upload to the e-invoice system.
struct InvoiceModel : JsonRecordBase<InvoiceModel> {
    // Every member is optional, so the record can hold an invoice with any key lacking a value.
    std::optional<QString> clientId;
    std::optional<QString> clientName;
    std::optional<QString> documentUrl;
    std::optional<qint64> gymCode;
    std::optional<QString> invoiceId;
    std::optional<QString> invoicePath;
    // The price is kept as text, not a number, so any arithmetic on it needs a conversion first.
    std::optional<QString> price;
    std::optional<QString> subscriptionTypeName;
    std::optional<DateTime> date;
    // spvResponse, spvUpdatedAt and spvUploadIndex hold the upload state beside the invoice;
    // spvUploadIndex is text, not a number.
    std::optional<QString> spvResponse;
    std::optional<DateTime> spvUpdatedAt;
    std::optional<QString> spvUploadIndex;
    std::optional<QString> xmlDocumentUrl;
    std::optional<QString> xmlInvoicePath;

    static constexpr QStringView jsonName = u"InvoiceModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = InvoiceModel;
        return std::tuple{
            jsonField(u"clientId"_s, &R::clientId),
            jsonField(u"clientName"_s, &R::clientName),
            jsonField(u"documentUrl"_s, &R::documentUrl),
            jsonField(u"gymCode"_s, &R::gymCode),
            jsonField(u"invoiceId"_s, &R::invoiceId),
            jsonField(u"invoicePath"_s, &R::invoicePath),
            jsonField(u"price"_s, &R::price),
            jsonField(u"subscriptionTypeName"_s, &R::subscriptionTypeName),
            jsonField<TimestampOrNullConverter>(u"date"_s, &R::date),
            jsonField(u"spvResponse"_s, &R::spvResponse),
            jsonField<TimestampOrNullConverter>(u"spvUpdatedAt"_s, &R::spvUpdatedAt),
            jsonField(u"spvUploadIndex"_s, &R::spvUploadIndex),
            jsonField(u"xmlDocumentUrl"_s, &R::xmlDocumentUrl),
            jsonField(u"xmlInvoicePath"_s, &R::xmlInvoicePath),
        };
    }
    // Defaulted equality compares all fourteen members, so a change to the upload state alone
    // makes two invoices unequal.
    bool operator==(const InvoiceModel &) const = default;
};
