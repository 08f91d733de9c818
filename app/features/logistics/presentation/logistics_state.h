#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>

#include "core/common_models/checked_in_model.h"

/// Today's check-ins of the current gym, newest first.
class LogisticsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    // Announced on every replacement, also with equal content: the list follows the clock.
    Q_PROPERTY(int count READ count NOTIFY todayCheckInsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] const QList<CheckedInModel> &todayCheckIns() const { return m_todayCheckIns; }
    [[nodiscard]] int count() const { return int(m_todayCheckIns.size()); }

    void setTodayCheckIns(QList<CheckedInModel> entries) {
        m_todayCheckIns = std::move(entries);
        Q_EMIT todayCheckInsChanged();
    }

Q_SIGNALS:
    void todayCheckInsChanged();

private:
    QList<CheckedInModel> m_todayCheckIns;
};
