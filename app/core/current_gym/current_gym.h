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
/// document comes; a reader that needs both waits for `isGymLoaded`. `nameChanged` announces the
/// first, `documentChanged` every snapshot, so that a reader tells "another gym" from "the same gym
/// again" without keeping its own copy of the last gym it saw. Everything runs on the UI thread.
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
    /// The gym as its live document names it; empty until that document came.
    ///
    /// Both names are the same gym's once the document is there; they differ only in when they
    /// are there. The rule: a reader that acts on the gym at once, and reads its document only
    /// when it needs it, goes by `name`; a reader that shows or sends the document's own data
    /// (its code, currency, flags, locations) goes by this one, so that what it shows switches
    /// together with the document it came from.
    [[nodiscard]] QString documentName() const { return m_gym.nameOrEmpty(); }

    /// True once `gym` is `name`'s document (at once when it is already); false when it did not
    /// come within `bound`, or this object went meanwhile. `name` may have changed by then: read
    /// the pair after the wait.
    QCoro::Task<bool> gymLoaded(std::chrono::milliseconds bound);

Q_SIGNALS:
    /// `name` became another gym's (picked, signed in or out), `gym` emptied with it. Not sent when
    /// the administrator comes again with the same gym.
    void nameChanged();
    /// A snapshot of `name`'s document came, equal to the last one or not; the first after
    /// `nameChanged` makes `isGymLoaded` true.
    void documentChanged();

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
