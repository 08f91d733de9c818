/*
 * Reads one member's visits at one gym from the backend. The GET reply is unwrapped by
 * readEnvelope, then each entry of its "data" list is read as a CheckedInModel, in order. Every
 * failure goes through one helper that logs it and hands the same error back, so the caller gets
 * exactly what was logged.
 */
#include "features/members/gym_access_history_member/data/gym_access_history_member_datasource.h"

#include <QUrlQuery>

#include "core/common_models/api_response_list_v1.h"
#include "core/network_requests/envelope_call.h"
#include "core/network_requests/tavrix_http_client.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcGymAccessHistoryMemberDatasource,
                        "tavrix.members.GymAccessHistoryMemberDatasource")

GymAccessHistoryMemberDatasource::GymAccessHistoryMemberDatasource(TavrixHttpClient *client)
    : LoggerMixin(lcGymAccessHistoryMemberDatasource())
    , m_client(client) {
}

QCoro::Task<Result<QList<CheckedInModel>>>
GymAccessHistoryMemberDatasource::callGetGymAccessHistory(QString gymName, QString userId) {
    const auto failed = [this](AppError error) {
        showLogsError(u"Error while fetching user gym access history: "_s + error.message);
        return error;
    };
    // The guarded copy is null for a client that was already destroyed, which fails with
    // noBackendClient instead of making a call.
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return failed(AppError::noBackendClient());
    QUrlQuery query;
    query.addQueryItem(u"gymName"_s, gymName);
    query.addQueryItem(u"userId"_s, userId);
    const Result<HttpResponse> reply = co_await client->get(historyPath.toString(), query);
    const Result<ApiResponseListV1> envelope = readEnvelope<ApiResponseListV1>(reply);
    if (!envelope)
        co_return failed(envelope.error());
    if (!envelope.value().data)
        co_return QList<CheckedInModel>();
    QList<CheckedInModel> checkIns;
    checkIns.reserve(envelope.value().data->size());
    // One entry that does not read fails the whole history, and the visits read before it are
    // dropped.
    for (const QJsonObject &entry : *envelope.value().data) {
        Result<CheckedInModel> checkIn = CheckedInModel::fromJson(entry);
        if (!checkIn)
            co_return failed(checkIn.error());
        checkIns.append(std::move(checkIn).value());
    }
    co_return checkIns;
}
