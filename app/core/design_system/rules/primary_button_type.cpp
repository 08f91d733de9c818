/*
 * Colours of the two primary button kinds, taken from the palette: Focus uses the focus button
 * fill with white text and overlay, Unfocus the unfocus fill with muted ones. The static functions
 * hold the rules, and the invokable methods give QML the same results.
 */
#include "core/design_system/rules/primary_button_type.h"

#include "core/design_system/theme/themes.h"

using namespace Qt::StringLiterals;

namespace {
// 230 of 255 leaves the hovered fill about 90% opaque; 20 of 255 makes the overlay about 8%
// opaque.
constexpr int hoverAlpha = 230;
constexpr int overlayAlpha = 20;

// Replaces the palette value's alpha outright rather than scaling it.
QColor withAlpha(QRgb rgb, int alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlpha(alpha);
    return color;
}
} // namespace

PrimaryButtonType::PrimaryButtonType(QObject *parent)
    : QObject(parent) {
}

QColor PrimaryButtonType::backgroundColor(Kind kind, States states) {
    const QRgb base = kind == Kind::Focus ? Palette::focusButton : Palette::unfocusButton;
    return states.testFlag(Hovered) ? withAlpha(base, hoverAlpha) : QColor::fromRgba(base);
}

QColor PrimaryButtonType::textColor(Kind kind) {
    return QColor::fromRgba(kind == Kind::Focus ? Palette::white : Palette::muted);
}

QColor PrimaryButtonType::overlayColor(Kind kind) {
    return withAlpha(kind == Kind::Focus ? Palette::white : Palette::muted, overlayAlpha);
}

QString PrimaryButtonType::toString(Kind kind) {
    return kind == Kind::Focus ? u"PrimaryButtonType.focus"_s : u"PrimaryButtonType.unfocus"_s;
}

QColor PrimaryButtonType::background(Kind kind, bool hovered) const {
    // QML's bool becomes the Hovered flag, the only state backgroundColor reads.
    return backgroundColor(kind, hovered ? States(Hovered) : States());
}

QColor PrimaryButtonType::text(Kind kind) const {
    return textColor(kind);
}

QColor PrimaryButtonType::overlay(Kind kind) const {
    return overlayColor(kind);
}
