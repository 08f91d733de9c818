#pragma once

#include <chrono>
#include <memory>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "core/common_models/gym_full_model.h"
#include "core/logger/logger_mixin.h"

class GymDocumentDatasource;
class UserController;

namespace tavrix::platform {
class Subscription;
}

/// The gym every page shows, kept for the run and shared by every feature: the signed-in
/// administrator's `current_gym` and the live document of that gym, which it follows itself.
///
/// The two always belong to the same gym. When the administrator picks another gym, or signs in
/// or out, `name` changes at once and `gym` is emptied until the first snapshot of the new gym's
/// document comes; a reader that needs both waits for `isGymLoaded`. `changed` announces either.
/// Everything runs on the UI thread.
class CurrentGym : public QObject, public LoggerMixin {
    Q_OBJECT

public:
    CurrentGym(UserController &users, GymDocumentDatasource &documents, QObject *parent = nullptr);
    ~CurrentGym() override;

    /// The administrator's current gym; empty while nobody is signed in.
    [[nodiscard]] QString name() const { return m_name; }
    /// The latest snapshot of `name`'s document; empty until its first snapshot came.
    [[nodiscard]] const GymFullModel &gym() const { return m_gym; }
    /// `gym` is `name`'s document: its first snapshot came.
    [[nodiscard]] bool isGymLoaded() const { return m_isGymLoaded; }

    /// True once `gym` is `name`'s document (at once when it is already); false when it did not
    /// come within `bound`, or this object went meanwhile. `name` may have changed by then: read
    /// the pair after the wait.
    QCoro::Task<bool> gymLoaded(std::chrono::milliseconds bound);

Q_SIGNALS:
    /// `name` became another gym's, `gym` emptied with it; or a snapshot of `gym` came, equal to
    /// the last one or not.
    void changed();

private:
    void syncName();
    void follow(QString name);

    UserController &m_users;
    GymDocumentDatasource &m_documents;
    std::unique_ptr<tavrix::platform::Subscription> m_subscription;
    QString m_name;
    GymFullModel m_gym;
    bool m_isGymLoaded = false;
};
