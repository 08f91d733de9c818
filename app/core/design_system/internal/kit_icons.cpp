#include "core/design_system/internal/kit_icons.h"

#include <QFile>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcKitIcons, "tavrix.design_system.kit_icons")
}

KitIcons::KitIcons(QObject *parent)
    : QObject(parent) {
}

QUrl KitIcons::tinted(const QString &file, const QColor &color) {
    const QString cacheKey = file + u'|' + color.name(QColor::HexArgb);
    if (const auto it = m_tinted.constFind(cacheKey); it != m_tinted.cend())
        return *it;
    auto source = m_sources.constFind(file);
    if (source == m_sources.cend()) {
        QFile svg(u":/Tavrix/"_s + file);
        if (!svg.open(QIODevice::ReadOnly)) {
            qCWarning(lcKitIcons) << "missing icon" << file;
            return {};
        }
        source = m_sources.insert(file, svg.readAll());
    }
    QByteArray svg = *source;
    // SVG takes the opacity apart from the colour.
    const QByteArray paint = color.name(QColor::HexRgb).toLatin1();
    svg.replace("currentColor", paint);
    if (color.alpha() < 255) {
        const QByteArray opacity = QByteArray::number(color.alphaF(), 'f', 3);
        svg.replace("<svg", QByteArray("<svg opacity=\"" + opacity + "\""));
    }
    const QUrl url(u"data:image/svg+xml;base64,"_s + QString::fromLatin1(svg.toBase64()));
    m_tinted.insert(cacheKey, url);
    return url;
}

QUrl KitIcons::flag(const QString &regionCode) const {
    const QString file = u"flag_"_s + regionCode.toLower() + u".svg"_s;
    if (!QFile::exists(u":/Tavrix/"_s + file))
        return {};
    return QUrl(u"qrc:/Tavrix/"_s + file);
}
