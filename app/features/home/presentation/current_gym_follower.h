#pragma once

#include <functional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/common_models/gym_full_model.h"

class HomeController;

/// The home controller's live gym document for the panes beside it: calls `onGymChanged` at each
/// snapshot, also after the home controller has been made again (a new one is followed at once).
class CurrentGymFollower : public QObject {
    Q_OBJECT

public:
    CurrentGymFollower(std::function<void()> onGymChanged, QObject *parent);

    /// The current gym's document; empty while there is none.
    [[nodiscard]] GymFullModel gym() const;

private:
    void follow();

    std::function<void()> m_onGymChanged;
    QPointer<HomeController> m_home;
    QMetaObject::Connection m_connection;
};
