#pragma once

#include <memory>

#include <QPointer>
#include <QQmlEngine>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/logistics/presentation/logistics_state.h"
#include "tavrix/platform/document_database.h"

class AdminRestrictionController;
class UserController;

/// Keeps the list of today's check-ins that the home page's logistics panel shows; the
/// registration hands it each list the home controller follows. Tells the panel whether the
/// administrator may see it at all.
class LogisticsController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(LogisticsState *state READ state CONSTANT)
    /// The administrator's restriction for the current gym; set as well when the administrator
    /// has no entry for it.
    Q_PROPERTY(bool blockCheckInView READ blockCheckInView NOTIFY blockCheckInViewChanged)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        /// The administrator, whose restrictions change with them.
        UserController &users;
        const AdminRestrictionController &restrictions;
    };

    LogisticsController(Parts parts, std::unique_ptr<LogisticsState> state,
                        QObject *parent = nullptr);

    [[nodiscard]] LogisticsState *state() const { return m_state.get(); }
    [[nodiscard]] bool blockCheckInView() const;

    /// One record per document in the snapshot's order; a document that cannot be read is left
    /// out (and logged).
    void updateListOfToday(const tavrix::platform::QuerySnapshot &snapshot);

Q_SIGNALS:
    void blockCheckInViewChanged();

private:
    const AdminRestrictionController &m_restrictions;
    std::unique_ptr<LogisticsState> m_state;
};
