/*
 * Builds the two card decorations from palette colours; instance gives one shared object with no
 * state.
 */
#include "core/design_system/theme/tavrix_box_decorations.h"

#include "core/design_system/theme/themes.h"

const TavrixBoxDecorations &TavrixBoxDecorations::instance() {
    static const TavrixBoxDecorations decorations;
    return decorations;
}

BoxDecoration
TavrixBoxDecorations::standardBoxDecoration(std::optional<QColor> backgroundColor) const {
    BoxDecoration box;
    // With no colour given, the palette's card colour is used, and the border keeps width 0.
    box.color = backgroundColor.value_or(QColor(Palette::card));
    box.radius = 12;
    return box;
}

BoxDecoration TavrixBoxDecorations::secondaryBoxDecoration(const QColor &fill,
                                                           bool selected) const {
    BoxDecoration box;
    box.radius = 16;
    box.borderWidth = 2;
    if (selected) {
        // A selected card leaves color transparent and draws the accent gradient, so the given
        // fill does not show.
        box.hasGradient = true;
        box.gradientStart = QColor::fromRgba(Palette::softAccentStart);
        box.gradientEnd = QColor::fromRgba(Palette::softAccentEnd);
        box.borderColor = QColor::fromRgba(Palette::softAccentBorder);
    } else {
        box.color = fill;
        box.borderColor = QColor::fromRgba(Palette::thinBorder);
    }
    return box;
}
