#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/logger/logger_mixin.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"

class CurrentGym;

/// Settles the receipts that a power cut left between a sale and its receipt: when an
/// administrator is signed in with a gym (at start, and at each later sign-in), every prepared
/// receipt whose sale is stored is filed for the cash register and the others are dropped.
class FiscalReceiptRecovery : public QObject, public LoggerMixin {
    Q_OBJECT

public:
    /// `sales` is asked for when a recovery starts (the store is there by then); `currentGym`
    /// outlives the recovery.
    FiscalReceiptRecovery(std::function<PointOfSaleRepository &()> sales,
                          const CurrentGym &currentGym, QObject *parent = nullptr);

    /// One recovery; a call while one runs has it go round once more when it ends.
    QCoro::Task<> recover();

Q_SIGNALS:
    /// A recovery has ended, whatever it settled.
    void recovered();

private:
    void recoverForSignIn();

    std::function<PointOfSaleRepository &()> m_sales;
    const CurrentGym &m_currentGym;
    // The recovery for the gym of the start is still to come from the event loop.
    bool m_isStartPending = true;
    bool m_isRunning = false;
    bool m_isWanted = false;
};
