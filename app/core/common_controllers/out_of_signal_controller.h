#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "tavrix/platform/connectivity.h"

class Toasts;

/// Watches the machine's network links for the whole run: losing them puts up the persistent
/// offline warning, getting them back takes it down. The state at start shows nothing, even
/// offline. The warning owns its own lifetime in the toast service; only the warning this
/// controller put up is taken down here.
class OutOfSignalController : public Controller, public LoggerMixin {
    Q_OBJECT

public:
    /// `connectivity` may be null (no plug-in): nothing is watched then. `toasts` shows the
    /// warning.
    OutOfSignalController(tavrix::platform::Connectivity *connectivity, const Toasts &toasts,
                          QObject *parent = nullptr);
    ~OutOfSignalController() override;

    /// Online means any connection kind other than "none".
    [[nodiscard]] static bool isOnline(tavrix::platform::ConnectivityResult result) {
        return result != tavrix::platform::ConnectivityResult::None;
    }

    /// Unset until the first answer (the start query or a change).
    [[nodiscard]] std::optional<bool> lastKnownOnline() const { return m_lastOnline; }
    [[nodiscard]] bool isWarningUp() const { return m_isWarningUp; }
    [[nodiscard]] bool isWatching() const { return m_subscription != nullptr; }

    /// The watch starts after the first frame and the steps waiting for it: asking the system
    /// for its network state first loads its network backend, which the window must not wait
    /// for.
    void onReady() override;
    void onClose() override;

Q_SIGNALS:
    /// The start query has answered (or the watch could not start).
    void watchStarted();

private:
    QCoro::Task<> startWatch();
    void onConnectivityChanged(tavrix::platform::ConnectivityResult result);

    tavrix::platform::Connectivity *m_connectivity;
    const Toasts &m_toasts;
    std::unique_ptr<tavrix::platform::Subscription> m_subscription;
    std::optional<bool> m_lastOnline;
    bool m_isWarningUp = false;
    /// Closed before the watch began: it never begins.
    bool m_isClosed = false;
};
