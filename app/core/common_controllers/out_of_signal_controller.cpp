#include "core/common_controllers/out_of_signal_controller.h"

#include <QPointer>
#include <QTimer>

#include "core/async/start_task.h"
#include "core/design_system/components/snack_bar/toasts.h"

using namespace Qt::StringLiterals;
using tavrix::platform::ConnectivityResult;

TAVRIX_LOGGING_CATEGORY(lcOutOfSignalController, "tavrix.common.OutOfSignalController")

OutOfSignalController::OutOfSignalController(tavrix::platform::Connectivity *connectivity,
                                             const Toasts &toasts, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcOutOfSignalController())
    , m_connectivity(connectivity)
    , m_toasts(toasts) {
}

OutOfSignalController::~OutOfSignalController() = default;

void OutOfSignalController::onReady() {
    // On the next turn: the other steps that wait for the first frame go first.
    QTimer::singleShot(0, this, [this] {
        if (!m_isClosed)
            startTask(startWatch(), lcOutOfSignalController(), u"startWatch"_s);
    });
}

void OutOfSignalController::onClose() {
    m_isClosed = true;
    // A warning on screen stays; its own timer or the user takes it away.
    m_subscription.reset();
}

QCoro::Task<> OutOfSignalController::startWatch() {
    if (m_connectivity == nullptr) {
        showLogsError(u"No connectivity plug-in: the connection is not watched"_s);
        Q_EMIT watchStarted();
        co_return;
    }
    // Subscribed before asking, so that no change between the answer and the subscription is
    // lost; a change that comes first is newer than the answer and is kept.
    QPointer<OutOfSignalController> self(this);
    m_subscription = m_connectivity->onConnectivityChanged([self](ConnectivityResult result) {
        if (self)
            self->onConnectivityChanged(result);
    });
    const ConnectivityResult current = co_await m_connectivity->checkConnectivity();
    if (!self)
        co_return;
    if (!m_lastOnline.has_value())
        m_lastOnline = isOnline(current);
    showLogsInfo(u"Connectivity at start: "_s + (isOnline(current) ? u"online"_s : u"offline"_s));
    Q_EMIT watchStarted();
}

void OutOfSignalController::onConnectivityChanged(ConnectivityResult result) {
    const bool online = isOnline(result);
    if (m_lastOnline == online)
        return;
    if (!online) {
        m_toasts.showPersistent(ToastText::Warning, ToastText::OutOfSignalMessage);
        m_isWarningUp = true;
        showLogsInfo(u"Connection lost"_s);
    } else if (m_isWarningUp) {
        m_toasts.removePersistent();
        m_isWarningUp = false;
        showLogsInfo(u"Connection back"_s);
    }
    m_lastOnline = online;
}
