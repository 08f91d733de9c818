#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// One gym of the profile's gym list as the view shows it. Made from an entry of the
/// administrator's `gym_subscriptions`, read as the raw object it is: a missing "name" or
/// "gymImagePath" reads as the empty text.
struct GymPickerEntry {
    Q_GADGET
    QML_VALUE_TYPE(gymPickerEntry)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString gymImagePath MEMBER gymImagePath CONSTANT)
    /// Whether it is the current gym (`ProfileController::getSelectedGym`).
    Q_PROPERTY(bool isSelected MEMBER isSelected CONSTANT)

public:
    QString name;
    QString gymImagePath;
    bool isSelected = false;

    [[nodiscard]] static GymPickerEntry fromEntry(const QJsonObject &entry, bool isSelected) {
        using namespace Qt::StringLiterals;
        return {entry.value(u"name"_s).toString(), entry.value(u"gymImagePath"_s).toString(),
                isSelected};
    }

    bool operator==(const GymPickerEntry &) const = default;
};
