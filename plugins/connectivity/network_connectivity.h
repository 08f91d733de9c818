#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <optional>

#include "common/listener_hub.h"
#include "tavrix/platform/connectivity.h"

namespace tavrix::plugins {

/// Connectivity from the system's network information. Where the system offers none, the
/// connection counts as present (kind "other") and never changes, so no false offline warning
/// is shown. The system's backend is loaded on first use, not at registration: loading it takes
/// long enough to be seen in the program's start.
class NetworkConnectivity final : public QObject, public platform::Connectivity {
    Q_OBJECT

public:
    explicit NetworkConnectivity(QObject *parent = nullptr);

    QCoro::Task<platform::ConnectivityResult> checkConnectivity() override;
    [[nodiscard]] std::unique_ptr<platform::Subscription>
    onConnectivityChanged(Listener listener) override;

    /// The kind of connection for what the system reports.
    [[nodiscard]] static platform::ConnectivityResult
    classify(QNetworkInformation::Reachability reachability,
             QNetworkInformation::TransportMedium medium);

    /// Takes a new report of the system (also used when the system's information changes).
    void takeReport(QNetworkInformation::Reachability reachability,
                    QNetworkInformation::TransportMedium medium);

private:
    [[nodiscard]] platform::ConnectivityResult current() const;
    /// Loads the system's backend and follows its reports, once.
    void watchSystem();

    /// Unset until the first report, of the system or taken in.
    std::optional<platform::ConnectivityResult> m_last;
    bool m_isWatchingSystem = false;
    std::shared_ptr<ListenerHub<platform::ConnectivityResult>> m_hub =
        std::make_shared<ListenerHub<platform::ConnectivityResult>>();
};

} // namespace tavrix::plugins
