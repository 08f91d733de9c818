#include "followed_gym.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/current_gym.h"
#include "core/common_controllers/user_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/home/presentation/home_controller.h"
#include "test_time.h"

bool followGym(const QString &gym, AdminModel admin) {
    admin.current_gym = gym;
    controllerRegistry().find<UserController>().setAdmin(admin);
    HomeController &home = controllerRegistry().find<HomeController>();
    // The streams' set-up ends those of before first: from here on, only the new gym stream
    // announces the gym.
    QSignalSpy snapshots(home.state(), &HomeState::gymChanged);
    QCoro::waitFor(home.initStreams());
    return QTest::qWaitFor([&] { return !snapshots.isEmpty() && home.state()->gymName() == gym; },
                           tavrix::test::scaledMs(10000));
}

bool followGym(const QString &gym) {
    return followGym(gym, controllerRegistry().find<UserController>().admin());
}

CurrentGym &followedCurrentGym() {
    (void)controllerRegistry().find<HomeController>();
    return injector().get<CurrentGym>();
}
