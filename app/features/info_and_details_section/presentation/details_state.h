/*
 * Holds the gym's details entries as raw JSON objects and wraps them for views on each read.
 * Setting a list equal to the stored one changes nothing and emits no signal.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>

#include "features/info_and_details_section/presentation/gym_details_entry.h"

/// The gym's free-form details entries, as the gym document holds them; empty until the
/// controller has read them.
class DetailsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(QList<GymDetailsEntry> details READ detailsForViews NOTIFY detailsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] const QList<QJsonObject> &details() const { return m_details; }
    // Builds a fresh list on every call, wrapping each stored object in order; an empty store
    // gives an empty list.
    [[nodiscard]] QList<GymDetailsEntry> detailsForViews() const {
        QList<GymDetailsEntry> entries;
        entries.reserve(m_details.size());
        for (const QJsonObject &entry : m_details)
            entries.append({entry});
        return entries;
    }

    void setDetails(QList<QJsonObject> details) {
        if (m_details == details)
            return;
        m_details = std::move(details);
        Q_EMIT detailsChanged();
    }

Q_SIGNALS:
    void detailsChanged();

private:
    QList<QJsonObject> m_details;
};
