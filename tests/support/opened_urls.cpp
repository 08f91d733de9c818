/*
 * Makes open the desktop handler of each listed scheme while alive; destruction unsets every one.
 */
#include "opened_urls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls() {
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

OpenedUrls::~OpenedUrls() {
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
