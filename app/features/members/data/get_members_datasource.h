#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>

#include "core/common_models/member_model.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"

class TavrixHttpClient;

/// Reads the current gym's member list from the backend. A gym of many thousand members answers
/// with megabytes: the reply is decoded off the UI thread, straight from its JSON list.
class GetMembersDatasource : public LoggerMixin {
public:
    static constexpr auto path = "/gym/v1/tavrix/members";

    explicit GetMembersDatasource(TavrixHttpClient &client);

    /// GET with the query "gymCode". The rows of the reply's list envelope in order (none when it
    /// has no "data"); any failure (the request, its status, a reply that is not a map, a row
    /// that is not a map or cannot be read) is logged and given back as the error.
    QCoro::Task<Result<QList<MemberModel>>> getUsersData(qint64 gymCode);

    /// The rows of a members reply; runs on any thread.
    [[nodiscard]] static Result<QList<MemberModel>> decodeMembers(const QByteArray &body);

private:
    TavrixHttpClient &m_client;
};
