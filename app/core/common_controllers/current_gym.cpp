#include "core/common_controllers/current_gym.h"

#include "core/common_controllers/user_controller.h"

CurrentGym::CurrentGym(UserController *users, QObject *parent)
    : QObject(parent)
    , m_users(users) {
    if (m_users != nullptr) {
        m_name = m_users->currentGym();
        connect(m_users, &UserController::adminChanged, this, &CurrentGym::syncName);
    }
}

CurrentGym::~CurrentGym() = default;

void CurrentGym::syncName() {
    // The administrator is announced on every assignment, also with the same gym.
    const QString name = m_users != nullptr ? m_users->currentGym() : QString();
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CurrentGym::setGym(GymFullModel gym) {
    // Every snapshot of the document comes here, most of them of the gym already shown.
    const bool isAnotherGym = gym.name.value_or(QString()) != gymName();
    m_gym = std::move(gym);
    Q_EMIT snapshotArrived();
    if (isAnotherGym)
        Q_EMIT gymChanged();
}
