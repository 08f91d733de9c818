#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/errors/result.h"

/// What the administrator does to one member: the removal from the gym and the contact details
/// that some plans require.
class MemberActionsRepository {
public:
    virtual ~MemberActionsRepository() = default;

    /// Removes the member `userId` from `gymName`. The reply's details of the removal are not
    /// needed by anyone, so a success carries nothing. A removal the backend refuses with a
    /// reason, in its envelope or with an error status, is `Denied` (the reason as
    /// `serviceMessage`); any other failure is `Network`.
    virtual QCoro::Task<Result<>> deleteMemberRequest(QString gymName, QList<QJsonObject> locations,
                                                      QString userId) = 0;

    /// Writes exactly "partnerEmail" and "childName" of the member's document; a missing
    /// document is a failure, not a new one.
    virtual QCoro::Task<Result<void>>
    updateMemberContactDetails(QString children, QString partnerEmail, QString userId) = 0;
};
