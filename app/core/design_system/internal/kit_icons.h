#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

/// Tints the stroke-drawn SVG icons of the application's resources. The icons draw with
/// "currentColor"; the tinted copy is handed to QML as a data URL, so no image provider has to be
/// installed on the engine.
class KitIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KitIcons(QObject *parent = nullptr);

    /// The icon `file` (a name under qrc:/Tavrix/) drawn in `color`; an empty URL when the icon is
    /// missing.
    Q_INVOKABLE [[nodiscard]] QUrl tinted(const QString &file, const QColor &color);
    /// The flag of a region code ("RO"), an empty URL when none is bundled.
    Q_INVOKABLE [[nodiscard]] QUrl flag(const QString &regionCode) const;

private:
    QHash<QString, QByteArray> m_sources;
    QHash<QString, QUrl> m_tinted;
};
