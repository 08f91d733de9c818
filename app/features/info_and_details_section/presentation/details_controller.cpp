#include "features/info_and_details_section/presentation/details_controller.h"

#include "core/dependency_injection/controller_registry.h"
#include "features/home/presentation/home_controller.h"
#include "features/info_and_details_section/domain/details_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcDetailsController, "tavrix.details.DetailsController")

DetailsController::DetailsController(DetailsRepository &repository,
                                     std::unique_ptr<DetailsState> state, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcDetailsController())
    , m_repository(repository)
    , m_state(std::move(state))
    , m_homeController(&controllerRegistry().find<HomeController>()) {
}

DetailsController::~DetailsController() = default;

void DetailsController::onInit() {
    // Before the first snapshot the home controller holds the empty gym, without entries. A
    // document whose entries are not a list of objects never becomes the current gym at all.
    if (m_homeController == nullptr) {
        showLogsError(u"No home controller: no gym details"_s);
        m_state->setDetails({});
        return;
    }
    m_state->setDetails(m_homeController->currentGym().details.value_or(QList<QJsonObject>{}));
}
