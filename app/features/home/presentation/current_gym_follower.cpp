/*
 * Follows the gym signal of the registry's current HomeController and calls the callback on each
 * snapshot. When the registry creates a new HomeController, the follower re-attaches to it and
 * calls the callback once, so the pane reads the new gym at once.
 */
#include "features/home/presentation/current_gym_follower.h"

#include "core/dependency_injection/controller_registry.h"
#include "features/home/presentation/home_controller.h"

using namespace Qt::StringLiterals;

CurrentGymFollower::CurrentGymFollower(std::function<void()> onGymChanged, QObject *parent)
    : QObject(parent)
    , m_onGymChanged(std::move(onGymChanged)) {
    follow();
    connect(&controllerRegistry(), &ControllerRegistry::controllerCreated, this,
            [this](const QString &className) {
                // Only the creation of a HomeController matters, compared by its meta-object class
                // name.
                if (className == QLatin1StringView(HomeController::staticMetaObject.className())) {
                    follow();
                    m_onGymChanged();
                }
            });
}

GymFullModel CurrentGymFollower::gym() const {
    // The guarded pointer is null once the home controller is gone, and an empty document is
    // returned then.
    return m_home != nullptr ? m_home->currentGym() : GymFullModel{};
}

void CurrentGymFollower::follow() {
    // The old connection goes first, so a home controller that still lives no longer triggers the
    // callback.
    disconnect(m_connection);
    m_home = &controllerRegistry().find<HomeController>();
    m_connection =
        connect(m_home->state(), &HomeState::gymChanged, this, [this] { m_onGymChanged(); });
}
