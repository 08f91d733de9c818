/*
 * Turns the gym name into its document path and opens a database watch whose callback parses each
 * snapshot and passes only readable ones to the listener. The returned handle controls the watch:
 * the stream lasts until it is destroyed.
 */
#include "core/common_datasources/gym_document_datasource.h"

#include "core/environment_manager/environment_manager.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcGymDocumentDatasource, "tavrix.common.GymDocumentDatasource")

GymDocumentDatasource::GymDocumentDatasource(DocumentDatabase *database)
    : LoggerMixin(lcGymDocumentDatasource())
    , m_database(database) {
}

std::unique_ptr<Subscription> GymDocumentDatasource::watchGym(const QString &gymName,
                                                              GymListener listener) {
    const auto path = EnvironmentManager::gymDocument(gymName);
    // Both cases give a null handle after one log line, so a caller must check for null before
    // keeping it.
    if (m_database == nullptr || !path) {
        showLogsError(u"Cannot follow the gym document of \""_s + gymName + u'"');
        return nullptr;
    }
    // The stream may outlive this data source's caller but not the handle: the category is the
    // only thing of this object the callback uses.
    return m_database->watchDocument(
        *path, [listener = std::move(listener)](const Outcome<DocumentSnapshot> &snapshot) {
            // A stream error stops here and the listener keeps its last gym; a later good snapshot
            // still reaches it.
            if (!snapshot) {
                qCCritical(lcGymDocumentDatasource).noquote()
                    << u"Gym stream error: "_s + snapshot.error().message;
                return;
            }
            // A deleted or never-made document is not passed on as an empty gym.
            if (!snapshot.value().exists) {
                qCInfo(lcGymDocumentDatasource).noquote()
                    << u"No gym document "_s + snapshot.value().path + u"; the last one is kept"_s;
                return;
            }
            Result<GymFullModel> gym = GymFullModel::fromDocument(snapshot.value().data);
            if (!gym) {
                qCCritical(lcGymDocumentDatasource).noquote() << u"Unreadable gym document "_s +
                                                                     snapshot.value().path +
                                                                     u": "_s + gym.error().message;
                return;
            }
            // The model is moved into the listener; nothing here keeps a copy.
            listener(std::move(gym).value());
        });
}
