#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// One section of the kit's pie (`TavrixPieChart`): its share of the ring, its colour and the
/// text drawn on it (empty for none). The pie also takes plain objects with these three members.
struct PieChartSection {
    Q_GADGET
    QML_VALUE_TYPE(pieChartSection)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(double value MEMBER value CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString label;
    double value = 0;
    QColor color;

    bool operator==(const PieChartSection &) const = default;
};
