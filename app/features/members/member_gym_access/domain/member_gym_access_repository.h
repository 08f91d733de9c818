#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/errors/result.h"

/// A check-in by hand the backend has recorded.
struct CheckInResult {
    /// The access-log entry the backend wrote, when it says.
    std::optional<QString> checkEntryId;

    bool operator==(const CheckInResult &) const = default;
};

/// A change of sessions the backend has stored: the member's number of sessions and gym entries
/// after it.
struct SessionsChange {
    qint64 sessions = 0;
    QList<QJsonObject> entries;

    bool operator==(const SessionsChange &) const = default;
};

/// A member's access to the gym: the check-in by hand and the number of sessions.
class MemberGymAccessRepository {
public:
    virtual ~MemberGymAccessRepository() = default;

    /// Checks `userId` in at `gymName`. A check-in the backend refuses (an expired member, say)
    /// is `Denied`, with the backend's reason as the error's `serviceMessage` where it gave one;
    /// a request that fails is its own error.
    virtual QCoro::Task<Result<CheckInResult>>
    callCheckInUser(QString gymName, std::optional<bool> storeUserHistory, QString userId) = 0;

    /// Adds `adjustment` sessions to `currentSessions` (or removes them when `isRemoveMode`) on
    /// the member's first entry of `gymCode` among `entries`, through the backend. Removing more
    /// than `currentSessions` removes them all, and the toast says what was stored instead of a
    /// plain success. A member without an entry of `gymCode` is `NotFound`; nothing is stored
    /// after an error, so the member's sessions and entries are those before the call.
    virtual QCoro::Task<Result<SessionsChange>>
    changeUserSessions(qint64 adjustment, qint64 gymCode, QList<QJsonObject> entries,
                       qint64 currentSessions, bool isRemoveMode, QString userId) = 0;
};
