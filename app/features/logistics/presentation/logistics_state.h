/*
 * Holds today's check-ins in a list model owned by the state and handed to QML, with a count that
 * QML can bind to. Each replacement goes through setTodayCheckIns, which sets the model's entries
 * and then announces the count.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>

#include "core/common_models/checked_in_model.h"
#include "core/list_models/checked_in_list_model.h"

/// Today's check-ins of the current gym, newest first.
class LogisticsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(CheckedInListModel *todayCheckIns READ todayCheckInsModel CONSTANT)
    // Announced on every replacement, also with equal content: the list follows the clock.
    Q_PROPERTY(int count READ count NOTIFY todayCheckInsChanged)

public:
    // The model is a child of the state, so Qt deletes it together with the state.
    explicit LogisticsState(QObject *parent = nullptr)
        : QObject(parent)
        , m_model(new CheckedInListModel(this)) {}

    [[nodiscard]] const QList<CheckedInModel> &todayCheckIns() const { return m_model->entries(); }
    [[nodiscard]] CheckedInListModel *todayCheckInsModel() const { return m_model; }
    [[nodiscard]] int count() const { return m_model->count(); }

    void setTodayCheckIns(QList<CheckedInModel> entries) {
        m_model->setEntries(std::move(entries));
        // Emitted on every call, even when the content is the same, so bindings on count are
        // evaluated again.
        Q_EMIT todayCheckInsChanged();
    }

Q_SIGNALS:
    void todayCheckInsChanged();

private:
    CheckedInListModel *m_model;
};
