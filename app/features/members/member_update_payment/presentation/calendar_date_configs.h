#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Clock;
class QJSEngine;
class QQmlEngine;

/// How the payment's range calendar is set up: the days it offers, the month it opens on, the
/// reference day its month and year lists mark, and the locale of its week (Monday first).
struct CalendarConfig {
    Q_GADGET
    QML_VALUE_TYPE(calendarConfig)
    /// Days at local midnight.
    Q_PROPERTY(QDateTime firstDate MEMBER firstDate CONSTANT)
    Q_PROPERTY(QDateTime lastDate MEMBER lastDate CONSTANT)
    /// The month shown first, 0 for January as the calendar counts.
    Q_PROPERTY(int openMonth MEMBER openMonth CONSTANT)
    Q_PROPERTY(int openYear MEMBER openYear CONSTANT)
    Q_PROPERTY(QDateTime referenceDate MEMBER referenceDate CONSTANT)
    Q_PROPERTY(QString localeName MEMBER localeName CONSTANT)

public:
    QDateTime firstDate;
    QDateTime lastDate;
    int openMonth = 0;
    int openYear = 0;
    QDateTime referenceDate;
    QString localeName;

    bool operator==(const CalendarConfig &) const = default;
};

class CalendarDateConfigs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CalendarDateConfigs(const Clock &clock, QObject *parent = nullptr);

    /// The application's instance, from the service registry.
    [[nodiscard]] static CalendarDateConfigs &instance();
    static CalendarDateConfigs *create(QQmlEngine *, QJSEngine *);

    /// Days from 1 January of this year to 1 January fifty years on; opens on the month of
    /// `openOn` (today's month when it is no date), which is also the reference day; weeks in
    /// the interface language, starting on Monday.
    [[nodiscard]] CalendarConfig calendarConfig(QDate openOn) const;
    Q_INVOKABLE [[nodiscard]] CalendarConfig calendarConfig(const QDateTime &openOn) const;

private:
    const Clock &m_clock;
};
