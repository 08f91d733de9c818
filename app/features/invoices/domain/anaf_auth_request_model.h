#pragma once

#include <QString>

#include "core/json/json_record.h"

/// One request to authorise the gym with ANAF's e-invoice system, stored as
/// anaf-requests/<id>; its id is also the OAuth state that brings the answer back to it.
struct AnafAuthRequestModel : JsonRecordBase<AnafAuthRequestModel> {
    QString id;
    /// Local date and time of the request, ISO-8601 without a zone.
    QString requestTime;
    QString gymName;
    bool isDevelopment = false;

    static constexpr QStringView jsonName = u"AnafAuthRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = AnafAuthRequestModel;
        return std::tuple{
            jsonField(u"id"_s, &R::id),
            jsonField(u"requestTime"_s, &R::requestTime),
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"isDevelopment"_s, &R::isDevelopment),
        };
    }
    bool operator==(const AnafAuthRequestModel &) const = default;
};
