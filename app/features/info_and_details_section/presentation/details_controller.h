#pragma once

#include <memory>

#include <QQmlEngine>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/info_and_details_section/presentation/details_state.h"

class CurrentGym;
class DetailsRepository;

/// The gym details section: on initialisation it copies the `details` entries of the current gym's
/// document into its state, once. Later snapshots of the gym leave the
/// copy as it is; a new controller reads them again.
class DetailsController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(DetailsState *state READ state CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        DetailsRepository &repository;
        CurrentGym &currentGym;
    };

    DetailsController(Parts parts, std::unique_ptr<DetailsState> state, QObject *parent = nullptr);
    ~DetailsController() override;

    [[nodiscard]] DetailsState *state() const { return m_state.get(); }

    void onInit() override;

private:
    [[maybe_unused]] DetailsRepository &m_repository;
    std::unique_ptr<DetailsState> m_state;
    CurrentGym &m_currentGym;
};
