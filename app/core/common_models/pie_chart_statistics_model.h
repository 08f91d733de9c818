/*
 * Holds one slice of the chart as plain members with the key table in jsonFields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// One slice of the member register's pie chart of subscription types (written only).
struct PieChartStatisticsModel : JsonRecordBase<PieChartStatisticsModel> {
    QString title;
    qint64 numberOfAppearances = 0;
    // percentage is a double kept beside numberOfAppearances; the record computes neither from the
    // other.
    double percentage = 0;
    QString colorHex;

    static constexpr QStringView jsonName = u"PieChartStatisticsModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = PieChartStatisticsModel;
        return std::tuple{
            jsonField(u"title"_s, &R::title),
            jsonField(u"numberOfAppearances"_s, &R::numberOfAppearances),
            jsonField(u"percentage"_s, &R::percentage),
            jsonField(u"colorHex"_s, &R::colorHex),
        };
    }
    // Defaulted equality compares all four members, the colour included.
    bool operator==(const PieChartStatisticsModel &) const = default;
};
