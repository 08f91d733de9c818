#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

/// Picks one gym's entry out of a member's or an administrator's list of gym entries.
class GymSubscriptionDataSource {
public:
    [[nodiscard]] static GymSubscriptionDataSource &instance();

    /// The entry whose "name" is `gymName`; of several, the last one. An empty object when none
    /// matches.
    [[nodiscard]] QJsonObject findCurrentGymJsonByGivenMap(const QList<QJsonObject> &entries,
                                                           const QString &gymName) const;
};
