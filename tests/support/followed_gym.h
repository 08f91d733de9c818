#pragma once

#include <QString>

#include "core/common_models/admin_model.h"

class CurrentGym;

/// Makes `admin`, with `gym` as its current gym, the signed-in administrator and starts the home
/// controller's streams for it afresh, as a sign-in does. True once the new gym stream's first
/// snapshot is in: a gym put on the home state by hand before it came would be replaced by it.
bool followGym(const QString &gym, AdminModel admin);

/// The same for the administrator signed in now.
bool followGym(const QString &gym);

/// The shared current gym, with the home controller that follows its document made first, as
/// the registration hands it to a controller that reads it.
CurrentGym &followedCurrentGym();
