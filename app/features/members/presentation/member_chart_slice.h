#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include "core/common_models/pie_chart_statistics_model.h"

/// One slice of the members' chart of subscription types as the statistics view shows it, in the
/// chart and its legend.
struct MemberChartSlice {
    Q_GADGET
    QML_VALUE_TYPE(memberChartSlice)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    /// The share with one decimal, without the per cent sign ("66.7").
    Q_PROPERTY(QString percentageText MEMBER percentageText CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString title;
    int count = 0;
    QString percentageText;
    QColor color;

    bool operator==(const MemberChartSlice &) const = default;

    /// The slice of a statistics record; its colour text is read as an ARGB number after its
    /// "0X" (or "0x"), and a text that is none gives an invalid colour.
    [[nodiscard]] static MemberChartSlice of(const PieChartStatisticsModel &statistics);
    [[nodiscard]] static QList<MemberChartSlice> of(const QList<PieChartStatisticsModel> &slices);
};
