#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "tavrix/platform/plugin.h"
#include "tavrix/platform/subscription.h"

namespace tavrix::platform {

enum class ConnectivityResult { None, Wifi, Ethernet, Mobile, Other };

/// The network connectivity plug-in.
class Connectivity : public Plugin {
public:
    static constexpr const char *kPluginName = "connectivity_plus";

    [[nodiscard]] QString pluginName() const override { return QString::fromLatin1(kPluginName); }

    virtual QCoro::Task<ConnectivityResult> checkConnectivity() = 0;
    /// Every change of the connection kind; the current kind is not repeated to a new subscriber.
    using Listener = std::function<void(ConnectivityResult)>;
    [[nodiscard]] virtual std::unique_ptr<Subscription>
    onConnectivityChanged(Listener listener) = 0;
};

} // namespace tavrix::platform
