#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "features/profile/presentation/gym_picker_entry.h"

/// The profile page's state. A gym entry is the raw object of the administrator's
/// `gym_subscriptions` element; views read the gym list as `gymEntries`, in the order shown.
class ProfileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isUpdatingProfile READ isUpdatingProfile NOTIFY isUpdatingProfileChanged)
    Q_PROPERTY(bool isChangingGym READ isChangingGym NOTIFY isChangingGymChanged)
    Q_PROPERTY(bool isChangingLanguage READ isChangingLanguage NOTIFY isChangingLanguageChanged)
    Q_PROPERTY(bool hasProfileChanges READ hasProfileChanges NOTIFY hasProfileChangesChanged)
    Q_PROPERTY(
        QString selectedLanguageCode READ selectedLanguageCode NOTIFY selectedLanguageCodeChanged)
    /// The selected gym first (when there is one), then the others, in list order.
    Q_PROPERTY(QList<GymPickerEntry> gymEntries READ gymEntries NOTIFY gymsChanged)
    /// How many gyms besides the selected one there are to choose from.
    Q_PROPERTY(int otherGymCount READ otherGymCount NOTIFY gymsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool isUpdatingProfile() const { return m_isUpdatingProfile; }
    [[nodiscard]] bool isChangingGym() const { return m_isChangingGym; }
    [[nodiscard]] bool isChangingLanguage() const { return m_isChangingLanguage; }
    [[nodiscard]] bool hasProfileChanges() const { return m_hasProfileChanges; }
    [[nodiscard]] QString selectedLanguageCode() const { return m_selectedLanguageCode; }
    /// The administrator's gyms other than the selected one.
    [[nodiscard]] const QList<QJsonObject> &gyms() const { return m_gyms; }
    /// The administrator's current gym entry; empty when there is none.
    [[nodiscard]] const QJsonObject &selectedGym() const { return m_selectedGym; }
    [[nodiscard]] QList<GymPickerEntry> gymEntries() const { return m_gymEntries; }
    [[nodiscard]] int otherGymCount() const { return int(m_gyms.size()); }

#define TAVRIX_PROFILE_SETTER(Type, name, member, signal)                                          \
    void name(Type value) {                                                                        \
        if (member == value)                                                                       \
            return;                                                                                \
        member = std::move(value);                                                                 \
        Q_EMIT signal();                                                                           \
    }
    TAVRIX_PROFILE_SETTER(bool, setIsUpdatingProfile, m_isUpdatingProfile, isUpdatingProfileChanged)
    TAVRIX_PROFILE_SETTER(bool, setIsChangingGym, m_isChangingGym, isChangingGymChanged)
    TAVRIX_PROFILE_SETTER(bool, setIsChangingLanguage, m_isChangingLanguage,
                          isChangingLanguageChanged)
    TAVRIX_PROFILE_SETTER(bool, setHasProfileChanges, m_hasProfileChanges, hasProfileChangesChanged)
    TAVRIX_PROFILE_SETTER(QString, setSelectedLanguageCode, m_selectedLanguageCode,
                          selectedLanguageCodeChanged)
#undef TAVRIX_PROFILE_SETTER

    /// `entries` is what views show of the two, in their order.
    void setGyms(QJsonObject selected, QList<QJsonObject> others, QList<GymPickerEntry> entries) {
        if (m_selectedGym == selected && m_gyms == others && m_gymEntries == entries)
            return;
        m_selectedGym = std::move(selected);
        m_gyms = std::move(others);
        m_gymEntries = std::move(entries);
        Q_EMIT gymsChanged();
    }

Q_SIGNALS:
    void isUpdatingProfileChanged();
    void isChangingGymChanged();
    void isChangingLanguageChanged();
    void hasProfileChangesChanged();
    void selectedLanguageCodeChanged();
    void gymsChanged();

private:
    bool m_isUpdatingProfile = false;
    bool m_isChangingGym = false;
    bool m_isChangingLanguage = false;
    bool m_hasProfileChanges = false;
    QString m_selectedLanguageCode = QStringLiteral("en");
    QList<QJsonObject> m_gyms;
    QJsonObject m_selectedGym;
    QList<GymPickerEntry> m_gymEntries;
};
