#pragma once

#include <QString>
#include <QUrl>

#include "authentication/firebase_authentication.h"
#include "document_database/firestore_document_database.h"
#include "tavrix/platform/connectivity.h"
#include "tavrix/platform/file_storage.h"
#include "tavrix/platform/hosted_core.h"
#include "tavrix/platform/plugin_registry.h"
#include "tavrix/platform/sharing.h"
#include "tavrix/platform/url_launcher.h"

/// A plug-in registry as the host builds it: all seven plug-ins registered in the host's order,
/// the default application initialised with test options for services under one origin (the
/// local services, or a test server). Create a `TemporaryHome` first: the session file of the
/// authentication plug-in goes to the application's data folder.
class LocalServicesFixture;

class PluginsFixture {
public:
    /// Pointed at the local services; live views poll every 50 ms.
    explicit PluginsFixture(LocalServicesFixture &services);
    explicit PluginsFixture(const QUrl &origin,
                            const QString &projectId = QStringLiteral("tavrix-local"));

    [[nodiscard]] bool isInitialized() const { return m_initialized; }
    [[nodiscard]] tavrix::platform::PluginRegistry &registry() { return m_registry; }

    [[nodiscard]] tavrix::platform::HostedCore &core();
    [[nodiscard]] tavrix::plugins::FirestoreDocumentDatabase &database();
    [[nodiscard]] tavrix::plugins::FirebaseAuthentication &auth();
    [[nodiscard]] tavrix::platform::Connectivity &connectivity();
    [[nodiscard]] tavrix::platform::UrlLauncher &urlLauncher();
    [[nodiscard]] tavrix::platform::FileStorage &fileStorage();
    [[nodiscard]] tavrix::platform::Sharing &sharing();

    /// Signs in and fails the calling test's expectations (returns false) when that fails.
    bool signIn(const QString &email, const QString &password);
    /// Signs out whoever is signed in; true when nobody is signed in afterwards.
    bool signOutIfSignedIn();

    /// The options the fixture initialises the core with.
    [[nodiscard]] static tavrix::platform::HostedAppOptions testOptions(const QString &projectId);

private:
    tavrix::platform::PluginRegistry m_registry;
    bool m_initialized = false;
};
