#pragma once

#include <chrono>
#include <functional>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include "core/logger/logger_mixin.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"

class CurrentGym;
class Toasts;

/// Settles the receipts that a power cut, a failed attempt or a receipt folder that did not
/// take them left between a sale and the cash register: when an administrator is signed in with
/// a gym (at start, and at each later sign-in or change of gym), every prepared receipt whose
/// sale is stored is filed for the cash register and the others are dropped. While receipts
/// wait, it tries again every `retryInterval`, so that a receipt goes to the cash register by
/// itself as soon as its folder takes it. At a sign-in or change of gym, staff are told where
/// receipts wait for a folder set earlier that does not take them.
class FiscalReceiptRecovery : public QObject, public LoggerMixin {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds retryInterval{5};

    /// `sales` is asked for when a recovery starts (the store is there by then); `currentGym`
    /// and `toasts` outlive the recovery.
    FiscalReceiptRecovery(std::function<PointOfSaleRepository &()> sales,
                          const CurrentGym &currentGym, const Toasts &toasts,
                          QObject *parent = nullptr);

    /// One recovery; a call while one runs has it go round once more when it ends.
    QCoro::Task<> recover();

    /// A sale's receipt was left waiting: a round now, and again every `retryInterval` while
    /// receipts wait.
    void retryWhileWaiting();

    /// How many receipts of stored sales waited after the last round (also those of a folder
    /// set earlier): they go to the cash register by themselves.
    [[nodiscard]] int waitingReceipts() const { return m_waitingReceipts; }

Q_SIGNALS:
    /// A recovery has ended, whatever it settled.
    void recovered();
    void waitingReceiptsChanged();

private:
    void recoverForSignIn();
    void recoverWhileSignedIn();

    std::function<PointOfSaleRepository &()> m_sales;
    const CurrentGym &m_currentGym;
    const Toasts &m_toasts;
    QTimer m_retry;
    int m_waitingReceipts = 0;
    // The recovery for the gym of the start is still to come from the event loop.
    bool m_isStartPending = true;
    bool m_isRunning = false;
    bool m_isWanted = false;
    // A sign-in or change of gym asked for the coming round: staff hear of receipts waiting
    // elsewhere.
    bool m_isTellWanted = false;
};
