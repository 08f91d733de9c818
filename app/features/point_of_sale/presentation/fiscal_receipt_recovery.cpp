#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"
#include "core/design_system/components/snack_bar/toasts.h"

#include <QDir>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcFiscalReceiptRecovery, "tavrix.point_of_sale.FiscalReceiptRecovery")

FiscalReceiptRecovery::FiscalReceiptRecovery(std::function<PointOfSaleRepository &()> sales,
                                             const CurrentGym &currentGym, const Toasts &toasts,
                                             QObject *parent)
    : QObject(parent)
    , LoggerMixin(lcFiscalReceiptRecovery())
    , m_sales(std::move(sales))
    , m_currentGym(currentGym)
    , m_toasts(toasts) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryInterval);
    connect(&m_retry, &QTimer::timeout, this, &FiscalReceiptRecovery::recoverWhileSignedIn);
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
    m_isTellWanted = true;
    startTask(recover(), lcFiscalReceiptRecovery(), u"recover"_s);
}

void FiscalReceiptRecovery::recoverWhileSignedIn() {
    // Signed out meanwhile: the next sign-in settles them.
    if (m_currentGym.name().isEmpty())
        return;
    startTask(recover(), lcFiscalReceiptRecovery(), u"recover"_s);
}

void FiscalReceiptRecovery::retryWhileWaiting() {
    // A round at once, so that staff see the receipt counted as waiting while they are told of
    // it; it tries the file only, as the sale is known stored. A round that runs now may have
    // looked before the receipt was left: it goes round once more.
    if (m_isRunning) {
        m_isWanted = true;
        return;
    }
    m_retry.stop();
    QMetaObject::invokeMethod(this, &FiscalReceiptRecovery::recoverWhileSignedIn,
                              Qt::QueuedConnection);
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
    m_retry.stop();
    int waiting = 0;
    do {
        m_isWanted = false;
        const bool isTelling = std::exchange(m_isTellWanted, false);
        PointOfSaleRepository &sales = m_sales();
        const Result<SettledReceipts> settled = co_await sales.recoverFiscalReceipts();
        if (!self)
            co_return;
        waiting = settled ? settled->waiting : 0;
        // A round that could not look (no store) leaves what was shown.
        if (settled && std::exchange(m_waitingReceipts, settled->waiting) != settled->waiting)
            Q_EMIT waitingReceiptsChanged();
        if (settled && settled->filed > 0)
            showLogsInfo(u"Filed %1 receipt(s) of stored sales that waited"_s.arg(settled->filed));
        if (settled && isTelling && !settled->waitingElsewhere.isEmpty()) {
            QStringList places;
            for (const QString &side : settled->waitingElsewhere)
                places.append(QDir::toNativeSeparators(side));
            m_toasts.show(SnackbarType::Warning, ToastText::Warning,
                          ToastText::ReceiptsWaitingElsewhereMessage, places.join(u", "_s));
        }
    } while (m_isWanted);
    m_isRunning = false;
    if (waiting > 0)
        m_retry.start();
    Q_EMIT recovered();
}
