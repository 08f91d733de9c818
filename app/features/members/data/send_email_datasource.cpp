/*
 * Posts the bulk e-mail request to the backend and records a gym's cool-down in its document.
 * sendBulkEmails runs a chain of checks, and each failure ends in the shared failed helper, which
 * logs the error and returns it. updateCooldown checks the database and gym name, then writes one
 * timestamp field. Both report failure as a Result value, not an exception.
 */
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

SendEmailDatasource::SendEmailDatasource(TavrixHttpClient &client, DocumentDatabase *database,
                                         const Clock &clock)
    : LoggerMixin(lcSendEmailDatasource())
    , m_client(client)
    , m_database(database)
    , m_clock(clock) {
}

QCoro::Task<Result<SendBulkEmailsResponse>>
SendEmailDatasource::sendBulkEmails(QString content, QStringList addresses, QString subject) {
    // Logs once and converts the error into the Result, so each failing exit below is a single
    // co_return.
    const auto failed = [this](AppError error) -> Result<SendBulkEmailsResponse> {
        showLogsError(u"Error while sending email : "_s + error.message);
        return error;
    };
    const QJsonObject body{{u"userEmails"_s, QJsonArray::fromStringList(addresses)},
                           {u"subject"_s, subject},
                           {u"contentText"_s, content}};
    const Result<HttpResponse> sent = co_await m_client.post(QString::fromLatin1(path), body);
    if (!sent)
        co_return failed(sent.error());
    // A successful request can still carry a body that is not a JSON object, so it is rejected
    // before parsing.
    if (!sent->data.isObject())
        co_return failed(AppError::badData(u"the reply is not an object"_s));
    auto reply = SendBulkEmailsResponse::fromJson(sent->data.toObject());
    if (!reply)
        co_return failed(reply.error());
    // A reply that parsed but reports failure is still an error. It becomes Denied, and the
    // backend's message goes both into the error text and into serviceMessage.
    if (!reply->success) {
        AppError refused = AppError::denied(u"the backend refused: "_s + reply->message);
        refused.serviceMessage = reply->message;
        co_return failed(std::move(refused));
    }
    showLogsDebug(u"Successfully sent email\n"_s +
                  QString::fromUtf8(QJsonDocument(reply->toJson()).toJson(QJsonDocument::Compact)));
    co_return std::move(reply).value();
}

QCoro::Task<Result<void>> SendEmailDatasource::updateCooldown(QString gymName) {
    const auto gym = EnvironmentManager::gymDocument(gymName);
    // A null database is reported first, even when the gym name is also invalid.
    if (!gym || m_database == nullptr) {
        const AppError error =
            m_database == nullptr
                ? AppError::noDocumentDatabase()
                : AppError::badData(u"\"%1\" does not name a gym document"_s.arg(gymName));
        showLogsError(u"Error while updating cooldown: "_s + error.message);
        co_return error;
    }
    // 2,592,000 s is 30 × 86,400, so the stored stamp is 30 days after now on the injected clock.
    const QDateTime until = m_clock.now().addSecs(cooldownSeconds);
    // Named: GCC 12 mishandles temporaries inside a co_await expression.
    DocumentData fields;
    fields.insert(u"sendEmailCountdown"_s, Timestamp::fromDateTime(until));
    const Outcome<void> written =
        co_await m_database->set(*gym, std::move(fields), SetOptions{true});
    if (!written) {
        showLogsError(u"Error while updating cooldown: "_s + written.error().message);
        // Platform errors are converted to AppError, so callers see one error type.
        co_return AppError::fromPlatform(written.error());
    }
    showLogsInfo(u"Cooldown of %1 runs until %2"_s.arg(gymName, until.toString(Qt::ISODate)));
    co_return Result<void>();
}
