/*
 * Drives the signed-in administrator through the user controller and the home controller taken
 * from the registry, then polls the injected CurrentGym until it shows the expected state, within
 * a scaled timeout. GymSteps keeps the administrator and the gym document read at its
 * construction, so take and restore start from that state whatever steps ran in between.
 */
#include "followed_gym.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/home/presentation/home_controller.h"
#include "test_time.h"

bool followGym(const QString &gym, AdminModel admin) {
    admin.current_gym = gym;
    controllerRegistry().find<UserController>().setAdmin(admin);
    HomeController &home = controllerRegistry().find<HomeController>();
    // Blocks until the coroutine ends, so the streams are set up before the polling starts.
    QCoro::waitFor(home.initStreams());
    const CurrentGym &current = injector().get<CurrentGym>();
    // Polls for up to 10 s, scaled; false on timeout.
    return QTest::qWaitFor(
        [&] { return current.isGymLoaded() && current.gym().nameOrEmpty() == gym; },
        tavrix::test::scaledMs(10000));
}

bool followGym(const QString &gym) {
    return followGym(gym, controllerRegistry().find<UserController>().admin());
}

GymSteps::GymSteps(LocalServicesFixture &services, const QString &gym)
    : m_services(services)
    , m_gym(gym)
    , m_path(QStringLiteral("gyms/") + gym)
    , m_signedIn(controllerRegistry().find<UserController>().admin())
    , m_document(services.plainDocument(m_path)) {
}

bool GymSteps::take(const QString &step) {
    UserController &users = controllerRegistry().find<UserController>();
    if (step == QStringLiteral("edit")) {
        if (!m_document)
            return false;
        const CurrentGym &current = injector().get<CurrentGym>();
        QJsonObject edited = *m_document;
        edited.insert(QStringLiteral("gymCurrency"), QStringLiteral("HUF"));
        // Set before the write, so restore writes the stored document back even when this write or
        // the wait below fails.
        m_isEdited = true;
        if (!m_services.writeDocument(m_path, edited))
            return false;
        // True only once the current gym holds the new currency, that is, the new snapshot.
        return QTest::qWaitFor(
            [&] { return current.gym().gymCurrency == std::optional(QStringLiteral("HUF")); },
            tavrix::test::scaledMs(10000));
    }
    if (step == QStringLiteral("again")) {
        users.setAdmin(users.admin());
    } else if (step.isEmpty()) {
        users.setAdmin(AdminModel{});
    } else {
        // Each move starts from the administrator as signed in at construction, not from the one
        // set by an earlier step.
        AdminModel moved = m_signedIn;
        moved.current_gym = step;
        users.setAdmin(moved);
    }
    return true;
}

bool GymSteps::restore() {
    if (!m_document)
        return false;
    if (m_isEdited && !m_services.writeDocument(m_path, *m_document))
        return false;
    // Computed before the wait so that the wait below runs whatever it returns.
    const bool isFollowed = followGym(m_gym, m_signedIn);
    // Waited for also when following failed, so that the next test starts from the gym as stored.
    const CurrentGym &current = injector().get<CurrentGym>();
    const auto currency =
        std::optional(m_document->value(QStringLiteral("gymCurrency")).toString());
    return QTest::qWaitFor([&] { return current.gym().gymCurrency == currency; },
                           tavrix::test::scaledMs(10000)) &&
           isFollowed;
}
