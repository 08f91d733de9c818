#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/common_models/checked_in_model.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "tavrix/platform/document_database.h"

/// Reads the check-ins of one day of a gym from the document database.
class GymHistoryDatasource : public LoggerMixin {
public:
    /// `database` may be null (no plug-in registered): every read then fails.
    explicit GymHistoryDatasource(tavrix::platform::DocumentDatabase *database);

    /// "gyms/<gym>/check_in/<day key>/gym_access_entries" by "time_in", earliest first; nothing
    /// for a gym name or day key that does not name one document (empty, or with a "/").
    [[nodiscard]] static std::optional<tavrix::platform::Query> dayQuery(const QString &dayKey,
                                                                         const QString &gymName);

    /// The day's entries in the query's order. A failed read is logged and given as the error;
    /// an entry that cannot be read is logged and left out, the others are kept.
    QCoro::Task<Result<QList<CheckedInModel>>> getGymHistoryForGivenDate(QString dayKey,
                                                                         QString gymName);

private:
    tavrix::platform::DocumentDatabase *m_database;
};
