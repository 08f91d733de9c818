#pragma once

#include "tavrix/platform/authentication.h"
#include "tavrix/platform/connectivity.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/hosted_core.h"
#include "tavrix/platform/plugin_registry.h"
#include "tavrix/platform/url_launcher.h"

/// The host's plug-ins as the application reaches them. The entry point hands over the host's
/// registry; the host owns it and keeps it alive until the application's exit point has run.
/// Every lookup may give null when the host did not register that plug-in.
class PlatformPlugins {
public:
    static void setRegistry(tavrix::platform::PluginRegistry *registry);
    [[nodiscard]] static tavrix::platform::PluginRegistry *registry();

    template <typename T>
    [[nodiscard]] static T *get() {
        auto *plugins = registry();
        return plugins != nullptr ? plugins->get<T>() : nullptr;
    }

    [[nodiscard]] static tavrix::platform::HostedCore *hostedCore() {
        return get<tavrix::platform::HostedCore>();
    }
    [[nodiscard]] static tavrix::platform::Authentication *authentication() {
        return get<tavrix::platform::Authentication>();
    }
    [[nodiscard]] static tavrix::platform::DocumentDatabase *documentDatabase() {
        return get<tavrix::platform::DocumentDatabase>();
    }
    [[nodiscard]] static tavrix::platform::Connectivity *connectivity() {
        return get<tavrix::platform::Connectivity>();
    }
    [[nodiscard]] static tavrix::platform::UrlLauncher *urlLauncher() {
        return get<tavrix::platform::UrlLauncher>();
    }
};
