/*
 * Shares text by opening a mailto address whose body holds the text, and registers this sharer as
 * the sharing plug-in.
 */
#include "desktop_sharing.h"

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

#include "share_plus_plugin.h"

using namespace Qt::StringLiterals;

namespace tavrix::plugins {

bool DesktopSharing::shareText(const QString &text) {
    // Empty text opens nothing and reports failure.
    if (text.isEmpty())
        return false;
    QUrl url(u"mailto:"_s);
    QUrlQuery query;
    query.addQueryItem(u"body"_s, QString::fromLatin1(QUrl::toPercentEncoding(text)));
    url.setQuery(query);
    // The result is whatever the desktop reports for opening the address.
    return QDesktopServices::openUrl(url);
}

} // namespace tavrix::plugins

void SharePlusPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(std::make_unique<tavrix::plugins::DesktopSharing>());
}
