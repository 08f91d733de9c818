#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QString>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/dashboard/presentation/dashboard_state.h"

#include "features/home/presentation/home_state.h"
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
    Q_PROPERTY(HomeState *homeState READ homeState CONSTANT)
    Q_PROPERTY(bool isWindowsUpdate READ isWindowsUpdate NOTIFY updateOfferChanged)

public:
    /// Pages of the menu, by index.
    enum Page { Home = 0, Members, Sales, Invoices, Inventory, PointOfSale, PageCount };
    Q_ENUM(Page)

    using UpdateOfferSource = std::function<UpdateOffer()>;

    /// `quit` ends the application after the installer has started.
    DashboardController(UpdateOfferSource offer, std::shared_ptr<UpdateInstaller> installer,
                        const Toasts &toasts, std::unique_ptr<DashboardState> state,
                        std::function<void()> quit = {}, QObject *parent = nullptr);
    ~DashboardController() override;

    [[nodiscard]] DashboardState *state() const { return m_state.get(); }
    [[nodiscard]] HomeState *homeState() const;
    [[nodiscard]] bool isWindowsUpdate() const { return m_offer().isWindowsUpdate; }

    /// Makes the page if needed, then shows it. When switches overlap, the last one asked for
    /// is the one shown.
    QCoro::Task<> changePageView(int index);
    Q_INVOKABLE void onChangePageViewEvent(int index);

    QCoro::Task<> installAvailableUpdate();
    Q_INVOKABLE void onInstallUpdateEvent();

Q_SIGNALS:
    void updateOfferChanged();

private:
    QCoro::Task<> loadPageIfNeeded(int index);

    UpdateOfferSource m_offer;
    std::shared_ptr<UpdateInstaller> m_installer;
    const Toasts &m_toasts;
    std::unique_ptr<DashboardState> m_state;
    std::function<void()> m_quit;
    quint64 m_switchGeneration = 0;
};
