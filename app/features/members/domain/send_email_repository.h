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

    /// Sends one e-mail to every address; the reply tells how it was split. A reply whose
    /// `success` is false is `Denied`, with its message as the error's `serviceMessage`.
    virtual QCoro::Task<Result<SendBulkEmailsResponse>>
    sendBulkEmails(QString content, QStringList addresses, QString subject) = 0;
    /// Starts the gym's 30-day pause of bulk e-mails (its `sendEmailCountdown`).
    virtual QCoro::Task<Result<void>> updateCooldown(QString gymName) = 0;
};
