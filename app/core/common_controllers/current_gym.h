#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/common_models/gym_full_model.h"

class UserController;

/// The gym every page shows, kept for the run and shared by every feature.
///
/// Two things answer "which gym": the signed-in administrator's `current_gym` (`name`), which
/// changes at once when a gym is picked or at sign-in and sign-out, and the live document of that
/// gym (`gym`), whose snapshots arrive later from whoever follows it (the home page's streams).
/// Between a change of `name` and the first snapshot of the new gym, `gym` is still the old one.
/// Everything runs on the UI thread.
class CurrentGym : public QObject {
    Q_OBJECT

public:
    /// Follows `users` for `name`; without one, `name` stays empty.
    explicit CurrentGym(UserController *users, QObject *parent = nullptr);
    ~CurrentGym() override;

    /// The administrator's current gym; empty while nobody is signed in.
    [[nodiscard]] QString name() const { return m_name; }
    /// The latest snapshot of the gym's document; empty before the first.
    [[nodiscard]] const GymFullModel &gym() const { return m_gym; }
    /// The name of the gym of the latest snapshot; empty before the first.
    [[nodiscard]] QString gymName() const { return m_gym.name.value_or(QString()); }

    /// Takes a snapshot of the document. The follower also hands the empty model when it stops
    /// following, so that nothing of an old session stays current.
    void setGym(GymFullModel gym);

Q_SIGNALS:
    /// The administrator's current gym became another one (a gym picked, a sign-in or sign-out).
    void nameChanged();
    /// A snapshot of the document came, equal to the last one or not.
    void snapshotArrived();
    /// The snapshot that came is another gym's than the one before: what was read for the old
    /// one is not this one's. Comes after that snapshot's `snapshotArrived`.
    void gymChanged();

private:
    void syncName();

    QPointer<UserController> m_users;
    QString m_name;
    GymFullModel m_gym;
};
