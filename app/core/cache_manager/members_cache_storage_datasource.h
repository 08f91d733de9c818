#pragma once

#include <optional>

#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/common_models/member_model.h"
#include "core/dates/clock.h"
#include "core/errors/result.h"
#include "core/json/date_time.h"
#include "core/logger/logger_mixin.h"

class Toasts;

/// The member list of each gym as the member register last loaded it, kept on disk with the time
/// of that load, so that the register reads the disk instead of the backend within 30 minutes.
/// Each gym's members live in the box "membersBox_<gym>" under their ids; the load times in the
/// box "members_meta" under "last_fetch_<gym>", as local date-times.
///
/// A store that cannot be opened or read counts as no cache (no members, no fetch time, so the
/// list is loaded again); writes report the failure, already logged, in their result. A record
/// that cannot be decoded is left out of what is returned, and logged.
///
/// A write that fails (a full disk) leaves the cache as it was; the next write tries again. The
/// first failure after a write that succeeded shows one warning toast. Until a whole list of the
/// gym is saved again, a gym whose cache missed a write or held a record that cannot be read
/// counts as stale, whatever its fetch time on disk says.
class MembersCacheStorageDatasource : public LoggerMixin {
public:
    MembersCacheStorageDatasource(LocalBoxStore &store, const Clock &clock, const Toasts &toasts);

    [[nodiscard]] static QString memberBoxName(const QString &gymName);
    [[nodiscard]] static QString lastFetchKey(const QString &gymName);
    static constexpr QStringView fetchTimeBox = u"members_meta";
    /// A list older than this (strictly) is loaded again.
    static constexpr qint64 maxAgeMicroseconds = 1'800'000'000;

    /// Makes the gym's box hold exactly `members` (of two with one id, the later) and stamps the
    /// fetch time with now, all in one transaction. An empty list empties the box.
    QCoro::Task<Result<void>> saveOrReplaceAll(QString gymName, QList<MemberCacheModel> members);
    /// The same from the register's rows; a row without an id has no cached form and is left out.
    QCoro::Task<Result<void>> saveOrReplaceAll(QString gymName, QList<MemberModel> rows);
    /// Every record of the gym as the register's rows, in ascending order of id (code unit by
    /// code unit), decoded straight into them: what the register loads.
    QCoro::Task<QList<MemberModel>> getCachedRows(QString gymName);
    /// True when the gym has no fetch time or its list is more than 30 minutes old; a fetch time
    /// in the future (the clock was set back) counts as fresh. True as well for a gym whose
    /// cache is known to be incomplete or behind (see the class).
    QCoro::Task<bool> shouldRefresh(QString gymName);
    /// Absent when there is none or the stored value is not a date-time.
    QCoro::Task<std::optional<DateTime>> getLastFetchAt(QString gymName);
    /// Puts the record under its id; the fetch time stays.
    QCoro::Task<Result<void>> upsertMember(QString gymName, MemberCacheModel member);
    /// Deletes the member's record, if any; the fetch time stays.
    QCoro::Task<Result<void>> removeMember(QString gymName, QString memberId);
    /// Empties the gym's box and deletes its fetch time, so that the next `shouldRefresh` is true.
    QCoro::Task<Result<void>> clearGym(QString gymName);

private:
    /// Logs a failed write of the gym's cache, marks the gym stale and shows the toast when due.
    Result<void> reported(Result<void> result, const QString &operation, const QString &gymName);

    LocalBoxStore &m_store;
    const Clock &m_clock;
    const Toasts &m_toasts;
    // Gyms read from the backend next, whatever their fetch time: their cache missed a write or
    // left out records that could not be read. Kept here too, as a failed write cannot record it
    // on disk.
    QSet<QString> m_staleGyms;
    // The warning toast shows once for a run of failed writes.
    bool m_isWriteFailureShown = false;
};
