/*
 * Declares the data source behind the profile repository. It holds the document database and the
 * authentication as non-owning pointers that may be null, and references to the administrator
 * reader and the navigator, which must outlive it. Each operation is a coroutine that returns a
 * Result.
 */
#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"

namespace tavrix::platform {
class Authentication;
class DocumentDatabase;
} // namespace tavrix::platform
class GetUserDataSource;
class TavrixNavigator;

/// The profile's writes to "admins" and the sign-out.
class ProfileDatasource : public LoggerMixin {
public:
    /// `navigator` leaves the session's pages after the sign-out.
    ProfileDatasource(tavrix::platform::DocumentDatabase *database,
                      tavrix::platform::Authentication *authentication, GetUserDataSource &users,
                      TavrixNavigator &navigator);

    // Succeeds only when the platform sign-out did, and only then leaves for the sign-in route.
    QCoro::Task<Result<>> signOutFirebase();
    QCoro::Task<Result<>> updateAdminProfileDetails(QString userId, std::optional<QString> name,
                                                    std::optional<QString> city,
                                                    std::optional<QString> phoneNumber);
    // Fails on the write alone; the administrator's re-read never fails it.
    QCoro::Task<Result<>> changeGymApi(QString gymName, QString userId);

private:
    tavrix::platform::DocumentDatabase *m_database;
    tavrix::platform::Authentication *m_authentication;
    GetUserDataSource &m_users;
    TavrixNavigator &m_navigator;
};
