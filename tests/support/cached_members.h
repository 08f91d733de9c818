#pragma once

#include <QList>
#include <QString>

#include "core/cache_manager/member_cache_model.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "task_result.h"

/// What the register reads from the cache for `gymName`, in the records' cached form, in the
/// cache's order (by id). Records that cannot be read are left out and logged, as in the
/// register's own read.
inline QList<MemberCacheModel> cachedMembers(MembersCacheStorageDatasource &cache,
                                             const QString &gymName) {
    QList<MemberCacheModel> members;
    for (const MemberModel &row : taskResult(cache.getCachedRows(gymName))) {
        // Every row read from the cache has an id, and so a cached form.
        members.append(toCache(row).value());
    }
    return members;
}
