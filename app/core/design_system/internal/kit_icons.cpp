/*
 * A QML singleton that installs the icons' image provider when the engine creates it. It then maps
 * bundled icon names to tinted image URLs and region codes to flag SVG URLs, returning an empty
 * URL for anything not found.
 */
#include "core/design_system/internal/kit_icons.h"

#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"

#include <QFile>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcKitIcons, "tavrix.design_system.kit_icons")
}

KitIcons::KitIcons(QObject *parent)
    : QObject(parent) {
}

KitIcons *KitIcons::create(QQmlEngine *engine, QJSEngine *) {
    TavrixIcons::installProvider(engine);
    return new KitIcons;
}

QUrl KitIcons::tinted(const QString &file, const QColor &color) const {
    // A name with a slash is refused, so only files directly under :/Tavrix/ are served.
    if (file.contains(u'/') || !QFile::exists(u":/Tavrix/"_s + file)) {
        qCWarning(lcKitIcons) << "missing icon" << file;
        return {};
    }
    return TavrixIcons::picture(file, 0, 0, color).source;
}

QUrl KitIcons::flag(const QString &regionCode) const {
    // For example, "RO" becomes flag_ro.svg.
    const QString file = u"flag_"_s + regionCode.toLower() + u".svg"_s;
    if (!QFile::exists(u":/Tavrix/"_s + file))
        return {};
    return QUrl(u"qrc:/Tavrix/"_s + file);
}
