#include "features/members/data/send_email_datasource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/dates/clock.h"
#include "core/environment_manager/environment_manager.h"
#include "core/network_requests/tavrix_http_client.h"
#include "tavrix/platform/document_database.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcSendEmailDatasource, "tavrix.members.SendEmailDatasource")

namespace {

SendBulkEmailsResponse failedReply(const QString &message) {
    SendBulkEmailsResponse reply;
    reply.success = false;
    reply.message = message;
    return reply;
}

} // namespace

SendEmailDatasource::SendEmailDatasource(TavrixHttpClient &client, DocumentDatabase *database,
                                         const Clock &clock)
    : LoggerMixin(lcSendEmailDatasource())
    , m_client(client)
    , m_database(database)
    , m_clock(clock) {
}

QCoro::Task<SendBulkEmailsResponse>
SendEmailDatasource::sendBulkEmails(QString content, QStringList addresses, QString subject) {
    const QJsonObject body{{u"userEmails"_s, QJsonArray::fromStringList(addresses)},
                           {u"subject"_s, subject},
                           {u"contentText"_s, content}};
    const Result<HttpResponse> sent = co_await m_client.post(QString::fromLatin1(path), body);
    if (!sent) {
        showLogsError(u"Error while sending email : "_s + sent.error().message);
        co_return failedReply(sent.error().message);
    }
    if (!sent->data.isObject()) {
        showLogsError(u"Error while sending email : the reply is not an object"_s);
        co_return failedReply(u"The reply is not an object"_s);
    }
    auto reply = SendBulkEmailsResponse::fromJson(sent->data.toObject());
    if (!reply) {
        showLogsError(u"Error while sending email : "_s + reply.error().message);
        co_return failedReply(reply.error().message);
    }
    showLogsDebug(u"Successfully sent email\n"_s +
                  QString::fromUtf8(QJsonDocument(reply->toJson()).toJson(QJsonDocument::Compact)));
    co_return std::move(reply).value();
}

QCoro::Task<Result<void>> SendEmailDatasource::updateCooldown(QString gymName) {
    const auto gym = EnvironmentManager::gymDocument(gymName);
    if (!gym || m_database == nullptr) {
        const AppError error =
            m_database == nullptr
                ? AppError::noDocumentDatabase()
                : AppError::badData(u"\"%1\" does not name a gym document"_s.arg(gymName));
        showLogsError(u"Error while updating cooldown: "_s + error.message);
        co_return error;
    }
    const QDateTime until = m_clock.now().addSecs(cooldownSeconds);
    // Named: GCC 12 mishandles temporaries inside a co_await expression.
    DocumentData fields;
    fields.insert(u"sendEmailCountdown"_s, Timestamp::fromDateTime(until));
    const Outcome<void> written =
        co_await m_database->set(*gym, std::move(fields), SetOptions{true});
    if (!written) {
        showLogsError(u"Error while updating cooldown: "_s + written.error().message);
        co_return AppError::fromPlatform(written.error());
    }
    showLogsInfo(u"Cooldown of %1 runs until %2"_s.arg(gymName, until.toString(Qt::ISODate)));
    co_return Result<void>();
}
