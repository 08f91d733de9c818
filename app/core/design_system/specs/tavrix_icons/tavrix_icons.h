#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QUrl>

/// One icon as a view draws it: its picture and its size (0 × 0: the size the asset declares).
struct TavrixIconPicture {
    Q_GADGET
    QML_VALUE_TYPE(tavrixIconPicture)
    Q_PROPERTY(QUrl source MEMBER source CONSTANT)
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(double width MEMBER width CONSTANT)
    Q_PROPERTY(QString asset MEMBER asset CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint CONSTANT)

public:
    QUrl source;
    double height = 0;
    double width = 0;
    QString asset;
    /// Invalid when the asset keeps its own colours.
    QColor tint;

    bool operator==(const TavrixIconPicture &) const = default;
};

/// The application's icons. Each operation gives a new picture of its SVG asset at the size
/// its role asks for; a tinted picture paints every drawn pixel in the tint, keeping its
/// transparency. Pictures are drawn by the "tavrixicons" image provider of the QML engine.
class TavrixIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr const char *kProviderId = "tavrixicons";

    [[nodiscard]] static TavrixIcons &instance();
    /// Also gives `engine` the image provider of the icons, once.
    static TavrixIcons *create(QQmlEngine *engine, QJSEngine *);
    static void installProvider(QQmlEngine *engine);

    [[nodiscard]] static TavrixIconPicture picture(const QString &asset, double height,
                                                   double width, const QColor &tint = {});

    Q_INVOKABLE TavrixIconPicture snackBarError() const;
    Q_INVOKABLE TavrixIconPicture snackbarSuccess() const;
    Q_INVOKABLE TavrixIconPicture snackBarWarning() const;
    Q_INVOKABLE TavrixIconPicture snackBarInfo() const;
    Q_INVOKABLE TavrixIconPicture warningIcon(double iconHeight = 0, double iconWidth = 0) const;
    Q_INVOKABLE TavrixIconPicture successIcon() const;
    Q_INVOKABLE TavrixIconPicture info() const;
    Q_INVOKABLE TavrixIconPicture binIcon() const;
    Q_INVOKABLE TavrixIconPicture searchIcon(double iconHeight, double iconWidth,
                                             const QColor &iconColor = {}) const;
    Q_INVOKABLE TavrixIconPicture cardIcon(double height, double width) const;
    Q_INVOKABLE TavrixIconPicture cashIcon(double height, double width) const;
    /// The outlined payments icon, white: a sale paid neither in cash nor by card. Its own
    /// picture, so that "Other" never looks like "Cash" beside it.
    Q_INVOKABLE TavrixIconPicture paymentsIcon(double height, double width) const;
    Q_INVOKABLE TavrixIconPicture cardFilled(double height, double width) const;
    Q_INVOKABLE TavrixIconPicture cashFilled(double height, double width) const;
    Q_INVOKABLE TavrixIconPicture cartIcon() const;
    Q_INVOKABLE TavrixIconPicture shoppingCart(const QColor &color) const;
    Q_INVOKABLE TavrixIconPicture shoppingCartFilled() const;
    Q_INVOKABLE TavrixIconPicture downloadIcon() const;
    Q_INVOKABLE TavrixIconPicture salesFilled() const;
    Q_INVOKABLE TavrixIconPicture statisticsFilled() const;
    Q_INVOKABLE TavrixIconPicture billIcon() const;
    Q_INVOKABLE TavrixIconPicture fileFilled() const;
    Q_INVOKABLE TavrixIconPicture personIcon() const;
    Q_INVOKABLE TavrixIconPicture people() const;
    Q_INVOKABLE TavrixIconPicture gift() const;
    Q_INVOKABLE TavrixIconPicture denied() const;
    Q_INVOKABLE TavrixIconPicture checks() const;
    Q_INVOKABLE TavrixIconPicture checkFilled() const;
    Q_INVOKABLE TavrixIconPicture calendar(double iconHeight, double iconWidth) const;
    Q_INVOKABLE TavrixIconPicture refreshIcon() const;
    Q_INVOKABLE TavrixIconPicture rightArrow(const QColor &color) const;
    Q_INVOKABLE TavrixIconPicture backArrow() const;
    Q_INVOKABLE TavrixIconPicture subscriptions(const QColor &color) const;
    Q_INVOKABLE TavrixIconPicture add() const;
    Q_INVOKABLE TavrixIconPicture fitlers() const;
    Q_INVOKABLE TavrixIconPicture flyPerson() const;
    Q_INVOKABLE TavrixIconPicture tavrixLogoIcon() const;

private:
    TavrixIcons() = default;
};

/// Draws "image://tavrixicons/<asset>[?tint=#AARRGGBB]" at the requested size.
class TavrixIconProvider : public QQuickImageProvider {
public:
    TavrixIconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
