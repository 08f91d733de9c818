#pragma once

#include <QHash>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/dependency_injection/controller_registry.h"

class AllMembersController;
class MemberAccessHistoryController;
class MemberGymAccessController;
class AuthenticationController;
class DashboardController;
class GymAccessHistoryController;
class HomeController;
class InventoryController;
class InvoicesController;
class LoadApplicationController;
class MemberUpdatePaymentController;
class NewsFeedController;
class PointOfSaleController;
class LogisticsController;
class ProfileController;
class ResetPasswordController;
class SelectedMemberController;
class SubscriptionsController;
class SalesController;
class UserController;
Q_MOC_INCLUDE("core/common_controllers/user_controller.h")
Q_MOC_INCLUDE("features/application/presentation/load_application_controller.h")
Q_MOC_INCLUDE("features/authentication/presentation/authentication_controller.h")
Q_MOC_INCLUDE("features/dashboard/presentation/dashboard_controller.h")
Q_MOC_INCLUDE("features/home/presentation/home_controller.h")
Q_MOC_INCLUDE("features/home/news/presentation/news_feed_controller.h")
Q_MOC_INCLUDE("features/home/subscriptions/presentation/subscriptions_controller.h")
Q_MOC_INCLUDE("features/inventory/presentation/inventory_controller.h")
Q_MOC_INCLUDE("features/point_of_sale/presentation/point_of_sale_controller.h")
Q_MOC_INCLUDE("features/logistics/presentation/gym_access_history_controller.h")
Q_MOC_INCLUDE("features/logistics/presentation/logistics_controller.h")
Q_MOC_INCLUDE("features/invoices/presentation/invoices_controller.h")
Q_MOC_INCLUDE("features/members/presentation/all_members_controller.h")
Q_MOC_INCLUDE("features/members/presentation/selected_member_controller.h")
Q_MOC_INCLUDE("features/members/member_gym_access/presentation/member_gym_access_controller.h")
Q_MOC_INCLUDE(
    "features/members/gym_access_history_member/presentation/member_access_history_controller.h")
Q_MOC_INCLUDE(
    "features/members/member_update_payment/presentation/member_update_payment_controller.h")
Q_MOC_INCLUDE("features/profile/presentation/profile_controller.h")
Q_MOC_INCLUDE("features/sales/presentation/sales_controller.h")

/// The controller registry as views see it: one typed property per controller a view uses, so
/// that a view writes `Controllers.profile.state.gyms` and qmllint checks every member.
///
/// Reading a property is a lookup: a lazily registered controller is built when it is not
/// alive. When the registry removes a controller or makes a new one, the property announces it
/// on the next turn of the event loop, before the old controller is deleted: views still shown
/// read the new one by themselves, and views being torn down in the same turn are gone by then
/// and build nothing. A property is null only for a type the registration left out.
///
/// A view reaches a new feature's controller after three lines here: a `Q_PROPERTY` of the
/// controller's pointer type with a NOTIFY signal, the getter (`return find<XController>();`)
/// and the signal; its header goes in a `Q_MOC_INCLUDE` above.
class Controllers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(LoadApplicationController *loadApplication READ loadApplication NOTIFY
                   loadApplicationChanged)
    Q_PROPERTY(UserController *user READ user NOTIFY userChanged)
    Q_PROPERTY(
        AuthenticationController *authentication READ authentication NOTIFY authenticationChanged)
    Q_PROPERTY(
        ResetPasswordController *resetPassword READ resetPassword NOTIFY resetPasswordChanged)
    Q_PROPERTY(DashboardController *dashboard READ dashboard NOTIFY dashboardChanged)
    Q_PROPERTY(HomeController *home READ home NOTIFY homeChanged)
    Q_PROPERTY(NewsFeedController *newsFeed READ newsFeed NOTIFY newsFeedChanged)
    Q_PROPERTY(
        SubscriptionsController *subscriptions READ subscriptions NOTIFY subscriptionsChanged)
    Q_PROPERTY(LogisticsController *logistics READ logistics NOTIFY logisticsChanged)
    Q_PROPERTY(GymAccessHistoryController *gymAccessHistory READ gymAccessHistory NOTIFY
                   gymAccessHistoryChanged)
    Q_PROPERTY(ProfileController *profile READ profile NOTIFY profileChanged)
    Q_PROPERTY(InventoryController *inventory READ inventory NOTIFY inventoryChanged)
    Q_PROPERTY(PointOfSaleController *pointOfSale READ pointOfSale NOTIFY pointOfSaleChanged)
    Q_PROPERTY(InvoicesController *invoices READ invoices NOTIFY invoicesChanged)
    Q_PROPERTY(AllMembersController *allMembers READ allMembers NOTIFY allMembersChanged)
    Q_PROPERTY(
        SelectedMemberController *selectedMember READ selectedMember NOTIFY selectedMemberChanged)
    Q_PROPERTY(MemberGymAccessController *memberGymAccess READ memberGymAccess NOTIFY
                   memberGymAccessChanged)
    Q_PROPERTY(MemberAccessHistoryController *memberAccessHistory READ memberAccessHistory NOTIFY
                   memberAccessHistoryChanged)
    Q_PROPERTY(SalesController *sales READ sales NOTIFY salesChanged)
    Q_PROPERTY(MemberUpdatePaymentController *memberUpdatePayment READ memberUpdatePayment NOTIFY
                   memberUpdatePaymentChanged)

public:
    explicit Controllers(ControllerRegistry &registry, QObject *parent = nullptr);

    /// One per engine, owned by it, over the application's controller registry.
    static Controllers *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] LoadApplicationController *loadApplication() const;
    [[nodiscard]] UserController *user() const;
    [[nodiscard]] AuthenticationController *authentication() const;
    [[nodiscard]] ResetPasswordController *resetPassword() const;
    [[nodiscard]] DashboardController *dashboard() const;
    [[nodiscard]] HomeController *home() const;
    [[nodiscard]] NewsFeedController *newsFeed() const;
    [[nodiscard]] SubscriptionsController *subscriptions() const;
    [[nodiscard]] LogisticsController *logistics() const;
    [[nodiscard]] GymAccessHistoryController *gymAccessHistory() const;
    [[nodiscard]] ProfileController *profile() const;
    [[nodiscard]] InventoryController *inventory() const;
    [[nodiscard]] PointOfSaleController *pointOfSale() const;
    [[nodiscard]] InvoicesController *invoices() const;
    [[nodiscard]] AllMembersController *allMembers() const;
    [[nodiscard]] SelectedMemberController *selectedMember() const;
    [[nodiscard]] MemberGymAccessController *memberGymAccess() const;
    [[nodiscard]] MemberAccessHistoryController *memberAccessHistory() const;
    [[nodiscard]] SalesController *sales() const;
    [[nodiscard]] MemberUpdatePaymentController *memberUpdatePayment() const;

Q_SIGNALS:
    void loadApplicationChanged();
    void userChanged();
    void authenticationChanged();
    void resetPasswordChanged();
    void dashboardChanged();
    void homeChanged();
    void newsFeedChanged();
    void subscriptionsChanged();
    void logisticsChanged();
    void gymAccessHistoryChanged();
    void profileChanged();
    void inventoryChanged();
    void pointOfSaleChanged();
    void invoicesChanged();
    void allMembersChanged();
    void selectedMemberChanged();
    void memberGymAccessChanged();
    void memberAccessHistoryChanged();
    void salesChanged();
    void memberUpdatePaymentChanged();

private:
    /// The controller of `T`, built when it is registered lazily and not alive; null when `T`
    /// is not registered.
    template <typename T>
    T *find() const {
        if (!m_registry.isRegistered<T>())
            return nullptr;
        T *controller = &m_registry.find<T>();
        m_handedOut.insert(QString::fromLatin1(T::staticMetaObject.className()), controller);
        return controller;
    }

    void scheduleAnnouncement(const QString &className, bool isRemoval);
    void announceChanges();

    ControllerRegistry &m_registry;
    /// The NOTIFY signal of each property, by the class name of its controller.
    QHash<QString, QMetaMethod> m_notifiers;
    /// What each property gave views last, by class name.
    mutable QHash<QString, QPointer<Controller>> m_handedOut;
    /// Classes to announce on the next turn, with whether one of theirs was removed.
    QHash<QString, bool> m_pending;
};
