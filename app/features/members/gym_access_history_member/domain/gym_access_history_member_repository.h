#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/common_models/checked_in_model.h"

/// A member's visits as the backend keeps them.
struct GymAccessHistoryResult {
    /// Absent when the reply held no list.
    std::optional<QList<CheckedInModel>> listOfCheckIns;
    bool success = false;

    bool operator==(const GymAccessHistoryResult &) const = default;
};

/// The access history of one member at one gym.
class GymAccessHistoryMemberRepository {
public:
    virtual ~GymAccessHistoryMemberRepository() = default;

    /// Never fails: a failure gives `success` false and no list.
    virtual QCoro::Task<GymAccessHistoryResult> callGetGymAccessHistory(QString gymName,
                                                                        QString userId) = 0;
};
