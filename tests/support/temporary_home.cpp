/*
 * Points `HOME`, the XDG config, data and cache folders and QSettings' user scope into a fresh
 * temporary folder for the object's life. The previous values of the four variables are kept to
 * put back on destruction.
 */
#include "temporary_home.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// `QFile::encodeName` gives the path in the file system's encoding, as the environment needs
// bytes.
void setPath(const char *name, const QString &value) {
    qputenv(name, QFile::encodeName(value));
}

} // namespace

// The old values are read in the initializer list, before the body sets the new ones.
TemporaryHome::TemporaryHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldCache(qgetenv("XDG_CACHE_HOME")) {
    const QDir root(m_dir.path());
    for (const auto *sub : {"config", "data", "cache"})
        root.mkpath(QString::fromLatin1(sub));
    setPath("HOME", m_dir.path());
    setPath("XDG_CONFIG_HOME", root.filePath(u"config"_s));
    setPath("XDG_DATA_HOME", root.filePath(u"data"_s));
    setPath("XDG_CACHE_HOME", root.filePath(u"cache"_s));
    // QSettings is given the config folder for user scope in both the native and the INI format
    // directly, alongside the XDG variable.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(u"config"_s));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(u"config"_s));
}

TemporaryHome::~TemporaryHome() {
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CACHE_HOME", m_oldCache);
}
