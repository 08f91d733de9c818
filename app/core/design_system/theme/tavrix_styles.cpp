/*
 * Builds text-field decorations and preset text styles. textFieldStandardDecoration fills the
 * label, hint and error styles from the dark theme and AppFontStyles. border picks the outline for
 * a state through TavrixStyles::outlineInputBorder, so every field border shares one width and
 * radius and differs only in colour.
 */
#include "core/design_system/theme/tavrix_styles.h"

OutlineInputBorder TextFieldDecoration::border(bool focused, bool hasError) const {
    if (hasError)
        return TavrixStyles::instance().outlineInputBorder(QColor(Palette::error));
    if (focused)
        return TavrixStyles::instance().outlineInputBorder(QColor(Palette::focusBorder));
    // With neither an error nor focus, thinBorder is read with fromRgba, which keeps that palette
    // value's alpha.
    return TavrixStyles::instance().outlineInputBorder(QColor::fromRgba(Palette::thinBorder));
}

const TavrixStyles &TavrixStyles::instance() {
    static const TavrixStyles styles;
    return styles;
}

OutlineInputBorder TavrixStyles::outlineInputBorder(const QColor &color) const {
    // Width 2 and radius 14 for every state; only the colour changes.
    return {color, 2, 14};
}

TextFieldDecoration TavrixStyles::textFieldStandardDecoration(const QString &label,
                                                              const QString &hint) const {
    const auto &theme = Themes::DARK_MODE();
    TextFieldDecoration decoration;
    // An empty label means no label is drawn; labelIndent and suffixMinimumSize keep the struct's
    // defaults.
    decoration.hasLabel = !label.isEmpty();
    decoration.label = label;
    decoration.labelStyle = theme.inputLabel;
    decoration.hint = hint;
    decoration.hintStyle = AppFontStyles::instance().hintStyle();
    decoration.errorStyle = AppFontStyles::instance().errorStyle();
    decoration.focusColor = theme.inputFocusColor;
    return decoration;
}

const AppFontStyles &AppFontStyles::instance() {
    static const AppFontStyles styles;
    return styles;
}

TextStyle AppFontStyles::hintStyle() const {
    // Hint text: size 16, weight 300, in the palette's hint colour.
    return {Themes::font(16, 300), QColor(Palette::hint)};
}

TextStyle AppFontStyles::errorStyle() const {
    return {Themes::font(14, 300), QColor(Palette::error)};
}

TextStyle AppFontStyles::createStyle() {
    return {Themes::font(12, 400), QColor(Palette::white)};
}
