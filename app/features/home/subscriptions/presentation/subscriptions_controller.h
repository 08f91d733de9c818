#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/constant_item_model.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/home/subscriptions/presentation/subscriptions_controller_state.h"

class AdminRestrictionController;
class CurrentGym;
class InterfaceLanguage;
class SubscriptionsRepository;
class Toasts;
class UserController;

/// The current gym's subscription plans and the plan form: the plans of the current gym's live
/// document, and adding, editing and removing one through the backend. The list never
/// changes here: it follows the gym document once the backend has written it.
///
/// The form keeps the plan it was opened on (with its code): the unchanged test and the edit are
/// built from it, and when another client has removed that plan meanwhile, nothing is sent and
/// the form stays with the error toast. An administrator whose entry for the current gym blocks
/// plans, or who has no entry for it, changes nothing. A plan the backend does not store, or
/// does not remove, keeps the form open with what was typed, and the error toast says so.
class SubscriptionsController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(SubscriptionsControllerState *state READ state CONSTANT)
    Q_PROPERTY(bool isEditBlocked READ isEditBlocked NOTIFY isEditBlockedChanged)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        SubscriptionsRepository &repository;
        /// The administrator, whose restrictions change with them.
        UserController &users;
        const AdminRestrictionController &restrictions;
        CurrentGym &currentGym;
        const Toasts &toasts;
        /// The periods' names follow it.
        InterfaceLanguage &language;
    };

    SubscriptionsController(Parts parts, std::unique_ptr<SubscriptionsControllerState> state,
                            QObject *parent = nullptr);
    ~SubscriptionsController() override;

    [[nodiscard]] SubscriptionsControllerState *state() const { return m_state.get(); }
    /// The current gym's entry blocks plans, or there is no entry for it.
    [[nodiscard]] bool isEditBlocked() const;
    /// The plan the open form edits; none when it adds one.
    [[nodiscard]] const std::optional<SubscriptionModel> &editedPlan() const { return m_edited; }

    /// Empties the form; for an index of the plan list, fills it from that plan and keeps it as
    /// the plan being edited.
    void prepareSubscriptionForm(std::optional<int> index);
    /// Adds the plan of the form, or edits the kept plan; the form then closes, unless the
    /// backend did not store it or the plan is no longer listed: then the form stays and the
    /// error toast shows. An unchanged edit only asks for the warning.
    QCoro::Task<> onTapAddEditSubscription();
    /// Each gives whether the form is done: the backend stored the plan, or an unchanged edit had
    /// nothing to send.
    QCoro::Task<bool> addSubscription();
    QCoro::Task<bool> editSubscription();
    /// Removes the kept plan; the form then closes, unless the backend refused: then the form
    /// stays and the error toast shows.
    QCoro::Task<> onTapRemoveSubscription();

    /// -1 opens the form for a new plan.
    Q_INVOKABLE void onPrepareSubscriptionFormEvent(int index);
    Q_INVOKABLE void onFormTextEditedEvent(SubscriptionFormField::Text field, const QString &text);
    Q_INVOKABLE void onFormBoxToggledEvent(SubscriptionFormField::Box box, bool value);
    /// An entry of `periodNames` was chosen.
    Q_INVOKABLE void onSelectPeriodEvent(int index);
    /// An entry of `recurringPeriodNames` was chosen.
    Q_INVOKABLE void onSelectRecurringPeriodEvent(int index);
    Q_INVOKABLE void onTapAddEditSubscriptionEvent();
    Q_INVOKABLE void onTapRemoveSubscriptionEvent();

Q_SIGNALS:
    void isEditBlockedChanged();
    /// The request of the form has ended and there is nothing more to do in it: the form
    /// closes.
    void formCloseRequested();
    /// The plan was not stored, or not removed: the form stays open with what was typed.
    void saveFailed();
    /// The edit changes nothing: the view warns, and nothing is sent.
    void unchangedEditWarningRequested();

private:
    void syncPlans();
    void refreshPeriods();
    [[nodiscard]] QString currentGymName() const;
    /// The edited plan's code, or none when another client has taken it out of the list.
    [[nodiscard]] bool isEditedPlanStillListed() const;

    SubscriptionsRepository &m_repository;
    std::unique_ptr<SubscriptionsControllerState> m_state;
    const AdminRestrictionController &m_restrictions;
    CurrentGym &m_currentGym;
    const Toasts &m_toasts;
    std::optional<SubscriptionModel> m_edited;
    /// The period table in the interface language.
    QList<ConstantItemModel> m_table;
    /// The days behind each entry of the period drop-downs (table first, then the edited plan's
    /// own period when the table lacks it).
    QList<qint64> m_periodChoices;
    QList<std::optional<qint64>> m_recurringChoices;
};
