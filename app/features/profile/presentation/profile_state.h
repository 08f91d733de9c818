#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

/// The profile page's state. A gym entry is the raw map of the administrator's
/// `gym_subscriptions` element; views read its "name" and "gymImagePath".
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
    Q_PROPERTY(QVariantList gyms READ gyms NOTIFY gymsChanged)
    Q_PROPERTY(QVariantMap selectedGym READ selectedGym NOTIFY gymsChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool isUpdatingProfile() const { return m_isUpdatingProfile; }
    [[nodiscard]] bool isChangingGym() const { return m_isChangingGym; }
    [[nodiscard]] bool isChangingLanguage() const { return m_isChangingLanguage; }
    [[nodiscard]] bool hasProfileChanges() const { return m_hasProfileChanges; }
    [[nodiscard]] QString selectedLanguageCode() const { return m_selectedLanguageCode; }
    [[nodiscard]] QVariantList gyms() const { return m_gyms; }
    [[nodiscard]] QVariantMap selectedGym() const { return m_selectedGym; }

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

    void setGyms(QVariantMap selected, QVariantList others) {
        if (m_selectedGym == selected && m_gyms == others)
            return;
        m_selectedGym = std::move(selected);
        m_gyms = std::move(others);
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
    QVariantList m_gyms;
    QVariantMap m_selectedGym;
};
