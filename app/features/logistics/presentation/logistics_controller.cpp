/*
 * Keeps the logistics panel's list of today's check-ins and exposes whether the administrator may
 * see it. blockCheckInView is read afresh from the restrictions at each call, and the signal
 * raised on an admin change only prompts QML to read it again. updateListOfToday turns each
 * snapshot handed in into records and replaces the state's list.
 */
#include "features/logistics/presentation/logistics_controller.h"

#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcLogisticsController, "tavrix.logistics.LogisticsController")

LogisticsController::LogisticsController(Parts parts, std::unique_ptr<LogisticsState> state,
                                         QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcLogisticsController())
    , m_restrictions(parts.restrictions)
    , m_state(std::move(state)) {
    // The restrictions follow the administrator: another gym, or another administrator.
    connect(&parts.users, &UserController::adminChanged, this,
            &LogisticsController::blockCheckInViewChanged);
}

bool LogisticsController::blockCheckInView() const {
    return m_restrictions.currentRestrictions().blockCheckInView;
}

void LogisticsController::updateListOfToday(const tavrix::platform::QuerySnapshot &snapshot) {
    QList<CheckedInModel> entries;
    entries.reserve(snapshot.documents.size());
    for (const auto &document : snapshot.documents) {
        Result<CheckedInModel> entry = CheckedInModel::fromDocument(document.data);
        // A document that does not parse is logged and skipped, so one bad entry does not empty
        // the panel.
        if (entry)
            entries.append(std::move(entry).value());
        else
            showLogsError(u"Unreadable check-in "_s + document.path + u": "_s +
                          entry.error().message);
    }
    // The whole list is replaced, never merged with the previous snapshot.
    m_state->setTodayCheckIns(std::move(entries));
}
