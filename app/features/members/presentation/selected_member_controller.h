#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QString>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/members/presentation/selected_member_state.h"

class ControllerRegistry;
class CurrentGym;
class GetUserDataSource;
class MembersCacheStorageDatasource;
class MemberActionsRepository;

/// The member picked in the member list: loads the member's document and entry for the current
/// gym, switches the detail pages, saves the contact details and removes the member from the gym.
///
/// The current gym is the home controller's live gym document; the removal names the gym by the
/// administrator's `current_gym`. Only the newest selection's load writes the state, and a change
/// of gym clears the selection.
class SelectedMemberController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(SelectedMemberState *state READ state CONSTANT)
    /// The current gym keeps its members' visits (the access history page is offered).
    Q_PROPERTY(bool storeUserHistory READ storeUserHistory NOTIFY storeUserHistoryChanged)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        MemberActionsRepository &actions;
        GetUserDataSource &users;
        MembersCacheStorageDatasource &cache;
        CurrentGym &currentGym;
        /// For the member register, told of a member removed here, at that moment.
        ControllerRegistry &controllers;
    };

    SelectedMemberController(Parts parts, std::unique_ptr<SelectedMemberState> state,
                             QObject *parent = nullptr);
    ~SelectedMemberController() override;

    [[nodiscard]] SelectedMemberState *state() const { return m_state.get(); }
    [[nodiscard]] bool storeUserHistory() const;

    /// Selects the member `id` and loads it, or clears the selection for an empty id; the
    /// member already selected is read again, without the placeholder. The details page is
    /// shown afterwards.
    QCoro::Task<> setSelectedId(QString id);
    Q_INVOKABLE void onSetSelectedIdEvent(const QString &id);

    /// Loads the selected member: the document, the contact fields, and the entry of the current
    /// gym with its payments (the last recorded first), sessions and next payment. A document
    /// without `current_gym` or without an entry of the gym clears the entry's values. Read again
    /// (`isCalledFromUpdatePayment`: after a payment, before a check-in or a change of sessions,
    /// the member picked again) the preview shows no placeholder meanwhile, and a read that fails
    /// (the services cannot be reached) keeps the member as shown, without a toast. True when
    /// the state holds the member as read now.
    QCoro::Task<bool> initMemberPageEvent(bool isCalledFromUpdatePayment = false);

    Q_INVOKABLE void onSwitchSelectedMemberPageEvent(int index);

    /// The members page is shown: nobody is selected, as with a new controller. A load still
    /// running is dropped.
    Q_INVOKABLE void onPageShownEvent();

    /// The typed texts of the contact fields.
    Q_INVOKABLE void onPartnerEmailEditedEvent(const QString &text);
    Q_INVOKABLE void onChildNameEditedEvent(const QString &text);
    /// A trimmed contact field differs from `user`'s stored value.
    [[nodiscard]] bool hasMemberContactChanges(const RegularUserModel &user) const;
    /// Writes the trimmed contact texts into the member's document; the shown member takes them
    /// only when the write succeeded. Ignored while a save runs.
    QCoro::Task<> updateMemberContactDetails();
    Q_INVOKABLE void onUpdateMemberContactDetailsEvent();

    /// Flips between two payments and all of them; gives the new value.
    Q_INVOKABLE bool onPressShowMorePaymentsEvent();
    /// The entry's next payment lies before now (a missing one too).
    [[nodiscard]] bool isPaymentOverdue() const;

    /// Clears the selection at once and asks the backend to remove the member from the gym; on
    /// success the member leaves the gym's member cache and the member list. Nothing is sent for
    /// a member without an id.
    QCoro::Task<> deleteMember();
    Q_INVOKABLE void onDeleteMemberEvent();

Q_SIGNALS:
    void storeUserHistoryChanged();
    /// A load wrote the state of the member `id`.
    void memberLoaded(const QString &id);
    /// A removal ended: the member left the gym (`success`) or stays.
    void memberRemovalFinished(const QString &id, bool success);

private:
    void clearSelection();
    void onGymChanged();

    MemberActionsRepository &m_actions;
    GetUserDataSource &m_users;
    MembersCacheStorageDatasource &m_cache;
    CurrentGym &m_currentGym;
    ControllerRegistry &m_controllers;
    std::unique_ptr<SelectedMemberState> m_state;
    LoadSequence m_loads{m_state.get(), &SelectedMemberState::setIsLoading};
    /// The gym of the selection, so that a change of gym clears it.
    QString m_selectionGym;
    bool m_storeUserHistory = false;
};
