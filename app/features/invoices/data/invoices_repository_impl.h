/*
 * Adapts InvoicesDatasource to the InvoicesRepository interface. Each override moves its arguments
 * into the matching datasource call and hands back that call's task unchanged, so results and
 * errors come straight from the datasource. Only a reference is held, so the datasource must
 * outlive this repository.
 */
#pragma once

#include "features/invoices/data/invoices_datasource.h"
#include "features/invoices/domain/invoices_repository.h"

/// Forwards every operation to `InvoicesDatasource`.
class InvoicesRepositoryImpl final : public InvoicesRepository {
public:
    explicit InvoicesRepositoryImpl(InvoicesDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<QStringList>> getMonthsWithInvoices(QString gymName) override {
        return m_datasource.getMonthsWithInvoices(std::move(gymName));
    }
    QCoro::Task<Result<QList<InvoiceEntry>>> fetchInvoicesByMonth(QString gymName,
                                                                  QString monthKey) override {
        return m_datasource.fetchInvoicesByMonth(std::move(gymName), std::move(monthKey));
    }
    QCoro::Task<Result<>> downloadPdf(QString fileName, QString address) override {
        return m_datasource.downloadPdf(std::move(fileName), std::move(address));
    }
    QCoro::Task<Result<>> downloadMultiplePdfs(QString series,
                                               QList<SelectedInvoice> invoices) override {
        return m_datasource.downloadMultiplePdfs(std::move(series), std::move(invoices));
    }
    // The datasource's handleDownloadPdf is not part of the interface, so nothing here forwards to
    // it.
    QCoro::Task<Result<QString>> fetchPdfToFolder(QString address, QString folder) override {
        return m_datasource.fetchPdfToFolder(std::move(address), std::move(folder));
    }

private:
    InvoicesDatasource &m_datasource;
};
