#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/gym_full_model.h"

/// The observable state of the home page: the members present, the current gym's live document,
/// the loading flag, the invitation's flag and the middle panel shown.
class HomeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    // Announced on every count, also an unchanged one: the count follows the clock.
    Q_PROPERTY(int activeMembers READ activeMembers NOTIFY activeMembersChanged)
    // Announced on every snapshot of the gym document.
    Q_PROPERTY(GymFullModel gym READ gym NOTIFY gymChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY isAddingChanged)
    Q_PROPERTY(
        int selectedDetailsIndex READ selectedDetailsIndex NOTIFY selectedDetailsIndexChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int activeMembers() const { return m_activeMembers; }
    [[nodiscard]] const GymFullModel &gym() const { return m_gym; }
    [[nodiscard]] QString gymName() const { return m_gym.nameOrEmpty(); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isAdding() const { return m_isAdding; }
    [[nodiscard]] int selectedDetailsIndex() const { return m_selectedDetailsIndex; }

    void setActiveMembers(int count) {
        m_activeMembers = count;
        Q_EMIT activeMembersChanged();
    }
    void setGym(GymFullModel gym) {
        m_gym = std::move(gym);
        Q_EMIT gymChanged();
    }
    void setIsLoading(bool value) {
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }
    void setIsAdding(bool value) {
        if (m_isAdding == value)
            return;
        m_isAdding = value;
        Q_EMIT isAddingChanged();
    }
    void setSelectedDetailsIndex(int index) {
        if (m_selectedDetailsIndex == index)
            return;
        m_selectedDetailsIndex = index;
        Q_EMIT selectedDetailsIndexChanged();
    }

Q_SIGNALS:
    void activeMembersChanged();
    void gymChanged();
    void isLoadingChanged();
    void isAddingChanged();
    void selectedDetailsIndexChanged();

private:
    int m_activeMembers = 0;
    GymFullModel m_gym;
    bool m_isLoading = true;
    bool m_isAdding = false;
    int m_selectedDetailsIndex = 0;
};
