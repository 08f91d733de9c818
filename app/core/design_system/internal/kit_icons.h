#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

class QQmlEngine;
class QJSEngine;

/// Tints the stroke-drawn SVG icons of the application's resources. The icons are drawn by the
/// icons' image provider (`TavrixIcons`), which the engine asks at once: an icon shows in the
/// first frame of its view, not a moment after as an image read in the background would.
class KitIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KitIcons(QObject *parent = nullptr);
    /// Also gives `engine` the icons' image provider, once.
    static KitIcons *create(QQmlEngine *engine, QJSEngine *);

    /// The icon `file` (a name under qrc:/Tavrix/) drawn in `color`; an empty URL when the icon is
    /// missing.
    Q_INVOKABLE [[nodiscard]] QUrl tinted(const QString &file, const QColor &color) const;
    /// The flag of a region code ("RO"), an empty URL when none is bundled.
    Q_INVOKABLE [[nodiscard]] QUrl flag(const QString &regionCode) const;
};
