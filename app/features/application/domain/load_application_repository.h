#pragma once

#include <QCoro/QCoroTask>

#include "core/common_models/admin_model.h"
#include "core/errors/result.h"
#include "features/application/domain/config_file_model.h"

/// Start-up data of the loading page. A failure is an error; the page goes on with the neutral
/// value (the configuration's defaults, nobody signed in).
class LoadApplicationRepository {
public:
    virtual ~LoadApplicationRepository() = default;
    /// The remote configuration file.
    virtual QCoro::Task<Result<ConfigFileModel>> getConfigFile() = 0;
    /// The signed-in administrator; an empty model when nobody is signed in.
    virtual QCoro::Task<Result<AdminModel>> loadUsersState() = 0;
};
