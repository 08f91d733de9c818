#pragma once

#include "core/common_models/admin_model.h"
#include "core/common_models/gym_admin_entry_model.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"

class UserController;

/// The signed-in administrator's restrictions in the current gym: the entry of
/// `gym_subscriptions` named like `current_gym`. Features hide or block actions by its flags.
///
/// An administrator without a readable entry for the current gym may do nothing that an entry
/// could forbid: `currentRestrictions` then gives every block flag set.
///
/// One is registered for the run and handed to the controllers that read restrictions; the
/// restrictions change with `UserController::adminChanged`.
class AdminRestrictionController : public LoggerMixin {
public:
    /// Reads the administrator of `users`, which outlives it, at each question.
    explicit AdminRestrictionController(const UserController &users);

    /// The first entry named like the current gym. An error (kind not found, "Current gym model
    /// not found") when there is none; an error of kind bad data when it cannot be read.
    [[nodiscard]] Result<GymAdminEntryModel> getCurrentGymModel() const;

    /// The entry of the current gym, or, when `getCurrentGymModel` fails, one that blocks
    /// everything. What every feature reads.
    [[nodiscard]] GymAdminEntryModel currentRestrictions() const;

    /// The entry of `admin`'s current gym; see `getCurrentGymModel`.
    [[nodiscard]] static Result<GymAdminEntryModel> currentGymModelOf(const AdminModel &admin);
    /// Every block flag set; `name` names the gym it stands for.
    [[nodiscard]] static GymAdminEntryModel fullyRestricted(const QString &name = {});

private:
    const UserController &m_users;
};
