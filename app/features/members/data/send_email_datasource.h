#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/members/domain/entities/send_bulk_emails_response.h"

class Clock;
class TavrixHttpClient;

namespace tavrix::platform {
class DocumentDatabase;
}

/// Sends the bulk e-mail to inactive members through the backend and writes the gym's cool-down
/// into its document.
class SendEmailDatasource : public LoggerMixin {
public:
    static constexpr auto path = "/general/v1/tavrix/send-bulk-emails";
    /// How long a gym waits after a bulk e-mail before it may send the next: 30 days.
    static constexpr qint64 cooldownSeconds = 2'592'000;

    /// `database` may be null (no plug-in registered): the cool-down then cannot be written.
    SendEmailDatasource(TavrixHttpClient &client, tavrix::platform::DocumentDatabase *database,
                        const Clock &clock);

    /// POSTs {"userEmails", "subject", "contentText"} and reads the reply. Any failure (the
    /// request, its status, a reply that is not the whole record) is logged and given back; a
    /// whole reply whose `success` is false is logged too and is `Denied`, its message kept as
    /// the error's `serviceMessage`.
    QCoro::Task<Result<SendBulkEmailsResponse>>
    sendBulkEmails(QString content, QStringList addresses, QString subject);
    /// Sets "sendEmailCountdown" of gyms/<gym name> to now plus 30 days, merged into the
    /// document. A failure is logged and given back; nothing else happens.
    QCoro::Task<Result<void>> updateCooldown(QString gymName);

private:
    TavrixHttpClient &m_client;
    tavrix::platform::DocumentDatabase *m_database;
    const Clock &m_clock;
};
