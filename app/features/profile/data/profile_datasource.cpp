/*
 * Carries out the profile's remote work: the sign-out through the platform authentication, and
 * writes to the administrator's document for the profile details and the current gym. The database
 * and authentication pointers may be null and are checked on each call. Every method returns a
 * Result: a missing part or a platform failure becomes an AppError and is logged. Only a
 * successful sign-out moves the navigator.
 */
#include "features/profile/data/profile_datasource.h"

#include "core/common_datasources/get_user_data_source.h"
#include "core/environment_manager/environment_manager.h"
#include "core/router/tavrix_navigator.h"
#include "core/router/tavrix_routes.h"
#include "tavrix/platform/authentication.h"
#include "tavrix/platform/document_database.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcProfileDatasource, "tavrix.profile.ProfileDatasource")

ProfileDatasource::ProfileDatasource(DocumentDatabase *database, Authentication *authentication,
                                     GetUserDataSource &users, TavrixNavigator &navigator)
    : LoggerMixin(lcProfileDatasource())
    , m_database(database)
    , m_authentication(authentication)
    , m_users(users)
    , m_navigator(navigator) {
}

QCoro::Task<Result<>> ProfileDatasource::signOutFirebase() {
    // With no authentication nothing is signed out and the current pages stay.
    if (m_authentication == nullptr) {
        showLogsInfo(u"Error while sign out\nError no authentication"_s);
        co_return AppError::notSignedIn(u"no authentication"_s, u"no-app"_s);
    }
    const auto signedOut = co_await m_authentication->signOut();
    // A failed sign-out returns before the navigator, so the user stays on the current screen.
    if (!signedOut) {
        showLogsInfo(u"Error while sign out\nError "_s + signedOut.error().code + u" "_s +
                     signedOut.error().message);
        co_return AppError::fromPlatform(signedOut.error());
    }
    // Every page of the session goes, so none stays bound to controllers about to be removed.
    m_navigator.offAllNamed(TavrixRoutes::authentication);
    showLogsInfo(u"Signed out"_s);
    co_return {};
}

QCoro::Task<Result<>>
ProfileDatasource::updateAdminProfileDetails(QString userId, std::optional<QString> name,
                                             std::optional<QString> city,
                                             std::optional<QString> phoneNumber) {
    // Only the given fields go into the update, so an absent optional leaves that field as stored;
    // with only a city given, the write holds just "city".
    DocumentData fields;
    if (name)
        fields.insert(u"name"_s, *name);
    if (city)
        fields.insert(u"city"_s, *city);
    if (phoneNumber)
        fields.insert(u"phone_number"_s, *phoneNumber);
    // Checked before the document and the database, so an empty update is BadData even when no
    // database exists.
    if (fields.isEmpty())
        co_return AppError::badData(u"no field to update"_s);
    const auto admin = EnvironmentManager::adminDocument(userId);
    // A missing database wins over a missing administrator path when both are absent.
    if (!admin || m_database == nullptr) {
        showLogsError(u"Error while updating admin profile details: no user id or database"_s);
        co_return m_database == nullptr ? AppError::noDocumentDatabase()
                                        : AppError::notSignedIn(u"no administrator id"_s);
    }
    const auto updated = co_await m_database->update(*admin, fields);
    if (!updated) {
        showLogsError(u"Error while updating admin profile details: "_s + updated.error().code +
                      u" "_s + updated.error().message);
        co_return AppError::fromPlatform(updated.error());
    }
    showLogsInfo(u"Updated admin profile details for user "_s + userId);
    co_return {};
}

QCoro::Task<Result<>> ProfileDatasource::changeGymApi(QString gymName, QString userId) {
    const auto admin = EnvironmentManager::adminDocument(userId);
    // The same checks as the detail update, made before anything is written or read.
    if (!admin || m_database == nullptr) {
        showLogsInfo(u"Error while change gym no user id or database"_s);
        co_return m_database == nullptr ? AppError::noDocumentDatabase()
                                        : AppError::notSignedIn(u"no administrator id"_s);
    }
    // The write and the re-read run together; the caller sets the new gym in memory either way.
    auto write = m_database->set(*admin, DocumentData{{u"current_gym"_s, DocumentValue(gymName)}},
                                 SetOptions{true});
    // Both tasks are created before either is awaited, so the re-read of the administrator does
    // not wait for the write.
    auto reread = m_users.getAdmin(userId);
    const auto written = co_await std::move(write);
    (void)co_await std::move(reread);
    // A failed write is reported even though the re-read has already finished.
    if (!written) {
        showLogsInfo(u"Error while change gym "_s + written.error().code + u" "_s +
                     written.error().message);
        co_return AppError::fromPlatform(written.error());
    }
    showLogsInfo(u"Changed gym, data updated to "_s + gymName + u" "_s);
    co_return {};
}
