/*
 * Exposes the dark theme to QML. It offers fonts and colours read from Themes::DARK_MODE, the
 * preset styles, the card and field-border decorations, and a lookup of the opaque colour behind
 * an item. Each getter forwards to those shared objects.
 */
#include "core/design_system/theme/theme.h"

#include <optional>

#include <QJSValue>
#include <QQuickItem>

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
    // A decoration with an empty label and hint is built only to reach its border rule, so this
    // colour matches the kit's text fields.
    return TavrixStyles::instance()
        .textFieldStandardDecoration({}, {})
        .border(focused, hasError)
        .color;
}

// Walks up from the item's parent, not from the item itself. It returns the first fully opaque,
// gradient-free Rectangle colour found on an ancestor or on that ancestor's background. With no
// match or a null item, page() is returned.
QColor Theme::surfaceUnder(const QQuickItem *item) const {
    const auto opaqueFill = [](const QObject *candidate) -> std::optional<QColor> {
        if (candidate == nullptr || !candidate->inherits("QQuickRectangle"))
            return std::nullopt;
        const QColor fill = candidate->property("color").value<QColor>();
        // A gradient paints over the colour: no single colour to match.
        const auto gradient = candidate->property("gradient").value<QJSValue>();
        // A colour with alpha 254, for example, is skipped and the search goes on upward.
        if (fill.alpha() != 255 || !(gradient.isUndefined() || gradient.isNull()))
            return std::nullopt;
        return fill;
    };
    for (const QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (const auto fill = opaqueFill(up))
            return *fill;
        // A control (a dialog's box, a pane) draws its background as a child of its own.
        if (const auto fill = opaqueFill(up->property("background").value<QObject *>()))
            return *fill;
    }
    return page();
}

QColor Theme::withAlpha(const QColor &color, int alpha) const {
    QColor copy = color;
    // Alpha is clamped, so 300 gives 255 and -5 gives 0.
    copy.setAlpha(qBound(0, alpha, 255));
    return copy;
}

QFont Theme::role(TextRole role) {
    return Themes::DARK_MODE().textStyle(role).font;
}

QFont Theme::strong(TextRole role) {
    QFont font = Theme::role(role);
    // The same role font, set to weight Bold.
    font.setWeight(QFont::Bold);
    return font;
}
