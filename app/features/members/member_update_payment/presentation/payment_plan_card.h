#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// One plan of the payment's plan list as its card shows it; missing texts read as empty.
struct PaymentPlanCard {
    Q_GADGET
    QML_VALUE_TYPE(paymentPlanCard)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString price MEMBER price CONSTANT)
    /// The plan's days; 0 when it has none (no period text then).
    Q_PROPERTY(int days MEMBER days CONSTANT)
    /// The plan's end hour; empty for a plan without hour limit.
    Q_PROPERTY(QString restrictedHour MEMBER restrictedHour CONSTANT)
    Q_PROPERTY(bool hasSessions MEMBER hasSessions CONSTANT)
    Q_PROPERTY(int sessions MEMBER sessions CONSTANT)
    /// Framed as chosen: the chosen plan has a code and this plan has the same.
    Q_PROPERTY(bool isSelected MEMBER isSelected CONSTANT)

public:
    QString title;
    QString price;
    int days = 0;
    QString restrictedHour;
    bool hasSessions = false;
    int sessions = 0;
    bool isSelected = false;

    bool operator==(const PaymentPlanCard &) const = default;
};
