#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include "core/errors/result.h"
#include "features/members/domain/entities/send_bulk_emails_response.h"

/// The bulk e-mail to inactive members and the gym's cool-down after it.
class SendEmailRepository {
public:
    virtual ~SendEmailRepository() = default;

    /// Sends one e-mail to every address. A failure comes back as a reply with `success` false
    /// and the error's text as its message.
    virtual QCoro::Task<SendBulkEmailsResponse>
    sendBulkEmails(QString content, QStringList addresses, QString subject) = 0;
    /// Starts the gym's 30-day pause of bulk e-mails (its `sendEmailCountdown`).
    virtual QCoro::Task<Result<void>> updateCooldown(QString gymName) = 0;
};
