#pragma once

#include <QString>

#include "core/json/json_record.h"

/// The body of the request that asks the backend to send one invoice to SPV. Absent values are
/// sent as empty texts.
struct SendInvoiceToSpvRequest : JsonRecordBase<SendInvoiceToSpvRequest> {
    QString invoiceId;
    QString gymName;
    QString gymCompanyUniqueRegistrationCode;
    QString xmlDocumentUrl;
    QString monthKey;

    static constexpr QStringView jsonName = u"SendInvoiceToSpvRequest";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = SendInvoiceToSpvRequest;
        return std::tuple{
            jsonField(u"invoiceId"_s, &R::invoiceId),
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"gymCompanyUniqueRegistrationCode"_s, &R::gymCompanyUniqueRegistrationCode),
            jsonField(u"xmlDocumentUrl"_s, &R::xmlDocumentUrl),
            jsonField(u"monthKey"_s, &R::monthKey),
        };
    }
    bool operator==(const SendInvoiceToSpvRequest &) const = default;
};
