#pragma once

#include <QString>

#include "core/common_models/admin_model.h"

/// Makes `admin`, with `gym` as its current gym, the signed-in administrator and starts the home
/// controller's check-ins for it afresh, as a sign-in does. True once the shared current gym
/// holds the document of `gym`.
bool followGym(const QString &gym, AdminModel admin);

/// The same for the administrator signed in now.
bool followGym(const QString &gym);
