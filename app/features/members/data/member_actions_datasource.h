#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/members/domain/entities/remove_member_response_model.h"

namespace tavrix::platform {
class DocumentDatabase;
}
class TavrixHttpClient;
class Toasts;

/// Removes members from a gym through the backend and writes a member's contact details into the
/// member's document.
class MemberActionsDatasource : public LoggerMixin {
public:
    static constexpr QStringView removeMemberPath = u"/gym/v1/tavrix/remove-member";

    /// `database` may be null (no plug-in registered): every contact write then fails; so may
    /// `client`, and then every removal fails.
    MemberActionsDatasource(tavrix::platform::DocumentDatabase *database, TavrixHttpClient *client,
                            const Toasts &toasts);

    /// DELETE of the removal with its JSON body. Never fails: a failed request, an error status
    /// or a reply that does not read is logged and gives `success` false and no data, with the
    /// backend's reason for a refusal as the message where its reply gave one.
    QCoro::Task<ApiGenericResponseV1<RemoveMemberResponseModel>>
    deleteMemberRequest(QString gymName, QList<QJsonObject> locations, QString userId);

    /// Updates "partnerEmail" and "childName" of "users/<userId>" and shows the outcome as a
    /// toast; an id that names no document of "users" fails without a write.
    QCoro::Task<Result<void>> updateMemberContactDetails(QString children, QString partnerEmail,
                                                         QString userId);

private:
    tavrix::platform::DocumentDatabase *m_database;
    QPointer<TavrixHttpClient> m_client;
    const Toasts &m_toasts;
};
