#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/subscription_model.h"
#include "features/members/member_update_payment/presentation/payment_plan_card.h"

/// The choices of a payment being recorded: the plan, the days chosen in the range calendar, the
/// extend and discount choices, which sub-page shows, and whether the payment is being sent.
class MemberUpdatePaymentState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isUpdatingPayment READ isUpdatingPayment NOTIFY isUpdatingPaymentChanged)
    Q_PROPERTY(
        bool isPaymentStillActive READ isPaymentStillActive NOTIFY isPaymentStillActiveChanged)
    Q_PROPERTY(bool isExtendPayment READ isExtendPayment NOTIFY isExtendPaymentChanged)
    Q_PROPERTY(bool applyDiscount READ applyDiscount NOTIFY applyDiscountChanged)
    Q_PROPERTY(QString selectedApplyDiscountLabel READ selectedApplyDiscountLabel NOTIFY
                   selectedApplyDiscountLabelChanged)
    /// The calendar's days at local midnight: the start first, the end last (invalid while only
    /// the start is chosen).
    Q_PROPERTY(QDateTime rangeStart READ rangeStartTime NOTIFY selectedDatesChanged)
    Q_PROPERTY(QDateTime rangeEnd READ rangeEndTime NOTIFY selectedDatesChanged)
    /// 0 the plan list, 1 the period page.
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)
    /// Whether the gym's plans are known (an empty list is known).
    Q_PROPERTY(bool hasSubscriptions READ hasSubscriptions NOTIFY subscriptionsChanged)
    Q_PROPERTY(QList<PaymentPlanCard> planCards READ planCards NOTIFY subscriptionsChanged)
    /// "Extend current payment" is offered: the payment still runs and its plan is chosen.
    Q_PROPERTY(bool isExtendChoiceShown READ isExtendChoiceShown NOTIFY isExtendChoiceShownChanged)
    Q_PROPERTY(bool isDiscountTileShown READ isDiscountTileShown NOTIFY isDiscountTileShownChanged)
    /// The period page offers the way back to the plans.
    Q_PROPERTY(bool hasMultipleSubscriptions READ hasMultipleSubscriptions NOTIFY
                   hasMultipleSubscriptionsChanged)

public:
    explicit MemberUpdatePaymentState(QObject *parent = nullptr);

    [[nodiscard]] bool isUpdatingPayment() const { return m_isUpdatingPayment; }
    [[nodiscard]] bool isPaymentStillActive() const { return m_isPaymentStillActive; }
    [[nodiscard]] bool isExtendPayment() const { return m_isExtendPayment; }
    [[nodiscard]] bool applyDiscount() const { return m_applyDiscount; }
    [[nodiscard]] QString selectedApplyDiscountLabel() const {
        return m_selectedApplyDiscountLabel;
    }
    [[nodiscard]] const QList<QDate> &selectedDates() const { return m_selectedDates; }
    [[nodiscard]] QDate rangeStart() const;
    [[nodiscard]] QDate rangeEnd() const;
    [[nodiscard]] QDateTime rangeStartTime() const;
    [[nodiscard]] QDateTime rangeEndTime() const;
    [[nodiscard]] int pageIndex() const { return m_pageIndex; }
    [[nodiscard]] const std::optional<QList<SubscriptionModel>> &subscriptions() const {
        return m_subscriptions;
    }
    [[nodiscard]] bool hasSubscriptions() const { return m_subscriptions.has_value(); }
    [[nodiscard]] const std::optional<SubscriptionModel> &selectedSubscription() const {
        return m_selectedSubscription;
    }
    [[nodiscard]] QList<PaymentPlanCard> planCards() const;
    [[nodiscard]] bool isExtendChoiceShown() const { return m_isExtendChoiceShown; }
    [[nodiscard]] bool isDiscountTileShown() const { return m_isDiscountTileShown; }
    [[nodiscard]] bool hasMultipleSubscriptions() const { return m_hasMultipleSubscriptions; }

    /// Whether `plan` is the chosen one: both have a code, and the same.
    [[nodiscard]] bool isSubscriptionSelected(const SubscriptionModel &plan) const;

    void setIsUpdatingPayment(bool value);
    void setIsPaymentStillActive(bool value);
    void setIsExtendPayment(bool value);
    void setApplyDiscount(bool value);
    void setSelectedApplyDiscountLabel(const QString &value);
    void setSelectedDates(QList<QDate> dates);
    void setPageIndex(int value);
    void setSubscriptions(std::optional<QList<SubscriptionModel>> plans);
    void setSelectedSubscription(std::optional<SubscriptionModel> plan);
    void setIsExtendChoiceShown(bool value);
    void setIsDiscountTileShown(bool value);
    void setHasMultipleSubscriptions(bool value);

Q_SIGNALS:
    void isUpdatingPaymentChanged();
    void isPaymentStillActiveChanged();
    void isExtendPaymentChanged();
    void applyDiscountChanged();
    void selectedApplyDiscountLabelChanged();
    void selectedDatesChanged();
    void pageIndexChanged();
    void subscriptionsChanged();
    void isExtendChoiceShownChanged();
    void isDiscountTileShownChanged();
    void hasMultipleSubscriptionsChanged();

private:
    bool m_isUpdatingPayment = false;
    bool m_isPaymentStillActive = false;
    bool m_isExtendPayment = false;
    bool m_applyDiscount = false;
    QString m_selectedApplyDiscountLabel;
    QList<QDate> m_selectedDates;
    int m_pageIndex = 0;
    std::optional<QList<SubscriptionModel>> m_subscriptions;
    std::optional<SubscriptionModel> m_selectedSubscription;
    bool m_isExtendChoiceShown = false;
    bool m_isDiscountTileShown = false;
    bool m_hasMultipleSubscriptions = false;
};
