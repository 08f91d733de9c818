#pragma once

#include <QCoro/QCoroTask>

#include "core/common_models/admin_model.h"
#include "features/application/domain/config_file_model.h"

/// Start-up data of the loading page. Neither operation fails: each gives its neutral value.
class LoadApplicationRepository {
public:
    virtual ~LoadApplicationRepository() = default;
    virtual QCoro::Task<ConfigFileModel> getConfigFile() = 0;
    virtual QCoro::Task<AdminModel> loadUsersState() = 0;
};
