#pragma once

#include <QColor>
#include <QString>

#include "core/design_system/theme/themes.h"

/// An outline border of a text field: its colour, width and corner radius.
struct OutlineInputBorder {
    QColor color;
    qreal width = 2;
    qreal radius = 14;

    bool operator==(const OutlineInputBorder &) const = default;
};

/// What a kit text field draws around its text.
struct TextFieldDecoration {
    bool hasLabel = false;
    QString label;
    qreal labelIndent = 10;
    TextStyle labelStyle;
    QString hint;
    TextStyle hintStyle;
    TextStyle errorStyle;
    qreal suffixMinimumSize = 24;
    QColor focusColor;

    /// The border for the field's state: error wins over focus, focus over enabled and disabled.
    [[nodiscard]] OutlineInputBorder border(bool focused, bool hasError) const;
};

/// The decoration of the kit's text fields.
class TavrixStyles {
public:
    static const TavrixStyles &instance();

    [[nodiscard]] OutlineInputBorder outlineInputBorder(const QColor &color) const;
    [[nodiscard]] TextFieldDecoration textFieldStandardDecoration(const QString &label,
                                                                  const QString &hint) const;

private:
    TavrixStyles() = default;
};

/// Preset text styles shared by the text fields and the options menu.
class AppFontStyles {
public:
    static const AppFontStyles &instance();

    [[nodiscard]] TextStyle hintStyle() const;
    [[nodiscard]] TextStyle errorStyle() const;
    /// White text of size 12, weight 400 (the options menu's entries).
    static TextStyle createStyle();

private:
    AppFontStyles() = default;
};
