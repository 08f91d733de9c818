#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "features/members/domain/entities/become_member_response_model.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

/// The home page's access to the current gym: its document and a day's check-ins, read once or
/// followed live, the count of members present, and the invitation of new members.
class HomePageRepository {
public:
    using QueryListener = tavrix::platform::DocumentDatabase::QueryListener;

    virtual ~HomePageRepository() = default;

    /// Today's day key, which names the day's document of check-ins.
    [[nodiscard]] virtual QString todayKey() const = 0;
    /// The check-ins of `gymName` on the day `dayKey`, newest first.
    virtual QCoro::Task<Result<tavrix::platform::QuerySnapshot>> readCheckIns(QString gymName,
                                                                              QString dayKey) = 0;
    /// Follows the check-ins of `gymName` on the day `dayKey`; null when nothing can be followed.
    [[nodiscard]] virtual std::unique_ptr<tavrix::platform::Subscription>
    watchCheckIns(const QString &gymName, const QString &dayKey, QueryListener listener) = 0;

    /// Members who checked in less than 75 minutes ago and have not left.
    [[nodiscard]] virtual int
    loadActiveMembersData(const tavrix::platform::QuerySnapshot &snapshot) = 0;

    /// Invites the user registered with `email` to the gym of the enrolment code `gymCode`. A
    /// refused or failed request, or a reply without its data, is an error.
    virtual QCoro::Task<Result<BecomeMemberResponseModel>> addGymMemberWithEmail(QString gymCode,
                                                                                 QString email) = 0;
};
