#pragma once

#include <QQmlEngine>
#include <QString>

#include "core/common_models/admin_model.h"
#include "core/dependency_injection/controller.h"

/// The signed-in administrator, shared by every feature. Put into the controller registry at
/// start-up and kept for the run; only its value changes.
class UserController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    // Announced on every assignment: a reader may want to follow a re-read of the same document.
    Q_PROPERTY(AdminModel admin READ admin NOTIFY adminChanged)

public:
    using Controller::Controller;

    [[nodiscard]] const AdminModel &admin() const { return m_admin; }
    [[nodiscard]] QString userId() const { return m_admin.user_ID.value_or(QString()); }
    [[nodiscard]] QString currentGym() const { return m_admin.current_gym.value_or(QString()); }
    /// An absent value counts as not approved.
    [[nodiscard]] bool isApproved() const { return m_admin.is_approved.value_or(false); }

    void setAdmin(AdminModel admin) {
        m_admin = std::move(admin);
        Q_EMIT adminChanged();
    }

Q_SIGNALS:
    void adminChanged();

private:
    AdminModel m_admin;
};
