#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Tints for icons that fix their own colour instead of taking one from the caller.
const QColor white(0xFF, 0xFF, 0xFF);
const QColor filterYellow = QColor::fromRgba(0xFFFDD017);

} // namespace

// One static object for the whole process, shared by C++ callers and every QML engine.
TavrixIcons &TavrixIcons::instance() {
    static TavrixIcons icons;
    return icons;
}

// C++ ownership keeps the QML engine from deleting the static object when the engine is torn down.
TavrixIcons *TavrixIcons::create(QQmlEngine *engine, QJSEngine *) {
    installProvider(engine);
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void TavrixIcons::installProvider(QQmlEngine *engine) {
    const QString id = QString::fromLatin1(kProviderId);
    // A null engine is ignored, and an engine that already has a provider under this id keeps it,
    // so repeated calls install it once.
    if (engine != nullptr && engine->imageProvider(id) == nullptr)
        engine->addImageProvider(id, new TavrixIconProvider);
}

TavrixIconPicture TavrixIcons::picture(const QString &asset, double height, double width,
                                       const QColor &tint) {
    QUrl source(u"image://"_s + QString::fromLatin1(kProviderId) + u'/' + asset);
    // HexArgb gives "#AARRGGBB". The leading '#' is dropped because in a URL it would start a
    // fragment, so opaque white becomes tint=ffffffff; requestImage adds the '#' back.
    if (tint.isValid())
        source.setQuery(u"tint="_s + tint.name(QColor::HexArgb).mid(1));
    // An invalid tint adds no query, so the drawn asset keeps its own colours.
    return {source, height, width, asset, tint};
}

// clang-format off
TavrixIconPicture TavrixIcons::snackBarError() const { return picture(u"snackbar_error.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::snackbarSuccess() const { return picture(u"snackbar_success.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::snackBarWarning() const { return picture(u"snackbar_warning.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::snackBarInfo() const { return picture(u"snackbar_info.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::warningIcon(double iconHeight, double iconWidth) const { return picture(u"attention.svg"_s, iconHeight, iconWidth); }
TavrixIconPicture TavrixIcons::successIcon() const { return picture(u"success.svg"_s, 24, 24); }
TavrixIconPicture TavrixIcons::info() const { return picture(u"info.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::binIcon() const { return picture(u"bin.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::searchIcon(double iconHeight, double iconWidth, const QColor &iconColor) const {
    // An invalid colour falls back to white, so the search icon is always tinted.
    return picture(u"search.svg"_s, iconHeight, iconWidth, iconColor.isValid() ? iconColor : white);
}
TavrixIconPicture TavrixIcons::cardIcon(double height, double width) const { return picture(u"card.svg"_s, height, width); }
TavrixIconPicture TavrixIcons::cashIcon(double height, double width) const { return picture(u"cash.svg"_s, height, width); }
TavrixIconPicture TavrixIcons::paymentsIcon(double height, double width) const { return picture(u"payments.svg"_s, height, width); }
TavrixIconPicture TavrixIcons::cardFilled(double height, double width) const { return picture(u"card_filled.svg"_s, height, width); }
TavrixIconPicture TavrixIcons::cashFilled(double height, double width) const { return picture(u"cash_filled.svg"_s, height, width); }
TavrixIconPicture TavrixIcons::cartIcon() const { return picture(u"cart.svg"_s, 72, 72); }
// The caller's colour passes through unchanged; an invalid one leaves the icon untinted.
TavrixIconPicture TavrixIcons::shoppingCart(const QColor &color) const { return picture(u"shopping_cart.svg"_s, 20, 20, color); }
TavrixIconPicture TavrixIcons::shoppingCartFilled() const { return picture(u"shopping_cart_filled.svg"_s, 52, 52); }
TavrixIconPicture TavrixIcons::downloadIcon() const { return picture(u"download.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::salesFilled() const { return picture(u"sales_filled.svg"_s, 52, 52); }
TavrixIconPicture TavrixIcons::statisticsFilled() const { return picture(u"statistics_filled.svg"_s, 32, 32); }
TavrixIconPicture TavrixIcons::billIcon() const { return picture(u"bill_filled.svg"_s, 52, 52); }
TavrixIconPicture TavrixIcons::fileFilled() const { return picture(u"file_filled.svg"_s, 0, 0); }
TavrixIconPicture TavrixIcons::personIcon() const { return picture(u"person.svg"_s, 16, 16); }
TavrixIconPicture TavrixIcons::people() const { return picture(u"people.svg"_s, 24, 24); }
TavrixIconPicture TavrixIcons::gift() const { return picture(u"gift.svg"_s, 24, 24); }
TavrixIconPicture TavrixIcons::denied() const { return picture(u"denied.svg"_s, 24, 24); }
TavrixIconPicture TavrixIcons::checks() const { return picture(u"checks.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::checkFilled() const { return picture(u"check_filled.svg"_s, 32, 32); }
TavrixIconPicture TavrixIcons::calendar(double iconHeight, double iconWidth) const { return picture(u"calendar.svg"_s, iconHeight, iconWidth); }
TavrixIconPicture TavrixIcons::refreshIcon() const { return picture(u"refresh.svg"_s, 0, 0); }
TavrixIconPicture TavrixIcons::rightArrow(const QColor &color) const { return picture(u"right_arrow.svg"_s, 20, 20, color); }
TavrixIconPicture TavrixIcons::backArrow() const { return picture(u"back_arrow.svg"_s, 24, 24, white); }
TavrixIconPicture TavrixIcons::subscriptions(const QColor &color) const { return picture(u"subscriptions.svg"_s, 20, 20, color); }
TavrixIconPicture TavrixIcons::add() const { return picture(u"add_icon.svg"_s, 20, 20); }
TavrixIconPicture TavrixIcons::fitlers() const { return picture(u"filters_icon.svg"_s, 24, 24, filterYellow); }
TavrixIconPicture TavrixIcons::flyPerson() const { return picture(u"fly.svg"_s, 0, 0); }
TavrixIconPicture TavrixIcons::tavrixLogoIcon() const { return picture(u"tavrix_logo.svg"_s, 56, 56); }
// clang-format on

TavrixIconProvider::TavrixIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {
}

QImage TavrixIconProvider::requestImage(const QString &id, QSize *size,
                                        const QSize &requestedSize) {
    const QUrl url(id);
    const QString asset = url.path();
    QColor tint;
    const QString tintText = QUrlQuery(url).queryItemValue(u"tint"_s);
    if (!tintText.isEmpty())
        tint = QColor(u'#' + tintText);

    // Only our own assets: a name with a folder in it is refused.
    QSvgRenderer renderer;
    // Assets are read only under the :/Tavrix/ resource prefix; a name that fails to load gives a
    // null image and an empty size.
    if (asset.contains(u'/') || !renderer.load(u":/Tavrix/"_s + asset)) {
        if (size != nullptr)
            *size = {};
        return {};
    }
    // Both requested sides win; one side alone makes a square, so a requested 40 × 0 gives 40 ×
    // 40; with neither, the SVG's own default size is used.
    QSize target = renderer.defaultSize();
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        target = requestedSize;
    else if (requestedSize.width() > 0)
        target = {requestedSize.width(), requestedSize.width()};
    else if (requestedSize.height() > 0)
        target = {requestedSize.height(), requestedSize.height()};

    // A new QImage holds uninitialised pixels, so it is cleared to transparent before the SVG is
    // rendered to fill it.
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting is finished before the image is
        // returned.
        QPainter painter(&image);
        renderer.render(&painter);
        if (tint.isValid()) {
            // SourceIn keeps each pixel's alpha from the drawn icon and takes its colour from the
            // tint, so transparent areas stay transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    // Reports the drawn size to the engine.
    if (size != nullptr)
        *size = target;
    return image;
}
