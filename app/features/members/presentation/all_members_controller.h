#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "core/async/load_token.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/members/presentation/all_members_controller_state.h"
#include "features/members/presentation/statistics_insight.h"

class AdminRestrictionController;
class Clock;
class CurrentGym;
class GetMembersRepository;
class MembersCacheStorageDatasource;
class MembersLocalRepository;
struct RegisterChange;
class SendEmailRepository;
class Toasts;
class UserController;

/// The member register of the current gym: its loading (from the member cache while it is
/// fresh, else from the backend), search, statistics and the bulk e-mail to inactive members.
///
/// The current gym is the shared current gym's live document. Only the newest load writes the
/// register; `isLoading` holds while any runs. Decoding, the search index and the statistics of a
/// large register are worked out off the UI thread; the cache is written after the register is
/// shown.
///
/// The page is kept once made: each showing starts afresh and reads the register again; a change
/// of gym drops the register at once, and the new gym's is read while the page is shown, or when
/// it is shown next.
class AllMembersController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(AllMembersControllerState *state READ state CONSTANT)
    Q_PROPERTY(bool canSendBulkEmailToInactiveMembers READ canSendBulkEmailToInactiveMembers NOTIFY
                   canSendBulkEmailToInactiveMembersChanged)
    /// The administrator's restriction at the current gym, set as well when there is no entry.
    Q_PROPERTY(bool isStatisticsBlocked READ isStatisticsBlocked NOTIFY isStatisticsBlockedChanged)
    Q_PROPERTY(QString currentGymName READ currentGymName NOTIFY currentGymNameChanged)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        GetMembersRepository &getMembers;
        MembersLocalRepository &membersLocal;
        SendEmailRepository &sendEmail;
        MembersCacheStorageDatasource &cache;
        /// The administrator, whose restrictions change with them.
        UserController &users;
        CurrentGym &currentGym;
        const AdminRestrictionController &restrictions;
        const Clock &clock;
        const Toasts &toasts;
    };

    AllMembersController(Parts parts, std::unique_ptr<AllMembersControllerState> state,
                         QObject *parent = nullptr);
    ~AllMembersController() override;

    [[nodiscard]] AllMembersControllerState *state() const { return m_state.get(); }

    void onInit() override;
    void onReady() override;

    /// Loads the register: from the cache when the gym has a name, its cached list is at most 30
    /// minutes old and holds members, and `isCalledOnRefresh` is false; else from the backend,
    /// whose list then replaces the cached one. A failed fetch shows an empty register and
    /// leaves the cache as it was.
    QCoro::Task<> getMembers(bool isCalledOnRefresh = false);
    Q_INVOKABLE void onGetMembersEvent(bool isCalledOnRefresh);

    /// Recomputes the statistics lists and the chart from the members, against the clock.
    QCoro::Task<> loadMembersStatisticsEvent();
    Q_INVOKABLE void onLoadMembersStatisticsEvent();

    /// 0 shows the member list, 1 the statistics; other values are ignored.
    void switchMemberPages(int index);
    Q_INVOKABLE void onSwitchMemberPagesEvent(int index);
    /// Shows the members whose name contains `query` (both lower-cased).
    void searchMemberEvent(const QString &query);
    Q_INVOKABLE void onSearchMemberEvent(const QString &query);
    /// 0 to 3, as `AllMembersControllerState::StatisticsTab`; other values are ignored.
    Q_INVOKABLE void onSelectStatisticsTabEvent(int index);

    /// A member's subscription after a recorded payment (the row moves to the end), or a member
    /// removed from the gym: the register changes in memory, the search is applied again and
    /// the statistics follow.
    void loadMembersAfterUpdatePaymentEvent(const QString &memberId,
                                            const SubscriptionMiniModel &subscription);
    void onUpdateMembersAfterDeleteEvent(const QString &memberId);

    /// The page reports when it is shown and left. Each showing starts as a new controller
    /// would: the member list, an empty search, the first statistics tab, and the register read
    /// again (from the cache while it is fresh); before the ready step, which reads, the
    /// controller is new. A change of gym while the page is away drops the register at once.
    Q_INVOKABLE void onPageShownEvent();
    Q_INVOKABLE void onPageHiddenEvent();

    /// The inactive members' addresses: trimmed, none empty, each once (exact comparison), in
    /// the order of the inactive list.
    [[nodiscard]] QStringList inactiveMembersEmailList() const {
        return m_state->statistics().inactiveEmails;
    }
    [[nodiscard]] QString currentGymName() const;
    /// There are inactive members with an address, and the gym's pause after the last bulk
    /// e-mail is over (or there has been none).
    [[nodiscard]] bool canSendBulkEmailToInactiveMembers() const;
    [[nodiscard]] bool isStatisticsBlocked() const;

    /// Sends the e-mail to `inactiveMembersEmailList`; on success starts the gym's 30-day pause.
    /// Shows the outcome as a toast; true when the mail was sent. Does nothing (false) while a
    /// send is running.
    QCoro::Task<bool> sendBulkEmailToInactiveMembers(QString content, QString subject);
    Q_INVOKABLE void onSendBulkEmailEvent(const QString &content, const QString &subject);

    /// The insight sentence of the chart's first slice, cut into words for wrapping.
    Q_INVOKABLE [[nodiscard]] QList<InsightSpan> insightWords(const QString &templateText,
                                                              const QString &title,
                                                              const QString &percentageText) const;

Q_SIGNALS:
    void canSendBulkEmailToInactiveMembersChanged();
    void isStatisticsBlockedChanged();
    void currentGymNameChanged();
    /// The bulk e-mail went out; the dialog closes.
    void bulkEmailSent();
    /// A load has written the register (or dropped an older result): for tests and the page.
    void membersLoaded();

private:
    QCoro::Task<> loadFromBackend(LoadToken load, qint64 gymCode, QString gymName);
    /// Shows the prepared register of a load that is still current.
    void apply(RegisterChange prepared);
    void setStatistics(MembersStatistics statistics);
    /// What follows from new statistics: the bulk e-mail's availability.
    void followStatistics();
    void replaceMembers(QList<MemberModel> members);
    /// What follows the gym's document: its name and the bulk e-mail's pause.
    void followGymDocument();
    void onGymDocumentChanged();
    void armCooldownTimer();

    GetMembersRepository &m_getMembers;
    MembersLocalRepository &m_membersLocal;
    SendEmailRepository &m_sendEmail;
    std::unique_ptr<AllMembersControllerState> m_state;
    MembersCacheStorageDatasource &m_cache;
    UserController &m_users;
    CurrentGym &m_currentGym;
    const AdminRestrictionController &m_restrictions;
    const Clock &m_clock;
    const Toasts &m_toasts;

    // The page waits for every load it started, though only the newest one's register shows.
    LoadSequence m_loads{m_state.get(), &AllMembersControllerState::setIsLoading,
                         LoadSequence::Hold::WhileAnyRuns};
    LoadSequence m_statisticsLoads;
    // The gym whose register is held (or being loaded); none before the first load.
    std::optional<QString> m_registerGym;
    bool m_isPageShown = false;
    bool m_isReady = false;
    QTimer m_cooldownTimer;
};
