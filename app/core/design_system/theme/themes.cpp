/*
 * Registers the bundled font files once and builds the theme's text styles and its single dark
 * theme from the palette. `fontFamily()` keeps the registered family in a function-local static,
 * so the font database is touched only on the first call, and `Themes::font`, `textStyle` and
 * `DARK_MODE` all reach it through that call. The `with…` methods of `TextStyle` each return an
 * altered copy and leave the original as it was. `DARK_MODE` fills its `Theme` once and hands out
 * the same reference on every later call.
 */
#include "core/design_system/theme/themes.h"

#include <QFontDatabase>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcThemes, "tavrix.design_system.themes")

constexpr const char16_t *fontFiles[] = {
    u":/Tavrix/RedHatDisplay_300Light.ttf",  u":/Tavrix/RedHatDisplay_400Regular.ttf",
    u":/Tavrix/RedHatDisplay_500Medium.ttf", u":/Tavrix/RedHatDisplay_600SemiBold.ttf",
    u":/Tavrix/RedHatDisplay_700Bold.ttf",   u":/Tavrix/RedHatDisplay_800ExtraBold.ttf",
};

// Loads the files in their listed order; a file that fails is logged and skipped. The family comes
// from the first file that loads and reports one, and if none does, "Red Hat Display" is returned
// so fonts still ask for that family by name.
QString registerFonts() {
    QString family;
    for (const char16_t *file : fontFiles) {
        const QString path = QString::fromUtf16(file);
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qCWarning(lcThemes) << "could not load font" << path;
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    return family.isEmpty() ? u"Red Hat Display"_s : family;
}

const QString &fontFamily() {
    // The static is initialised once, and thread-safely, so the files are added to the font
    // database a single time however many fonts are built.
    static const QString family = registerFonts();
    return family;
}
} // namespace

TextStyle TextStyle::withWeight(int weight) const {
    TextStyle copy = *this;
    // The integer goes straight into `QFont::Weight`: 700, for example, is `QFont::Bold`.
    copy.font.setWeight(static_cast<QFont::Weight>(weight));
    return copy;
}

TextStyle TextStyle::withSize(qreal size) const {
    TextStyle copy = *this;
    // `QFont` pixel sizes are whole numbers, so 15.5 becomes 16.
    copy.font.setPixelSize(qRound(size));
    return copy;
}

TextStyle TextStyle::withColor(const QColor &newColor) const {
    TextStyle copy = *this;
    copy.color = newColor;
    return copy;
}

QFont Themes::font(qreal pixelSize, int weight) {
    QFont font(fontFamily());
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Every role is white except `BodySmall`, which takes the muted colour.
TextStyle Themes::Theme::textStyle(TextRole role) const {
    const QColor white(Palette::white);
    switch (role) {
    case TextRole::DisplayLarge:
        return {font(24, 700), white};
    case TextRole::DisplayMedium:
        return {font(16, 400), white};
    case TextRole::HeadlineLarge:
        return {font(22, 700), white};
    case TextRole::HeadlineMedium:
        return {font(20, 700), white};
    case TextRole::TitleMedium:
        return {font(20, 400), white};
    case TextRole::TitleSmall:
        return {font(14, 400), white};
    case TextRole::BodyLarge:
        return {font(22, 500), white};
    case TextRole::BodyMedium:
        return {font(18, 500), white};
    case TextRole::BodySmall:
        return {font(12, 400), QColor(Palette::muted)};
    }
    // Reached only for a value outside the enum's nine roles; it falls back to 14, regular, white.
    return {font(14, 400), white};
}

TextStyle Themes::_datePickerTextStyle(qreal size, int weight) {
    return {font(size, weight), QColor(Palette::white)};
}

const Themes::Theme &Themes::DARK_MODE() {
    // The lambda runs on the first call only; later calls return the stored theme.
    static const Theme theme = [] {
        Theme t;
        t.isDark = true;
        t.fontFamily = fontFamily();
        // Each colour and its "on" colour are set to one value.
        t.primary = t.onPrimary = QColor(Palette::page);
        t.secondary = t.onSecondary = QColor(Palette::raised);
        t.error = t.onError = QColor(Palette::error);
        t.surface = t.onSurface = QColor(Palette::page);
        t.pageBackground = t.drawerBackground = QColor(Palette::page);
        t.dividerColor = QColor(Palette::muted);
        t.inputLabel = {font(16, 300), QColor(Palette::white)};
        t.inputFocusColor = QColor(Palette::card);
        t.checkColor = QColor(Palette::white);
        t.datePickerBackground = QColor(Palette::page);
        t.datePickerHeaderBackground = QColor(Palette::raised);
        return t;
    }();
    return theme;
}
