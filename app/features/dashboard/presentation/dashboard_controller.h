#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QString>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/dashboard/presentation/dashboard_state.h"

#include "core/common_models/gym_full_model.h"

class CurrentGym;
class Toasts;
class UpdateInstaller;

/// What the remote configuration offers: a Windows update and where its installer lies.
struct UpdateOffer {
    bool isWindowsUpdate = false;
    QString downloadUpdateUrl;
};

/// The dashboard: which page is shown, which pages are made, the menu's gym and the update.
class DashboardController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(DashboardState *state READ state CONSTANT)
    /// The current gym's document, for the menu's logo, name and pages.
    Q_PROPERTY(GymFullModel gym READ gym NOTIFY gymChanged)
    Q_PROPERTY(bool isWindowsUpdate READ isWindowsUpdate NOTIFY updateOfferChanged)

public:
    /// Pages of the menu, by index.
    enum Page { Home = 0, Members, Sales, Invoices, Inventory, PointOfSale, PageCount };
    Q_ENUM(Page)

    using UpdateOfferSource = std::function<UpdateOffer()>;

    /// The parts the controller works with.
    struct Parts {
        UpdateOfferSource offer;
        std::shared_ptr<UpdateInstaller> installer;
        /// Outlives the controller, as does the current gym.
        const Toasts &toasts;
        CurrentGym &currentGym;
        /// Ends the application after the installer has started; none quits the event loop.
        std::function<void()> quit;
    };

    DashboardController(Parts parts, std::unique_ptr<DashboardState> state,
                        QObject *parent = nullptr);
    ~DashboardController() override;

    [[nodiscard]] DashboardState *state() const { return m_state.get(); }
    [[nodiscard]] const GymFullModel &gym() const;
    [[nodiscard]] bool isWindowsUpdate() const { return m_offer().isWindowsUpdate; }

    /// Makes the page if needed, then shows it. When switches overlap, the last one asked for
    /// is the one shown.
    QCoro::Task<> changePageView(int index);
    Q_INVOKABLE void onChangePageViewEvent(int index);

    QCoro::Task<> installAvailableUpdate();
    Q_INVOKABLE void onInstallUpdateEvent();

Q_SIGNALS:
    void updateOfferChanged();
    void gymChanged();

private:
    QCoro::Task<> loadPageIfNeeded(int index);

    UpdateOfferSource m_offer;
    std::shared_ptr<UpdateInstaller> m_installer;
    const Toasts &m_toasts;
    CurrentGym &m_currentGym;
    std::unique_ptr<DashboardState> m_state;
    std::function<void()> m_quit;
    LoadSequence m_pageChoices;
};
