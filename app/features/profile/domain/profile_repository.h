#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;
    /// Signs out and opens the sign-in screen; failures are only logged.
    virtual QCoro::Task<> signOutFirebase() = 0;
    /// Writes the given fields of admins/<userId>; true when written.
    virtual QCoro::Task<bool> updateAdminProfileDetails(QString userId, std::optional<QString> name,
                                                        std::optional<QString> city,
                                                        std::optional<QString> phoneNumber) = 0;
    /// Stores `gymName` as the administrator's `current_gym`; true when stored.
    virtual QCoro::Task<bool> changeGymApi(QString gymName, QString userId) = 0;
};
