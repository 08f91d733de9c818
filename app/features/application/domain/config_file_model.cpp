/*
 * Supplies the configuration used when the remote file cannot be read, and decides the Windows
 * update offer.
 */
#include "features/application/domain/config_file_model.h"

using namespace Qt::StringLiterals;

QJsonObject ConfigFileModel::defaultsJson() {
    return {
        {u"isCriticalUpgrade"_s, false},    {u"isAppInMaintenance"_s, false},
        {u"targetedVersion"_s, u"1.2.0"_s}, {u"downloadUpdateUrl"_s, QString()},
        {u"isWindowsTargeted"_s, false},    {u"isMacOSTargeted"_s, false},
    };
}

ConfigFileModel ConfigFileModel::defaults() {
    // The defaults go through the same reader as the file.
    return fromJson(defaultsJson()).valueOr(ConfigFileModel{});
}

bool isWindowsUpdateOffered(const std::optional<QString> &runningVersion,
                            const ConfigFileModel &config) {
    // With Windows targeted and a target of 1.2.0, a running 1.2.0 gives false, while 1.1.9 or no
    // version gives true.
    return runningVersion != std::optional<QString>(config.targetedVersion) &&
           config.isWindowsTargeted;
}
