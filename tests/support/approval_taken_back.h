#pragma once

#include <QJsonObject>
#include <QString>
#include <QTest>

#include <optional>

#include "local_services_fixture.h"

/// The approval of an administrator taken back in the store while this lives, as an owner who
/// revokes it meanwhile would: the store then refuses that administrator's writes. At its end the
/// stored administrator is put back as it was; a failure to do so fails the test.
class ApprovalTakenBack {
public:
    explicit ApprovalTakenBack(LocalServicesFixture &services,
                               const QString &uid = LocalServicesFixture::demoAdminUid())
        : m_services(services)
        , m_path(u"admins/"_qs + uid)
        , m_admin(services.plainDocument(m_path)) {
        if (!m_admin)
            return;
        QJsonObject unapproved = *m_admin;
        unapproved.insert(u"is_approved"_qs, false);
        m_isTaken = m_services.writeDocument(m_path, unapproved);
    }
    ~ApprovalTakenBack() {
        if (m_admin && !m_services.writeDocument(m_path, *m_admin))
            QTest::qFail("the administrator's approval could not be given back", __FILE__,
                         __LINE__);
    }
    ApprovalTakenBack(const ApprovalTakenBack &) = delete;
    ApprovalTakenBack &operator=(const ApprovalTakenBack &) = delete;

    /// Whether the administrator was found and stored without the approval.
    [[nodiscard]] bool isTaken() const { return m_isTaken; }

private:
    LocalServicesFixture &m_services;
    QString m_path;
    std::optional<QJsonObject> m_admin;
    bool m_isTaken = false;
};
