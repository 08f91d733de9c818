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
    QCoro::waitFor(home.initStreams());
    const CurrentGym &current = injector().get<CurrentGym>();
    return QTest::qWaitFor(
        [&] { return current.isGymLoaded() && current.gym().nameOrEmpty() == gym; },
        tavrix::test::scaledMs(10000));
}

bool followGym(const QString &gym) {
    return followGym(gym, controllerRegistry().find<UserController>().admin());
}
