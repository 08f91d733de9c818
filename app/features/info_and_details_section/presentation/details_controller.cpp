#include "features/info_and_details_section/presentation/details_controller.h"

#include "core/current_gym/current_gym.h"
#include "features/info_and_details_section/domain/details_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcDetailsController, "tavrix.details.DetailsController")

DetailsController::DetailsController(Parts parts, std::unique_ptr<DetailsState> state,
                                     QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcDetailsController())
    , m_repository(parts.repository)
    , m_state(std::move(state))
    , m_currentGym(parts.currentGym) {
}

DetailsController::~DetailsController() = default;

void DetailsController::onInit() {
    // Before the first snapshot the current gym is the empty one, without entries. A document
    // whose entries are not a list of objects never becomes the current gym at all.
    m_state->setDetails(m_currentGym.gym().details.value_or(QList<QJsonObject>{}));
}
