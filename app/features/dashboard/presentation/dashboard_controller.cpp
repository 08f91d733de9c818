#include "features/dashboard/presentation/dashboard_controller.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/dashboard/data/update_installer.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcDashboardController, "tavrix.dashboard.DashboardController")

DashboardController::DashboardController(Parts parts, std::unique_ptr<DashboardState> state,
                                         QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcDashboardController())
    , m_offer(parts.offer ? std::move(parts.offer) : [] { return UpdateOffer{}; })
    , m_installer(std::move(parts.installer))
    , m_toasts(parts.toasts)
    , m_currentGym(parts.currentGym)
    , m_state(std::move(state))
    , m_quit(parts.quit ? std::move(parts.quit) : [] { QCoreApplication::exit(0); }) {
    // `gym` is emptied at a change of gym and filled by each snapshot of its document.
    connect(&m_currentGym, &CurrentGym::nameChanged, this, &DashboardController::gymChanged);
    connect(&m_currentGym, &CurrentGym::documentChanged, this, &DashboardController::gymChanged);
}

DashboardController::~DashboardController() = default;

const GymFullModel &DashboardController::gym() const {
    return m_currentGym.gym();
}

QCoro::Task<> DashboardController::loadPageIfNeeded(int index) {
    if (index < 0 || index >= PageCount) {
        m_state->announcePages();
        co_return;
    }
    // The pages are views made by the page area at their first selection; here the index is
    // recorded, and the area builds it once and keeps it.
    m_state->addPage(index);
    m_state->announcePages();
}

QCoro::Task<> DashboardController::changePageView(int index) {
    const LoadToken choice = m_pageChoices.start();
    co_await loadPageIfNeeded(index);
    // A later choice was made meanwhile: that one is shown.
    if (!choice.isCurrent())
        co_return;
    if (index >= 0 && index < PageCount)
        m_state->setPageIndex(index);
}

void DashboardController::onChangePageViewEvent(int index) {
    startTask(changePageView(index), lcDashboardController(), u"changePageView"_s);
}

QCoro::Task<> DashboardController::installAvailableUpdate() {
    if (m_state->isInstallingUpdate())
        co_return;
    const QString address = m_offer().downloadUpdateUrl;
    if (address.isEmpty()) {
        m_toasts.show(SnackbarType::Error, ToastText::UpdateUnavailableTitle,
                      ToastText::UpdateUnavailableMessage);
        co_return;
    }
    m_state->setIsInstallingUpdate(true);
    QPointer<DashboardController> self(this);
    // Held by the task too: the download may outlive a sign-out that removes this controller.
    std::shared_ptr<UpdateInstaller> installer = m_installer;
    showLogsInfo(u"Downloading Windows update from "_s + address);
    const Result<QString> installed = co_await installer->install(address);
    // Gone meanwhile (a sign-out): nothing of it may be touched, its log included.
    if (self == nullptr)
        co_return;
    if (installed) {
        showLogsInfo(u"Installer launched successfully from "_s + installed.value());
        m_quit();
        co_return;
    }
    showLogsError(u"Failed to install Windows update: "_s + installed.error().message);
    m_toasts.show(SnackbarType::Error, ToastText::UpdateFailedTitle,
                  ToastText::UpdateFailedMessage);
    m_state->setIsInstallingUpdate(false);
}

void DashboardController::onInstallUpdateEvent() {
    if (m_state->isInstallingUpdate() || !isWindowsUpdate())
        return;
    startTask(installAvailableUpdate(), lcDashboardController(), u"installAvailableUpdate"_s);
}
