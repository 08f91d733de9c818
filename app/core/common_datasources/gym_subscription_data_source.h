#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

/// Picks one gym's entry out of a member's or an administrator's list of gym entries. A pure
/// rule without state: there is no instance to hand around.
class GymSubscriptionDataSource {
public:
    /// The entry whose "name" is `gymName`; of several, the last one. An empty object when none
    /// matches.
    [[nodiscard]] static QJsonObject findCurrentGymJsonByGivenMap(const QList<QJsonObject> &entries,
                                                                  const QString &gymName);
};
