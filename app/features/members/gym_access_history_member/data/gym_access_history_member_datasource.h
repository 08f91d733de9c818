#pragma once

#include <QPointer>

#include "core/logger/logger_mixin.h"
#include "features/members/gym_access_history_member/domain/gym_access_history_member_repository.h"

class TavrixHttpClient;

/// Reads a member's access history from the backend.
class GymAccessHistoryMemberDatasource : public LoggerMixin {
public:
    static constexpr QStringView historyPath = u"/user/v1/tavrix/gym-access-history";

    /// `client` may be null: every read then fails.
    explicit GymAccessHistoryMemberDatasource(TavrixHttpClient *client);

    /// GETs the history with the query `gymName` and `userId`. A reply without "data" succeeds
    /// with no visits; a failed request, or a reply or an entry that does not read, is logged and
    /// given as the error.
    QCoro::Task<Result<QList<CheckedInModel>>> callGetGymAccessHistory(QString gymName,
                                                                       QString userId);

private:
    QPointer<TavrixHttpClient> m_client;
};
