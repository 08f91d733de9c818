#pragma once

#include <optional>

#include <QColor>
#include <QObject>
#include <QtQmlIntegration>

/// A card background: a fill or a left-to-right gradient, a corner radius and an optional border
/// (a border of width 0 is none).
struct BoxDecoration {
    Q_GADGET
    QML_VALUE_TYPE(boxDecoration)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool hasGradient MEMBER hasGradient CONSTANT)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)

public:
    QColor color = Qt::transparent;
    bool hasGradient = false;
    QColor gradientStart = Qt::transparent;
    QColor gradientEnd = Qt::transparent;
    qreal radius = 0;
    QColor borderColor = Qt::transparent;
    qreal borderWidth = 0;

    bool operator==(const BoxDecoration &) const = default;
};

/// The two card decorations of the kit.
class TavrixBoxDecorations {
public:
    static const TavrixBoxDecorations &instance();

    /// The standard card: a fill (0xFF273244 when none is given), radius 12, no border.
    [[nodiscard]] BoxDecoration
    standardBoxDecoration(std::optional<QColor> backgroundColor = std::nullopt) const;
    /// The selectable card: selected shows the translucent accent gradient with its border (the
    /// fill is ignored), otherwise the fill with the thin light border; radius 16 in both states.
    [[nodiscard]] BoxDecoration secondaryBoxDecoration(const QColor &fill, bool selected) const;

private:
    TavrixBoxDecorations() = default;
};
