#pragma once

#include <QJsonObject>
#include <QString>

#include "core/json/json_record.h"

/// The remote configuration file "desktop-app-config-prod.json". Every key is required and must
/// hold exactly its type; anything else rejects the whole file.
struct ConfigFileModel : JsonRecordBase<ConfigFileModel> {
    bool isCriticalUpgrade = false;
    bool isAppInMaintenance = false;
    QString targetedVersion;
    QString downloadUpdateUrl;
    bool isWindowsTargeted = false;
    bool isMacOSTargeted = false;

    static constexpr QStringView jsonName = u"ConfigFileModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ConfigFileModel;
        return std::tuple{
            jsonField(u"isCriticalUpgrade"_s, &R::isCriticalUpgrade),
            jsonField(u"isAppInMaintenance"_s, &R::isAppInMaintenance),
            jsonField(u"targetedVersion"_s, &R::targetedVersion),
            jsonField(u"downloadUpdateUrl"_s, &R::downloadUpdateUrl),
            jsonField(u"isWindowsTargeted"_s, &R::isWindowsTargeted),
            jsonField(u"isMacOSTargeted"_s, &R::isMacOSTargeted),
        };
    }
    bool operator==(const ConfigFileModel &) const = default;

    /// Used whenever the file cannot be read.
    [[nodiscard]] static QJsonObject defaultsJson();
    [[nodiscard]] static ConfigFileModel defaults();
};

/// Whether the update is offered: the running version differs, as text, from the targeted one
/// (older or newer alike) and Windows is targeted. No version known counts as different.
[[nodiscard]] bool isWindowsUpdateOffered(const std::optional<QString> &runningVersion,
                                          const ConfigFileModel &config);
