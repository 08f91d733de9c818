/*
 * Holds what the plans pane and plan form show, for the controller to write and QML to read. The
 * plan list lives in a child list model, and that model's count signal is forwarded, so count
 * follows the rows without a setter of its own. Every other value has a setter that does nothing
 * when the new value equals the stored one; otherwise it stores the value and emits that value's
 * one change signal. The four period values share a single signal and are set together, so a view
 * never pairs names from one call with a selection from another.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include "features/home/subscriptions/domain/subscription_form.h"
#include "features/home/subscriptions/presentation/subscription_list_model.h"

/// The plans pane and the plan form: the current gym's plans, whether it sells several, and the
/// form's values with its period choices and its two busy flags.
class SubscriptionsControllerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(SubscriptionListModel *subscriptionTypes READ subscriptionTypes CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool hasMultipleSubscriptions READ hasMultipleSubscriptions NOTIFY
                   hasMultipleSubscriptionsChanged)
    Q_PROPERTY(SubscriptionForm form READ form NOTIFY formChanged)
    /// The form is open on a stored plan (else it adds one).
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    /// The currency of every amount of the form.
    Q_PROPERTY(QString currency READ currency NOTIFY currencyChanged)
    Q_PROPERTY(QList<QString> periodNames READ periodNames NOTIFY periodsChanged)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriod NOTIFY periodsChanged)
    Q_PROPERTY(QList<QString> recurringPeriodNames READ recurringPeriodNames NOTIFY periodsChanged)
    Q_PROPERTY(QString selectedRecurringPeriod READ selectedRecurringPeriod NOTIFY periodsChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isRemoving READ isRemoving NOTIFY isRemovingChanged)

public:
    explicit SubscriptionsControllerState(QObject *parent = nullptr)
        : QObject(parent)
        , m_plans(new SubscriptionListModel(this)) {
        // Forwards the model's signal, because count reads straight from the model and setPlans
        // emits nothing itself.
        connect(m_plans, &SubscriptionListModel::countChanged, this,
                &SubscriptionsControllerState::countChanged);
    }

    [[nodiscard]] SubscriptionListModel *subscriptionTypes() const { return m_plans; }
    // Passes on the list model's rows; the state keeps no plan list of its own.
    [[nodiscard]] const QList<SubscriptionModel> &plans() const { return m_plans->rows(); }
    [[nodiscard]] int count() const { return m_plans->count(); }
    [[nodiscard]] bool hasMultipleSubscriptions() const { return m_hasMultipleSubscriptions; }
    [[nodiscard]] const SubscriptionForm &form() const { return m_form; }
    [[nodiscard]] bool isEditing() const { return m_isEditing; }
    [[nodiscard]] QString currency() const { return m_currency; }
    [[nodiscard]] QStringList periodNames() const { return m_periodNames; }
    [[nodiscard]] QString selectedPeriod() const { return m_selectedPeriod; }
    [[nodiscard]] QStringList recurringPeriodNames() const { return m_recurringPeriodNames; }
    [[nodiscard]] QString selectedRecurringPeriod() const { return m_selectedRecurringPeriod; }
    [[nodiscard]] bool isSaving() const { return m_isSaving; }
    [[nodiscard]] bool isRemoving() const { return m_isRemoving; }

    // Hands the rows to the list model; a change of count reaches views through the forwarded
    // signal, not from here.
    void setPlans(QList<SubscriptionModel> plans) { m_plans->setRows(std::move(plans)); }
    void setHasMultipleSubscriptions(bool value) {
        if (m_hasMultipleSubscriptions == value)
            return;
        m_hasMultipleSubscriptions = value;
        Q_EMIT hasMultipleSubscriptionsChanged();
    }
    // Compares the whole form, so an edit that leaves every field equal emits nothing.
    void setForm(SubscriptionForm form) {
        if (m_form == form)
            return;
        m_form = std::move(form);
        Q_EMIT formChanged();
    }
    void setIsEditing(bool value) {
        if (m_isEditing == value)
            return;
        m_isEditing = value;
        Q_EMIT isEditingChanged();
    }
    void setCurrency(QString currency) {
        if (m_currency == currency)
            return;
        m_currency = std::move(currency);
        Q_EMIT currencyChanged();
    }
    // The call is skipped only when all four values match. If any one differs, all four are
    // replaced and periodsChanged fires once for them. For example, a new selection with the same
    // names still refreshes names and selection together.
    void setPeriods(QStringList names, QString selected, QStringList recurringNames,
                    QString selectedRecurring) {
        if (m_periodNames == names && m_selectedPeriod == selected &&
            m_recurringPeriodNames == recurringNames &&
            m_selectedRecurringPeriod == selectedRecurring)
            return;
        m_periodNames = std::move(names);
        m_selectedPeriod = std::move(selected);
        m_recurringPeriodNames = std::move(recurringNames);
        m_selectedRecurringPeriod = std::move(selectedRecurring);
        Q_EMIT periodsChanged();
    }
    void setIsSaving(bool value) {
        if (m_isSaving == value)
            return;
        m_isSaving = value;
        Q_EMIT isSavingChanged();
    }
    void setIsRemoving(bool value) {
        if (m_isRemoving == value)
            return;
        m_isRemoving = value;
        Q_EMIT isRemovingChanged();
    }

Q_SIGNALS:
    void countChanged();
    void hasMultipleSubscriptionsChanged();
    void formChanged();
    void isEditingChanged();
    void currencyChanged();
    void periodsChanged();
    void isSavingChanged();
    void isRemovingChanged();

private:
    // Parented to this state in the constructor, so it is destroyed with it, and it is never null
    // after construction.
    SubscriptionListModel *m_plans;
    bool m_hasMultipleSubscriptions = false;
    SubscriptionForm m_form;
    // Starts false, so a freshly made state describes a form that adds a plan.
    bool m_isEditing = false;
    QString m_currency;
    QStringList m_periodNames;
    QString m_selectedPeriod;
    QStringList m_recurringPeriodNames;
    QString m_selectedRecurringPeriod;
    // Each busy flag has its own setter and signal; nothing here stops both from being true at
    // once.
    bool m_isSaving = false;
    bool m_isRemoving = false;
};
