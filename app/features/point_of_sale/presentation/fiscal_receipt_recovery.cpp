#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcFiscalReceiptRecovery, "tavrix.point_of_sale.FiscalReceiptRecovery")

FiscalReceiptRecovery::FiscalReceiptRecovery(std::function<PointOfSaleRepository &()> sales,
                                             const CurrentGym &currentGym, QObject *parent)
    : QObject(parent)
    , LoggerMixin(lcFiscalReceiptRecovery())
    , m_sales(std::move(sales))
    , m_currentGym(currentGym) {
    // Once per sign-in or change of gym; later snapshots of the gym's document settle nothing.
    connect(&m_currentGym, &CurrentGym::nameChanged, this, [this] {
        m_isStartPending = false;
        recoverForSignIn();
    });
    // Signed in already: from the event loop, once whoever made it can follow it. A change of gym
    // before then has started its own recovery.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(m_isStartPending, false))
                recoverForSignIn();
        },
        Qt::QueuedConnection);
}

void FiscalReceiptRecovery::recoverForSignIn() {
    // Nobody signed in: the store would refuse every question.
    if (m_currentGym.name().isEmpty())
        return;
    startTask(recover(), lcFiscalReceiptRecovery(), u"recover"_s);
}

QCoro::Task<> FiscalReceiptRecovery::recover() {
    QPointer<FiscalReceiptRecovery> self(this);
    // The running one goes round once more. No waiting for it here: a wait for a signal of an
    // object destroyed meanwhile would never end, and its coroutine would never be freed.
    if (m_isRunning) {
        m_isWanted = true;
        co_return;
    }
    m_isRunning = true;
    do {
        m_isWanted = false;
        PointOfSaleRepository &sales = m_sales();
        const Result<int> filed = co_await sales.recoverFiscalReceipts();
        if (!self)
            co_return;
        if (filed && *filed > 0)
            showLogsInfo(u"Filed %1 receipt(s) of sales stored before a stop"_s.arg(*filed));
    } while (m_isWanted);
    m_isRunning = false;
    Q_EMIT recovered();
}
