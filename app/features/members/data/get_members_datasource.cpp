/*
 * Fetches a gym's members with one GET and decodes the reply on a thread-pool thread. The request
 * keeps the body raw; the bytes are moved into QtConcurrent::run and the coroutine resumes when
 * the future finishes. decodeMembers is static and touches no member state, which is why it may
 * run off the UI thread. Both request and decode failures are logged and returned as the error.
 */
#include "features/members/data/get_members_datasource.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include "core/network_requests/tavrix_http_client.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcGetMembersDatasource, "tavrix.members.GetMembersDatasource")

GetMembersDatasource::GetMembersDatasource(TavrixHttpClient &client)
    : LoggerMixin(lcGetMembersDatasource())
    , m_client(client) {
}

QCoro::Task<Result<QList<MemberModel>>> GetMembersDatasource::getUsersData(qint64 gymCode) {
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(QString::fromLatin1(path));
    request.query.addQueryItem(u"gymCode"_s, QString::number(gymCode));
    // The raw bytes go to decodeMembers unchanged.
    request.keepsBodyRaw = true;
    Result<HttpResponse> reply = co_await m_client.send(std::move(request));
    if (!reply) {
        showLogsError(u"GetMembersDatasource -> getUsersData():\nError: "_s +
                      reply.error().message);
        co_return reply.error();
    }
    // Named: GCC 12 mishandles temporaries with captures inside a co_await expression.
    QFuture<Result<QList<MemberModel>>> decoded =
        QtConcurrent::run(&GetMembersDatasource::decodeMembers, std::move(reply->rawBody));
    Result<QList<MemberModel>> members = co_await decoded;
    if (!members) {
        showLogsError(u"GetMembersDatasource -> getUsersData():\nError: "_s +
                      members.error().message);
        co_return members;
    }
    showLogsInfo(u"Collected all users [getUsersData() - %1]"_s.arg(members->size()));
    co_return members;
}

Result<QList<MemberModel>> GetMembersDatasource::decodeMembers(const QByteArray &body) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Parse failure, a non-map top level and a non-list "data" each give a badData error.
    if (parseError.error != QJsonParseError::NoError)
        return AppError::badData(u"The reply is no JSON: "_s + parseError.errorString());
    if (!document.isObject())
        return AppError::badData(u"The reply is not a map"_s);
    const QJsonValue data = document.object().value("data"_L1);
    QList<MemberModel> members;
    // A reply with "data" missing or null is read as a gym without members, not as an error.
    if (data.isUndefined() || data.isNull())
        return members;
    if (!data.isArray())
        return AppError::badData(u"\"data\" is not a list"_s);
    const QJsonArray rows = data.toArray();
    members.reserve(rows.size());
    // One bad row fails the whole reply: a body whose "data" is [{…}, 5] gives "Row 1 is not a
    // map".
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue row = rows.at(i);
        if (!row.isObject())
            return AppError::badData(u"Row %1 is not a map"_s.arg(i));
        auto member = MemberModel::fromJson(row.toObject());
        if (!member)
            return AppError::badData(u"Row %1: %2"_s.arg(i).arg(member.error().message));
        members.append(std::move(member).value());
    }
    return members;
}
