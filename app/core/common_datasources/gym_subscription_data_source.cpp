#include "core/common_datasources/gym_subscription_data_source.h"

using namespace Qt::StringLiterals;

QJsonObject
GymSubscriptionDataSource::findCurrentGymJsonByGivenMap(const QList<QJsonObject> &entries,
                                                        const QString &gymName) {
    QJsonObject found;
    for (const QJsonObject &entry : entries) {
        // A name that is not text (a number, null) names no gym.
        const QJsonValue name = entry.value("name"_L1);
        if (name.isString() && name.toString() == gymName)
            found = entry;
    }
    return found;
}
