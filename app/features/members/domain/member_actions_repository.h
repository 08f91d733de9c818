#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/errors/result.h"
#include "features/members/domain/entities/remove_member_response_model.h"

/// What the administrator does to one member: the removal from the gym and the contact details
/// that some plans require.
class MemberActionsRepository {
public:
    virtual ~MemberActionsRepository() = default;

    /// Removes the member `userId` from `gymName`. Never fails: a failure comes back as an
    /// envelope with `success` false and no data.
    virtual QCoro::Task<ApiGenericResponseV1<RemoveMemberResponseModel>>
    deleteMemberRequest(QString gymName, QList<QJsonObject> locations, QString userId) = 0;

    /// Writes exactly "partnerEmail" and "childName" of the member's document; a missing
    /// document is a failure, not a new one.
    virtual QCoro::Task<Result<void>>
    updateMemberContactDetails(QString children, QString partnerEmail, QString userId) = 0;
};
