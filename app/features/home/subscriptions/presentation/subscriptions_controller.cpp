/*
 * Drives the plan form and the gym's list of plans. It mirrors the current gym's plans and
 * currency into the state, fills the form for a new or an existing plan, keeps the two period
 * drop-downs in step with the form, and sends adds, edits and removals through the repository.
 * prepareSubscriptionForm sets the edited plan and the period table that the later handlers read;
 * the constructor prepares an empty add form. Each field event copies the form out of the state,
 * changes the copy and stores it back. refreshPeriods then rebuilds the period choices and the
 * selected labels from that form.
 */
#include "features/home/subscriptions/presentation/subscriptions_controller.h"

#include <QUuid>

#include "core/async/load_token.h"
#include "core/async/start_task.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/design_system/rules/drop_down_utils.h"
#include "core/interface_language/interface_language.h"
#include "features/home/subscriptions/domain/subscriptions_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcSubscriptionsController, "tavrix.home.SubscriptionsController")

namespace {

/// New plans, and gyms without a currency of their own, count in lei.
const QString defaultCurrency = u"RON"_s;

// The label for a period counted in days, used for periods the table does not hold.
QString daysLabel(qint64 days) {
    return qtTrId("subscription_period_days").arg(days);
}

} // namespace

SubscriptionsController::SubscriptionsController(
    Parts parts, std::unique_ptr<SubscriptionsControllerState> state, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcSubscriptionsController())
    , m_repository(parts.repository)
    , m_state(std::move(state))
    , m_restrictions(parts.restrictions)
    , m_currentGym(parts.currentGym)
    , m_toasts(parts.toasts) {
    // A change of gym empties the plans until the new gym's document comes with its own.
    connect(&m_currentGym, &CurrentGym::nameChanged, this, &SubscriptionsController::syncPlans);
    connect(&m_currentGym, &CurrentGym::documentChanged, this, &SubscriptionsController::syncPlans);
    // The restriction follows the administrator: another gym, or another administrator.
    connect(&parts.users, &UserController::adminChanged, this,
            &SubscriptionsController::isEditBlockedChanged);
    // After a change of language, the drop-down labels and every card's texts are rebuilt. The
    // form keeps its values, since its periods are stored as days.
    connect(&parts.language, &InterfaceLanguage::codeChanged, this, [this] {
        refreshPeriods();
        m_state->subscriptionTypes()->refreshTexts();
    });
    // The plans and an empty add form are in place before any signal arrives.
    syncPlans();
    prepareSubscriptionForm(std::nullopt);
}

SubscriptionsController::~SubscriptionsController() = default;

bool SubscriptionsController::isEditBlocked() const {
    return m_restrictions.currentRestrictions().blockPostDetailsAndSubscriptions;
}

QString SubscriptionsController::currentGymName() const {
    return m_currentGym.name();
}

void SubscriptionsController::syncPlans() {
    const GymFullModel &gym = m_currentGym.gym();
    m_state->subscriptionTypes()->setGymCurrency(gym.gymCurrency);
    // A gym with no plan list shows no plans, and one without the flag counts as not having
    // multiple subscriptions.
    m_state->setPlans(gym.subscriptionTypes.value_or(QList<SubscriptionModel>()));
    m_state->setHasMultipleSubscriptions(gym.hasMultipleSubscriptions.value_or(false));
}

void SubscriptionsController::prepareSubscriptionForm(std::optional<int> index) {
    const QList<SubscriptionModel> &plans = m_state->plans();
    // A negative or out-of-range index opens the form to add a plan and is logged. No index at all
    // opens it to add without a log.
    const bool isValid = index && *index >= 0 && *index < plans.size();
    if (index && !isValid)
        showLogsError(u"No plan at %1 to edit: the form adds one"_s.arg(*index));
    m_edited = isValid ? std::optional(plans.at(*index)) : std::nullopt;
    // The table is read again, so the form is filled with the labels of the current language.
    m_table = DropDownUtils::instance().subscriptionTypesDropDownConstants();
    // A gym without a currency of its own gets the default currency.
    m_state->setCurrency(m_currentGym.gym().gymCurrency.value_or(defaultCurrency));
    m_state->setForm(m_edited ? SubscriptionFormRules::prefill(*m_edited, m_table)
                              : SubscriptionForm{});
    m_state->setIsEditing(m_edited.has_value());
    refreshPeriods();
}

void SubscriptionsController::refreshPeriods() {
    m_table = DropDownUtils::instance().subscriptionTypesDropDownConstants();
    const SubscriptionForm &form = m_state->form();

    // A plan another client stored with a period the table lacks keeps it as an extra choice,
    // so that saving its other fields does not lose it.
    QStringList periodNames = listOfEntryNames(m_table);
    m_periodChoices.clear();
    for (const ConstantItemModel &item : m_table)
        m_periodChoices.append(item.value);
    if (m_edited && m_edited->days && !m_periodChoices.contains(*m_edited->days)) {
        m_periodChoices.append(*m_edited->days);
        periodNames.append(daysLabel(*m_edited->days));
    }
    // The form's days are looked up among the choices. With choices [7, 30, 90] and 30 days, the
    // index is 1 and the label is the second name. Zero days, or days not on offer, leave no
    // selection.
    const qsizetype period = m_periodChoices.indexOf(form.periodDays);
    const QString selectedPeriod =
        form.periodDays > 0 && period >= 0 ? periodNames.at(period) : QString();

    QStringList recurringNames = listOfEntryNames(m_table);
    m_recurringChoices.clear();
    for (const ConstantItemModel &item : m_table)
        m_recurringChoices.append(item.value);
    // A stored recurring period, given as days or only as a label, is read back by filling a form
    // from the edited plan. If it has no days, or days the table lacks, it is added as an extra
    // choice, which may hold no days. Its name is the stored label, or a days label when no label
    // was stored.
    if (m_edited && (m_edited->classicRecurringPeriodDays || m_edited->classicRecurringPeriod)) {
        const SubscriptionForm stored = SubscriptionFormRules::prefill(*m_edited, m_table);
        if (!stored.recurringPeriodDays ||
            !m_recurringChoices.contains(stored.recurringPeriodDays)) {
            m_recurringChoices.append(stored.recurringPeriodDays);
            recurringNames.append(stored.recurringPeriodLabel.isEmpty()
                                      ? daysLabel(stored.recurringPeriodDays.value_or(0))
                                      : stored.recurringPeriodLabel);
        }
    }
    // This is the table's label for the form's days, or else the stored label. When the days are
    // outside the table and no label is stored, it falls back to a days label.
    QString selectedRecurring = SubscriptionFormRules::recurringPeriodLabel(form, m_table);
    if (selectedRecurring.isEmpty() && form.recurringPeriodDays)
        selectedRecurring = daysLabel(*form.recurringPeriodDays);
    m_state->setPeriods(std::move(periodNames), selectedPeriod, std::move(recurringNames),
                        selectedRecurring);
}

// A plan with a code is found by its code, so another client's changes to its other fields still
// count as listed. A plan without a code must match field for field.
bool SubscriptionsController::isEditedPlanStillListed() const {
    if (!m_edited)
        return false;
    const QList<SubscriptionModel> &plans = m_state->plans();
    if (!m_edited->subscriptionCode)
        return plans.contains(*m_edited);
    return std::any_of(plans.cbegin(), plans.cend(), [this](const SubscriptionModel &plan) {
        return plan.subscriptionCode == m_edited->subscriptionCode;
    });
}

QCoro::Task<bool> SubscriptionsController::addSubscription() {
    // Each new plan gets a fresh UUID, without braces, as its code.
    const SubscriptionModel plan = SubscriptionFormRules::buildPlan(
        m_state->form(), m_state->currency(), QUuid::createUuid().toString(QUuid::WithoutBraces),
        m_table);
    const QString gymName = currentGymName();
    const Result<> added = co_await m_repository.createNewSubscription(gymName, plan);
    co_return added.hasValue();
}

QCoro::Task<bool> SubscriptionsController::editSubscription() {
    if (!isEditedPlanStillListed()) {
        // Another desk removed it meanwhile: nothing is sent (another plan may now stand at its
        // place), and the form stays with what was typed, so that nothing looks saved.
        showLogsError(u"The plan being edited is no longer in the gym's list: nothing is sent"_s);
        co_return false;
    }
    // An unchanged form sends nothing but still counts as done, so the form closes after the
    // warning.
    if (SubscriptionFormRules::isNotChangedForm(m_state->form(), *m_edited, m_state->currency(),
                                                m_table)) {
        Q_EMIT unchangedEditWarningRequested();
        co_return true;
    }
    const EditSubscriptionRequestModel request = SubscriptionFormRules::buildEditRequest(
        m_state->form(), currentGymName(), m_edited->subscriptionCode.value_or(QString()),
        m_state->currency(), m_table);
    const Result<> edited = co_await m_repository.editSubscription(request);
    co_return edited.hasValue();
}

QCoro::Task<> SubscriptionsController::onTapAddEditSubscription() {
    // A tap while a save or a removal is running is dropped, so these taps cannot start a second
    // request.
    if (m_state->isSaving() || m_state->isRemoving())
        co_return;
    // The controller may be destroyed during the await. The QPointer becomes null in that case,
    // and nothing after the block touches a member.
    QPointer<SubscriptionsController> self(this);
    // A blocked administrator's tap sends nothing and leaves this true, so the form closes just as
    // it does after a save.
    bool isDone = true;
    {
        // The token's scope is this block, and it ends before self and isDone are checked.
        LoadToken saving(m_state.get(), &SubscriptionsControllerState::setIsSaving);
        if (isEditBlocked())
            showLogsError(u"Plans are blocked for this administrator: nothing is sent"_s);
        else if (m_edited)
            isDone = co_await editSubscription();
        else
            isDone = co_await addSubscription();
    }
    if (self == nullptr)
        co_return;
    // Success closes the form. A failure keeps the form open with what was typed, shows an error
    // toast and emits saveFailed.
    if (isDone) {
        Q_EMIT formCloseRequested();
        co_return;
    }
    // A plan shown as saved that the gym never got would lose everything typed.
    m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
    Q_EMIT saveFailed();
}

QCoro::Task<> SubscriptionsController::onTapRemoveSubscription() {
    if (m_state->isSaving() || m_state->isRemoving())
        co_return;
    QPointer<SubscriptionsController> self(this);
    // This starts true, so a blocked administrator, or a plan that is already gone, closes the
    // form without a request.
    bool isDone = true;
    {
        LoadToken removing(m_state.get(), &SubscriptionsControllerState::setIsRemoving);
        if (isEditBlocked()) {
            showLogsError(u"Plans are blocked for this administrator: nothing is removed"_s);
        } else if (!isEditedPlanStillListed()) {
            // Already gone, as the removal wanted.
            showLogsError(u"The plan to remove is no longer in the gym's list"_s);
        } else {
            const QString gymName = currentGymName();
            const QString code = m_edited->subscriptionCode.value_or(QString());
            // A plan without a code is removed under an empty code.
            const Result<> removed = co_await m_repository.removeSubscriptionFromGym(gymName, code);
            isDone = removed.hasValue();
        }
    }
    if (self == nullptr)
        co_return;
    if (isDone) {
        Q_EMIT formCloseRequested();
        co_return;
    }
    // A plan shown as removed that the gym still sells would be sold on without a word.
    m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
    Q_EMIT saveFailed();
}

void SubscriptionsController::onPrepareSubscriptionFormEvent(int index) {
    // Any negative index from the view opens the form to add a plan.
    prepareSubscriptionForm(index >= 0 ? std::optional(index) : std::nullopt);
}

void SubscriptionsController::onFormTextEditedEvent(SubscriptionFormField::Text field,
                                                    const QString &text) {
    // Only one text changes and no period choice depends on it, so the drop-downs are not rebuilt
    // here.
    SubscriptionForm form = m_state->form();
    form.text(field) = text;
    m_state->setForm(std::move(form));
}

void SubscriptionsController::onFormBoxToggledEvent(SubscriptionFormField::Box box, bool value) {
    SubscriptionForm form = m_state->form();
    using B = SubscriptionFormField::Box;
    // Checking or unchecking a period's box chooses the table's first period.
    if (box == B::HasPeriod && !m_table.isEmpty())
        form.periodDays = m_table.first().value;
    // Toggling the recurring box resets its period to the table's first period and drops any
    // stored label. With an empty table, both stay as they were.
    if (box == B::HasClassicRecurringDiscount && !m_table.isEmpty()) {
        form.recurringPeriodDays = m_table.first().value;
        form.recurringPeriodLabel.clear();
    }
    // The box is set after the periods, and refreshPeriods then recomputes the selected labels
    // from the new form.
    form.box(box) = value;
    m_state->setForm(std::move(form));
    refreshPeriods();
}

void SubscriptionsController::onSelectPeriodEvent(int index) {
    // An index outside the choices, such as -1 for no selection, is ignored.
    if (index < 0 || index >= m_periodChoices.size())
        return;
    SubscriptionForm form = m_state->form();
    form.periodDays = m_periodChoices.at(index);
    m_state->setForm(std::move(form));
    refreshPeriods();
}

void SubscriptionsController::onSelectRecurringPeriodEvent(int index) {
    if (index < 0 || index >= m_recurringChoices.size())
        return;
    SubscriptionForm form = m_state->form();
    form.recurringPeriodDays = m_recurringChoices.at(index);
    form.recurringPeriodLabel.clear();
    // An index past the table's entries is the extra stored choice, so the edited plan's stored
    // label comes back with it.
    if (index >= m_table.size() && m_edited)
        form.recurringPeriodLabel =
            SubscriptionFormRules::prefill(*m_edited, m_table).recurringPeriodLabel;
    m_state->setForm(std::move(form));
    refreshPeriods();
}

// The outcome reaches the view through formCloseRequested or saveFailed, not through a return
// value.
void SubscriptionsController::onTapAddEditSubscriptionEvent() {
    startTask(onTapAddEditSubscription(), lcSubscriptionsController(),
              u"onTapAddEditSubscription"_s);
}

void SubscriptionsController::onTapRemoveSubscriptionEvent() {
    startTask(onTapRemoveSubscription(), lcSubscriptionsController(), u"onTapRemoveSubscription"_s);
}
