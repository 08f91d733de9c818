/*
 * Implements the ANAF repository by passing each call, with its arguments moved, to the datasource
 * and returning its task unchanged. The datasource is held by reference, so it must outlive this
 * object.
 */
#pragma once

#include "features/invoices/data/anaf_connection_datasource.h"
#include "features/invoices/domain/anaf_connection_repository.h"

/// Forwards every operation to `AnafConnectionDatasource`.
class AnafConnectionRepositoryImpl final : public AnafConnectionRepository {
public:
    explicit AnafConnectionRepositoryImpl(AnafConnectionDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<bool>> isCertificateConnected(QString gymName) override {
        return m_datasource.isCertificateConnected(std::move(gymName));
    }
    QCoro::Task<Result<>> authenticateCertificate(QString gymName) override {
        return m_datasource.authenticateCertificate(std::move(gymName));
    }
    QCoro::Task<Result<InvoiceModel>> sendInvoiceToSpv(SendInvoiceToSpvRequest request) override {
        return m_datasource.sendInvoiceToSpv(std::move(request));
    }

private:
    // Not owned; bound once in the constructor.
    AnafConnectionDatasource &m_datasource;
};
