#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// One plan in a pie of the month's payments: its title, how many payments bear it and its
/// colour of the sales palette.
struct SubscriptionPieEntry {
    Q_GADGET
    QML_VALUE_TYPE(subscriptionPieEntry)
    Q_PROPERTY(QString subscriptionName MEMBER subscriptionName CONSTANT)
    Q_PROPERTY(int appearances MEMBER appearances CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString subscriptionName;
    int appearances = 0;
    QColor color;
    bool operator==(const SubscriptionPieEntry &) const = default;
};
