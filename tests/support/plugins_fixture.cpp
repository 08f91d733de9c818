/*
 * Builds a plug-in registry as the host does and initialises the default application against
 * services under one origin, then hands out each plug-in by its interface. The constructor taking
 * the local services fixture delegates with that fixture's address and project id, then shortens
 * the database's poll interval. Every accessor dereferences the registry lookup directly, so it
 * needs the plug-in to be registered; database and auth cast down to the concrete plug-in types.
 */
#include "plugins_fixture.h"

#include "authentication/firebase_auth_plugin.h"
#include "connectivity/connectivity_plus_plugin.h"
#include "document_database/cloud_firestore_plugin.h"
#include "file_storage/firebase_storage_plugin.h"
#include "hosted_core/firebase_core_plugin.h"
#include "local_services_fixture.h"
#include "plugin_registration.h"
#include "sharing/share_plus_plugin.h"
#include "task_result.h"
#include "url_launcher/url_launcher_plugin.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

PluginsFixture::PluginsFixture(const QUrl &origin, const QString &projectId) {
    RegisterAllPlugins(m_registry);
    // taskResult waits for the initialisation task, and its outcome alone decides isInitialized.
    const auto initialized = taskResult(core().initializeApp(
        testOptions(projectId), HostedServiceEndpoints::underOneOrigin(origin)));
    m_initialized = initialized.hasValue();
}

PluginsFixture::PluginsFixture(LocalServicesFixture &services)
    : PluginsFixture(services.baseUrl(), services.projectId()) {
    // Runs after the delegated constructor, so the registry already holds the database plug-in.
    database().setPollInterval(std::chrono::milliseconds(50));
}

HostedAppOptions PluginsFixture::testOptions(const QString &projectId) {
    return {u"test-api-key"_s,         u"1:1000:web:test"_s,     u"1000"_s,  projectId,
            projectId + u".example"_s, projectId + u".bucket"_s, u"G-TEST"_s};
}

HostedCore &PluginsFixture::core() {
    return *m_registry.get<HostedCore>();
}

tavrix::plugins::FirestoreDocumentDatabase &PluginsFixture::database() {
    return *static_cast<tavrix::plugins::FirestoreDocumentDatabase *>(
        m_registry.get<DocumentDatabase>());
}

tavrix::plugins::FirebaseAuthentication &PluginsFixture::auth() {
    return *static_cast<tavrix::plugins::FirebaseAuthentication *>(
        m_registry.get<Authentication>());
}

Connectivity &PluginsFixture::connectivity() {
    return *m_registry.get<Connectivity>();
}
UrlLauncher &PluginsFixture::urlLauncher() {
    return *m_registry.get<UrlLauncher>();
}
FileStorage &PluginsFixture::fileStorage() {
    return *m_registry.get<FileStorage>();
}
Sharing &PluginsFixture::sharing() {
    return *m_registry.get<Sharing>();
}

bool PluginsFixture::signIn(const QString &email, const QString &password) {
    return taskResult(auth().signInWithEmailAndPassword(email, password)).hasValue();
}

bool PluginsFixture::signOutIfSignedIn() {
    // When nobody is signed in, no sign-out is sent and the result is true at once.
    return !auth().currentUser() || taskResult(auth().signOut()).hasValue();
}
