#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

/// The outcome of a check-in by hand.
struct CheckInResult {
    /// The access-log entry the backend wrote, when it says.
    std::optional<QString> checkEntryId;
    bool success = false;

    bool operator==(const CheckInResult &) const = default;
};

/// The outcome of a change of sessions: the member's number of sessions and gym entries after
/// it, which are those before it when it failed.
struct SessionsChange {
    qint64 sessions = 0;
    QList<QJsonObject> entries;
    bool isChanged = false;

    bool operator==(const SessionsChange &) const = default;
};

/// A member's access to the gym: the check-in by hand and the number of sessions.
class MemberGymAccessRepository {
public:
    virtual ~MemberGymAccessRepository() = default;

    /// Checks `userId` in at `gymName`. Never fails: a failure gives `success` false.
    virtual QCoro::Task<CheckInResult>
    callCheckInUser(QString gymName, std::optional<bool> storeUserHistory, QString userId) = 0;

    /// Adds `adjustment` sessions to `currentSessions` (or removes them when `isRemoveMode`) on
    /// the member's first entry of `gymCode` among `entries`, through the backend. Removing more
    /// than `currentSessions` removes them all, and the toast says what was stored instead of a
    /// plain success. Never fails.
    virtual QCoro::Task<SessionsChange> changeUserSessions(qint64 adjustment, qint64 gymCode,
                                                           QList<QJsonObject> entries,
                                                           qint64 currentSessions,
                                                           bool isRemoveMode, QString userId) = 0;
};
