#pragma once

#include <QColor>
#include <QFont>
#include <QString>

/// A text style of the theme: the font (family, size, weight) and its colour.
struct TextStyle {
    QFont font;
    QColor color;

    [[nodiscard]] TextStyle withWeight(int weight) const;
    [[nodiscard]] TextStyle withSize(qreal size) const;
    [[nodiscard]] TextStyle withColor(const QColor &newColor) const;
};

/// Text roles of the type scale that the theme fills.
enum class TextRole {
    DisplayLarge,
    DisplayMedium,
    HeadlineLarge,
    HeadlineMedium,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
};

/// The fixed palette: every colour that carries a role across the kit.
namespace Palette {
inline constexpr QRgb page = 0xFF1B1B21;
inline constexpr QRgb raised = 0xFF3B3B41;
inline constexpr QRgb card = 0xFF273244;
inline constexpr QRgb muted = 0xFFC5C6D0;
inline constexpr QRgb hint = 0xFF7A869A;
inline constexpr QRgb error = 0xFFD12026;
inline constexpr QRgb thinBorder = 0x33EEEEEE;
inline constexpr QRgb focusBorder = 0xFF529DFF;
inline constexpr QRgb accentStart = 0xFF00BBA7;
inline constexpr QRgb accentEnd = 0xFF009966;
inline constexpr QRgb softAccentStart = 0x4D009689;
inline constexpr QRgb softAccentEnd = 0x4D007A55;
inline constexpr QRgb softAccentBorder = 0x4D00BBA7;
inline constexpr QRgb hoverTint = 0x1400BBA7;
inline constexpr QRgb focusButton = 0xFF14B8A6;
inline constexpr QRgb unfocusButton = 0xFF1F2937;
inline constexpr QRgb halfPage = 0x801B1B21;
inline constexpr QRgb white = 0xFFFFFFFF;
} // namespace Palette

/// The application's one theme. Built on first use and kept for the life of the process; it
/// registers the bundled "Red Hat Display" font files, so it needs a running QGuiApplication.
class Themes {
public:
    struct Theme {
        bool isDark = true;
        QString fontFamily;
        QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface;
        QColor pageBackground, drawerBackground, dividerColor;
        TextStyle inputLabel;
        QColor inputFocusColor;
        QColor checkColor;
        qreal checkBoxRadius = 3;
        qreal checkBoxSideWidth = 2;
        qreal datePickerRadius = 12;
        QColor datePickerBackground, datePickerHeaderBackground;

        [[nodiscard]] TextStyle textStyle(TextRole role) const;
    };

    static const Theme &DARK_MODE();

    /// White "Red Hat Display" text of the date picker (size 16, weight 700 unless given).
    static TextStyle _datePickerTextStyle(qreal size = 16, int weight = 700);

    /// A font of the theme's family; Qt's own font matching picks the nearest bundled weight.
    static QFont font(qreal pixelSize, int weight);
};
