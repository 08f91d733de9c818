#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/gym_user_entry_model.h"
#include "core/common_models/payment_history_model.h"
#include "core/common_models/regular_user_model.h"
#include "features/members/presentation/payment_history_list_model.h"

/// The member picked in the member list: the member's document, the entry for the current gym,
/// its payments, sessions and paid period, the detail page shown and the contact fields.
///
/// Values the views read are derived from the records here; what depends on the time ("overdue")
/// is worked out against `now` each time it is read, and announced with the value it depends on.
class SelectedMemberState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")

    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// -1 none, 0 details, 1 payments, 2 payment update, 3 gym access, 4 access history.
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged)

    /// The member's document; every text is empty and every date invalid when absent.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(QString userImagePath READ userImagePath NOTIFY userChanged)
    Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY userChanged)
    Q_PROPERTY(QString city READ city NOTIFY userChanged)
    Q_PROPERTY(QString address READ address NOTIFY userChanged)
    Q_PROPERTY(QString jobDescription READ jobDescription NOTIFY userChanged)
    Q_PROPERTY(QDateTime dateOfBirth READ dateOfBirth NOTIFY userChanged)
    Q_PROPERTY(QDateTime dateOfRegistration READ dateOfRegistration NOTIFY userChanged)

    /// The member's entry for the current gym.
    Q_PROPERTY(QString subscriptionTypeName READ subscriptionTypeName NOTIFY gymEntryChanged)
    Q_PROPERTY(QDateTime entryNextPayment READ entryNextPayment NOTIFY gymEntryChanged)
    Q_PROPERTY(QDateTime lastCheckIn READ lastCheckIn NOTIFY gymEntryChanged)
    Q_PROPERTY(bool hasEntrySessions READ hasEntrySessions NOTIFY gymEntryChanged)
    Q_PROPERTY(int entrySessions READ entrySessions NOTIFY gymEntryChanged)
    /// The entry's next payment lies before now; so does a missing one.
    Q_PROPERTY(bool isEntryPaymentOverdue READ isEntryPaymentOverdue NOTIFY gymEntryChanged)

    /// The payments the history shows: two, or all of them after "Show more".
    Q_PROPERTY(PaymentHistoryListModel *shownPayments READ shownPayments CONSTANT)
    Q_PROPERTY(int paymentsCount READ paymentsCount NOTIFY paymentsChanged)
    Q_PROPERTY(bool showMorePayments READ showMorePayments NOTIFY showMorePaymentsChanged)

    Q_PROPERTY(bool hasSessions READ hasSessions NOTIFY sessionsChanged)
    Q_PROPERTY(int sessions READ sessions NOTIFY sessionsChanged)
    /// The end of the paid period, or now when the member has none.
    Q_PROPERTY(QDateTime paidUntil READ paidUntil NOTIFY nextPaymentChanged)
    /// The paid period is over, or there is none.
    Q_PROPERTY(bool isOverdue READ isOverdue NOTIFY nextPaymentChanged)
    /// Not overdue, with sessions left or none counted: a new payment asks first.
    Q_PROPERTY(bool isPaymentStillActive READ isPaymentStillActive NOTIFY paymentActivityChanged)

    /// The texts of the contact fields, as typed.
    Q_PROPERTY(QString partnerEmail READ partnerEmail NOTIFY contactChanged)
    Q_PROPERTY(QString childName READ childName NOTIFY contactChanged)
    /// A trimmed field differs from the member's stored value.
    Q_PROPERTY(bool hasContactChanges READ hasContactChanges NOTIFY contactChanged)
    Q_PROPERTY(bool isSavingContact READ isSavingContact NOTIFY isSavingContactChanged)

public:
    /// `now` gives the time the overdue tests read; the machine's clock when none is given.
    explicit SelectedMemberState(std::function<QDateTime()> now = {}, QObject *parent = nullptr);

    [[nodiscard]] QString selectedId() const { return m_selectedId; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] int pageIndex() const { return m_pageIndex; }

    [[nodiscard]] const RegularUserModel &user() const { return m_user; }
    [[nodiscard]] bool hasUser() const { return !isRegularUserNullOrEmpty(m_user); }
    [[nodiscard]] QString userName() const { return m_user.name.value_or(QString()); }
    [[nodiscard]] QString userEmail() const { return m_user.email.value_or(QString()); }
    [[nodiscard]] QString userImagePath() const { return m_user.imagePath.value_or(QString()); }
    [[nodiscard]] QString phoneNumber() const { return m_user.phone_number.value_or(QString()); }
    [[nodiscard]] QString city() const { return m_user.city.value_or(QString()); }
    [[nodiscard]] QString address() const { return m_user.address.value_or(QString()); }
    [[nodiscard]] QString jobDescription() const {
        return m_user.job_description.value_or(QString());
    }
    [[nodiscard]] QDateTime dateOfBirth() const;
    [[nodiscard]] QDateTime dateOfRegistration() const;

    [[nodiscard]] const GymUserEntryModel &gymEntry() const { return m_gymEntry; }
    [[nodiscard]] QString subscriptionTypeName() const {
        return m_gymEntry.subscriptionTypeName.value_or(QString());
    }
    [[nodiscard]] QDateTime entryNextPayment() const;
    [[nodiscard]] QDateTime lastCheckIn() const;
    [[nodiscard]] bool hasEntrySessions() const { return m_gymEntry.numberOfSessions.has_value(); }
    [[nodiscard]] int entrySessions() const;
    [[nodiscard]] bool isEntryPaymentOverdue() const;

    [[nodiscard]] const std::optional<QList<PaymentHistoryModel>> &payments() const {
        return m_payments;
    }
    [[nodiscard]] PaymentHistoryListModel *shownPayments() const { return m_shownPayments; }
    [[nodiscard]] int paymentsCount() const;
    [[nodiscard]] bool showMorePayments() const { return m_showMorePayments; }

    [[nodiscard]] std::optional<qint64> sessionsValue() const { return m_sessions; }
    [[nodiscard]] bool hasSessions() const { return m_sessions.has_value(); }
    [[nodiscard]] int sessions() const;
    [[nodiscard]] const std::optional<DateTime> &nextPayment() const { return m_nextPayment; }
    [[nodiscard]] QDateTime paidUntil() const;
    [[nodiscard]] bool isOverdue() const;
    [[nodiscard]] bool isPaymentStillActive() const;

    [[nodiscard]] QString partnerEmail() const { return m_partnerEmail; }
    [[nodiscard]] QString childName() const { return m_childName; }
    [[nodiscard]] bool hasContactChanges() const { return hasContactChangesAgainst(m_user); }
    /// A trimmed contact text differs from `user`'s stored value, taken as it is stored.
    [[nodiscard]] bool hasContactChangesAgainst(const RegularUserModel &user) const;
    [[nodiscard]] bool isSavingContact() const { return m_isSavingContact; }

    void setSelectedId(QString id);
    void setIsLoading(bool value);
    void setPageIndex(int index);
    void setUser(RegularUserModel user);
    void setGymEntry(GymUserEntryModel entry);
    void setPayments(std::optional<QList<PaymentHistoryModel>> payments);
    void setShowMorePayments(bool value);
    void setSessions(std::optional<qint64> sessions);
    void setNextPayment(std::optional<DateTime> nextPayment);
    void setPartnerEmail(QString text);
    void setChildName(QString text);
    void setIsSavingContact(bool value);

Q_SIGNALS:
    void selectedIdChanged();
    void isLoadingChanged();
    void pageIndexChanged();
    void userChanged();
    void gymEntryChanged();
    void paymentsChanged();
    void showMorePaymentsChanged();
    void sessionsChanged();
    void nextPaymentChanged();
    void paymentActivityChanged();
    void contactChanged();
    void isSavingContactChanged();

private:
    void showPayments();

    std::function<QDateTime()> m_now;
    QString m_selectedId;
    bool m_isLoading = true;
    int m_pageIndex = 0;
    RegularUserModel m_user;
    GymUserEntryModel m_gymEntry;
    std::optional<QList<PaymentHistoryModel>> m_payments;
    PaymentHistoryListModel *m_shownPayments;
    bool m_showMorePayments = false;
    std::optional<qint64> m_sessions;
    std::optional<DateTime> m_nextPayment;
    QString m_partnerEmail;
    QString m_childName;
    bool m_isSavingContact = false;
};
