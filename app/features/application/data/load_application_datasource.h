#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QUrl>

#include "core/common_models/admin_model.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/application/domain/config_file_model.h"
#include "tavrix/platform/authentication.h"

class GetUserDataSource;

/// Reads the remote configuration file and the signed-in administrator.
class LoadApplicationDatasource : public LoggerMixin {
public:
    /// Bounds the configuration request, so that a silent host cannot hold up the start.
    static constexpr std::chrono::milliseconds kConfigTimeout{15000};
    /// Bounds the wait for the authentication state's first event.
    static constexpr std::chrono::milliseconds kAuthStateTimeout{15000};

    using AdminLoader = std::function<QCoro::Task<AdminModel>(std::optional<QString>)>;

    struct Settings {
        QUrl configFileUrl;
        QString accessToken;
        std::chrono::milliseconds configTimeout = kConfigTimeout;
    };

    /// `authentication` may be null (no plug-in): nobody is signed in then.
    LoadApplicationDatasource(Settings settings, tavrix::platform::Authentication *authentication,
                              AdminLoader loadAdmin);
    /// The configuration of this run and the host's authentication plug-in; the administrator is
    /// read through `users`, which also makes it the shared one.
    explicit LoadApplicationDatasource(GetUserDataSource &users);
    /// A configuration read still under way ends now (`Cancelled`): its reply goes with the
    /// network access, which would leave the read waiting for ever.
    ~LoadApplicationDatasource();

    /// The remote configuration. No address, no answer, a body that is not a JSON object or a
    /// file that does not read is an error, logged here; the HTTP status alone is not one.
    QCoro::Task<Result<ConfigFileModel>> getConfigFile();
    /// The signed-in administrator, or an empty model when nobody is signed in (or no
    /// administrator document reads). `TimeOut` when the sign-in state does not come in time.
    QCoro::Task<Result<AdminModel>> loadUsersState();

private:
    Settings m_settings;
    tavrix::platform::Authentication *m_authentication;
    AdminLoader m_loadAdmin;
    QNetworkAccessManager m_network;
    // Last, so it expires first: a request or a wait still running when the application ends
    // finds the data source gone and stops without touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
