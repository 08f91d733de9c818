/*
 * Fulfils the domain send-email repository by handing each call, with its arguments moved,
 * straight to the send-email datasource and returning that datasource's task. It adds no checks
 * and no state.
 */
#pragma once

#include "features/members/data/send_email_datasource.h"
#include "features/members/domain/send_email_repository.h"

class SendEmailRepositoryImpl final : public SendEmailRepository {
public:
    explicit SendEmailRepositoryImpl(SendEmailDatasource &datasource)
        : m_sendEmailDatasource(datasource) {}

    QCoro::Task<Result<SendBulkEmailsResponse>>
    sendBulkEmails(QString content, QStringList addresses, QString subject) override {
        return m_sendEmailDatasource.sendBulkEmails(std::move(content), std::move(addresses),
                                                    std::move(subject));
    }
    QCoro::Task<Result<void>> updateCooldown(QString gymName) override {
        return m_sendEmailDatasource.updateCooldown(std::move(gymName));
    }

private:
    /* The datasource must outlive this repository. */
    SendEmailDatasource &m_sendEmailDatasource;
};
