#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/admin_model.h"
#include "core/common_models/regular_user_model.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"

namespace tavrix::platform {
class DocumentDatabase;
}
class Toasts;

/// Reads administrators' documents ("admins/<uid>"), making the one read the shared
/// administrator of `UserController`, and members' documents ("users/<uid>").
class GetUserDataSource : public LoggerMixin {
public:
    /// `database` may be null (no plug-in): every read then gives the empty administrator.
    GetUserDataSource(tavrix::platform::DocumentDatabase *database, const Toasts &toasts);

    /// The administrator `uid`: the empty model for an empty uid or one with a "/" (the shared
    /// one is then left as it is), for a missing document (which also becomes the shared value)
    /// or a failed read. Never fails.
    QCoro::Task<AdminModel> getAdmin(QString uid);

    /// The member `uid` ("users/<uid>"): the empty model when the document is missing; on a
    /// failed or unreadable read also the warning toast "User not found". Never fails.
    QCoro::Task<RegularUserModel> getUserByUid(QString uid);

    /// The member `uid` as stored now, for a caller that keeps what it shows when the read
    /// fails: the empty model when the document is missing, an error (no toast) when the id is
    /// not a member's, the read fails (the services cannot be reached) or the document does not
    /// read.
    QCoro::Task<Result<RegularUserModel>> readUser(QString uid);

private:
    tavrix::platform::DocumentDatabase *m_database;
    const Toasts &m_toasts;
};
