/*
 * Shows the controller registry to QML as one typed property per controller. The constructor uses
 * reflection to map the class name of each controller-typed property to its NOTIFY signal, then
 * listens to the registry. Each getter goes through find, which records what it handed out.
 * Registry changes collect in m_pending and are flushed by one queued announceChanges per turn.
 * That call emits a NOTIFY signal only for a removal, or where the live controller differs from
 * the one last handed out.
 */
#include "composition/controllers.h"

#include <QJSEngine>
#include <QMetaProperty>

#include "core/common_controllers/user_controller.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/authentication/presentation/authentication_controller.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/home/news/presentation/news_feed_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/home/subscriptions/presentation/subscriptions_controller.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "features/invoices/presentation/invoices_controller.h"
#include "features/logistics/presentation/gym_access_history_controller.h"
#include "features/logistics/presentation/logistics_controller.h"
#include "features/members/gym_access_history_member/presentation/member_access_history_controller.h"
#include "features/members/member_gym_access/presentation/member_gym_access_controller.h"
#include "features/members/member_update_payment/presentation/member_update_payment_controller.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/selected_member_controller.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "features/profile/presentation/profile_controller.h"
#include "features/sales/presentation/sales_controller.h"

Controllers::Controllers(ControllerRegistry &registry, QObject *parent)
    : QObject(parent)
    , m_registry(registry) {
    // Each property of a controller type announces itself through its own NOTIFY signal.
    const QMetaObject &self = staticMetaObject;
    // propertyOffset skips QObject's own properties, such as objectName, so only the properties
    // declared on this class are scanned.
    for (int index = self.propertyOffset(); index < self.propertyCount(); ++index) {
        const QMetaProperty property = self.property(index);
        // A property of a type that is not a QObject yields a null meta-object and is skipped. So
        // is any type not derived from Controller, and any property without a NOTIFY signal, since
        // there would be nothing to invoke.
        const QMetaObject *type = property.metaType().metaObject();
        if (type != nullptr && type->inherits(&Controller::staticMetaObject) &&
            property.hasNotifySignal())
            m_notifiers.insert(QString::fromLatin1(type->className()), property.notifySignal());
    }
    connect(&m_registry, &ControllerRegistry::controllerCreated, this,
            [this](const QString &className) { scheduleAnnouncement(className, false); });
    connect(&m_registry, &ControllerRegistry::controllerRemoved, this,
            [this](const QString &className) { scheduleAnnouncement(className, true); });
}

// It has no parent, so the engine owns the object this returns. Each engine gets its own instance
// over the one shared registry.
Controllers *Controllers::create(QQmlEngine *, QJSEngine *) {
    return new Controllers(controllerRegistry());
}

// Each getter is a single find call, which may build a lazily registered controller and records it
// in m_handedOut for announceChanges to compare later.
LoadApplicationController *Controllers::loadApplication() const {
    return find<LoadApplicationController>();
}
UserController *Controllers::user() const {
    return find<UserController>();
}
AuthenticationController *Controllers::authentication() const {
    return find<AuthenticationController>();
}
ResetPasswordController *Controllers::resetPassword() const {
    return find<ResetPasswordController>();
}
DashboardController *Controllers::dashboard() const {
    return find<DashboardController>();
}
HomeController *Controllers::home() const {
    return find<HomeController>();
}
NewsFeedController *Controllers::newsFeed() const {
    return find<NewsFeedController>();
}
SubscriptionsController *Controllers::subscriptions() const {
    return find<SubscriptionsController>();
}
LogisticsController *Controllers::logistics() const {
    return find<LogisticsController>();
}
GymAccessHistoryController *Controllers::gymAccessHistory() const {
    return find<GymAccessHistoryController>();
}
ProfileController *Controllers::profile() const {
    return find<ProfileController>();
}
InventoryController *Controllers::inventory() const {
    return find<InventoryController>();
}
PointOfSaleController *Controllers::pointOfSale() const {
    return find<PointOfSaleController>();
}
InvoicesController *Controllers::invoices() const {
    return find<InvoicesController>();
}
AllMembersController *Controllers::allMembers() const {
    return find<AllMembersController>();
}
SelectedMemberController *Controllers::selectedMember() const {
    return find<SelectedMemberController>();
}
MemberGymAccessController *Controllers::memberGymAccess() const {
    return find<MemberGymAccessController>();
}
MemberAccessHistoryController *Controllers::memberAccessHistory() const {
    return find<MemberAccessHistoryController>();
}
SalesController *Controllers::sales() const {
    return find<SalesController>();
}

MemberUpdatePaymentController *Controllers::memberUpdatePayment() const {
    return find<MemberUpdatePaymentController>();
}

void Controllers::scheduleAnnouncement(const QString &className, bool isRemoval) {
    // Classes with no property here are ignored, so changes to controllers that views never read
    // schedule nothing.
    if (!m_notifiers.contains(className))
        return;
    // A non-empty m_pending means a call is already queued, so every change in one turn shares a
    // single announceChanges.
    const bool isScheduled = !m_pending.isEmpty();
    // Or-ing keeps a removal sticky: a removal followed by a creation of the same class in one
    // turn gives false |= true, which is true, and a later false leaves it true.
    m_pending[className] |= isRemoval;
    // Queued: the registry deletes a removed controller later than this, and views torn down in
    // this turn (a page popped at sign-out) are gone before it.
    if (!isScheduled)
        QMetaObject::invokeMethod(this, &Controllers::announceChanges, Qt::QueuedConnection);
}

void Controllers::announceChanges() {
    // Taking the batch first means that a signal whose bindings cause new registry changes starts
    // a fresh batch and a new queued call, rather than editing the hash being walked.
    const QHash<QString, bool> pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // After a removal every view bound to the old controller must move on, even when a newer
        // view has already been handed the new one; a creation alone changes only what differs.
        const bool isRemoval = it.value();
        // Example: a view got ProfileController A, then A was removed and B made in one turn, so
        // the entry is a removal and profileChanged fires. With a creation only and nothing handed
        // out, null differs from the new controller, so the signal fires. If a getter already
        // returned that same controller, nothing fires.
        if (isRemoval || m_handedOut.value(it.key()) != m_registry.findIfCreated(it.key()))
            m_notifiers.value(it.key()).invoke(this);
    }
}
