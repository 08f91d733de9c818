/*
 * Turns the statistics records of subscription types into the slices the chart and its legend
 * show: colour read from its hex text, count capped to an int, share as text with one decimal.
 */
#include "features/members/presentation/member_chart_slice.h"

#include <limits>

#include "core/common_algorithms/number_formats.h"

MemberChartSlice MemberChartSlice::of(const PieChartStatisticsModel &statistics) {
    QColor color;
    const QString &hex = statistics.colorHex;
    // Only text with a 0X or 0x prefix and something after it is parsed; non-hex digits or a value
    // over 32 bits fail toUInt, leaving the colour invalid.
    if (hex.size() > 2 && hex.at(0) == u'0' && (hex.at(1) == u'X' || hex.at(1) == u'x')) {
        bool isNumber = false;
        const uint argb = QStringView(hex).mid(2).toUInt(&isNumber, 16);
        if (isNumber)
            color = QColor::fromRgba(argb);
    }
    const qint64 count = statistics.numberOfAppearances;
    // A count beyond the int range shows as INT_MAX rather than wrapping.
    return {statistics.title,
            static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max())),
            fixedDecimalText(statistics.percentage, 1), color};
}

QList<MemberChartSlice> MemberChartSlice::of(const QList<PieChartStatisticsModel> &slices) {
    QList<MemberChartSlice> shown;
    shown.reserve(slices.size());
    for (const PieChartStatisticsModel &slice : slices)
        shown.append(of(slice));
    return shown;
}
