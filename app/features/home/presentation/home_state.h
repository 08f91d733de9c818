#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

/// The observable state of the home page: the members present, the loading flag, the invitation's
/// address and flag, and the middle panel shown.
class HomeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    // Announced on every count, also an unchanged one: the count follows the clock.
    Q_PROPERTY(int activeMembersCount READ activeMembersCount NOTIFY activeMembersCountChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isAddingMember READ isAddingMember NOTIFY isAddingMemberChanged)
    /// The invitation card's address, as typed.
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    /// Today's date in the interface language, for the date card.
    Q_PROPERTY(QString todayText READ todayText NOTIFY todayTextChanged)
    /// The middle column: 0 the news, 1 the subscription plans, 2 the access history by day.
    Q_PROPERTY(int selectedDetails READ selectedDetails NOTIFY selectedDetailsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int activeMembersCount() const { return m_activeMembersCount; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isAddingMember() const { return m_isAddingMember; }
    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] int selectedDetails() const { return m_selectedDetails; }
    [[nodiscard]] QString todayText() const { return m_todayText; }

    void setActiveMembersCount(int count) {
        m_activeMembersCount = count;
        Q_EMIT activeMembersCountChanged();
    }
    void setIsLoading(bool value) {
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }
    void setIsAddingMember(bool value) {
        if (m_isAddingMember == value)
            return;
        m_isAddingMember = value;
        Q_EMIT isAddingMemberChanged();
    }
    void setEmail(QString email) {
        if (m_email == email)
            return;
        m_email = std::move(email);
        Q_EMIT emailChanged();
    }
    void setTodayText(QString text) {
        if (m_todayText == text)
            return;
        m_todayText = std::move(text);
        Q_EMIT todayTextChanged();
    }
    void setSelectedDetails(int index) {
        if (m_selectedDetails == index)
            return;
        m_selectedDetails = index;
        Q_EMIT selectedDetailsChanged();
    }

    /// Back to the values of a new state, as after a sign-out.
    void reset() {
        setActiveMembersCount(0);
        setIsLoading(true);
        setIsAddingMember(false);
        setEmail(QString());
        setSelectedDetails(0);
    }

Q_SIGNALS:
    void activeMembersCountChanged();
    void isLoadingChanged();
    void isAddingMemberChanged();
    void emailChanged();
    void selectedDetailsChanged();
    void todayTextChanged();

private:
    int m_activeMembersCount = 0;
    bool m_isLoading = true;
    bool m_isAddingMember = false;
    QString m_email;
    int m_selectedDetails = 0;
    QString m_todayText;
};
