#include "core/design_system/theme/theme.h"

#include "core/design_system/theme/tavrix_styles.h"

Theme::Theme(QObject *parent)
    : QObject(parent) {
}

QString Theme::fontFamily() const {
    return Themes::DARK_MODE().fontFamily;
}

QColor Theme::bodySmallColor() const {
    return Themes::DARK_MODE().textStyle(TextRole::BodySmall).color;
}

QFont Theme::inputLabel() const {
    return Themes::DARK_MODE().inputLabel.font;
}

QFont Theme::hintFont() const {
    return AppFontStyles::instance().hintStyle().font;
}

QFont Theme::errorFont() const {
    return AppFontStyles::instance().errorStyle().font;
}

QFont Theme::menuItemFont() const {
    return AppFontStyles::createStyle().font;
}

QFont Theme::font(qreal pixelSize, int weight) const {
    return Themes::font(pixelSize, weight);
}

BoxDecoration Theme::standardBox(const QColor &backgroundColor) const {
    return TavrixBoxDecorations::instance().standardBoxDecoration(
        backgroundColor.isValid() ? std::optional<QColor>(backgroundColor) : std::nullopt);
}

BoxDecoration Theme::secondaryBox(const QColor &fill, bool selected) const {
    return TavrixBoxDecorations::instance().secondaryBoxDecoration(fill, selected);
}

QColor Theme::fieldBorderColor(bool focused, bool hasError) const {
    return TavrixStyles::instance()
        .textFieldStandardDecoration({}, {})
        .border(focused, hasError)
        .color;
}

QColor Theme::withAlpha(const QColor &color, int alpha) const {
    QColor copy = color;
    copy.setAlpha(qBound(0, alpha, 255));
    return copy;
}

QFont Theme::role(TextRole role) {
    return Themes::DARK_MODE().textStyle(role).font;
}
