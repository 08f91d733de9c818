#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

/// The checks of the plan form's fields for the views: each gives the field's error text, or an
/// empty text when the field passes.
class SubscriptionFormChecks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SubscriptionFormChecks(QObject *parent = nullptr);

    /// Required, then not longer than the backend keeps: a title, a level-two title or code.
    Q_INVOKABLE [[nodiscard]] static QString textError(const QString &text);
    /// Required, then the price pattern (100, 25.5; not 0), then no more digits before the point
    /// than the backend keeps.
    Q_INVOKABLE [[nodiscard]] static QString priceError(const QString &text);
    /// Required, then two-digit hours and minutes (15:30).
    Q_INVOKABLE [[nodiscard]] static QString hourError(const QString &text);
    /// Required, then a whole or a decimal number, then not below 0 (an age), then not longer
    /// than the backend keeps.
    Q_INVOKABLE [[nodiscard]] static QString ageError(const QString &text);
    /// Required, then not below 0, then a whole number of sessions, at most as many as the
    /// backend keeps.
    Q_INVOKABLE [[nodiscard]] static QString sessionsError(const QString &text);
    /// Required, then as a price, then not above the price; the comparison waits until
    /// the price field holds a price.
    Q_INVOKABLE [[nodiscard]] static QString discountError(const QString &discount,
                                                           const QString &price);
};
