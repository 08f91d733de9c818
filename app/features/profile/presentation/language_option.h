#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// One interface language the profile offers: its code ("en") and its label in the current
/// language ("English").
struct LanguageOption {
    Q_GADGET
    QML_VALUE_TYPE(languageOption)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString code;
    QString label;

    bool operator==(const LanguageOption &) const = default;
};
