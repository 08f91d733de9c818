#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/common_models/admin_model.h"
#include "local_services_fixture.h"

/// Makes `admin`, with `gym` as its current gym, the signed-in administrator and starts the home
/// controller's check-ins for it afresh, as a sign-in does. True once the shared current gym
/// holds the document of `gym`.
bool followGym(const QString &gym, AdminModel admin);

/// The same for the administrator signed in now.
bool followGym(const QString &gym);

/// Changes of the current gym as the tests of following it take them, from the administrator
/// signed in at the start and the document of `gym` stored then. A step is `edit` (a new snapshot
/// of the document: another currency), `again` (the administrator announced unchanged), an empty
/// text (sign-out) or another gym's name (the administrator moves there).
class GymSteps {
public:
    GymSteps(LocalServicesFixture &services, const QString &gym);

    [[nodiscard]] bool hasDocument() const { return m_document.has_value(); }
    [[nodiscard]] const AdminModel &signedIn() const { return m_signedIn; }
    /// True once done; for `edit`, once the current gym holds the new snapshot.
    [[nodiscard]] bool take(const QString &step);
    /// Puts the document back if it was edited and has the administrator follow the gym again;
    /// true once the current gym holds the document as stored.
    [[nodiscard]] bool restore();

private:
    LocalServicesFixture &m_services;
    QString m_gym;
    QString m_path;
    AdminModel m_signedIn;
    std::optional<QJsonObject> m_document;
    bool m_isEdited = false;
};
