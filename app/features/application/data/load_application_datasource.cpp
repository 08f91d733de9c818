/*
 * Fetches the remote configuration file over HTTP, and finds the signed-in administrator from the
 * first authentication-state event; both are coroutines. After each suspension a coroutine checks
 * a shared flag, which the destructor resets, and ends with Cancelled when the data source is
 * gone. Replies are children of the internal network manager, and the destructor aborts them so
 * that pending reads resume at once. The administrator is read through the injected loader, which
 * the convenience constructor routes to GetUserDataSource.
 */
#include "features/application/data/load_application_datasource.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include "core/common_datasources/get_user_data_source.h"
#include "core/network_requests/reply_result.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/tavrix_configuration_params/tavrix_config_params.h"

TAVRIX_LOGGING_CATEGORY(lcLoadApplicationDatasource,
                        "tavrix.application.load_application_datasource")

using namespace Qt::StringLiterals;

namespace {

// Carries the first authentication-state event into a coroutine.
class FirstEvent : public QObject {
    Q_OBJECT

public:
    // Set before arrived() is emitted, so the coroutine finds it filled when it resumes.
    std::optional<tavrix::platform::AuthUser> user;

Q_SIGNALS:
    void arrived();
};

} // namespace

LoadApplicationDatasource::LoadApplicationDatasource(
    Settings settings, tavrix::platform::Authentication *authentication, AdminLoader loadAdmin)
    : LoggerMixin(lcLoadApplicationDatasource())
    , m_settings(std::move(settings))
    , m_authentication(authentication)
    , m_loadAdmin(std::move(loadAdmin)) {
}

// Reads the configuration address and token once, here; later changes to the settings do not reach
// this instance.
LoadApplicationDatasource::LoadApplicationDatasource(GetUserDataSource &users)
    : LoadApplicationDatasource(
          {TavrixServiceAddresses::current().configFileUrl,
           TavrixConfigParams::production().configFileAccessToken, kConfigTimeout},
          PlatformPlugins::authentication(), [&users](std::optional<QString> uid) {
              // Nobody signed in: the empty administrator, the shared one
              // left as it is.
              return users.getAdmin(uid.value_or(QString()));
          }) {
}

LoadApplicationDatasource::~LoadApplicationDatasource() {
    m_alive.reset();
    // Aborted replies finish at once; the reads see this object gone and touch nothing of it.
    const auto replies = m_network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reply : replies)
        reply->abort();
}

QCoro::Task<Result<ConfigFileModel>> LoadApplicationDatasource::getConfigFile() {
    // Held as a weak pointer, because this object may be destroyed while the coroutine waits, and
    // only alive.expired() can tell.
    const std::weak_ptr<bool> alive = m_alive;
    const auto failed = [this](AppError error) {
        showLogsError(u"Error retrieving app config file: "_s + error.message);
        return error;
    };
    // An empty or malformed address fails before any request is made, logged and reported as not
    // found.
    if (!m_settings.configFileUrl.isValid() || m_settings.configFileUrl.isEmpty())
        co_return failed(AppError::notFound(u"no configuration address is set"_s));

    QNetworkRequest request(m_settings.configFileUrl);
    request.setRawHeader("private-token", m_settings.accessToken.toUtf8());
    // Aborts the reply when no data moves for this many milliseconds, 15000 by default.
    request.setTransferTimeout(static_cast<int>(m_settings.configTimeout.count()));
    // Deleted later: the coroutine resumes inside the reply's own finished signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(request), [](QNetworkReply *finished) { finished->deleteLater(); });
    // Resumes when the reply finishes, whether normally, by time-out or by abort.
    co_await reply.get();
    if (alive.expired())
        co_return AppError::cancelled(u"the configuration read ended with its data source"_s);

    const Result<int> answered = replyResult(*reply);
    // No answer (a time-out, a broken connection) leaves nothing worth reading.
    if (!answered && answered.error().httpStatus == 0)
        co_return failed(answered.error());
    // The status is not looked at: any reply whose body is a JSON object goes on.
    const QByteArray body = reply->readAll();
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // When the reply was an error and its body is empty, that error is reported; any other body
    // that is not a JSON object is reported as bad data.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        co_return failed(!answered && body.isEmpty()
                             ? answered.error()
                             : AppError::badData(u"the reply is not a JSON object"_s));
    }
    showLogsInfo(u"App config response: "_s + QString::fromUtf8(body));
    // A file missing a key, or holding one of the wrong type, is rejected here and logged as an
    // error.
    auto config = ConfigFileModel::fromJson(document.object());
    if (!config.hasValue())
        co_return failed(config.error());
    co_return std::move(config).value();
}

QCoro::Task<Result<AdminModel>> LoadApplicationDatasource::loadUsersState() {
    const std::weak_ptr<bool> alive = m_alive;
    std::optional<QString> uid;
    // With no authentication plug-in, uid stays empty and the loader receives nullopt.
    if (m_authentication != nullptr) {
        FirstEvent event;
        bool hasArrived = false;
        // The callback may already run while subscribing; hasArrived records that, so the wait is
        // skipped, and it makes every later event a no-op.
        auto subscription = m_authentication->authStateChanges(
            [&event, &hasArrived](const std::optional<tavrix::platform::AuthUser> &user) {
                if (hasArrived)
                    return;
                hasArrived = true;
                event.user = user;
                Q_EMIT event.arrived();
            });
        // Resumes on arrived() or when the time-out passes; hasArrived tells the two apart
        // afterwards.
        if (!hasArrived)
            co_await qCoro(&event, &FirstEvent::arrived, kAuthStateTimeout);
        // Dropped before any return, because the callback refers to locals of this frame.
        subscription.reset();
        if (alive.expired())
            co_return AppError::cancelled(u"the sign-in state was asked of a data source gone"_s);
        if (!hasArrived) {
            showLogsError(u"No authentication state within the time-out"_s);
            co_return AppError::timeOut(
                u"no authentication state within %1 ms"_s.arg(kAuthStateTimeout.count()));
        }
        // A signed-out event, nullopt, leaves uid empty, the same as having no plug-in.
        if (event.user)
            uid = event.user->uid;
    }
    co_return co_await m_loadAdmin(uid);
}

#include "load_application_datasource.moc"
