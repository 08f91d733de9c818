#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/common_models/checked_in_model.h"
#include "core/errors/result.h"

/// The gym's access log of one day, read once.
class GymHistoryRepository {
public:
    virtual ~GymHistoryRepository() = default;

    /// The entries of the day `dayKey` at `gymName`, earliest check-in first.
    virtual QCoro::Task<Result<QList<CheckedInModel>>>
    getGymHistoryForGivenDate(QString dayKey, QString gymName) = 0;
};
