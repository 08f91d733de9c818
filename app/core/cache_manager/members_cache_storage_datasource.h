#pragma once

#include <optional>

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/common_models/member_model.h"
#include "core/dates/clock.h"
#include "core/errors/result.h"
#include "core/json/date_time.h"
#include "core/logger/logger_mixin.h"

/// The member list of each gym as the member register last loaded it, kept on disk with the time
/// of that load, so that the register reads the disk instead of the backend within 30 minutes.
/// Each gym's members live in the box "membersBox_<gym>" under their ids; the load times in the
/// box "members_meta" under "last_fetch_<gym>", as local date-times.
///
/// A store that cannot be opened or read counts as no cache (no members, no fetch time, so the
/// list is loaded again); writes report the failure, already logged, in their result. A record
/// that cannot be decoded is left out of what is returned, and logged.
class MembersCacheStorageDatasource : public LoggerMixin {
public:
    MembersCacheStorageDatasource(LocalBoxStore &store, const Clock &clock);

    /// The process-wide instance, from the service registry.
    [[nodiscard]] static MembersCacheStorageDatasource &getInstance();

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
    /// Every record of the gym, in ascending order of id (code unit by code unit).
    QCoro::Task<QList<MemberCacheModel>> getCachedMembers(QString gymName);
    /// The same as the register's rows, decoded straight into them: what the register loads.
    QCoro::Task<QList<MemberModel>> getCachedRows(QString gymName);
    /// True when the gym has no fetch time or its list is more than 30 minutes old; a fetch time
    /// in the future (the clock was set back) counts as fresh.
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
    Result<void> logged(Result<void> result, const QString &operation) const;

    LocalBoxStore &m_store;
    const Clock &m_clock;
};
