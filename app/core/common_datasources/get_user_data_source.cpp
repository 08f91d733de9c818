/*
 * Reads administrator and member documents from the document database and turns them into models.
 * getAdmin also stores what it read as the shared administrator in UserController, which announces
 * it. readUser reports each failure as an error value; getUserByUid wraps it, showing a warning
 * toast and giving the empty model instead.
 */
#include "core/common_datasources/get_user_data_source.h"

#include <QJsonDocument>

#include "core/common_controllers/user_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/environment_manager/environment_manager.h"
#include "tavrix/platform/document_database.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcGetUserDataSource, "tavrix.common.GetUserDataSource")

GetUserDataSource::GetUserDataSource(tavrix::platform::DocumentDatabase *database,
                                     const Toasts &toasts)
    : LoggerMixin(lcGetUserDataSource())
    , m_database(database)
    , m_toasts(toasts) {
}

QCoro::Task<AdminModel> GetUserDataSource::getAdmin(QString uid) {
    const std::optional<QString> path = EnvironmentManager::adminDocument(uid);
    if (!path) {
        showLogsError(u"Error while get admin: no user id"_s);
        // Returning here leaves UserController's administrator as it was; only a completed read
        // below replaces it.
        co_return AdminModel{};
    }
    if (m_database == nullptr) {
        showLogsError(u"Error while get admin: no document database"_s);
        co_return AdminModel{};
    }
    const auto read = co_await m_database->get(*path);
    if (!read) {
        showLogsError(u"Error while get admin: "_s + read.error().code + u" "_s +
                      read.error().message);
        co_return AdminModel{};
    }
    // Stays empty when the document does not exist, and that empty model is still handed to
    // UserController, so a missing document clears every field of the shared administrator,
    // current_gym included.
    AdminModel admin;
    if (read.value().exists) {
        Result<AdminModel> parsed = AdminModel::fromDocument(read.value().data);
        if (!parsed) {
            showLogsError(u"Error while get admin: "_s + parsed.error().message);
            co_return AdminModel{};
        }
        admin = std::move(parsed).value();
    }
    // Set before the log and the return, so every listener of adminChanged has seen the new value
    // by the time the caller resumes.
    controllerRegistry().find<UserController>().setAdmin(admin);
    showLogsInfo(u"Successfully got admin\nCurrent admin\n "_s +
                 QString::fromUtf8(QJsonDocument(admin.toJson()).toJson(QJsonDocument::Compact)));
    co_return admin;
}

QCoro::Task<RegularUserModel> GetUserDataSource::getUserByUid(QString uid) {
    Result<RegularUserModel> user = co_await readUser(std::move(uid));
    // Only an error value shows the toast; a missing document comes back from readUser as the
    // empty model with no warning.
    if (!user) {
        m_toasts.show(SnackbarType::Warning, ToastText::SomethingWentWrong,
                      ToastText::UserNotFound);
        co_return RegularUserModel{};
    }
    co_return std::move(user).value();
}

QCoro::Task<Result<RegularUserModel>> GetUserDataSource::readUser(QString uid) {
    // Logs each failure once and passes the same error on, so every error path below is logged.
    const auto fail = [this](AppError error) -> Result<RegularUserModel> {
        showLogsError(u"Error get user: "_s + error.message);
        return error;
    };
    const std::optional<QString> path = EnvironmentManager::userDocument(uid);
    if (!path)
        co_return fail(AppError::badData(u"not a user id"_s));
    if (m_database == nullptr)
        co_return fail(AppError::noDocumentDatabase());
    const auto read = co_await m_database->get(*path);
    if (!read)
        co_return fail(AppError::fromPlatform(read.error()));
    if (!read.value().exists)
        co_return RegularUserModel{};
    Result<RegularUserModel> parsed = RegularUserModel::fromDocument(read.value().data);
    if (!parsed)
        co_return fail(parsed.error());
    showLogsInfo(
        QString::fromUtf8(QJsonDocument(parsed.value().toJson()).toJson(QJsonDocument::Compact)));
    co_return parsed;
}
