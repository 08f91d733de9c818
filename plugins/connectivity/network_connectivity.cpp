/*
 * Reports the network state from QNetworkInformation. Watching starts at the first call to
 * `checkConnectivity` or `onConnectivityChanged`. Each system report is classified, and only a
 * result that differs from `m_last` is passed to the hub's listeners. When no reachability backend
 * loads, the state is assumed to be Other and never changes.
 */
#include "network_connectivity.h"

#include <QLoggingCategory>

#include "connectivity_plus_plugin.h"

namespace tavrix::plugins {

using platform::ConnectivityResult;

namespace {
Q_LOGGING_CATEGORY(lcConnectivity, "tavrix.plugins.NetworkConnectivity")

QNetworkInformation *networkInformation() {
    // A backend is loaded only when no instance exists yet. If no backend offers reachability,
    // this gives null.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return nullptr;
    }
    return QNetworkInformation::instance();
}
} // namespace

NetworkConnectivity::NetworkConnectivity(QObject *parent)
    : QObject(parent) {
}

void NetworkConnectivity::watchSystem() {
    // Guards against connecting the signals twice, which would notify listeners twice for each
    // change.
    if (m_isWatchingSystem)
        return;
    m_isWatchingSystem = true;
    auto *information = networkInformation();
    if (!information) {
        qCInfo(lcConnectivity) << "The system reports no network state; assuming a connection";
        if (!m_last)
            m_last = ConnectivityResult::Other;
        return;
    }
    // A report taken before the backend was loaded is newer than nothing; keep it.
    if (!m_last)
        m_last = current();
    // Either signal reclassifies from both current values. Passing `this` as context cuts the
    // connections when this object is destroyed.
    auto onChange = [this, information] {
        takeReport(information->reachability(), information->transportMedium());
    };
    connect(information, &QNetworkInformation::reachabilityChanged, this, onChange);
    connect(information, &QNetworkInformation::transportMediumChanged, this, onChange);
}

ConnectivityResult NetworkConnectivity::classify(QNetworkInformation::Reachability reachability,
                                                 QNetworkInformation::TransportMedium medium) {
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    // A local network without internet still counts, as the system's own indicator does; only
    // "disconnected" is offline. "Unknown" is not proof of being offline.
    if (reachability == Reachability::Disconnected)
        return ConnectivityResult::None;
    // For example, Local reachability over WiFi gives Wifi, and Unknown reachability over
    // Bluetooth gives Other.
    switch (medium) {
    case Medium::Ethernet:
        return ConnectivityResult::Ethernet;
    case Medium::WiFi:
        return ConnectivityResult::Wifi;
    case Medium::Cellular:
        return ConnectivityResult::Mobile;
    default:
        return ConnectivityResult::Other;
    }
}

ConnectivityResult NetworkConnectivity::current() const {
    auto *information = QNetworkInformation::instance();
    if (!information)
        return ConnectivityResult::Other;
    return classify(information->reachability(), information->transportMedium());
}

void NetworkConnectivity::takeReport(QNetworkInformation::Reachability reachability,
                                     QNetworkInformation::TransportMedium medium) {
    const ConnectivityResult result = classify(reachability, medium);
    // A medium change that keeps the same result, such as Cellular reachability going from Online
    // to Local, is not reported.
    if (result == m_last)
        return;
    m_last = result;
    m_hub->notify(result);
}

QCoro::Task<ConnectivityResult> NetworkConnectivity::checkConnectivity() {
    watchSystem();
    // Both branches of watchSystem set m_last, so the fallback here only covers an empty value.
    co_return m_last.value_or(ConnectivityResult::Other);
}

std::unique_ptr<platform::Subscription>
NetworkConnectivity::onConnectivityChanged(Listener listener) {
    watchSystem();
    // Only changes are promised, so the listener takes part at once without a first event.
    return m_hub->add(std::move(listener), true).second;
}

} // namespace tavrix::plugins

void ConnectivityPlusPluginRegisterWithRegistrar(tavrix::platform::PluginRegistrar &registrar) {
    registrar.addPlugin(std::make_unique<tavrix::plugins::NetworkConnectivity>());
}
