/*
 * Finds the administrator's entry for the current gym among the raw gym entries and reads it into
 * a restrictions model. The instance methods take the administrator from UserController at each
 * call, so the answer follows whoever is signed in at that moment. currentRestrictions turns any
 * failure into the model from fullyRestricted, so a caller always has flags to read.
 */
#include "core/common_controllers/admin_restriction_controller.h"

#include "core/common_controllers/user_controller.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcAdminRestrictionController, "tavrix.common.AdminRestrictionController")

AdminRestrictionController::AdminRestrictionController(const UserController &users)
    : LoggerMixin(lcAdminRestrictionController())
    , m_users(users) {
}

Result<GymAdminEntryModel> AdminRestrictionController::currentGymModelOf(const AdminModel &admin) {
    // Absent on both sides matches too: an administrator without a current gym gets an entry
    // without a name, which then fails to read.
    const QJsonValue currentGym =
        admin.current_gym ? QJsonValue(*admin.current_gym) : QJsonValue(QJsonValue::Undefined);
    // An absent list is walked as empty and ends in the not-found error; the first matching entry
    // wins, and later duplicates are never read.
    for (const QJsonObject &entry : admin.gym_subscriptions.value_or(QList<QJsonObject>{})) {
        const QJsonValue name = entry.value("name"_L1);
        // While a gym is set, an entry whose name is a number or null never equals the text, so it
        // is skipped.
        const bool matches =
            currentGym.isUndefined() ? name.isUndefined() || name.isNull() : name == currentGym;
        if (matches)
            return GymAdminEntryModel::fromJson(entry);
    }
    return AppError::notFound(u"Current gym model not found"_s);
}

Result<GymAdminEntryModel> AdminRestrictionController::getCurrentGymModel() const {
    return currentGymModelOf(m_users.admin());
}

GymAdminEntryModel AdminRestrictionController::currentRestrictions() const {
    const AdminModel &admin = m_users.admin();
    Result<GymAdminEntryModel> entry = currentGymModelOf(admin);
    if (entry)
        return std::move(entry).value();
    showLogsError(u"No restrictions for the current gym ("_s + entry.error().message +
                  u"); every restricted action is blocked"_s);
    // Named after the current gym when there is one, so the blocked model still says which gym it
    // stands for.
    return fullyRestricted(admin.current_gym.value_or(QString()));
}

GymAdminEntryModel AdminRestrictionController::fullyRestricted(const QString &name) {
    GymAdminEntryModel blocked;
    blocked.blockAccessMembersList = true;
    blocked.blockAddMember = true;
    blocked.blockCheckInView = true;
    blocked.blockPostDetailsAndSubscriptions = true;
    blocked.blockPostNews = true;
    blocked.blockSales = true;
    blocked.blockSendEmail = true;
    blocked.blockSessionAdjustment = true;
    blocked.blockStatistics = true;
    blocked.name = name;
    return blocked;
}
