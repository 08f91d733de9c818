/*
 * Holds the gym access page's values for QML, which may only read them: the properties have no
 * WRITE, and the C++ setters are the way in. Each setter stores its value and emits that
 * property's signal only when the value differs, so repeated writes do not re-evaluate bindings.
 * hasCurrentSessions and currentSessions share one signal because both come from the same optional
 * field.
 */
#pragma once

#include <optional>

#include <QObject>
#include <QQmlEngine>

/// The gym access page of the selected member: whether the member is checked in today, the
/// sessions left and the adjustment being prepared.
class MemberGymAccessState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isCheckedInToday READ isCheckedInToday NOTIFY isCheckedInTodayChanged)
    /// A check-in request is running.
    Q_PROPERTY(bool isCheckingIn READ isCheckingIn NOTIFY isCheckingInChanged)
    /// False when the member's plan counts no sessions.
    Q_PROPERTY(bool hasCurrentSessions READ hasCurrentSessions NOTIFY currentSessionsChanged)
    Q_PROPERTY(int currentSessions READ currentSessions NOTIFY currentSessionsChanged)
    Q_PROPERTY(int adjustmentCounter READ adjustmentCounter NOTIFY adjustmentCounterChanged)
    Q_PROPERTY(bool isRemoveMode READ isRemoveMode NOTIFY isRemoveModeChanged)
    Q_PROPERTY(bool isUpdatingSessions READ isUpdatingSessions NOTIFY isUpdatingSessionsChanged)
    /// The adjustment card is offered: sessions are counted and the administrator may adjust
    /// them at the current gym.
    Q_PROPERTY(bool canAdjustSessions READ canAdjustSessions NOTIFY canAdjustSessionsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool isCheckedInToday() const { return m_isCheckedInToday; }
    [[nodiscard]] bool isCheckingIn() const { return m_isCheckingIn; }
    // The full value, with "no count" kept, for the controller's arithmetic.
    [[nodiscard]] std::optional<qint64> currentSessionsValue() const { return m_currentSessions; }
    [[nodiscard]] bool hasCurrentSessions() const { return m_currentSessions.has_value(); }
    // Narrowed to int for QML; no count shows as 0, which hasCurrentSessions tells apart from a
    // real 0.
    [[nodiscard]] int currentSessions() const { return int(m_currentSessions.value_or(0)); }
    [[nodiscard]] int adjustmentCounter() const { return m_adjustmentCounter; }
    [[nodiscard]] bool isRemoveMode() const { return m_isRemoveMode; }
    [[nodiscard]] bool isUpdatingSessions() const { return m_isUpdatingSessions; }
    [[nodiscard]] bool canAdjustSessions() const { return m_canAdjustSessions; }

    void setIsCheckedInToday(bool value) {
        set(m_isCheckedInToday, value, &MemberGymAccessState::isCheckedInTodayChanged);
    }
    void setIsCheckingIn(bool value) {
        set(m_isCheckingIn, value, &MemberGymAccessState::isCheckingInChanged);
    }
    // One change signal serves both hasCurrentSessions and currentSessions.
    void setCurrentSessions(std::optional<qint64> value) {
        set(m_currentSessions, value, &MemberGymAccessState::currentSessionsChanged);
    }
    void setAdjustmentCounter(int value) {
        set(m_adjustmentCounter, value, &MemberGymAccessState::adjustmentCounterChanged);
    }
    void setIsRemoveMode(bool value) {
        set(m_isRemoveMode, value, &MemberGymAccessState::isRemoveModeChanged);
    }
    void setIsUpdatingSessions(bool value) {
        set(m_isUpdatingSessions, value, &MemberGymAccessState::isUpdatingSessionsChanged);
    }
    void setCanAdjustSessions(bool value) {
        set(m_canAdjustSessions, value, &MemberGymAccessState::canAdjustSessionsChanged);
    }

Q_SIGNALS:
    void isCheckedInTodayChanged();
    void isCheckingInChanged();
    void currentSessionsChanged();
    void adjustmentCounterChanged();
    void isRemoveModeChanged();
    void isUpdatingSessionsChanged();
    void canAdjustSessionsChanged();

private:
    // T is deduced from both the field and the value, so callers must pass exactly the field's
    // type.
    template <typename T>
    void set(T &field, T value, void (MemberGymAccessState::*changed)()) {
        // Equal values are skipped, so no signal fires for a write that changes nothing.
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT(this->*changed)();
    }

    bool m_isCheckedInToday = false;
    bool m_isCheckingIn = false;
    // Empty when the member's plan counts no sessions, which also makes canAdjustSessions false.
    std::optional<qint64> m_currentSessions;
    // Kept at 0 or above by the controller's decrement, and reset to 0 after every mode swap and
    // change.
    int m_adjustmentCounter = 0;
    bool m_isRemoveMode = false;
    bool m_isUpdatingSessions = false;
    bool m_canAdjustSessions = false;
};
