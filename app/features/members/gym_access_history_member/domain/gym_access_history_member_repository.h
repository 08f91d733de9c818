#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/common_models/checked_in_model.h"
#include "core/errors/result.h"

/// The access history of one member at one gym.
class GymAccessHistoryMemberRepository {
public:
    virtual ~GymAccessHistoryMemberRepository() = default;

    /// The member's visits as the backend keeps them; none when the reply holds no list.
    virtual QCoro::Task<Result<QList<CheckedInModel>>> callGetGymAccessHistory(QString gymName,
                                                                               QString userId) = 0;
};
