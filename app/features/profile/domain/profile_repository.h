#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;
    /// Signs out and opens the sign-in screen (the screen stays when it failed).
    virtual QCoro::Task<Result<>> signOutFirebase() = 0;
    /// Writes the given fields of admins/<userId>; none given is `BadData`.
    virtual QCoro::Task<Result<>> updateAdminProfileDetails(QString userId,
                                                            std::optional<QString> name,
                                                            std::optional<QString> city,
                                                            std::optional<QString> phoneNumber) = 0;
    /// Stores `gymName` as the administrator's `current_gym`.
    virtual QCoro::Task<Result<>> changeGymApi(QString gymName, QString userId) = 0;
};
