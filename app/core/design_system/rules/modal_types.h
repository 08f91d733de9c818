#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"

/// The kind of a two-button alert, which chooses the icon before its title.
class ModalTypes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { Info, Warning };
    Q_ENUM(Kind)

    explicit ModalTypes(QObject *parent = nullptr);

    /// "ModalTypes.info" or "ModalTypes.warning".
    [[nodiscard]] static QString toString(Kind kind);
    /// The icon set's info icon for `info`, its attention icon for every later kind.
    Q_INVOKABLE [[nodiscard]] static TavrixIconPicture modalIcon(ModalTypes::Kind kind);
};
