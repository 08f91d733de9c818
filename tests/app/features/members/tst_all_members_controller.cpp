// The member register's controller against the local services and a real member cache: where
// the list comes from (cache or backend), its failures, overlapping loads, the change of gym,
// the restrictions, the search kept across changes and the bulk e-mail to inactive members.

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "cached_members.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/authentication_guard_controller.h"
#include "core/router/tavrix_navigator.h"
#include "features/authentication/presentation/authentication_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/members/data/get_members_datasource.h"
#include "features/members/data/get_members_repository_impl.h"
#include "features/members/data/members_local_datasource.h"
#include "features/members/data/send_email_datasource.h"
#include "features/members/data/send_email_repository_impl.h"
#include "features/members/domain/members_local_repository.h"
#include "features/members/presentation/all_members_controller.h"
#include "followed_gym.h"
#include "local_services_fixture.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "test_time.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

namespace {

const QString membersPath = u"/gym/v1/tavrix/members"_s;
const QString demoGym = LocalServicesFixture::demoGym();
// The members seed's twenty and the selected member seed's four.
constexpr int demoMembers = 24;

QStringList idsOf(const QList<MemberModel> &members) {
    QStringList ids;
    for (const MemberModel &member : members)
        ids.append(member.id.value_or(QString()));
    return ids;
}

// The rows a list shows, by id.
QStringList shownIds(const MemberListModel &model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), MemberListModel::IdRole).toString());
    return ids;
}

QByteArray membersReply(const QJsonArray &rows) {
    return QJsonDocument(QJsonObject{{u"success"_s, true}, {u"data"_s, rows}}).toJson();
}

QJsonObject row(const QString &id, const QString &name) {
    QJsonObject member{{u"name"_s, name},
                       {u"email"_s, QString(name.toLower() + u"@example.com"_s)},
                       {u"date_of_birth"_s, QJsonValue(QJsonValue::Null)},
                       {u"subscription"_s, QJsonValue(QJsonValue::Null)}};
    if (!id.isEmpty())
        member.insert(u"id"_s, id);
    return member;
}

} // namespace

class TestAllMembersController : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    SignedInControllers m_app;
    FixedClock *m_clock = nullptr;
    // Every toast shown, in order.
    QList<ToastContent> m_toasts;

    AllMembersController &members() { return controllerRegistry().find<AllMembersController>(); }
    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    MembersCacheStorageDatasource &cache() {
        return injector().get<MembersCacheStorageDatasource>();
    }
    int backendCalls() { return m_app.services().backendCallCount(membersPath); }

    /// The register's controller made anew, as the page makes it, once its first load is over.
    AllMembersController *freshController() {
        controllerRegistry().remove<AllMembersController>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AllMembersController &controller = members();
        QSignalSpy loaded(&controller, &AllMembersController::membersLoaded);
        if (!loaded.wait(10000) || controller.state()->isLoading())
            return nullptr;
        return &controller;
    }

    bool load(AllMembersController &controller, bool isCalledOnRefresh) {
        QSignalSpy loaded(&controller, &AllMembersController::membersLoaded);
        controller.onGetMembersEvent(isCalledOnRefresh);
        // A read from the cache may be over before the wait starts.
        return (!loaded.isEmpty() || loaded.wait(10000)) &&
               QTest::qWaitFor([&] { return !controller.state()->isLoading(); }, 10000);
    }

    /// A controller over a backend of our own (a test server), for the replies the local
    /// services never give.
    struct OwnBackend {
        TinyHttpServer server;
        TavrixHttpClient client{server.url(), {}, std::chrono::milliseconds(400)};
        GetMembersDatasource getMembers{client};
        GetMembersRepositoryImpl getMembersRepository{getMembers};
        SendEmailDatasource sendEmail;
        SendEmailRepositoryImpl sendEmailRepository{sendEmail};
        AllMembersController controller;

        explicit OwnBackend(const Clock &clock)
            : sendEmail(client, PlatformPlugins::documentDatabase(), clock)
            , controller(
                  AllMembersController::Parts{
                      .getMembers = getMembersRepository,
                      .membersLocal = injector().get<MembersLocalRepository>(),
                      .sendEmail = sendEmailRepository,
                      .cache = injector().get<MembersCacheStorageDatasource>(),
                      .users = controllerRegistry().find<UserController>(),
                      .currentGym = injector().get<CurrentGym>(),
                      .restrictions = injector().get<AdminRestrictionController>(),
                      .clock = clock,
                      .toasts = injector().get<Toasts>(),
                  },
                  std::make_unique<AllMembersControllerState>()) {
            controller.onInit();
        }
    };

    // Each list of the statistics shows the register's members as the rules pick them now.
    void checkStatisticsLists(AllMembersControllerState &state) {
        const QList<MemberModel> &members = state.members();
        const QDateTime now = m_clock->now();
        QCOMPARE(shownIds(*state.birthdayMembersModel()),
                 idsOf(MembersLocalDatasource::birthdaysAt(members, now)));
        QCOMPARE(shownIds(*state.expiringMembersModel()),
                 idsOf(MembersLocalDatasource::expiringAt(members, now)));
        QCOMPARE(shownIds(*state.expiredMembersModel()),
                 idsOf(MembersLocalDatasource::expiredAt(members, now)));
        QCOMPARE(idsOf(state.activeMembers()),
                 idsOf(MembersLocalDatasource::activeAt(members, now)));
        QCOMPARE(state.activeMembersCount(), state.activeMembers().size());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        // The seed's dates are relative to now: the clock starts there and moves on request.
        auto clock = std::make_unique<FixedClock>(QDateTime::currentDateTime());
        m_clock = clock.get();
        injector().registerSingleton<Clock>(std::move(clock));
        QVERIFY(m_app.startSignedOut());
        CustomSnackBar::instance().setTimes(
            std::chrono::milliseconds(5), std::chrono::milliseconds(1), std::chrono::seconds(300));
        connect(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged, this, [this] {
            if (CustomSnackBar::instance().hasToast())
                m_toasts.append(CustomSnackBar::instance().toast());
        });
        QVERIFY(m_app.signInFromScreen());
        QTRY_COMPARE_WITH_TIMEOUT(injector().get<CurrentGym>().gym().nameOrEmpty(), demoGym, 10000);
        QVERIFY(taskResult(cache().clearGym(demoGym)).hasValue());
    }

    void cleanupTestCase() { m_app.stop(); }

    void init() { m_clock->set(QDateTime::currentDateTime()); }

    void firstOpeningFetchesAndCaches() {
        QVERIFY(taskResult(cache().clearGym(demoGym)).hasValue());
        const int calls = backendCalls();
        AllMembersController *controller = freshController();
        QVERIFY(controller);
        QCOMPARE(backendCalls(), calls + 1);
        const AllMembersControllerState &state = *controller->state();
        QCOMPARE(state.members().size(), demoMembers);
        QCOMPARE(state.filteredMembers().size(), demoMembers);
        QCOMPARE(state.membersCount(), demoMembers);
        QCOMPARE(state.activeMembers().size() + state.expiredMembers().size(), demoMembers);
        QVERIFY(!state.pieChartStatistics().isEmpty());
        // The cache is written after the register shows.
        QTRY_COMPARE(cachedMembers(cache(), demoGym).size(), demoMembers);
        QVERIFY(taskResult(cache().getLastFetchAt(demoGym)).has_value());
    }

    void freshCacheIsReadInsteadOfTheBackend() {
        QTRY_VERIFY(!taskResult(cache().shouldRefresh(demoGym)));
        const int calls = backendCalls();
        AllMembersController *controller = freshController();
        QVERIFY(controller);
        QCOMPARE(backendCalls(), calls);
        QStringList ids = idsOf(controller->state()->members());
        QCOMPARE(ids.size(), demoMembers);
        // In the cache's order: ascending member id.
        QStringList sorted = ids;
        sorted.sort();
        QCOMPARE(ids, sorted);

        // Up to 30 minutes after the fetch still the cache; beyond them the backend.
        const auto fetchedAt = taskResult(cache().getLastFetchAt(demoGym));
        QVERIFY(fetchedAt);
        m_clock->set(fetchedAt->toQDateTime().addSecs(30 * 60));
        QVERIFY(load(*controller, false));
        QCOMPARE(backendCalls(), calls);
        m_clock->advance(1);
        QVERIFY(load(*controller, false));
        QCOMPARE(backendCalls(), calls + 1);
    }

    void refreshCallsTheBackendAnyway() {
        AllMembersController &controller = members();
        QTRY_VERIFY(!taskResult(cache().shouldRefresh(demoGym)));
        const int calls = backendCalls();
        QSignalSpy loading(controller.state(), &AllMembersControllerState::isLoadingChanged);
        QVERIFY(load(controller, true));
        QCOMPARE(backendCalls(), calls + 1);
        QCOMPARE(loading.size(), 2);
        QCOMPARE(controller.state()->members().size(), demoMembers);
    }

    // A failed fetch shows an empty register and leaves the cached list and its time alone.
    void failedFetchEmptiesTheRegisterAndKeepsTheCache() {
        QTRY_COMPARE(cachedMembers(cache(), demoGym).size(), demoMembers);
        const auto fetchedAt = taskResult(cache().getLastFetchAt(demoGym));
        OwnBackend backend(*m_clock);
        backend.server.setReply(500, R"({"success": false, "message": "down"})");
        QVERIFY(load(backend.controller, true));
        QCOMPARE(backend.server.requests().size(), 1);
        QVERIFY(backend.server.requests().first().target.contains("gymCode=1001"));
        const AllMembersControllerState &state = *backend.controller.state();
        QVERIFY(state.members().isEmpty());
        QVERIFY(state.filteredMembers().isEmpty());
        QVERIFY(state.expiredMembers().isEmpty());
        QVERIFY(state.pieChartStatistics().isEmpty());
        QCOMPARE(cachedMembers(cache(), demoGym).size(), demoMembers);
        QCOMPARE(taskResult(cache().getLastFetchAt(demoGym)), fetchedAt);

        // One row the register cannot read fails the whole list the same way.
        backend.server.setReply(200, membersReply({row(u"a"_s, u"Ana"_s), QJsonValue(7)}));
        QVERIFY(load(backend.controller, true));
        QVERIFY(state.members().isEmpty());
        QCOMPARE(taskResult(cache().getLastFetchAt(demoGym)), fetchedAt);
    }

    // A row without an id is shown but not cached.
    void rowWithoutIdIsShownNotCached() {
        OwnBackend backend(*m_clock);
        backend.server.setReply(200, membersReply({row(u"b-1"_s, u"Bea"_s), row({}, u"Anonymous"_s),
                                                   row(u"a-1"_s, u"Ada"_s)}));
        QVERIFY(load(backend.controller, true));
        QCOMPARE(idsOf(backend.controller.state()->members()),
                 (QStringList{u"b-1"_s, QString(), u"a-1"_s}));
        QTRY_COMPARE(idsOf(toMainModels(cachedMembers(cache(), demoGym))),
                     (QStringList{u"a-1"_s, u"b-1"_s}));
        QVERIFY(taskResult(cache().clearGym(demoGym)).hasValue());
    }

    // A refresh that overlaps a slower load shows its own result; the older one, finishing
    // later, is dropped, and the page loads until both are over.
    void overlappingLoadsShowTheNewest() {
        OwnBackend backend(*m_clock);
        backend.server.setSilent(true);
        QSignalSpy loaded(&backend.controller, &AllMembersController::membersLoaded);
        backend.controller.onGetMembersEvent(true);
        QTRY_COMPARE(backend.server.requests().size(), 1);
        backend.server.setSilent(false);
        backend.server.setReply(200, membersReply({row(u"n-1"_s, u"Newest"_s)}));
        backend.controller.onGetMembersEvent(true);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(idsOf(backend.controller.state()->members()), QStringList{u"n-1"_s});
        QVERIFY(backend.controller.state()->isLoading());
        // The first one times out (a failure, which would empty the register) and is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(!backend.controller.state()->isLoading(), 5000);
        QCOMPARE(idsOf(backend.controller.state()->members()), QStringList{u"n-1"_s});
        QVERIFY(taskResult(cache().clearGym(demoGym)).hasValue());
    }

    // The search in the field narrows the list again after every reload, removal and payment.
    void searchStaysAppliedAcrossChanges() {
        AllMembersController &controller = members();
        QVERIFY(load(controller, true));
        controller.onSearchMemberEvent(u"an"_s);
        const QStringList found = idsOf(controller.state()->filteredMembers());
        QVERIFY(found.size() > 1 && found.size() < demoMembers);
        QVERIFY(found.contains(u"member-09"_s)); // Andreea Rusu
        QCOMPARE(controller.state()->searchText(), u"an"_s);

        QVERIFY(load(controller, true));
        QCOMPARE(idsOf(controller.state()->filteredMembers()), found);

        QSignalSpy statistics(controller.state(), &AllMembersControllerState::statisticsChanged);
        controller.onUpdateMembersAfterDeleteEvent(u"member-09"_s);
        QStringList withoutRemoved = found;
        withoutRemoved.removeOne(u"member-09"_s);
        QCOMPARE(idsOf(controller.state()->filteredMembers()), withoutRemoved);
        QCOMPARE(controller.state()->membersCount(), demoMembers - 1);
        // The statistics follow, worked out off the UI thread.
        QTRY_COMPARE(statistics.size(), 1);
        checkStatisticsLists(*controller.state());

        // A payment moves an inactive member (due 10 days ago) among the active ones.
        QVERIFY(idsOf(controller.state()->expiredMembers()).contains(u"member-04"_s));
        SubscriptionMiniModel paid;
        paid.subscriptionTypeName = u"Standard"_s;
        paid.next_payment = DateTime::fromQDateTime(m_clock->now().addDays(30));
        controller.loadMembersAfterUpdatePaymentEvent(u"member-04"_s, paid);
        QCOMPARE(idsOf(controller.state()->filteredMembers()), withoutRemoved);
        QTRY_COMPARE(statistics.size(), 2);
        checkStatisticsLists(*controller.state());
        QVERIFY(!idsOf(controller.state()->expiredMembers()).contains(u"member-04"_s));
        QVERIFY(idsOf(controller.state()->activeMembers()).contains(u"member-04"_s));
        controller.onSearchMemberEvent(QString());
        QCOMPARE(controller.state()->filteredMembers().size(), demoMembers - 1);
    }

    // Another gym drops the register at once; the new gym's is read when the page is shown.
    void changeOfGymReloadsWhenShown() {
        AllMembersController &controller = members();
        QVERIFY(load(controller, true));
        controller.onPageHiddenEvent();
        QSignalSpy loaded(&controller, &AllMembersController::membersLoaded);
        QVERIFY(followGym(u"Tavrix Studio Nord"_s));
        QTRY_COMPARE(controller.state()->membersCount(), 0);
        QCOMPARE(controller.currentGymName(), u"Tavrix Studio Nord"_s);
        QCOMPARE(loaded.size(), 0);
        controller.onPageShownEvent();
        QTRY_COMPARE(loaded.size(), 1);
        const QStringList nordIds = idsOf(controller.state()->members());
        QVERIFY(nordIds.contains(u"member-21"_s));
        QVERIFY(nordIds.contains(u"member-22"_s));
        QVERIFY(!nordIds.contains(u"member-01"_s));

        // While the page is shown a change of gym reloads at once.
        QVERIFY(followGym(demoGym));
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(controller.state()->membersCount(), demoMembers);
    }

    // The register held stays when the document that comes is its own gym's: another snapshot
    // of that gym, or the administrator back at it before the other gym's document came. A step
    // is a gym to pick or `edit` for a new snapshot of the gym's document.
    void theRegisterStaysForItsOwnGymsDocument_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("another snapshot of the same gym") << QStringList{u"edit"_s};
        QTest::newRow("another gym and back before its document")
            << QStringList{u"Tavrix Studio Nord"_s, demoGym};
    }

    void theRegisterStaysForItsOwnGymsDocument() {
        QFETCH(QStringList, steps);
        AllMembersController &controller = members();
        const CurrentGym &current = injector().get<CurrentGym>();
        GymSteps gym(m_app.services(), demoGym);
        QVERIFY(gym.hasDocument());
        // Waited for also after a failure, so that the next test starts from the gym as stored.
        const auto restore = qScopeGuard([&] {
            controller.onPageHiddenEvent();
            QVERIFY(gym.restore());
        });
        // Shown: a register dropped would be read again at once.
        controller.onPageShownEvent();
        QVERIFY(load(controller, false));
        QCOMPARE(controller.state()->membersCount(), demoMembers);
        QSignalSpy loaded(&controller, &AllMembersController::membersLoaded);
        QSignalSpy documents(&current, &CurrentGym::documentChanged);

        for (const QString &step : std::as_const(steps))
            QVERIFY(gym.take(step));
        // The controller has seen the document before this test does.
        QTRY_VERIFY_WITH_TIMEOUT(!documents.isEmpty(), 10000);
        QCOMPARE(current.documentName(), demoGym);
        QCOMPARE(controller.currentGymName(), demoGym);
        QCOMPARE(controller.state()->membersCount(), demoMembers);
        QVERIFY(!controller.state()->isLoading());
        QCOMPARE(loaded.size(), 0);
    }

    // No entry for the current gym blocks the statistics as a blocking entry does.
    void restrictionsFailClosed() {
        AllMembersController &controller = members();
        UserController &users = controllerRegistry().find<UserController>();
        const AdminModel admin = users.admin();
        QVERIFY(!controller.isStatisticsBlocked());
        QSignalSpy changed(&controller, &AllMembersController::isStatisticsBlockedChanged);

        AdminModel elsewhere = admin;
        elsewhere.current_gym = u"A gym without an entry"_s;
        users.setAdmin(elsewhere);
        QVERIFY(changed.size() > 0);
        QVERIFY(controller.isStatisticsBlocked());

        AdminModel blocked = admin;
        for (QJsonObject &entry : *blocked.gym_subscriptions) {
            if (entry.value("name"_L1).toString() == demoGym)
                entry.insert(u"blockStatistics"_s, true);
        }
        users.setAdmin(blocked);
        QVERIFY(controller.isStatisticsBlocked());
        users.setAdmin(admin);
        QVERIFY(!controller.isStatisticsBlocked());
        QTRY_VERIFY_WITH_TIMEOUT(injector().get<CurrentGym>().isGymLoaded(), 10000);
    }

    // The inactive members' addresses: trimmed, none empty, each once, in the list's order.
    void inactiveMembersEmailList() {
        AllMembersController &controller = members();
        QVERIFY(load(controller, true));
        QCOMPARE(idsOf(controller.state()->expiredMembers()),
                 (QStringList{u"member-06"_s, u"member-15"_s, u"member-04"_s, u"member-16"_s,
                              u"member-14"_s, u"member-17"_s}));
        QCOMPARE(controller.inactiveMembersEmailList(),
                 (QStringList{u"mihai.stan@example.com"_s, u"shared.family@example.com"_s,
                              u"john.miller@example.com"_s, u"no.name@example.com"_s}));
    }

    // Sending is allowed while the gym's pause is unset or not after now.
    void cooldownBoundary() {
        AllMembersController &controller = members();
        const CurrentGym &current = injector().get<CurrentGym>();
        const QString gymPath = u"gyms/"_s + demoGym;
        const std::optional<QJsonObject> stored = m_app.services().plainDocument(gymPath);
        QVERIFY(stored);
        QVERIFY(!current.gym().sendEmailCountdown);
        QVERIFY(controller.canSendBulkEmailToInactiveMembers());
        // The gym's document with its pause set, once the current gym holds it.
        const auto pauseUntil = [&](const std::optional<QDateTime> &until) {
            QJsonObject gym = *stored;
            if (until) {
                gym.insert(
                    u"sendEmailCountdown"_s,
                    QJsonObject{{u"$timestamp"_s, until->toUTC().toString(Qt::ISODateWithMs)}});
            }
            const std::optional<DateTime> expected =
                until ? std::optional(DateTime::fromQDateTime(*until)) : std::nullopt;
            return m_app.services().writeDocument(gymPath, gym) &&
                   QTest::qWaitFor([&] { return current.gym().sendEmailCountdown == expected; },
                                   tavrix::test::scaledMs(10000));
        };
        const auto restore = qScopeGuard([&] { QVERIFY(pauseUntil(std::nullopt)); });
        QSignalSpy changed(&controller,
                           &AllMembersController::canSendBulkEmailToInactiveMembersChanged);
        QVERIFY(pauseUntil(m_clock->now()));
        QVERIFY(changed.size() > 0);
        QVERIFY(controller.canSendBulkEmailToInactiveMembers());
        QVERIFY(pauseUntil(m_clock->now().addMSecs(1)));
        QVERIFY(!controller.canSendBulkEmailToInactiveMembers());
        m_clock->advance(1);
        QVERIFY(controller.canSendBulkEmailToInactiveMembers());
    }

    // A reply that cannot be read, or a backend that fails, is an error toast; no pause is
    // written and the flag is cleared.
    void failedSendShowsTheErrorAndWritesNoPause() {
        OwnBackend backend(*m_clock);
        backend.server.setReply(200, membersReply({row(u"x"_s, u"Xenia"_s)}));
        QVERIFY(load(backend.controller, true));
        const auto replies = QList<QPair<int, QByteArray>>{
            {500, R"({"success": false})"},
            {200, R"({"success": false, "message": "no", "totalRecipients": 0, "totalChunks": 0,
                      "results": []})"},
            {200, R"({"success": true, "message": "ok", "totalRecipients": 1, "results": []})"}};
        for (const auto &[status, body] : replies) {
            backend.server.setReply(status, body);
            m_toasts.clear();
            QVERIFY(!taskResult(
                backend.controller.sendBulkEmailToInactiveMembers(u"Body"_s, u"Subject"_s)));
            QVERIFY(!backend.controller.state()->isSendingEmail());
            QTRY_COMPARE(m_toasts.size(), 1);
            QCOMPARE(m_toasts.first().title, u"Something went wrong"_s);
            QCOMPARE(m_toasts.first().message, u"The email could not be sent. Please try again."_s);
        }
        QVERIFY(m_app.services()
                    .plainDocument(u"gyms/"_s + demoGym)
                    ->value("sendEmailCountdown"_L1)
                    .isNull());
    }

    // The mail goes out once per distinct address; a second press while it is sent does
    // nothing; the pause of 30 days arrives through the live gym document and ends the offer.
    void sendReachesEachAddressOnceAndStartsThePause() {
        AllMembersController &controller = members();
        QVERIFY(load(controller, true));
        QVERIFY(controller.canSendBulkEmailToInactiveMembers());
        const qsizetype sentBefore = m_app.services().emailOutbox().size();
        QSignalSpy sent(&controller, &AllMembersController::bulkEmailSent);
        m_toasts.clear();
        controller.onSendBulkEmailEvent(u"We miss you"_s, u"Come back"_s);
        QVERIFY(controller.state()->isSendingEmail());
        controller.onSendBulkEmailEvent(u"Again"_s, u"Again"_s);
        QVERIFY(sent.wait(10000));
        QVERIFY(!controller.state()->isSendingEmail());
        QTRY_COMPARE(m_toasts.size(), 1);
        QCOMPARE(m_toasts.first().title, u"Success"_s);
        QCOMPARE(m_toasts.first().message, u"The email was sent successfully."_s);

        const QList<QJsonObject> outbox = m_app.services().emailOutbox().mid(sentBefore);
        QStringList recipients;
        for (const QJsonObject &mail : outbox) {
            recipients.append(mail.value("recipient"_L1).toString());
            QCOMPARE(mail.value("subject"_L1).toString(), u"Come back"_s);
        }
        QCOMPARE(recipients, controller.inactiveMembersEmailList());

        const auto document = m_app.services().plainDocument(u"gyms/"_s + demoGym);
        const QString stamp = document->value("sendEmailCountdown"_L1)["$timestamp"_L1].toString();
        QCOMPARE(QDateTime::fromString(stamp, Qt::ISODateWithMs),
                 m_clock->now().addSecs(2'592'000).toUTC());
        QTRY_VERIFY_WITH_TIMEOUT(injector().get<CurrentGym>().gym().sendEmailCountdown.has_value(),
                                 10000);
        QVERIFY(!controller.canSendBulkEmailToInactiveMembers());
        QCOMPARE(sent.size(), 1);
    }

private:
    static QList<MemberModel> toMainModels(const QList<MemberCacheModel> &cached) {
        QList<MemberModel> rows;
        for (const MemberCacheModel &member : cached)
            rows.append(toMainModel(member));
        return rows;
    }
};

QTEST_GUILESS_MAIN(TestAllMembersController)
#include "tst_all_members_controller.moc"
