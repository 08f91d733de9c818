#pragma once

#include <memory>

#include <QPointer>
#include <QQmlEngine>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/info_and_details_section/presentation/details_state.h"

class DetailsRepository;
class HomeController;

/// The gym details section: on initialisation it copies the `details` entries of the home
/// controller's current gym document into its state, once. Later snapshots of the gym leave the
/// copy as it is; a new controller reads them again.
class DetailsController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(DetailsState *state READ state CONSTANT)

public:
    /// Finds (and so builds, when it is not alive) the home controller.
    DetailsController(DetailsRepository &repository, std::unique_ptr<DetailsState> state,
                      QObject *parent = nullptr);
    ~DetailsController() override;

    [[nodiscard]] DetailsState *state() const { return m_state.get(); }

    void onInit() override;

private:
    [[maybe_unused]] DetailsRepository &m_repository;
    std::unique_ptr<DetailsState> m_state;
    QPointer<HomeController> m_homeController;
};
