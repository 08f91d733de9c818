/*
 * Sends the manual check-in and the change of a member's session count to the backend. Both
 * requests copy the client into a guarded pointer and fail with noBackendClient when it is gone.
 * Each failure passes through a local helper that logs it and shows an error toast before handing
 * the error back. A check-in the backend refuses is returned as Denied, without a toast. A session
 * change computes the new count locally, posts it, and on success writes it into the member's
 * matching gym entry of the list it returns.
 */
#include "features/members/member_gym_access/data/member_gym_access_datasource.h"

#include "core/design_system/components/snack_bar/toasts.h"
#include "core/network_requests/tavrix_http_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcMemberGymAccessDatasource, "tavrix.members.MemberGymAccessDatasource")

namespace {

/// Built outside the coroutine: GCC 12 cannot keep an initializer list across a co_await.
QJsonObject sessionsBody(const QString &userId, qint64 gymCode, qint64 sessions) {
    // The integers are stored as JSON numbers (doubles), which hold them exactly up to 2^53.
    return {{u"userId"_s, userId},
            {u"gymCode"_s, static_cast<double>(gymCode)},
            {u"numberOfSessions"_s, static_cast<double>(sessions)}};
}

} // namespace

MemberGymAccessDatasource::MemberGymAccessDatasource(TavrixHttpClient *client, const Toasts &toasts)
    : LoggerMixin(lcMemberGymAccessDatasource())
    , m_client(client)
    , m_toasts(toasts) {
}

// An unset storeUserHistory is sent as JSON null rather than left out, so the body always carries
// the same ten keys.
QJsonObject MemberGymAccessDatasource::checkInBody(const QString &gymName,
                                                   std::optional<bool> storeUserHistory,
                                                   const QString &userId) {
    // Gates, check-outs and the second access level are not started from here.
    return {{u"gymName"_s, gymName},
            {u"hasAnyKindOfGate"_s, false},
            {u"userId"_s, userId},
            {u"isCheckOut"_s, false},
            {u"openGateOnly"_s, false},
            {u"checkInEntryId"_s, QJsonValue::Null},
            {u"adminTokens"_s, QJsonValue::Null},
            {u"accessLevelTwoTitle"_s, QJsonValue::Null},
            {u"turnstileDelay"_s, QJsonValue::Null},
            {u"storeUserHistory"_s,
             storeUserHistory ? QJsonValue(*storeUserHistory) : QJsonValue(QJsonValue::Null)}};
}

QCoro::Task<Result<CheckInResult>>
MemberGymAccessDatasource::callCheckInUser(QString gymName, std::optional<bool> storeUserHistory,
                                           QString userId) {
    // userId is captured for the log line; the toast is the same generic error for every failure.
    const auto failed = [this, userId](AppError error) -> Result<CheckInResult> {
        showLogsError(u"Error while check in user through API\n"_s + error.message + u"\nUID: "_s +
                      userId);
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
        return error;
    };
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return failed(AppError::noBackendClient());
    const Result<HttpResponse> reply = co_await client->post(
        checkInPath.toString(), checkInBody(gymName, storeUserHistory, userId));
    if (!reply)
        co_return failed(reply.error());
    // A reply whose data is not an object, such as an array, fails as BadData, with an error
    // toast.
    if (!reply.value().data.isObject())
        co_return failed(AppError::badData(u"the reply is not a JSON object"_s));
    const QJsonObject body = reply.value().data.toObject();
    showLogsInfo(u"Check-in API call completed for user "_s + userId);
    // Anything but a true "success" is the backend's no, which the page shows by itself.
    if (body.value("success"_L1) != QJsonValue(true)) {
        // A refusal without "message" gets an empty reason, both in the error text and in
        // serviceMessage.
        const QString reason = body.value("message"_L1).toString();
        AppError refused =
            AppError::denied(u"the check-in of %1 is refused: %2"_s.arg(userId, reason));
        refused.serviceMessage = reason;
        // Returned directly rather than through failed, so a refusal is neither logged as an error
        // nor shown as a toast.
        co_return refused;
    }
    CheckInResult result;
    // A missing "data", or a checkInEntryId that is not a string, leaves checkEntryId unset while
    // the check-in still succeeds.
    const QJsonValue entryId = body.value("data"_L1).toObject().value("checkInEntryId"_L1);
    if (entryId.isString())
        result.checkEntryId = entryId.toString();
    co_return result;
}

QCoro::Task<Result<SessionsChange>>
MemberGymAccessDatasource::changeUserSessions(qint64 adjustment, qint64 gymCode,
                                              QList<QJsonObject> entries, qint64 currentSessions,
                                              bool isRemoveMode, QString userId) {
    const auto failed = [this](AppError error) -> Result<SessionsChange> {
        m_toasts.show(SnackbarType::Error, ToastText::SomethingWentWrong,
                      ToastText::ErrorUpdatingSessions);
        showLogsError(u"Error while changing user sessions: "_s + error.message);
        return error;
    };
    const auto entry =
        std::find_if(entries.cbegin(), entries.cend(), [gymCode](const QJsonObject &e) {
            // Only a numeric "code" can match; a code stored as a string never does, which ends in
            // NotFound.
            return e.value("code"_L1).isDouble() &&
                   e.value("code"_L1).toDouble() == static_cast<double>(gymCode);
        });
    // The position is kept so the same entry can be written after the await.
    const qsizetype index = std::distance(entries.cbegin(), entry);
    if (entry == entries.cend())
        co_return failed(
            AppError::notFound(u"the member has no entry of the gym %1"_s.arg(gymCode)));
    // A desk that showed more sessions than are stored now (a check-in or another desk took some
    // meanwhile) removes what is left, and says what was stored.
    const bool removesWhatIsLeft = isRemoveMode && adjustment > currentSessions;
    // Example: with 3 stored and 5 to remove, min(5, 3) is 3, so the count becomes 0 and the
    // warning toast reports 0. Adding 5 to 3 gives 8.
    const qint64 sessions = isRemoveMode ? currentSessions - std::min(adjustment, currentSessions)
                                         : currentSessions + adjustment;
    // In remove mode the count never drops below 0. Only an add with a negative adjustment reaches
    // this failure, for example 2 + (-5) = -3, and nothing is sent.
    if (sessions < 0)
        co_return failed(AppError::badData(
            u"%1 sessions cannot be taken from %2"_s.arg(adjustment).arg(currentSessions)));
    // The client is checked after the local checks, so a missing entry or a negative count fails
    // the same way with or without a client.
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return failed(AppError::noBackendClient());
    const Result<HttpResponse> reply = co_await client->post(
        updateMemberDataPath.toString(), sessionsBody(userId, gymCode, sessions));
    if (!reply)
        co_return failed(reply.error());
    // The list is changed only after the backend accepted the count, so a failed post never
    // returns a list with a changed count.
    entries[index].insert(u"numberOfSessions"_s, static_cast<double>(sessions));
    showLogsInfo(u"Updated user "_s + userId + u" sessions to "_s + QString::number(sessions));
    if (removesWhatIsLeft)
        m_toasts.show(SnackbarType::Warning, ToastText::Warning, ToastText::FewerSessionsLeft,
                      sessions);
    else
        m_toasts.show(SnackbarType::Success, ToastText::SuccessText,
                      ToastText::UpdatedUserSessions);
    // The caller gets the new count and the updated list. Its own list was passed by value, so it
    // keeps the old count.
    co_return SessionsChange{sessions, entries};
}
