#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// The kind of a primary button and the colours each kind fixes.
class PrimaryButtonType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { Focus, Unfocus };
    Q_ENUM(Kind)

    /// Interaction states of a button; only hovering changes the background.
    enum State { Hovered = 0x1, Pressed = 0x2, Focused = 0x4, Disabled = 0x8 };
    Q_DECLARE_FLAGS(States, State)
    Q_FLAG(States)

    explicit PrimaryButtonType(QObject *parent = nullptr);

    [[nodiscard]] static QColor backgroundColor(Kind kind, States states);
    [[nodiscard]] static QColor textColor(Kind kind);
    [[nodiscard]] static QColor overlayColor(Kind kind);
    /// "PrimaryButtonType.focus" or "PrimaryButtonType.unfocus".
    [[nodiscard]] static QString toString(Kind kind);

    Q_INVOKABLE [[nodiscard]] QColor background(PrimaryButtonType::Kind kind, bool hovered) const;
    Q_INVOKABLE [[nodiscard]] QColor text(PrimaryButtonType::Kind kind) const;
    Q_INVOKABLE [[nodiscard]] QColor overlay(PrimaryButtonType::Kind kind) const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PrimaryButtonType::States)
