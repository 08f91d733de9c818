#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include "core/common_models/member_model.h"
#include "core/errors/result.h"

/// The current gym's member list from the backend.
class GetMembersRepository {
public:
    virtual ~GetMembersRepository() = default;

    /// Every member row of the gym with the code `gymCode`, in the backend's order; an error when
    /// the request or the reading of any row fails (one bad row fails the whole list).
    virtual QCoro::Task<Result<QList<MemberModel>>> getUsersData(qint64 gymCode) = 0;
};
