#pragma once

#include <QPointer>

#include "core/logger/logger_mixin.h"
#include "features/members/member_gym_access/domain/member_gym_access_repository.h"

class TavrixHttpClient;
class Toasts;

/// The backend's check-in by hand and change of a member's sessions. Each shows its outcome as a
/// toast (a refused check-in aside, which the page shows by itself).
class MemberGymAccessDatasource : public LoggerMixin {
public:
    static constexpr QStringView checkInPath = u"/user/v1/tavrix/check-in";
    static constexpr QStringView updateMemberDataPath = u"/gym/v1/tavrix/update-member-data";

    /// `client` may be null: every request then fails.
    MemberGymAccessDatasource(TavrixHttpClient *client, const Toasts &toasts);

    /// The check-in request as the backend reads it.
    [[nodiscard]] static QJsonObject checkInBody(const QString &gymName,
                                                 std::optional<bool> storeUserHistory,
                                                 const QString &userId);

    /// POSTs the check-in; recorded only when the reply's "success" is true, refused (`Denied`,
    /// the reply's "message" as `serviceMessage`) otherwise, without a toast. A failed request or
    /// a reply that is not an object is logged, shown as an error toast and given back.
    QCoro::Task<Result<CheckInResult>>
    callCheckInUser(QString gymName, std::optional<bool> storeUserHistory, QString userId);

    /// POSTs the new number of sessions of the first entry of `gymCode`, and on success writes it
    /// into that entry of the returned list. Nothing is sent for a member without such an entry
    /// (`NotFound`), nor for a number below 0 (`BadData`). Every failure is logged, shown as an
    /// error toast and given back.
    QCoro::Task<Result<SessionsChange>> changeUserSessions(qint64 adjustment, qint64 gymCode,
                                                           QList<QJsonObject> entries,
                                                           qint64 currentSessions,
                                                           bool isRemoveMode, QString userId);

private:
    QPointer<TavrixHttpClient> m_client;
    const Toasts &m_toasts;
};
