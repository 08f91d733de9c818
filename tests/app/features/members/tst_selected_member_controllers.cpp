// The selected member's controllers against the local services, signed in as the demo
// administrator: the selection and its load, the contact details, the removal, the check-in and
// the sessions, and the access history by month.

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "cached_members.h"
#include "core/cache_manager/member_cache_model.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/authentication_guard_controller.h"
#include "core/router/tavrix_navigator.h"
#include "features/authentication/presentation/authentication_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/members/gym_access_history_member/presentation/member_access_history_controller.h"
#include "features/members/member_gym_access/data/member_gym_access_datasource.h"
#include "features/members/member_gym_access/presentation/member_gym_access_controller.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/selected_member_controller.h"
#include "followed_gym.h"
#include "local_services_fixture.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// The gym the signed-in administrator ends up in: initTestCase waits until the current gym has
// this name, demoEntry names every entry after it, and storedEntry looks entries up by it.
const QString demoGym = LocalServicesFixture::demoGym();
// A second gym, used for a member whose only entry and current gym are elsewhere, and as the gym
// picked in aChangeOfGymClearsTheSelection to change the gym.
const QString nordGym = u"Tavrix Studio Nord"_s;
// Taken from the datasource itself, so the backend call counts below are read for the same path
// that a check-in requests.
const QString checkInPath = MemberGymAccessDatasource::checkInPath.toString();
// The path whose call count shows whether a change of sessions reached the backend; tests that
// expect nothing sent compare the count before and after.
const QString sessionsPath = MemberGymAccessDatasource::updateMemberDataPath.toString();
// Only used to count removal requests in aMemberWithoutAnIdIsNotSent.
const QString removePath = u"/gym/v1/tavrix/remove-member"_s;

// Builds a subscription entry of the demo gym with default code, plan and a next payment given as
// a `$timestamp` object, then lays `values` over it. Example: demoEntry({{"numberOfSessions", 5}})
// keeps the four defaults and adds a fifth key; demoEntry({}) is the bare default entry.
QJsonObject demoEntry(const QJsonObject &values) {
    QJsonObject entry{{u"name"_s, demoGym},
                      {u"code"_s, 1001},
                      {u"subscriptionTypeName"_s, u"10 sessions"_s},
                      {u"next_payment"_s, QJsonObject{{u"$timestamp"_s, u"now+20d"_s}}}};
    // QJsonObject::insert replaces a key that is already there, so a value given by the caller
    // wins over the default of the same name.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        entry.insert(it.key(), it.value());
    // An empty `values` returns the four defaults unchanged.
    return entry;
}

QJsonObject memberDocument(const QString &id, const QJsonArray &entries,
                           const QJsonValue &currentGym = demoGym) {
    // contactDetailsAreSaved compares the stored name with "Member contact-01" to show that a
    // contact update leaves the other fields of this document as written here.
    return {{u"name"_s, QString(u"Member "_s + id)},
            {u"email"_s, QString(id + u"@example.com"_s)},
            {u"user_ID"_s, id},
            {u"current_gym"_s, currentGym},
            {u"gym_subscriptions"_s, entries},
            {u"gymIds"_s, QJsonArray{1001}}};
}

} // namespace

// One signed-in application serves every test, so documents written by one test stay for the next;
// tests that reuse an id, such as nord-only, write its document again before they select it.
class TestSelectedMemberControllers : public QObject {
    Q_OBJECT

private:
    // Declared before m_app, so it is constructed before the application and destroyed after it.
    TemporaryHome m_home;
    // Started signed out and then signed in from the screen in initTestCase; its services are
    // stopped in cleanupTestCase.
    SignedInControllers m_app;
    // Every toast shown since the last init, filled by the connection made in initTestCase and
    // emptied before each test.
    QList<ToastContent> m_toasts;

    // Looked up in the controller registry on each call; the helpers below do the same for the
    // other controllers.
    SelectedMemberController &selected() {
        return controllerRegistry().find<SelectedMemberController>();
    }
    // The selected member's state as the controller holds it now; read after each step rather than
    // kept, since the tests check it as it changes.
    SelectedMemberState &state() { return *selected().state(); }
    // The check-in and sessions page; its state is only filled once initStateCheckInPage has read
    // the selected member.
    MemberGymAccessController &access() {
        return controllerRegistry().find<MemberGymAccessController>();
    }
    // The access history page, which loads for the member selected when onPageShownEvent runs.
    MemberAccessHistoryController &history() {
        return controllerRegistry().find<MemberAccessHistoryController>();
    }
    // Found in the controller registry on each call, like the other controllers.
    HomeController &home() { return controllerRegistry().find<HomeController>(); }

    /// Selects `id` and waits for its load.
    bool select(const QString &id) {
        // Waits for the whole load; the result is true only if `id` is still the selection and no
        // load is running, so a replaced or unfinished load makes QVERIFY(select(...)) fail.
        QCoro::waitFor(selected().setSelectedId(id));
        // Both conditions are needed: the id alone is set before the load ends, as
        // aSelectionClearedWhileLoadingLeavesNoSpinner shows.
        return state().selectedId() == id && !state().isLoading();
    }

    // Reads the member's document straight from the local services, not through any controller,
    // and returns the demo gym's entry as stored.
    QJsonObject storedEntry(const QString &id) {
        // The optional is empty when no such document exists.
        const auto user = m_app.services().plainDocument(u"users/"_s + id);
        // Stays empty when the document is missing or has no demo gym entry; removeMember relies
        // on that empty object after a removal.
        QJsonObject found;
        // Every entry is visited and `found` is overwritten at each match, so with two demo gym
        // entries the last one is returned.
        for (const QJsonValue &entry :
             user.value_or(QJsonObject()).value("gym_subscriptions"_L1).toArray()) {
            if (entry.toObject().value("name"_L1).toString() == demoGym)
                found = entry.toObject();
        }
        return found;
    }

    // Only the messages; tests that must also check the title look at m_toasts directly.
    QStringList toastMessages() {
        // Filled in the order the toasts were shown.
        QStringList messages;
        for (const ToastContent &toast : std::as_const(m_toasts))
            messages.append(toast.message);
        return messages;
    }

private Q_SLOTS:
    void initTestCase() {
        // The error string is printed when the local services could not be started, since every
        // later test depends on them.
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        // Starting signed out and signing in from the screen takes the same path a person would.
        QVERIFY(m_app.startSignedOut());
        CustomSnackBar::instance().setTimes(
            std::chrono::milliseconds(5), std::chrono::milliseconds(1), std::chrono::seconds(300));
        // Connected before signing in, so every toast from the sign-in onward is recorded; init
        // empties the list before each test anyway.
        connect(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged, this, [this] {
            // toastChanged also fires when a toast goes away; only a present toast is recorded, so
            // clearing adds nothing.
            if (CustomSnackBar::instance().hasToast())
                m_toasts.append(CustomSnackBar::instance().toast());
        });
        // Signing in starts the load of the administrator's gym, which ends later than this call.
        QVERIFY(m_app.signInFromScreen());
        // Waits up to ten seconds for the gym load that sign-in started; every test assumes the
        // demo gym is current.
        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().nameOrEmpty(), demoGym, 10000);
    }

    // Stops the application started in initTestCase after the last test.
    void cleanupTestCase() { m_app.stop(); }

    // Runs before each test, so a test's toast checks see only its own toasts;
    // aStaleRemovalSaysWhatWasStored counts on exactly one.
    void init() { m_toasts.clear(); }

    // The document, the contact fields and the entry of the current gym, its payments the last
    // recorded first; the member already selected is read again, and page 0 comes back.
    void selectingLoadsTheMember() {
        // selected-01 comes with the services: four payments, five sessions and contact fields
        // already set.
        QVERIFY(select(u"selected-01"_s));
        QCOMPARE(state().userName(), u"Ilinca Georgiu"_s);
        QCOMPARE(state().partnerEmail(), u"radu.georgiu@example.com"_s);
        QCOMPARE(state().childName(), u"Matei, Ana"_s);
        QVERIFY(!state().hasContactChanges());
        QCOMPARE(state().subscriptionTypeName(), u"10 sessions"_s);
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(5));
        QVERIFY(state().nextPayment().has_value());
        QVERIFY(!state().isOverdue());
        QVERIFY(state().isPaymentStillActive());
        // Four payments in all, but only two are shown until more are asked for.
        QCOMPARE(state().paymentsCount(), 4);
        // Payments come newest first: the first payment's date is later than the second's.
        const auto payments = *state().payments();
        QCOMPARE(payments.first().type, std::optional<QString>(u"Cash"_s));
        QVERIFY(payments.first().payment_date->toQDateTime() >
                payments.at(1).payment_date->toQDateTime());
        // Two of the four payments are shown at first; onPressShowMorePaymentsEvent toggles
        // between two and all four.
        QCOMPARE(state().shownPayments()->count(), 2);
        QCOMPARE(state().pageIndex(), 0);

        // Page 3 is set so that reselecting the same member can be seen to bring the page back to
        // 0.
        selected().onSwitchSelectedMemberPageEvent(3);
        // Spied only after the page switch, so the one load counted is the reselection's.
        QSignalSpy loads(&selected(), &SelectedMemberController::memberLoaded);
        // The member already selected is read again: one memberLoaded follows, not none.
        QCoro::waitFor(selected().setSelectedId(u"selected-01"_s));
        QCOMPARE(loads.count(), 1);
        QCOMPARE(state().pageIndex(), 0);

        // Returns true when the payments are now expanded, here from two to four.
        QVERIFY(selected().onPressShowMorePaymentsEvent());
        QCOMPARE(state().shownPayments()->count(), 4);
        // A second press collapses the list back to two and returns false.
        QVERIFY(!selected().onPressShowMorePaymentsEvent());
        QCOMPARE(state().shownPayments()->count(), 2);
    }

    // B picked while A still loads: only B's load writes the state.
    void theNewerSelectionWins() {
        // Starts from a settled selection so the two quick events below replace it.
        QVERIFY(select(u"selected-01"_s));
        QSignalSpy loads(&selected(), &SelectedMemberController::memberLoaded);
        // The event starts a load without waiting for it; member-04's load is still running when
        // selected-02 is picked.
        selected().onSetSelectedIdEvent(u"member-04"_s);
        selected().onSetSelectedIdEvent(u"selected-02"_s);
        // Waits for the first memberLoaded, whichever load sends it.
        QVERIFY(loads.wait(10000));
        QTRY_VERIFY(!state().isLoading());
        // Let the earlier read end too, whenever it does.
        QTest::qWait(0);
        QTRY_COMPARE(state().selectedId(), u"selected-02"_s);
        // Exactly one load reached the state, and it is selected-02's; member-04's reply, however
        // late, adds none.
        QCOMPARE(loads.count(), 1);
        QCOMPARE(loads.first().first().toString(), u"selected-02"_s);
        QCOMPARE(state().userName(), u"Tudor Ilie"_s);
        // selected-02 has no sessions left, which paidAheadWithoutSessions also uses.
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(0));
    }

    // The selection cleared while its member still loads: nothing loads any more, and the next
    // selection loads as usual once that read is dropped.
    void aSelectionClearedWhileLoadingLeavesNoSpinner() {
        // A settled selection first, so the next event starts a fresh load.
        QVERIFY(select(u"selected-01"_s));
        selected().onSetSelectedIdEvent(u"selected-02"_s);
        // The event starts the load at once and does not wait, so the state already shows it
        // loading.
        QVERIFY(state().isLoading());
        // An empty id clears the selection; the running load must then neither finish into the
        // state nor leave isLoading set.
        selected().onSetSelectedIdEvent(QString());
        QCOMPARE(state().selectedId(), QString());
        QVERIFY(!state().isLoading());

        // A later selection loads normally after the dropped read.
        QVERIFY(select(u"selected-02"_s));
        QCOMPARE(state().userName(), u"Tudor Ilie"_s);
    }

    // No current gym, or no entry of it: nothing of the previous member stays.
    void aMemberWithoutAnEntryClearsThePrevious_data() {
        // selected-04 comes with the services without a current gym; nord-only has only an entry
        // of the other gym.
        QTest::addColumn<QString>("id");
        QTest::newRow("no current gym") << u"selected-04"_s;
        QTest::newRow("no entry of this gym") << u"nord-only"_s;
    }

    void aMemberWithoutAnEntryClearsThePrevious() {
        QFETCH(QString, id);
        // Written in each row of the data so both rows find the same document, even if another
        // test changed it.
        QVERIFY(m_app.services().writeDocument(
            u"users/nord-only"_s,
            memberDocument(u"nord-only"_s, {QJsonObject{{u"name"_s, nordGym}, {u"code"_s, 1002}}},
                           nordGym)));
        // A member with an entry and payments is selected first, so any of its fields left over
        // would show in the checks below.
        QVERIFY(select(u"selected-01"_s));
        QVERIFY(select(id));
        QVERIFY(state().hasUser());
        // The entry is emptied to a default-constructed one, not kept from selected-01.
        QCOMPARE(state().gymEntry(), GymUserEntryModel{});
        QCOMPARE(state().paymentsCount(), 0);
        QCOMPARE(state().sessionsValue(), std::nullopt);
        QCOMPARE(state().nextPayment(), std::nullopt);
        // No paid period counts as overdue: no gym access, the red line.
        QVERIFY(state().isOverdue());
        QVERIFY(!state().isPaymentStillActive());
        QVERIFY(state().isEntryPaymentOverdue());
    }

    // A member who pays ahead with 0 sessions is not overdue, yet the payment is not still
    // active: the update opens at once.
    void paidAheadWithoutSessions() {
        // selected-02 has 0 sessions and a next payment still ahead.
        QVERIFY(select(u"selected-02"_s));
        QVERIFY(!state().isOverdue());
        QVERIFY(!state().isPaymentStillActive());
    }

    // The trimmed texts are stored and become the member's; "Update" goes.
    void contactDetailsAreSaved() {
        // A fresh document with no contact fields, so every stored contact value comes from this
        // test.
        QVERIFY(m_app.services().writeDocument(u"users/contact-01"_s,
                                               memberDocument(u"contact-01"_s, {demoEntry({})})));
        QVERIFY(select(u"contact-01"_s));
        QVERIFY(!state().hasContactChanges());
        // A single blank trims to nothing, which matches the empty stored child name, so it is no
        // change.
        selected().onChildNameEditedEvent(u" "_s);
        QVERIFY(!state().hasContactChanges());
        // Leading and trailing blanks around the email are trimmed before it is compared and
        // stored.
        selected().onPartnerEmailEditedEvent(u"  partner@example.com "_s);
        selected().onChildNameEditedEvent(u"Ana "_s);
        QVERIFY(state().hasContactChanges());

        // Waits for the write; the stored values below are the trimmed ones.
        QCoro::waitFor(selected().updateMemberContactDetails());
        const auto stored = m_app.services().plainDocument(u"users/contact-01"_s);
        QCOMPARE(stored->value("partnerEmail"_L1).toString(), u"partner@example.com"_s);
        QCOMPARE(stored->value("childName"_L1).toString(), u"Ana"_s);
        // The name is untouched: the update writes only the contact fields.
        QCOMPARE(stored->value("name"_L1).toString(), u"Member contact-01"_s);
        // The member held in the state takes the stored email too, so the fields no longer differ
        // and hasContactChanges is false.
        QCOMPARE(state().user().partnerEmail, std::optional<QString>(u"partner@example.com"_s));
        QCOMPARE(state().partnerEmail(), u"partner@example.com"_s);
        QVERIFY(!state().hasContactChanges());
        QVERIFY(!state().isSavingContact());
        // QTRY_VERIFY because the toast may be shown after the write has returned.
        QTRY_VERIFY(toastMessages().contains(u"Update"_s));
    }

    // A stored name with a trailing blank differs from the trimmed field.
    void aStoredBlankCountsAsAChange() {
        // selected-03 comes with a child name stored with a trailing blank.
        QVERIFY(select(u"selected-03"_s));
        // The field shows the stored text as it is, blank included.
        QCOMPARE(state().childName(), u"Sofia "_s);
        // The trimmed field "Sofia" differs from the stored "Sofia ", so a change is reported
        // without any edit.
        QVERIFY(state().hasContactChanges());
    }

    // The member's document went meanwhile: the error shows, the typed texts and "Update" stay,
    // and no document is made.
    void aFailedContactWriteKeepsTheText() {
        // Written fresh so that the deletion below removes a document this test owns.
        QVERIFY(m_app.services().writeDocument(u"users/contact-02"_s,
                                               memberDocument(u"contact-02"_s, {demoEntry({})})));
        QVERIFY(select(u"contact-02"_s));
        // Deleted after the member is loaded, so the state still holds the member while the write
        // has nothing to update.
        QVERIFY(m_app.services().deleteDocument(u"users/contact-02"_s));
        selected().onPartnerEmailEditedEvent(u"new@example.com"_s);
        QCoro::waitFor(selected().updateMemberContactDetails());
        QTRY_VERIFY(toastMessages().contains(u"Something went wrong"_s));
        QCOMPARE(state().partnerEmail(), u"new@example.com"_s);
        // The member held in the state keeps no email: a failed write changes only the typed
        // field, not the member.
        QCOMPARE(state().user().partnerEmail, std::nullopt);
        QVERIFY(state().hasContactChanges());
        // The failed update made no new document under the same id.
        QVERIFY(!m_app.services().plainDocument(u"users/contact-02"_s));
    }

    // With 5 sessions: checked in, 4 left here and in the member's state, the last check-in now;
    // a second press, while the first runs or after, sends nothing more.
    void checkInLowersTheSessionsOnce() {
        // Five sessions and a last check-in two days back, so the page opens not checked in today
        // and able to adjust.
        QVERIFY(m_app.services().writeDocument(
            u"users/checkin-01"_s,
            memberDocument(
                u"checkin-01"_s,
                {demoEntry({{u"numberOfSessions"_s, 5},
                            {u"last_check_in"_s, QJsonObject{{u"$timestamp"_s, u"now-2d"_s}}}})})));
        QVERIFY(select(u"checkin-01"_s));
        // Reads the selected member into the check-in page; it must come after the selection has
        // loaded.
        access().initStateCheckInPage();
        QVERIFY(!access().state()->isCheckedInToday());
        QCOMPARE(access().state()->currentSessions(), 5);
        QVERIFY(access().state()->canAdjustSessions());

        // The count before the presses; one press should add exactly one call.
        const int calls = m_app.services().backendCallCount(checkInPath);
        QSignalSpy finished(&access(), &MemberGymAccessController::checkInFinished);
        // The second press comes while the first request still runs.
        access().onCheckInMemberEvent();
        access().onCheckInMemberEvent();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), true);
        // The third press comes after the check-in finished, when the member is already checked in
        // today.
        access().onCheckInMemberEvent();
        // Three presses, one request.
        QCOMPARE(m_app.services().backendCallCount(checkInPath), calls + 1);
        QVERIFY(access().state()->isCheckedInToday());
        QCOMPARE(access().state()->currentSessions(), 4);
        // The check-in also lowers the sessions in the selected member's state and its entry, not
        // only on the check-in page.
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(4));
        QCOMPARE(state().gymEntry().numberOfSessions, std::optional<qint64>(4));
        // The last check-in now lies within a minute of the current time.
        QVERIFY(state().lastCheckIn().secsTo(QDateTime::currentDateTime()) < 60);
        // The stored document agrees with the state: 5 lowered by one.
        QCOMPARE(storedEntry(u"checkin-01"_s).value("numberOfSessions"_L1).toInteger(), 4);
    }

    // A member whose last check-in is today opens checked in; one never checked in does not.
    void checkedInTodayOrNever_data() {
        // A last check-in of today, or a null one for a member never checked in.
        QTest::addColumn<QJsonValue>("lastCheckIn");
        QTest::addColumn<bool>("isCheckedInToday");
        QTest::newRow("today") << QJsonValue(QJsonObject{{u"$timestamp"_s, u"now"_s}}) << true;
        QTest::newRow("never") << QJsonValue(QJsonValue::Null) << false;
    }

    void checkedInTodayOrNever() {
        QFETCH(QJsonValue, lastCheckIn);
        QFETCH(bool, isCheckedInToday);
        // Rewritten in each row with only that row's last check-in; demoEntry adds no sessions.
        QVERIFY(m_app.services().writeDocument(
            u"users/checkin-02"_s,
            memberDocument(u"checkin-02"_s, {demoEntry({{u"last_check_in"_s, lastCheckIn}})})));
        // Another member is selected first, so checkin-02 is loaded again in each row rather than
        // kept from the row before.
        QVERIFY(select(u"selected-01"_s));
        QVERIFY(select(u"checkin-02"_s));
        access().initStateCheckInPage();
        QCOMPARE(access().state()->isCheckedInToday(), isCheckedInToday);
        // The entry has no numberOfSessions, so there are no sessions to show and none to adjust.
        QVERIFY(!access().state()->hasCurrentSessions());
        QVERIFY(!access().state()->canAdjustSessions());
    }

    // The backend refuses an expired member: nothing changes, no toast.
    void aRefusedCheckInChangesNothing() {
        // member-04 comes with the services; the backend refuses its check-in.
        QVERIFY(select(u"member-04"_s));
        access().initStateCheckInPage();
        // Kept to show that the refused check-in leaves the entry as it was.
        const GymUserEntryModel before = state().gymEntry();
        QSignalSpy finished(&access(), &MemberGymAccessController::checkInFinished);
        access().onCheckInMemberEvent();
        QVERIFY(finished.wait(10000));
        // The signal's first argument is false for a refusal.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!access().state()->isCheckedInToday());
        QCOMPARE(state().gymEntry(), before);
        // A refusal raises no generic error toast.
        QVERIFY(!toastMessages().contains(u"Something went wrong"_s));
    }

    // Adding 3 to 8 stores 11; the member's entry and document follow.
    void addSessions() {
        // Eight sessions to start from.
        QVERIFY(m_app.services().writeDocument(
            u"users/sessions-01"_s,
            memberDocument(u"sessions-01"_s, {demoEntry({{u"numberOfSessions"_s, 8}})})));
        QVERIFY(select(u"sessions-01"_s));
        access().initStateCheckInPage();
        // The counter does not go below 0: a decrement at 0 leaves it at 0.
        access().decrementAdjustmentCounter();
        QCOMPARE(access().state()->adjustmentCounter(), 0);
        for (int i = 0; i < 3; ++i)
            access().incrementAdjustmentCounter();
        QCOMPARE(access().state()->adjustmentCounter(), 3);
        // The counter is added to the current sessions: 8 + 3 = 11, then the counter and the
        // remove mode are reset.
        QCoro::waitFor(access().changeSessions());
        QCOMPARE(storedEntry(u"sessions-01"_s).value("numberOfSessions"_L1).toInteger(), 11);
        QCOMPARE(access().state()->currentSessions(), 11);
        QCOMPARE(access().state()->adjustmentCounter(), 0);
        QVERIFY(!access().state()->isRemoveMode());
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(11));
        QCOMPARE(state().gymEntry().numberOfSessions, std::optional<qint64>(11));
        // The user's stored subscriptions held in the state change too: its first entry, parsed
        // again, reads 11.
        QCOMPARE(GymUserEntryModel::fromJson(state().user().gym_subscriptions->first())
                     ->numberOfSessions,
                 std::optional<qint64>(11));
        QTRY_VERIFY(toastMessages().contains(u"Updated user sessions!"_s));
    }

    // A change that cannot be made (a count stored below zero, which no number of sessions
    // added in one go brings back to zero) sends nothing and stores nothing: the page shows the
    // sessions as they were, the counter and the mode are reset, the member's state is untouched
    // and the error toast shows.
    void aFailedSessionsChangeKeepsTheSessions() {
        // A count of -6: adding 2 gives -4, still below zero, so the change is refused before any
        // request.
        QVERIFY(m_app.services().writeDocument(
            u"users/sessions-05"_s,
            memberDocument(u"sessions-05"_s, {demoEntry({{u"numberOfSessions"_s, -6}})})));
        QVERIFY(select(u"sessions-05"_s));
        access().initStateCheckInPage();
        // A negative count still lets the sessions be adjusted, so the refusal comes from the
        // change itself.
        QVERIFY(access().state()->canAdjustSessions());
        access().incrementAdjustmentCounter();
        access().incrementAdjustmentCounter();
        const GymUserEntryModel entryBefore = state().gymEntry();
        // The count before the change; it must not grow.
        const int calls = m_app.services().backendCallCount(sessionsPath);
        QSignalSpy finished(&access(), &MemberGymAccessController::sessionsChangeFinished);
        // Waits for the change; sessionsChangeFinished is sent once with false.
        QCoro::waitFor(access().changeSessions());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(m_app.services().backendCallCount(sessionsPath), calls);
        // The page keeps showing -6 and resets the counter to 0.
        QCOMPARE(access().state()->currentSessions(), -6);
        QCOMPARE(access().state()->adjustmentCounter(), 0);
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(-6));
        QCOMPARE(state().gymEntry(), entryBefore);
        // Nothing was written: the stored count is still -6.
        QCOMPARE(storedEntry(u"sessions-05"_s).value("numberOfSessions"_L1).toInteger(), -6);
        QTRY_VERIFY(
            toastMessages().contains(u"There was an error trying to adjust the user session!"_s));
    }

    // Remove mode stops at the member's sessions; a check-in that lowers them afterwards makes
    // the removal take what is left, never a negative count.
    void removeModeNeverGoesBelowZero() {
        // Two sessions and a last check-in three days back, so a check-in is still possible after
        // the removal is set up.
        QVERIFY(m_app.services().writeDocument(
            u"users/sessions-02"_s,
            memberDocument(
                u"sessions-02"_s,
                {demoEntry({{u"numberOfSessions"_s, 2},
                            {u"last_check_in"_s, QJsonObject{{u"$timestamp"_s, u"now-3d"_s}}}})})));
        QVERIFY(select(u"sessions-02"_s));
        access().initStateCheckInPage();
        // A ticked box turns the counter into a count of sessions to remove.
        access().checkBoxOnChanged(true);
        QVERIFY(access().state()->isRemoveMode());
        // Three increments with two sessions: the counter stops at 2 and a toast says too many
        // were asked for.
        for (int i = 0; i < 3; ++i)
            access().incrementAdjustmentCounter();
        QCOMPARE(access().state()->adjustmentCounter(), 2);
        QTRY_VERIFY(toastMessages().contains(
            u"You tried to remove more sessions than available for this user"_s));

        QSignalSpy finished(&access(), &MemberGymAccessController::checkInFinished);
        // The check-in lowers the sessions from 2 to 1 while the counter still asks to remove 2.
        access().onCheckInMemberEvent();
        QVERIFY(finished.wait(10000));
        QCOMPARE(access().state()->currentSessions(), 1);
        // The counter is not lowered by the check-in; the change itself must limit the removal.
        QCOMPARE(access().state()->adjustmentCounter(), 2);

        // Only the one session left is removed: 1 - 2 is clamped to 0, never -1.
        QCoro::waitFor(access().changeSessions());
        QCOMPARE(storedEntry(u"sessions-02"_s).value("numberOfSessions"_L1).toInteger(), 0);
        QCOMPARE(access().state()->currentSessions(), 0);
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(0));
    }

    // Add mode stops where the backend's bound is: the member is told, and what is sent is
    // stored.
    void addModeStopsAtTheMostSessions() {
        // 999,998 sessions: two more reach the bound of 1,000,000.
        QVERIFY(m_app.services().writeDocument(
            u"users/sessions-04"_s,
            memberDocument(u"sessions-04"_s, {demoEntry({{u"numberOfSessions"_s, 999'998}})})));
        QVERIFY(select(u"sessions-04"_s));
        access().initStateCheckInPage();
        // The third increment would pass the bound, so the counter stays at 2 and the member is
        // told.
        for (int i = 0; i < 3; ++i)
            access().incrementAdjustmentCounter();
        QCOMPARE(access().state()->adjustmentCounter(), 2);
        QTRY_VERIFY(toastMessages().contains(u"At most 1000000 sessions."_s));
        QCoro::waitFor(access().changeSessions());
        // The counter that was sent is what is stored: 999,998 + 2.
        QCOMPARE(storedEntry(u"sessions-04"_s).value("numberOfSessions"_L1).toInteger(), 1'000'000);
        QCOMPARE(access().state()->currentSessions(), 1'000'000);
    }

    // The services cannot be reached when the member is read again before a check-in or a
    // change of sessions: nothing is sent, the member's page stays as it was (the member, their
    // entry, the counter, the page) and the request's own error toast shows, never "User not
    // found".
    void anUnreachableReadKeepsTheMember_data() {
        // Each row names the request that reads the member again and the toast title and message
        // it should raise.
        QTest::addColumn<bool>("isCheckIn");
        QTest::addColumn<QString>("toastTitle");
        QTest::addColumn<QString>("toastMessage");
        QTest::newRow("check-in") << true << u"Error"_s << u"Something went wrong"_s;
        QTest::newRow("sessions") << false << u"Something went wrong"_s
                                  << u"There was an error trying to adjust the user session!"_s;
    }

    void anUnreachableReadKeepsTheMember() {
        QFETCH(bool, isCheckIn);
        QFETCH(QString, toastTitle);
        QFETCH(QString, toastMessage);
        // A separate member for each row, so the first row's failure cannot leave state for the
        // second.
        const QString id = isCheckIn ? u"offline-01"_s : u"offline-02"_s;
        QVERIFY(m_app.services().writeDocument(
            u"users/"_s + id,
            memberDocument(id, {demoEntry({{u"numberOfSessions"_s, 6},
                                           {u"last_check_in"_s,
                                            QJsonObject{{u"$timestamp"_s, u"now-2d"_s}}}})})));
        // Selected with six sessions and a last check-in two days back, so both the check-in and
        // the change are allowed.
        QVERIFY(select(id));
        // Page 3 and a counter of 2 are set so they can be seen to survive the failure.
        selected().onSwitchSelectedMemberPageEvent(3);
        access().initStateCheckInPage();
        access().incrementAdjustmentCounter();
        access().incrementAdjustmentCounter();
        // The member and entry before the services go, compared whole after the failed request.
        const RegularUserModel user = state().user();
        const GymUserEntryModel entry = state().gymEntry();
        QVERIFY(!isRegularUserNullOrEmpty(user));
        QCOMPARE(entry.numberOfSessions, std::optional<qint64>(6));
        // The stored entry, compared after the services return to show that nothing was written.
        const QJsonObject stored = storedEntry(id);
        // Kept so the services can be started again on the same port the application uses.
        const quint16 port = m_app.services().services().port();

        // From here every request to the services fails to connect.
        m_app.services().services().stop();
        // Served again whatever this test finds, so that the next tests have their services.
        bool isServing = false;
        // Runs when the test function returns, also from a failed check, unless the restart below
        // already succeeded.
        const auto serveAgain = qScopeGuard([&] {
            if (!isServing)
                (void)m_app.services().restart(port);
        });
        // The spy's rows are copied out before the spy goes out of scope at the end of its block.
        QList<QVariantList> finished;
        if (isCheckIn) {
            QSignalSpy spy(&access(), &MemberGymAccessController::checkInFinished);
            // The coroutines are awaited directly, so the request has ended before the checks.
            QCoro::waitFor(access().checkInMember());
            finished = spy;
        } else {
            QSignalSpy spy(&access(), &MemberGymAccessController::sessionsChangeFinished);
            QCoro::waitFor(access().changeSessions());
            finished = spy;
        }
        // Exactly one finished signal, carrying false.
        QCOMPARE(finished, QList<QVariantList>{{false}});
        QCOMPARE(state().selectedId(), id);
        QCOMPARE(state().pageIndex(), 3);
        // The member, its entry and its sessions are as before the request, not emptied as for a
        // member that was not found.
        QCOMPARE(state().user(), user);
        QCOMPARE(state().gymEntry(), entry);
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(6));
        QVERIFY(!access().state()->isCheckedInToday());
        QVERIFY(!access().state()->isCheckingIn());
        QVERIFY(!access().state()->isUpdatingSessions());
        QCOMPARE(access().state()->currentSessions(), 6);
        QCOMPARE(access().state()->adjustmentCounter(), 2);
        QTRY_VERIFY(toastMessages().contains(toastMessage));
        // Title and message must belong to the same toast, not to two different ones.
        QVERIFY(std::any_of(m_toasts.cbegin(), m_toasts.cend(), [&](const ToastContent &toast) {
            return toast.title == toastTitle && toast.message == toastMessage;
        }));
        QVERIFY2(!toastMessages().contains(u"User not found"_s),
                 qPrintable(toastMessages().join(u", "_s)));

        // Restarted on the saved port; a success also tells the scope guard not to start the
        // services again.
        isServing = m_app.services().restart(port);
        QVERIFY2(isServing, qPrintable(m_app.services().errorString()));
        // The stored entry is exactly as before the services were stopped: the failed request
        // wrote nothing.
        QCOMPARE(storedEntry(id), stored);
    }

    // A stale desk: it showed 8 sessions and removes 6, while another desk has left 4 stored.
    // The 4 left are removed, 0 is stored, and the toast says so instead of a plain success, in
    // each language.
    void aStaleRemovalSaysWhatWasStored_data() {
        // Each row names a language and the warning's title and message in it.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << u"en"_s << u"Warning"_s
                            << u"Fewer sessions were left than shown, so not all could be "
                               "removed. The member now has 0 sessions."_s;
        QTest::newRow("hu") << u"hu"_s << u"Figyelmeztetés"_s
                            << u"Kevesebb alkalom maradt, mint amennyi látszott, ezért nem mindet "
                               "lehetett eltávolítani. A tagnak most 0 alkalma van."_s;
        QTest::newRow("ro") << u"ro"_s << u"Atenționare"_s
                            << u"Au rămas mai puține ședințe decât se afișau, așa că nu toate au "
                               "putut fi eliminate. Membrul are acum 0 ședințe."_s;
    }

    void aStaleRemovalSaysWhatWasStored() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // One member per language, so the rows never share a document.
        const QString id = u"stale-"_s + language;
        QVERIFY(m_app.services().writeDocument(
            u"users/"_s + id, memberDocument(id, {demoEntry({{u"numberOfSessions"_s, 8}})})));
        // Loaded with 8 sessions, which the page keeps showing after the document changes below.
        QVERIFY(select(id));
        access().initStateCheckInPage();
        access().checkBoxOnChanged(true);
        // Six sessions to remove, under the 8 shown, so the counter is not capped.
        for (int i = 0; i < 6; ++i)
            access().incrementAdjustmentCounter();
        QCOMPARE(access().state()->adjustmentCounter(), 6);
        // The document now holds 4 while the page still shows 8, as if another desk had removed
        // sessions.
        QVERIFY(m_app.services().writeDocument(
            u"users/"_s + id, memberDocument(id, {demoEntry({{u"numberOfSessions"_s, 4}})})));

        // The language applies only to the change; it is switched back before any check, so a
        // failing check still leaves English for the later tests.
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(language));
        QSignalSpy finished(&access(), &MemberGymAccessController::sessionsChangeFinished);
        QCoro::waitFor(access().changeSessions());
        const bool switchedBack = bool(injector().get<InterfaceLanguage>().switchTo(u"en"_s));
        QVERIFY(switchedBack);
        QCOMPARE(finished.size(), 1);
        // Only the 4 left were removed, so 0 is stored, not 8 - 6 = 2.
        QCOMPARE(storedEntry(id).value("numberOfSessions"_L1).toInteger(), 0);
        QCOMPARE(access().state()->currentSessions(), 0);
        QCOMPARE(state().sessionsValue(), std::optional<qint64>(0));
        QTRY_VERIFY(!m_toasts.isEmpty());
        QCOMPARE(m_toasts.last().title, title);
        QCOMPARE(m_toasts.last().message, message);
        // The warning is the only toast: no success toast is shown besides it.
        QCOMPARE(m_toasts.size(), 1);
    }

    // The bar ignores a press while its request runs.
    void oneSessionsChangeAtATime() {
        // One session to start from; adding one stores 2.
        QVERIFY(m_app.services().writeDocument(
            u"users/sessions-03"_s,
            memberDocument(u"sessions-03"_s, {demoEntry({{u"numberOfSessions"_s, 1}})})));
        QVERIFY(select(u"sessions-03"_s));
        access().initStateCheckInPage();
        access().incrementAdjustmentCounter();
        const int calls = m_app.services().backendCallCount(sessionsPath);
        QSignalSpy finished(&access(), &MemberGymAccessController::sessionsChangeFinished);
        // The tap starts the change without waiting, so the page shows it updating at once.
        access().onTapChangeSessions();
        QVERIFY(access().state()->isUpdatingSessions());
        // This tap comes while the request runs and must send nothing.
        access().onTapChangeSessions();
        QVERIFY(finished.wait(10000));
        QVERIFY(!access().state()->isUpdatingSessions());
        // Two taps, one request.
        QCOMPARE(m_app.services().backendCallCount(sessionsPath), calls + 1);
        QCOMPARE(storedEntry(u"sessions-03"_s).value("numberOfSessions"_L1).toInteger(), 2);
    }

    // An administrator who may not adjust sessions, or has no entry for the gym, sees no card
    // and sends nothing.
    void restrictionsFailClosed_data() {
        // Each row either blocks adjustment on every entry of the administrator or gives the
        // administrator no entries.
        QTest::addColumn<bool>("hasEntry");
        QTest::newRow("blocked") << true;
        QTest::newRow("no entry for the gym") << false;
    }

    void restrictionsFailClosed() {
        QFETCH(bool, hasEntry);
        // selected-01 has five sessions, so only the administrator's rights can keep the card
        // closed.
        QVERIFY(select(u"selected-01"_s));
        UserController &users = controllerRegistry().find<UserController>();
        const AdminModel signedIn = users.admin();
        // A copy of the signed-in administrator; the original is set back at the end of the test.
        AdminModel restricted = signedIn;
        QList<QJsonObject> entries;
        if (hasEntry) {
            // Each of the administrator's entries is copied with blockSessionAdjustment set; with
            // no entry wanted the list stays empty.
            for (QJsonObject entry : signedIn.gym_subscriptions.value_or(QList<QJsonObject>())) {
                entry.insert(u"blockSessionAdjustment"_s, true);
                entries.append(entry);
            }
        }
        restricted.gym_subscriptions = entries;
        users.setAdmin(restricted);
        // The page is read again after the administrator changed, so it applies the restriction.
        access().initStateCheckInPage();
        // The member's sessions are still known; only their adjustment is refused.
        QVERIFY(access().state()->hasCurrentSessions());
        QVERIFY(!access().state()->canAdjustSessions());
        const int calls = m_app.services().backendCallCount(sessionsPath);
        access().incrementAdjustmentCounter();
        // The change is awaited, yet no request is counted.
        QCoro::waitFor(access().changeSessions());
        QCOMPARE(m_app.services().backendCallCount(sessionsPath), calls);
        // With the original administrator back, adjustment is allowed again.
        users.setAdmin(signedIn);
        QVERIFY(access().state()->canAdjustSessions());
    }

    // The months with visits, newest first as dates; the current month has none here, so the
    // newest is shown; another month shows only its visits.
    void accessHistoryByMonth() {
        // selected-02 comes with seven visits in four months of the services' data.
        QVERIFY(select(u"selected-02"_s));
        QSignalSpy loaded(&history(), &MemberAccessHistoryController::historyLoaded);
        // Showing the page starts the history load for the member selected now.
        history().onPageShownEvent();
        QVERIFY(loaded.wait(10000));
        const MemberAccessHistoryState &shown = *history().state();
        QVERIFY(shown.isLoadSuccessful());
        QVERIFY(!shown.isLoading());
        QCOMPARE(shown.checkIns().size(), 7);
        // Month keys are month, underscore, year, newest first as dates: January 2026 comes before
        // December 2025.
        QCOMPARE(shown.months(),
                 (QStringList{u"1_2026"_s, u"12_2025"_s, u"10_2025"_s, u"9_2025"_s}));
        // The newest month with visits is selected, as the current month has none.
        QCOMPARE(shown.selectedMonth(), u"1_2026"_s);
        QCOMPARE(shown.monthCheckIns()->count(), 2);

        // Opens the month list; picking a month closes it again.
        history().onToggleMonthsEvent(true);
        QVERIFY(shown.isMonthsExpanded());
        history().selectMonth(u"9_2025"_s);
        QVERIFY(!shown.isMonthsExpanded());
        QCOMPARE(shown.selectedMonth(), u"9_2025"_s);
        QCOMPARE(shown.monthCheckIns()->count(), 2);
        // Every visit shown is in September, the month picked.
        for (const CheckedInModel &visit : shown.monthCheckIns()->entries())
            QCOMPARE(visit.dateUpdated->toQDateTime().date().month(), 9);
    }

    // A member without visits has no months; a history that cannot be read fails.
    void accessHistoryEmptyAndFailed_data() {
        // member-02 has no visits; nord-only's document is deleted before the history is read.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("isLoadSuccessful");
        QTest::newRow("no visits") << u"member-02"_s << true;
        QTest::newRow("no such user") << u"nord-only"_s << false;
    }

    void accessHistoryEmptyAndFailed() {
        QFETCH(QString, id);
        QFETCH(bool, isLoadSuccessful);
        // Written in each row, so the row that deletes it has a document to select first.
        QVERIFY(m_app.services().writeDocument(
            u"users/nord-only"_s,
            memberDocument(u"nord-only"_s, {QJsonObject{{u"name"_s, nordGym}, {u"code"_s, 1002}}},
                           nordGym)));
        QVERIFY(select(id));
        // The document goes after the selection loaded it, so only the history read fails.
        if (!isLoadSuccessful)
            QVERIFY(m_app.services().deleteDocument(u"users/"_s + id));
        QSignalSpy loaded(&history(), &MemberAccessHistoryController::historyLoaded);
        history().onPageShownEvent();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(history().state()->isLoadSuccessful(), isLoadSuccessful);
        // No months and no visits in either case, a failed read included.
        QVERIFY(history().state()->months().isEmpty());
        QCOMPARE(history().state()->monthCheckIns()->count(), 0);
    }

    // Another member picked while the history loads: the late reply is dropped.
    void accessHistoryOfAnotherMemberIsDropped() {
        // The history load starts for selected-02 and the selection then changes before its reply.
        QVERIFY(select(u"selected-02"_s));
        QSignalSpy loaded(&history(), &MemberAccessHistoryController::historyLoaded);
        history().onPageShownEvent();
        QVERIFY(select(u"selected-01"_s));
        // No historyLoaded within a second: the reply for selected-02 was dropped.
        QVERIFY(!loaded.wait(1000));
        QVERIFY(history().state()->months().isEmpty());
        // The dropped load leaves no loading state behind.
        QVERIFY(!history().state()->isLoading());
    }

    // Works on the static helpers alone, with no member or services involved.
    void monthsSortAsDates() {
        // A visit dated from an ISO text; CheckedInModel{} below has no date at all.
        const auto visit = [](const QString &when) {
            CheckedInModel model;
            model.dateUpdated = DateTime::fromQDateTime(QDateTime::fromString(when, Qt::ISODate));
            return model;
        };
        const QList<CheckedInModel> visits{
            visit(u"2024-12-30T10:00:00"_s), visit(u"2025-01-02T10:00:00"_s), CheckedInModel{},
            visit(u"2024-02-10T10:00:00"_s), visit(u"2024-12-01T10:00:00"_s)};
        // The visit with no date gives no month. Sorted as dates, 1_2025, 12_2024, 2_2024; sorted
        // as text in descending order they would read 2_2024, 1_2025, 12_2024.
        QCOMPARE(MemberAccessHistoryController::monthsOf(visits),
                 (QStringList{u"1_2025"_s, u"12_2024"_s, u"2_2024"_s}));
        // Both December 2024 visits, the 30th and the 1st, fall under 12_2024.
        QCOMPARE(MemberAccessHistoryController::visitsInMonth(visits, u"12_2024"_s).size(), 2);
        // A key that is no month matches no visit.
        QCOMPARE(MemberAccessHistoryController::visitsInMonth(visits, u"not a key"_s).size(), 0);
    }

    // A change of gym clears the selection at once; another snapshot of the same gym's document,
    // or the same gym announced again, keeps it. A step is a gym to pick, `edit` for a new
    // snapshot of the gym's document, or `again` for the administrator announced unchanged.
    void aChangeOfGymClearsTheSelection_data() {
        // Each row gives a step for GymSteps and whether the selection survives it.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("isKept");
        QTest::newRow("another gym") << nordGym << false;
        QTest::newRow("another snapshot of the same gym") << u"edit"_s << true;
        QTest::newRow("the same gym again") << u"again"_s << true;
    }

    void aChangeOfGymClearsTheSelection() {
        QFETCH(QString, step);
        QFETCH(bool, isKept);
        QVERIFY(select(u"selected-01"_s));
        // Works on the demo gym's stored document.
        GymSteps gym(m_app.services(), demoGym);
        QVERIFY(gym.hasDocument());
        // Waited for also after a failure, so that the next test starts from the gym as stored.
        const auto restore = qScopeGuard([&] { QVERIFY(gym.restore()); });

        QVERIFY(gym.take(step));
        // After a new snapshot the current gym shows its new currency, so the snapshot has arrived
        // before the selection is checked.
        if (step == u"edit"_s)
            QCOMPARE(injector().get<CurrentGym>().gym().gymCurrency, std::optional(u"HUF"_s));
        // Only a different gym clears the selection; an edit or the same gym announced again keeps
        // selected-01.
        QCOMPARE(state().selectedId(), isKept ? u"selected-01"_s : QString());
    }

    // Removal: the panels go at once; on success the member leaves the list, the cache and the
    // gym's register.
    void removeMember() {
        // A member of the demo gym made for this test, which the removal takes away.
        QVERIFY(m_app.services().writeDocument(u"users/leaving-01"_s,
                                               memberDocument(u"leaving-01"_s, {demoEntry({})})));
        AllMembersController &members = controllerRegistry().find<AllMembersController>();
        QSignalSpy membersLoaded(&members, &AllMembersController::membersLoaded);
        // Loads the member list so the member can be seen to leave it.
        members.onGetMembersEvent(true);
        QVERIFY(membersLoaded.wait(10000));
        QTRY_VERIFY(!members.state()->isLoading());
        // Reads the list as it is at each call, so it can be asked again after the removal.
        const auto hasMember = [&members] {
            for (const MemberModel &member : members.state()->members()) {
                if (member.id == u"leaving-01"_s)
                    return true;
            }
            return false;
        };
        QVERIFY(hasMember());
        MembersCacheStorageDatasource &cache = injector().get<MembersCacheStorageDatasource>();
        MemberCacheModel cached;
        cached.id = u"leaving-01"_s;
        // A cache record for the member, so the removal can be seen to take it out of the cache
        // too.
        QVERIFY(taskResult(cache.upsertMember(demoGym, cached)).hasValue());

        QVERIFY(select(u"leaving-01"_s));
        // Page 1 is set so the removal can be seen to bring the page back to 0.
        selected().onSwitchSelectedMemberPageEvent(1);
        QSignalSpy removed(&selected(), &SelectedMemberController::memberRemovalFinished);
        // The selection and page are cleared at once, before the backend answers.
        selected().onDeleteMemberEvent();
        QCOMPARE(state().selectedId(), QString());
        QCOMPARE(state().pageIndex(), 0);
        QVERIFY(removed.wait(10000));
        // The second argument of memberRemovalFinished is true on success.
        QCOMPARE(removed.first().at(1).toBool(), true);
        QVERIFY(!hasMember());
        bool isCached = false;
        // Any cached member with this id would count; none may remain.
        for (const MemberCacheModel &member : cachedMembers(cache, demoGym))
            isCached = isCached || member.id == u"leaving-01"_s;
        QVERIFY(!isCached);
        // The stored document has no demo gym entry left, or no document remains.
        QVERIFY(storedEntry(u"leaving-01"_s).isEmpty());
    }

    // A refused removal leaves the member in the list; no toast.
    void aFailedRemovalKeepsTheMember() {
        // A member whose document is deleted after selection, so the backend refuses the removal.
        QVERIFY(m_app.services().writeDocument(u"users/staying-01"_s,
                                               memberDocument(u"staying-01"_s, {demoEntry({})})));
        QVERIFY(select(u"staying-01"_s));
        QVERIFY(m_app.services().deleteDocument(u"users/staying-01"_s));
        QSignalSpy removed(&selected(), &SelectedMemberController::memberRemovalFinished);
        selected().onDeleteMemberEvent();
        QVERIFY(removed.wait(10000));
        // The removal finished with false.
        QCOMPARE(removed.first().at(1).toBool(), false);
        // The selection is cleared even though the removal failed.
        QCOMPARE(state().selectedId(), QString());
        // A refused removal shows no generic error toast.
        QVERIFY(!toastMessages().contains(u"Something went wrong"_s));
    }

    // Without any id (the document has none and no member is selected) nothing is sent.
    void aMemberWithoutAnIdIsNotSent() {
        // A member document without user_ID, so the state holds no id to send.
        QJsonObject nameless = memberDocument(u"nameless-01"_s, {demoEntry({})});
        nameless.remove(u"user_ID"_s);
        QVERIFY(m_app.services().writeDocument(u"users/nameless-01"_s, nameless));
        QVERIFY(select(u"nameless-01"_s));
        QCOMPARE(state().user().user_ID, std::nullopt);
        const int calls = m_app.services().backendCallCount(removePath);
        QSignalSpy removed(&selected(), &SelectedMemberController::memberRemovalFinished);
        // The selection is cleared too, so neither the document nor the selection gives an id.
        QCoro::waitFor(selected().setSelectedId(QString()));
        // Awaited directly: the removal ends without any request.
        QCoro::waitFor(selected().deleteMember());
        // One finished signal, carrying false.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toBool(), false);
        // No removal request reached the backend.
        QCOMPARE(m_app.services().backendCallCount(removePath), calls);
    }
};

QTEST_MAIN(TestSelectedMemberControllers)
#include "tst_selected_member_controllers.moc"
