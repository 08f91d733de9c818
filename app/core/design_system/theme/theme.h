#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQmlIntegration>

class QQuickItem;

#include "core/design_system/theme/tavrix_box_decorations.h"
#include "core/design_system/theme/themes.h"

/// The theme as QML reads it: colours by role, one font per text role, radii, layout sizes and
/// decorations. Every value comes from `Themes::DARK_MODE`, the palette and the decorations, so
/// C++ and QML draw from one source.
///
/// Feature QML takes every size from here: gaps between items from the spacing steps
/// (`spacingXxs` 2 … `spacingXxl` 24), a page's edge from `pagePadding`, a card's inset from
/// `cardPadding`, the gap between cards and columns from `sectionSpacing`, and icons, avatars,
/// buttons and corners from their tokens. A number a page alone uses (a column's width) is a
/// named property of that page; a size several pages share becomes a token here.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor page READ page CONSTANT)
    Q_PROPERTY(QColor raised READ raised CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor hint READ hint CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor thinBorder READ thinBorder CONSTANT)
    Q_PROPERTY(QColor focusBorder READ focusBorder CONSTANT)
    Q_PROPERTY(QColor accentStart READ accentStart CONSTANT)
    Q_PROPERTY(QColor accentEnd READ accentEnd CONSTANT)
    Q_PROPERTY(QColor softAccentStart READ softAccentStart CONSTANT)
    Q_PROPERTY(QColor softAccentEnd READ softAccentEnd CONSTANT)
    Q_PROPERTY(QColor softAccentBorder READ softAccentBorder CONSTANT)
    Q_PROPERTY(QColor hoverTint READ hoverTint CONSTANT)
    Q_PROPERTY(QColor focusButton READ focusButton CONSTANT)
    Q_PROPERTY(QColor unfocusButton READ unfocusButton CONSTANT)
    Q_PROPERTY(QColor halfPage READ halfPage CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor accentText READ accentText CONSTANT)
    Q_PROPERTY(QColor warningOrange READ warningOrange CONSTANT)
    Q_PROPERTY(QColor labelBlue READ labelBlue CONSTANT)
    Q_PROPERTY(QColor link READ link CONSTANT)
    Q_PROPERTY(QColor dangerFill READ dangerFill CONSTANT)
    Q_PROPERTY(QColor dangerText READ dangerText CONSTANT)
    Q_PROPERTY(QColor shimmerFill READ shimmerFill CONSTANT)
    Q_PROPERTY(QColor shimmerBase READ shimmerBase CONSTANT)
    Q_PROPERTY(QColor shimmerHighlight READ shimmerHighlight CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)

    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QColor bodySmallColor READ bodySmallColor CONSTANT)
    Q_PROPERTY(QFont inputLabel READ inputLabel CONSTANT)
    Q_PROPERTY(QFont hintFont READ hintFont CONSTANT)
    Q_PROPERTY(QFont errorFont READ errorFont CONSTANT)
    Q_PROPERTY(QFont menuItemFont READ menuItemFont CONSTANT)
    Q_PROPERTY(QFont itemTitle READ itemTitle CONSTANT)
    Q_PROPERTY(QFont displayMediumStrong READ displayMediumStrong CONSTANT)
    Q_PROPERTY(QFont titleMediumStrong READ titleMediumStrong CONSTANT)
    Q_PROPERTY(QFont titleSmallStrong READ titleSmallStrong CONSTANT)
    Q_PROPERTY(QFont bodyLargeStrong READ bodyLargeStrong CONSTANT)
    Q_PROPERTY(QFont bodyMediumStrong READ bodyMediumStrong CONSTANT)
    Q_PROPERTY(QFont bodySmallStrong READ bodySmallStrong CONSTANT)

    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(qreal selectableRadius READ selectableRadius CONSTANT)
    Q_PROPERTY(qreal fieldRadius READ fieldRadius CONSTANT)
    Q_PROPERTY(qreal checkBoxRadius READ checkBoxRadius CONSTANT)
    Q_PROPERTY(qreal menuRadius READ menuRadius CONSTANT)
    Q_PROPERTY(qreal largeRadius READ largeRadius CONSTANT)
    Q_PROPERTY(qreal borderWidth READ borderWidth CONSTANT)

    Q_PROPERTY(qreal spacingXxs READ spacingXxs CONSTANT)
    Q_PROPERTY(qreal spacingXs READ spacingXs CONSTANT)
    Q_PROPERTY(qreal spacingS READ spacingS CONSTANT)
    Q_PROPERTY(qreal spacingM READ spacingM CONSTANT)
    Q_PROPERTY(qreal spacingL READ spacingL CONSTANT)
    Q_PROPERTY(qreal spacingXl READ spacingXl CONSTANT)
    Q_PROPERTY(qreal spacingXxl READ spacingXxl CONSTANT)
    Q_PROPERTY(qreal pagePadding READ pagePadding CONSTANT)
    Q_PROPERTY(qreal narrowPagePadding READ narrowPagePadding CONSTANT)
    Q_PROPERTY(qreal cardPadding READ cardPadding CONSTANT)
    Q_PROPERTY(qreal sectionSpacing READ sectionSpacing CONSTANT)
    Q_PROPERTY(qreal iconSizeLarge READ iconSizeLarge CONSTANT)
    Q_PROPERTY(qreal iconTileSize READ iconTileSize CONSTANT)
    Q_PROPERTY(qreal avatarSizeSmall READ avatarSizeSmall CONSTANT)
    Q_PROPERTY(qreal avatarSizeMedium READ avatarSizeMedium CONSTANT)
    Q_PROPERTY(qreal avatarSizeLarge READ avatarSizeLarge CONSTANT)
    Q_PROPERTY(qreal buttonWidth READ buttonWidth CONSTANT)
    Q_PROPERTY(qreal buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(qreal menuBarHeight READ menuBarHeight CONSTANT)
    Q_PROPERTY(qreal iconSize READ iconSize CONSTANT)
    Q_PROPERTY(qreal fieldHeight READ fieldHeight CONSTANT)
    Q_PROPERTY(qreal tileHeight READ tileHeight CONSTANT)
    Q_PROPERTY(qreal listCardHeight READ listCardHeight CONSTANT)
    Q_PROPERTY(qreal sidePanelWidth READ sidePanelWidth CONSTANT)
    Q_PROPERTY(qreal paneMaxWidth READ paneMaxWidth CONSTANT)
    Q_PROPERTY(int fadeOutMs READ fadeOutMs CONSTANT)
    Q_PROPERTY(int fadeInMs READ fadeInMs CONSTANT)
    Q_PROPERTY(int shimmerPeriodMs READ shimmerPeriodMs CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    [[nodiscard]] QString fontFamily() const;
    [[nodiscard]] QColor page() const { return QColor::fromRgba(Palette::page); }
    [[nodiscard]] QColor raised() const { return QColor::fromRgba(Palette::raised); }
    [[nodiscard]] QColor card() const { return QColor::fromRgba(Palette::card); }
    [[nodiscard]] QColor muted() const { return QColor::fromRgba(Palette::muted); }
    [[nodiscard]] QColor hint() const { return QColor::fromRgba(Palette::hint); }
    [[nodiscard]] QColor error() const { return QColor::fromRgba(Palette::error); }
    [[nodiscard]] QColor thinBorder() const { return QColor::fromRgba(Palette::thinBorder); }
    [[nodiscard]] QColor focusBorder() const { return QColor::fromRgba(Palette::focusBorder); }
    [[nodiscard]] QColor accentStart() const { return QColor::fromRgba(Palette::accentStart); }
    [[nodiscard]] QColor accentEnd() const { return QColor::fromRgba(Palette::accentEnd); }
    [[nodiscard]] QColor softAccentStart() const {
        return QColor::fromRgba(Palette::softAccentStart);
    }
    [[nodiscard]] QColor softAccentEnd() const { return QColor::fromRgba(Palette::softAccentEnd); }
    [[nodiscard]] QColor softAccentBorder() const {
        return QColor::fromRgba(Palette::softAccentBorder);
    }
    [[nodiscard]] QColor hoverTint() const { return QColor::fromRgba(Palette::hoverTint); }
    [[nodiscard]] QColor focusButton() const { return QColor::fromRgba(Palette::focusButton); }
    [[nodiscard]] QColor unfocusButton() const { return QColor::fromRgba(Palette::unfocusButton); }
    [[nodiscard]] QColor halfPage() const { return QColor::fromRgba(Palette::halfPage); }
    [[nodiscard]] QColor text() const { return QColor::fromRgba(Palette::white); }
    [[nodiscard]] QColor accentText() const { return QColor::fromRgba(Palette::accentStart); }
    [[nodiscard]] QColor warningOrange() const { return QColor::fromRgba(0xFFFF8904); }
    [[nodiscard]] QColor labelBlue() const { return QColor::fromRgba(0xFFB6C7FF); }
    /// Links in running text ("Press here").
    [[nodiscard]] QColor link() const { return QColor::fromRgba(0xFF004AFF); }
    /// The one destructive entry of a list (the profile's "Log out").
    [[nodiscard]] QColor dangerFill() const { return QColor::fromRgba(0x4DFB2C36); }
    [[nodiscard]] QColor dangerText() const { return QColor::fromRgba(0xFFFF6467); }
    [[nodiscard]] QColor shimmerFill() const { return QColor::fromRgba(0xFF3A3A3A); }
    [[nodiscard]] QColor shimmerBase() const { return QColor::fromRgba(0xFF2F2F2F); }
    [[nodiscard]] QColor shimmerHighlight() const { return QColor::fromRgba(0xFF4A4A4A); }
    /// Over the window behind a modal dialog, dimming it.
    [[nodiscard]] QColor scrim() const { return QColor::fromRgba(0x8A000000); }

    [[nodiscard]] QFont displayLarge() const { return role(TextRole::DisplayLarge); }
    [[nodiscard]] QFont displayMedium() const { return role(TextRole::DisplayMedium); }
    [[nodiscard]] QFont headlineLarge() const { return role(TextRole::HeadlineLarge); }
    [[nodiscard]] QFont headlineMedium() const { return role(TextRole::HeadlineMedium); }
    [[nodiscard]] QFont titleMedium() const { return role(TextRole::TitleMedium); }
    [[nodiscard]] QFont titleSmall() const { return role(TextRole::TitleSmall); }
    [[nodiscard]] QFont bodyLarge() const { return role(TextRole::BodyLarge); }
    [[nodiscard]] QFont bodyMedium() const { return role(TextRole::BodyMedium); }
    [[nodiscard]] QFont bodySmall() const { return role(TextRole::BodySmall); }
    [[nodiscard]] QColor bodySmallColor() const;
    [[nodiscard]] QFont inputLabel() const;
    [[nodiscard]] QFont hintFont() const;
    [[nodiscard]] QFont errorFont() const;
    [[nodiscard]] QFont menuItemFont() const;
    /// The name of an entry in a list (a gym, a member): 16, medium.
    [[nodiscard]] QFont itemTitle() const { return font(16, QFont::Medium); }
    // The strong texts: a role's size in bold, for the names, totals and headings that stand out
    // among the role's ordinary texts. (Display large and the headlines are bold already.)
    [[nodiscard]] QFont displayMediumStrong() const { return strong(TextRole::DisplayMedium); }
    [[nodiscard]] QFont titleMediumStrong() const { return strong(TextRole::TitleMedium); }
    [[nodiscard]] QFont titleSmallStrong() const { return strong(TextRole::TitleSmall); }
    [[nodiscard]] QFont bodyLargeStrong() const { return strong(TextRole::BodyLarge); }
    [[nodiscard]] QFont bodyMediumStrong() const { return strong(TextRole::BodyMedium); }
    [[nodiscard]] QFont bodySmallStrong() const { return strong(TextRole::BodySmall); }

    [[nodiscard]] qreal cardRadius() const { return 12; }
    [[nodiscard]] qreal selectableRadius() const { return 16; }
    [[nodiscard]] qreal fieldRadius() const { return 14; }
    [[nodiscard]] qreal checkBoxRadius() const { return 3; }
    [[nodiscard]] qreal menuRadius() const { return 10; }
    /// Corners larger than a card's: the sign-in card, the program logo's tile.
    [[nodiscard]] qreal largeRadius() const { return 16; }
    [[nodiscard]] qreal borderWidth() const { return 2; }

    [[nodiscard]] qreal spacingXxs() const { return 2; }
    [[nodiscard]] qreal spacingXs() const { return 4; }
    [[nodiscard]] qreal spacingS() const { return 8; }
    [[nodiscard]] qreal spacingM() const { return 12; }
    [[nodiscard]] qreal spacingL() const { return 16; }
    [[nodiscard]] qreal spacingXl() const { return 20; }
    [[nodiscard]] qreal spacingXxl() const { return 24; }
    /// Between a page's edge and its content.
    [[nodiscard]] qreal pagePadding() const { return 20; }
    /// The same on a narrow window, and beside a page's single centred column.
    [[nodiscard]] qreal narrowPagePadding() const { return 22; }
    /// Between a card's edge and its content.
    [[nodiscard]] qreal cardPadding() const { return 20; }
    /// Between the cards and the columns of a page.
    [[nodiscard]] qreal sectionSpacing() const { return 20; }
    [[nodiscard]] qreal iconSizeLarge() const { return 40; }
    /// The tile a large icon sits on.
    [[nodiscard]] qreal iconTileSize() const { return 48; }
    [[nodiscard]] qreal avatarSizeSmall() const { return 56; }
    [[nodiscard]] qreal avatarSizeMedium() const { return 64; }
    [[nodiscard]] qreal avatarSizeLarge() const { return 80; }
    /// A button where a page gives it a fixed size (180 × 56); menu entries share the height.
    [[nodiscard]] qreal buttonWidth() const { return 180; }
    [[nodiscard]] qreal buttonHeight() const { return 56; }
    /// The dashboard's menu row.
    [[nodiscard]] qreal menuBarHeight() const { return 80; }
    [[nodiscard]] qreal iconSize() const { return 24; }
    /// A text field's frame.
    [[nodiscard]] qreal fieldHeight() const { return 56; }
    /// A selectable tile (`TavrixInfoSelectableButton`) with a title only.
    [[nodiscard]] qreal tileHeight() const { return 64; }
    /// A card of a list (a check-in, a member).
    [[nodiscard]] qreal listCardHeight() const { return 108; }
    /// The fixed column beside a page's panes (the home page's left column).
    [[nodiscard]] qreal sidePanelWidth() const { return 450; }
    [[nodiscard]] qreal paneMaxWidth() const { return 900; }
    [[nodiscard]] int fadeOutMs() const { return 1000; }
    [[nodiscard]] int fadeInMs() const { return 500; }
    [[nodiscard]] int shimmerPeriodMs() const { return 1500; }

    /// A font of the theme's family at a size and weight (a role's font with one change).
    Q_INVOKABLE [[nodiscard]] QFont font(qreal pixelSize, int weight) const;
    /// The standard card; an invalid colour (none given) takes the card surface.
    Q_INVOKABLE [[nodiscard]] BoxDecoration standardBox(const QColor &backgroundColor = {}) const;
    Q_INVOKABLE [[nodiscard]] BoxDecoration secondaryBox(const QColor &fill, bool selected) const;
    /// Border colour of a kit text field in the given state.
    Q_INVOKABLE [[nodiscard]] QColor fieldBorderColor(bool focused, bool hasError) const;
    /// The colour with an alpha of 0 to 255.
    Q_INVOKABLE [[nodiscard]] QColor withAlpha(const QColor &color, int alpha) const;
    /// The colour of the surface `item` is drawn on: the first opaque rectangle or control
    /// background among its ancestors, else the page's. A floating field label's plate takes it,
    /// so that it hides the border without showing as a box of another colour.
    Q_INVOKABLE [[nodiscard]] QColor surfaceUnder(const QQuickItem *item) const;

private:
    [[nodiscard]] static QFont role(TextRole role);
    [[nodiscard]] static QFont strong(TextRole role);
};
