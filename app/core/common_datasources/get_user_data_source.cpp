#include "get_user_data_source.h"

#include <QJsonDocument>

#include "controller_registry.h"
#include "tavrix/platform/document_database.h"
#include "user_controller.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcGetUserDataSource, "tavrix.common.GetUserDataSource")

GetUserDataSource::GetUserDataSource(tavrix::platform::DocumentDatabase *database)
    : LoggerMixin(lcGetUserDataSource())
    , m_database(database) {
}

QCoro::Task<AdminModel> GetUserDataSource::getAdmin(QString uid) {
    if (uid.isEmpty()) {
        showLogsError(u"Error while get admin: no user id"_s);
        co_return AdminModel{};
    }
    if (m_database == nullptr) {
        showLogsError(u"Error while get admin: no document database"_s);
        co_return AdminModel{};
    }
    const auto read = co_await m_database->get(u"admins/"_s + uid);
    if (!read) {
        showLogsError(u"Error while get admin: "_s + read.error().code + u" "_s +
                      read.error().message);
        co_return AdminModel{};
    }
    AdminModel admin;
    if (read.value().exists) {
        Result<AdminModel> parsed = AdminModel::fromDocument(read.value().data);
        if (!parsed) {
            showLogsError(u"Error while get admin: "_s + parsed.error().message);
            co_return AdminModel{};
        }
        admin = std::move(parsed).value();
    }
    controllerRegistry().find<UserController>().setAdmin(admin);
    showLogsInfo(u"Successfully got admin\nCurrent admin\n "_s +
                 QString::fromUtf8(QJsonDocument(admin.toJson()).toJson(QJsonDocument::Compact)));
    co_return admin;
}
