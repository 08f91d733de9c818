// The payment controller against the local services: the page set up for a member, the plan,
// extend and discount choices, the calendar's days, the warnings of "Update", and a payment
// recorded (the member's document, the row, the cache, the notification) or refused by the
// server (the page stays, the error toast).

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <cmath>

#include "cached_members.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/common_datasources/gym_subscription_data_source.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/notification_center.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/members/member_update_payment/data/member_update_payment_datasource.h"
#include "features/members/member_update_payment/data/member_update_payment_repository_impl.h"
#include "features/members/member_update_payment/presentation/member_update_payment_controller.h"
#include "local_services_fixture.h"
#include "payment_test_member_page.h"
#include "shown_toasts.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

namespace {

// The demo gym's name, used for document paths, for the sales report's query and for matching a
// member's gym entry.
const QString demoGym = LocalServicesFixture::demoGym();
// The code of the demo gym's "Standard" plan, which member-01's last payment carries according to
// the checks in openedForMemberWithRunningPayment.
const QString standardCode = u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a01"_s;

} // namespace

// Drives MemberUpdatePaymentController against the local services, signed in as the demo
// administrator. Each test opens the controller for a demo member through a MemberPage and sends
// it the page's events. It then checks the controller's state together with the member's stored
// document, the month's sales report and the push outbox. cleanup drops the controller after every
// test, so each test starts from a fresh controller and page.
class TestMemberUpdatePaymentController : public QObject {
    Q_OBJECT

private:
    // Made first and ended last: the session and the member cache go to the application's data
    // folder.
    TemporaryHome m_home;
    // The running local services and the signed-in controllers; started in initTestCase and
    // stopped in cleanupTestCase.
    SignedInControllers m_app;
    // Points at the MemberPage owned by the current controller; it must be cleared whenever that
    // controller is destroyed.
    MemberPage *m_page = nullptr;
    std::unique_ptr<MemberUpdatePaymentController> m_controller;

    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    UserController &users() { return controllerRegistry().find<UserController>(); }
    // Valid only once a controller exists, that is after open or makeController.
    MemberUpdatePaymentState &state() { return *m_controller->state(); }
    QDate today() const { return QDate::currentDate(); }

    // The member is read before the controller is built, so member() already returns the stored
    // member when the controller asks for it. The repository is a parameter so paymentRefused can
    // pass one wired to a local HTTP server instead of the injected one.
    std::unique_ptr<MemberUpdatePaymentController>
    makeController(MemberUpdatePaymentRepository &repository, const QString &memberId) {
        auto page = std::make_unique<MemberPage>();
        page->memberId = memberId;
        // Blocks until the member's document has been read.
        QCoro::waitFor(page->read());
        // The raw pointer is kept before ownership of the page moves into the controller's parts.
        m_page = page.get();
        return std::make_unique<MemberUpdatePaymentController>(
            MemberUpdatePaymentController::Parts{
                .repository = repository,
                .member = std::move(page),
                .cache = injector().get<MembersCacheStorageDatasource>(),
                .clock = injector().get<Clock>(),
                .toasts = injector().get<Toasts>(),
                .currentGym = injector().get<CurrentGym>(),
            },
            injector().create<MemberUpdatePaymentState>());
    }
    void open(const QString &memberId) {
        // Replacing the controller destroys the previous one together with its page, which is why
        // tests may call open more than once.
        m_controller = makeController(injector().get<MemberUpdatePaymentRepository>(), memberId);
        // Sets up the plan list and the first selection; the checks below rely on it having run.
        m_controller->initSelectSubscription();
    }
    // Linear search by title, returning the first match, or -1 when no plan has that title.
    int planIndex(const QString &title) const {
        const auto &plans = m_controller->state()->subscriptions().value();
        for (qsizetype i = 0; i < plans.size(); ++i) {
            if (plans.at(i).title == title)
                return static_cast<int>(i);
        }
        return -1;
    }
    // Reads the member's stored document straight from the services, bypassing the application.
    // The last entry named after the demo gym wins, and an empty object comes back when the user
    // or the entry is missing.
    QJsonObject demoEntry(const QString &uid) {
        QJsonObject found;
        const auto user = m_app.services().plainDocument(u"users/"_s + uid).value_or(QJsonObject());
        for (const QJsonValue &entry : user.value("gym_subscriptions"_L1).toArray()) {
            if (entry.toObject().value("name"_L1).toString() == demoGym)
                found = entry.toObject();
        }
        return found;
    }
    /// This month's subscription sales report of the demo gym: its cash total and the cash
    /// payments for the plan `title`.
    std::pair<double, QList<QJsonObject>> cashReport(const QString &title) {
        // The report is keyed by month and year without zero padding, so March of a year Y is
        // asked for as "3_Y".
        const QDate today = QDate::currentDate();
        QUrl url = m_app.services().backendUrl(u"/gym/v1/tavrix/get-subscriptions-sales"_s);
        QUrlQuery query;
        query.addQueryItem(u"gymName"_s, demoGym);
        query.addQueryItem(u"mKey"_s, u"%1_%2"_s.arg(today.month()).arg(today.year()));
        url.setQuery(query);
        // The request carries the demo administrator's id token.
        const auto reply = m_app.services().request(
            "GET", url, QByteArray(),
            m_app.services().idTokenFor(LocalServicesFixture::demoAdminUid()));
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QList<QJsonObject> records;
        // Only cash payments whose subscriptionTitle matches are kept, so each test looks at its
        // own plan's records.
        for (const QJsonValue &payment : data.value("cash"_L1).toArray()) {
            if (payment["subscriptionTitle"_L1].toString() == title)
                records.append(payment.toObject());
        }
        // A missing statistics total reads as 0.
        return {data["statistics"_L1]["cashSalesTotal"_L1].toDouble(), records};
    }
    // A stored date is an object whose "$timestamp" holds an ISO string with milliseconds. It is
    // turned to local time before its date is taken, so it can be compared with days picked in the
    // local calendar.
    static QDate localDateOf(const QJsonValue &stored) {
        return QDateTime::fromString(stored.toObject().value("$timestamp"_L1).toString(),
                                     Qt::ISODateWithMs)
            .toLocalTime()
            .date();
    }

    /// Adds `plan` to the demo gym's plans, under a code of its own, and waits until the
    /// application has them all.
    void addPlan(QJsonObject plan) {
        QJsonObject gym =
            m_app.services().plainDocument(u"gyms/"_s + demoGym).value_or(QJsonObject());
        QJsonArray plans = gym.value("subscriptionTypes"_L1).toArray();
        // Each added plan gets a fresh random code, so plans added by several data rows never
        // share one.
        plan.insert(u"subscriptionCode"_s, QUuid::createUuid().toString());
        plans.append(plan);
        gym.insert(u"subscriptionTypes"_s, plans);
        // A QVERIFY or QTRY_VERIFY that fails here returns only from addPlan, so its callers test
        // QTest::currentTestFailed before going on.
        QVERIFY(m_app.services().writeDocument(u"gyms/"_s + demoGym, gym));
        // The application learns of the change asynchronously; the wait ends once the current gym
        // holds as many plans as were written, or fails after 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(injector()
                                         .get<CurrentGym>()
                                         .gym()
                                         .subscriptionTypes.value_or(QList<SubscriptionModel>())
                                         .size() == plans.size(),
                                 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        // The services must be running before signing in, and their error is printed when they are
        // not.
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        QVERIFY(startSignedIn(m_app));
    }

    void cleanup() {
        // Destroying the controller also frees the MemberPage, so the pointer to it is cleared
        // with it.
        m_controller.reset();
        m_page = nullptr;
    }

    void cleanupTestCase() { m_app.stop(); }

    // The plan of the member's last payment is chosen, the payment still runs, no discount,
    // today in the calendar, the plan list first.
    void openedForMemberWithRunningPayment() {
        open(u"member-01"_s);
        QVERIFY(state().hasSubscriptions());
        // The demo gym is expected to hold at least six plans, among them "Standard", "Morning",
        // "Day pass", "Parent & child" and "Free trial".
        QVERIFY(state().subscriptions()->size() >= 6);
        QCOMPARE(state().selectedSubscription()->subscriptionCode, standardCode);
        QCOMPARE(m_controller->userSubscriptionCode(), standardCode);
        QVERIFY(m_controller->isCurrentSubscriptionSelected());
        QVERIFY(state().isPaymentStillActive());
        QVERIFY(state().isExtendChoiceShown());
        QCOMPARE(state().pageIndex(), 0);
        // With a running payment, the calendar starts on today alone.
        QCOMPARE(state().selectedDates(), QList<QDate>{today()});
        QVERIFY(!state().applyDiscount());
        QVERIFY(state().hasMultipleSubscriptions());
        const QList<PaymentPlanCard> cards = state().planCards();
        QCOMPARE(cards.size(), state().subscriptions()->size());
        // Exactly one card is marked as chosen.
        QCOMPARE(std::count_if(cards.cbegin(), cards.cend(),
                               [](const PaymentPlanCard &card) { return card.isSelected; }),
                 1);
        QVERIFY(cards.at(planIndex(u"Standard"_s)).isSelected);
        // A plan without a code is never shown as chosen.
        QVERIFY(!cards.at(planIndex(u"Day pass"_s)).isSelected);
    }

    void openedForMemberWithoutPayments() {
        // Member-13 has no payments, so no plan is chosen, there is no code of the member's plan
        // and no extend choice is shown.
        open(u"member-13"_s);
        QVERIFY(!state().selectedSubscription());
        QVERIFY(!m_controller->userSubscriptionCode());
        QVERIFY(!state().isExtendChoiceShown());
        for (const PaymentPlanCard &card : state().planCards())
            QVERIFY(!card.isSelected);
    }

    // Choosing a plan clears the discount; another plan clears the extend choice, which is
    // offered for the plan of the last payment only.
    void choosingPlans() {
        open(u"member-01"_s);
        // Extend is checked before any plan is tapped; choosing the plan of the member's last
        // payment keeps it.
        m_controller->onCheckExtendPaymentEvent(true);
        QVERIFY(state().isExtendPayment());
        m_controller->onSelectSubscriptionEvent(planIndex(u"Standard"_s));
        // Tapping a plan moves to the period page.
        QCOMPARE(state().pageIndex(), 1);
        QVERIFY(state().isExtendPayment());
        QVERIFY(state().isExtendChoiceShown());

        m_controller->onGoToSelectSubscriptionPageEvent();
        QCOMPARE(state().pageIndex(), 0);
        // A plan other than that of the last payment clears the extend choice and hides it.
        m_controller->onSelectSubscriptionEvent(planIndex(u"Morning"_s));
        QVERIFY(!state().isExtendPayment());
        QVERIFY(!state().isExtendChoiceShown());
        QVERIFY(!m_controller->isCurrentSubscriptionSelected());

        // An index outside the list changes nothing.
        m_controller->onSelectSubscriptionEvent(999);
        // The earlier valid choice is still the selected plan.
        QCOMPARE(state().selectedSubscription()->title, u"Morning"_s);
    }

    // Checking and unchecking both put the member's next payment day alone in the calendar.
    void extendMovesTheCalendar() {
        open(u"member-01"_s);
        // The member's stored next payment day, in local time, is the day extending starts from.
        const QDate next = m_page->current.nextPayment->toLocal().date();
        // A range is picked before each toggle so the check shows the toggle replacing it.
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(3));
        m_controller->onCheckExtendPaymentEvent(true);
        QCOMPARE(state().selectedDates(), QList<QDate>{next});
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(3));
        m_controller->onCheckExtendPaymentEvent(false);
        QCOMPARE(state().selectedDates(), QList<QDate>{next});
        QCOMPARE(state().rangeStart(), next);
        // The extend day stands alone: the range has a start and no end.
        QVERIFY(!state().rangeEnd().isValid());
    }

    // Member-02 has 12.5 of discount at a gym that grants them: offered, in the gym's currency;
    // two taps on the tile turn it on and off; the check box sets it.
    void discountChoice() {
        open(u"member-02"_s);
        QVERIFY(state().isDiscountTileShown());
        // The label joins the member's discount with the gym's currency.
        QCOMPARE(state().selectedApplyDiscountLabel(), u"12.5 RON"_s);
        m_controller->onApplyDiscountToggledEvent();
        QVERIFY(state().applyDiscount());
        m_controller->onApplyDiscountToggledEvent();
        QVERIFY(!state().applyDiscount());
        m_controller->onApplyDiscountCheckedEvent(true);
        QVERIFY(state().applyDiscount());
        // Choosing a plan switches the discount off again.
        m_controller->onSelectSubscriptionEvent(planIndex(u"Morning"_s));
        QVERIFY(!state().applyDiscount());

        // Member-13 has none: no tile, and the choice stays off.
        open(u"member-13"_s);
        QVERIFY(!state().isDiscountTileShown());
        // With no discount to spend, checking the box leaves the choice off.
        m_controller->onApplyDiscountCheckedEvent(true);
        QVERIFY(!state().applyDiscount());
    }

    void calendarDays() {
        open(u"member-06"_s);
        // A start without an end selects that single day.
        m_controller->onSelectedDatesChangedEvent(today().addDays(2), QDate());
        QCOMPARE(state().selectedDates(), QList<QDate>{today().addDays(2)});
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(9));
        // A range is kept as its two ends, not as every day between them.
        QCOMPARE(state().selectedDates(), (QList<QDate>{today(), today().addDays(9)}));
        QCOMPARE(state().rangeEnd(), today().addDays(9));
    }

    // The warnings send nothing.
    void warnings() {
        // The outbox size is taken first, so any push sent during the test would show as growth.
        const int pushed = m_app.services().pushOutbox().size();
        open(u"member-06"_s);
        const QJsonObject before = demoEntry(u"member-06"_s);
        QSignalSpy period(m_controller.get(),
                          &MemberUpdatePaymentController::periodWarningRequested);
        QSignalSpy requirement(m_controller.get(),
                               &MemberUpdatePaymentController::requirementWarningRequested);
        m_controller->onSelectSubscriptionEvent(planIndex(u"Standard"_s));
        // With the calendar still holding today alone, "Update" asks for the period warning.
        m_controller->onUpdatePressedEvent();
        QCOMPARE(period.size(), 1);

        // A range lying wholly in the past also raises the period warning.
        m_controller->onSelectedDatesChangedEvent(today().addDays(-9), today().addDays(-1));
        m_controller->onUpdatePressedEvent();
        QCOMPARE(period.size(), 2);

        // With a valid 30-day range, "Parent & child" raises the requirement warning instead.
        m_controller->onSelectSubscriptionEvent(planIndex(u"Parent & child"_s));
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(30));
        m_controller->onUpdatePressedEvent();
        QCOMPARE(requirement.size(), 1);
        // After three refused presses, no payment is in flight, the stored entry is unchanged and
        // nothing was pushed.
        QVERIFY(!state().isUpdatingPayment());
        QCOMPARE(demoEntry(u"member-06"_s), before);
        QCOMPARE(m_app.services().pushOutbox().size(), pushed);
    }

    // A payment recorded: the member's entry runs to the last chosen day with the plan, the
    // payment joins the history, the row and the cached record follow, the member is read again
    // and the page closes; the member's phone is told in the member's language.
    void paymentRecorded() {
        open(u"member-01"_s);
        const QDate lastDay = today().addDays(30);
        // The stored payment count before, so exactly one added payment can be checked.
        const int payments = demoEntry(u"member-01"_s).value("payment"_L1).toArray().size();
        m_controller->onSelectSubscriptionEvent(planIndex(u"Standard"_s));
        m_controller->onSelectedDatesChangedEvent(today(), lastDay);
        QSignalSpy recorded(m_controller.get(), &MemberUpdatePaymentController::paymentRecorded);
        m_controller->onUpdatePressedEvent();
        // The flag is set as soon as the press is taken, before the server answers.
        QVERIFY(state().isUpdatingPayment());
        // A second press while it is being sent is ignored.
        m_controller->onUpdatePressedEvent();
        QVERIFY(recorded.wait(10000));
        // Two presses gave one recorded payment.
        QCOMPARE(recorded.size(), 1);
        QVERIFY(!state().isUpdatingPayment());

        const QJsonObject entry = demoEntry(u"member-01"_s);
        // The stored next payment moves to the last day of the chosen range.
        QCOMPARE(localDateOf(entry.value("next_payment"_L1)), lastDay);
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"Standard"_s));
        QCOMPARE(entry.value("payment"_L1).toArray().size(), payments + 1);

        // The member's row on the list is updated once, with the new plan and end day.
        QCOMPARE(m_page->updatedRows.size(), 1);
        QCOMPARE(m_page->updatedRows.first().first, u"member-01"_s);
        QCOMPARE(m_page->updatedRows.first().second.subscriptionTypeName, u"Standard"_s);
        QCOMPARE(m_page->updatedRows.first().second.next_payment->toLocal().date(), lastDay);
        // After recording, the member is read again once and the page is closed once.
        QCOMPARE(m_page->reloads, 1);
        QCOMPARE(m_page->closes, 1);
        // The member read again shows the new payment first.
        QCOMPARE(m_page->current.gymEntry.next_payment->toLocal().date(), lastDay);

        // The cached record of the member follows the payment as well, keeping the member's name.
        const QList<MemberCacheModel> cached =
            cachedMembers(injector().get<MembersCacheStorageDatasource>(), demoGym);
        const auto record = std::find_if(cached.cbegin(), cached.cend(),
                                         [](const auto &m) { return m.id == u"member-01"_s; });
        QVERIFY(record != cached.cend());
        QCOMPARE(record->subscriptionTypeName, u"Standard"_s);
        QCOMPARE(record->nextPayment->toLocal().date(), lastDay);
        QCOMPARE(record->name, u"Maria Ionescu"_s);

        // The body is in Romanian, the member's language, with the end day in the app's pretty
        // date format.
        const QString body = u"Administratorul sălii va actualizat plata până la data de "_s +
                             TransformDateController::shared().prettyDate(lastDay);
        // Pushes are sent asynchronously, so the outbox is polled for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.services().pushOutbox().isEmpty() &&
                                     m_app.services().pushOutbox().last().value("body"_L1) == body,
                                 10000);
        // The push goes to the member's device token, under the gym's name as its title.
        QCOMPARE(m_app.services().pushOutbox().last().value("token"_L1),
                 QJsonValue(u"device-token-maria"_s));
        QCOMPARE(m_app.services().pushOutbox().last().value("title"_L1), QJsonValue(demoGym));

        // Afterwards the calendar holds today again, without discount or extension.
        QCOMPARE(state().selectedDates(), QList<QDate>{today()});
        // The extend choice is cleared after a recorded payment.
        QVERIFY(!state().isExtendPayment());
    }

    // A plan's price less its classic discount is paid to the cent: the services take it and
    // the month's report records it, and its cash total grows by exactly that amount.
    void paymentAfterDiscountInTheReport_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<qint64>("cents");
        // 129.99 less 30 must record 99.99 and add exactly 9999 cents to the cash total.
        QTest::newRow("129.99 less 30")
            << u"129.99 RON"_s << u"30 RON"_s << u"99.99 RON"_s << qint64(9999);
        // 0.3 less 0.1 must come out as 0.2 exactly, not as a binary floating remainder.
        QTest::newRow("0.3 less 0.1") << u"0.3 RON"_s << u"0.1 RON"_s << u"0.2 RON"_s << qint64(20);
        // A decimal comma is read as a point: 150.50 less 15 is recorded as 135.5.
        QTest::newRow("decimal comma less 15")
            << u"150,50 RON"_s << u"15 RON"_s << u"135.5 RON"_s << qint64(13550);
        // A price without a currency is recorded without one too, as "90.0".
        QTest::newRow("price without currency")
            << u"120"_s << u"30 RON"_s << u"90.0"_s << qint64(9000);
        // A discount above the price brings the payment to 0.0, never below it.
        QTest::newRow("discount larger than the price")
            << u"20 RON"_s << u"25 RON"_s << u"0.0 RON"_s << qint64(0);
    }
    void paymentAfterDiscountInTheReport() {
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, recorded);
        QFETCH(qint64, cents);
        // The data tag makes each row's plan title unique, so each row's report records are its
        // own.
        const QString title = u"Discounted "_s + QString::fromLatin1(QTest::currentDataTag());
        addPlan({{u"title"_s, title}, {u"price"_s, price}, {u"classicDiscountValue"_s, discount}});
        // addPlan cannot stop this function itself, so a failure inside it is checked for here.
        if (QTest::currentTestFailed())
            return;
        // A fresh title has no records yet.
        const auto [totalBefore, recordsBefore] = cashReport(title);
        QCOMPARE(recordsBefore.size(), 0);

        open(u"member-13"_s);
        m_controller->onSelectSubscriptionEvent(planIndex(title));
        QCOMPARE(state().selectedSubscription()->title, title);
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(30));
        QSignalSpy recordedSpy(m_controller.get(), &MemberUpdatePaymentController::paymentRecorded);
        QSignalSpy failed(m_controller.get(), &MemberUpdatePaymentController::paymentFailed);
        m_controller->onUpdatePressedEvent();
        // Either outcome ends the wait, and the next line requires it to be the recorded one.
        QTRY_VERIFY_WITH_TIMEOUT(!recordedSpy.isEmpty() || !failed.isEmpty(), 10000);
        QCOMPARE(failed.size(), 0);

        const auto [totalAfter, recordsAfter] = cashReport(title);
        QCOMPARE(recordsAfter.size(), 1);
        QCOMPARE(recordsAfter.first().value("subscriptionPrice"_L1).toString(), recorded);
        QCOMPARE(recordsAfter.first().value("userEmail"_L1).toString(),
                 m_page->current.user.email.value_or(QString()));
        // Both totals are rounded to cents before subtracting, so floating error cannot fail an
        // exact amount: 129.99 less 30 must add 9999.
        QCOMPARE(std::llround(totalAfter * 100) - std::llround(totalBefore * 100), cents);
    }

    // A member's discount spent on a plan: the payment spends only what the price takes and
    // records that; the rest stays the member's, offered on the page opened again.
    void discountSpentAsFarAsThePriceTakesIt_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<double>("applied");
        QTest::addColumn<double>("left");
        QTest::newRow("discount larger than the price")
            << u"20 RON"_s << 30.0 << u"0.0 RON"_s << 20.0 << 10.0;
        QTest::newRow("discount smaller than the price")
            << u"45 RON"_s << 30.0 << u"15.0 RON"_s << 30.0 << 0.0;
        QTest::newRow("discount as large as the price")
            << u"30 RON"_s << 30.0 << u"0.0 RON"_s << 30.0 << 0.0;
    }
    void discountSpentAsFarAsThePriceTakesIt() {
        QFETCH(QString, price);
        QFETCH(double, discount);
        QFETCH(QString, recorded);
        QFETCH(double, applied);
        QFETCH(double, left);
        const QString member = u"member-07"_s;
        const QString title = u"Spent "_s + QString::fromLatin1(QTest::currentDataTag());
        addPlan({{u"title"_s, title}, {u"price"_s, price}});
        if (QTest::currentTestFailed())
            return;
        // Member-07's demo gym entry gets a discount written in the stored form of a real,
        // {"$double": n}. The user's other gym entries are written back unchanged.
        QJsonObject user =
            m_app.services().plainDocument(u"users/"_s + member).value_or(QJsonObject());
        QJsonArray entries = user.value("gym_subscriptions"_L1).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            if (entry.value("name"_L1).toString() == demoGym)
                entry.insert(u"discountTotal"_s, QJsonObject{{u"$double"_s, discount}});
            entries.replace(i, entry);
        }
        user.insert(u"gym_subscriptions"_s, entries);
        QVERIFY(m_app.services().writeDocument(u"users/"_s + member, user));

        open(member);
        // The page reads the written discount, so the tile is offered.
        QVERIFY(state().isDiscountTileShown());
        m_controller->onSelectSubscriptionEvent(planIndex(title));
        m_controller->onApplyDiscountCheckedEvent(true);
        QVERIFY(state().applyDiscount());
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(30));
        QSignalSpy recordedSpy(m_controller.get(), &MemberUpdatePaymentController::paymentRecorded);
        QSignalSpy failed(m_controller.get(), &MemberUpdatePaymentController::paymentFailed);
        m_controller->onUpdatePressedEvent();
        QTRY_VERIFY_WITH_TIMEOUT(!recordedSpy.isEmpty() || !failed.isEmpty(), 10000);
        QCOMPARE(failed.size(), 0);

        const QList<QJsonObject> records = cashReport(title).second;
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().value("subscriptionPrice"_L1).toString(), recorded);
        // A stored real as plain JSON shows it: a number, or {"$double": n} for a whole one.
        const auto number = [](const QJsonValue &value) {
            // A value neither plain nor wrapped, or missing, reads as -1, which matches none of
            // the expected amounts.
            return (value.isObject() ? value["$double"_L1] : value).toDouble(-1);
        };
        const QJsonObject entry = demoEntry(member);
        QCOMPARE(number(entry.value("discountTotal"_L1)), left);
        // The last stored payment holds what the discount actually took.
        QCOMPARE(number(entry.value("payment"_L1).toArray().last()["discountApplied"_L1]), applied);
        // The member read again holds the rest, and the page offers it next time.
        QCOMPARE(m_page->current.gymEntry.discountTotal.value_or(-1), left);
        // Opening afresh reads the member again, so the tile reflects what is stored now.
        open(member);
        QCOMPARE(state().isDiscountTileShown(), left > 0);
        if (left > 0)
            QCOMPARE(state().selectedApplyDiscountLabel(),
                     QString::number(left, 'f', 1) + u" RON"_s);
    }

    // The server refuses: the page stays, every flag is cleared, the error toast shows and
    // nothing of the member follows.
    void paymentRefused() {
        TinyHttpServer server;
        // The local server answers every request with this 500 reply.
        server.setReply(500, R"({"success":false,"message":"Internal error"})");
        // The client talks only to that server, so the payment never reaches the local services.
        TavrixHttpClient client(server.url(), {});
        // The datasource and repository are wired by hand around that client, while the
        // notifications and date formatting still come from the injector.
        MemberUpdatePaymentDatasource datasource(&client, injector().get<NotificationCenter>(),
                                                 injector().get<TransformDateController>());
        MemberUpdatePaymentRepositoryImpl repository(datasource);
        m_controller = makeController(repository, u"member-01"_s);
        m_controller->initSelectSubscription();
        m_controller->onSelectSubscriptionEvent(planIndex(u"Standard"_s));
        m_controller->onCheckExtendPaymentEvent(true);
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(10));
        QSignalSpy failed(m_controller.get(), &MemberUpdatePaymentController::paymentFailed);
        QSignalSpy toast(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged);
        m_controller->onUpdatePressedEvent();
        QVERIFY(failed.wait(10000));
        // One request was made, so the controller does not retry.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(!state().isUpdatingPayment());
        // The extend flag is cleared even though the payment failed.
        QVERIFY(!state().isExtendPayment());
        // The page stays on the period page with the chosen range kept.
        QCOMPARE(state().pageIndex(), 1);
        QCOMPARE(state().selectedDates(), (QList<QDate>{today(), today().addDays(10)}));
        // The toast is shown asynchronously, so it is polled for.
        QTRY_VERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Error"_s);
        QCOMPARE(CustomSnackBar::instance().toast().message, u"Something went wrong"_s);
        // None of the member's page follows: no row update, no reload, no close.
        QVERIFY(m_page->updatedRows.isEmpty());
        QCOMPARE(m_page->reloads, 0);
        QCOMPARE(m_page->closes, 0);
    }

    // The demo's own "Free trial", stored without a price, is paid at 0 in the gym's currency:
    // the services take it, the member's entry runs to the last day chosen with the plan, and
    // the month's report records it at 0 without changing the cash total.
    void freeTrialPaidAtZero_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("member");
        // Each row uses its own member, so the first row's payment does not affect the second.
        QTest::newRow("the demo gym's lei") << u"RON"_s << u"member-14"_s;
        QTest::newRow("a gym counting in euros") << u"EUR"_s << u"member-15"_s;
    }
    void freeTrialPaidAtZero() {
        QFETCH(QString, currency);
        QFETCH(QString, member);
        // The gym's document as it was, to be written back at the end.
        const QJsonObject gym =
            m_app.services().plainDocument(u"gyms/"_s + demoGym).value_or(QJsonObject());
        // The guard writes the old document back and waits for the old currency even when a check
        // fails and returns early; a failure inside it returns only from the guard's lambda.
        const auto putBack = qScopeGuard([&] {
            QVERIFY(m_app.services().writeDocument(u"gyms/"_s + demoGym, gym));
            QTRY_COMPARE_WITH_TIMEOUT(
                injector().get<CurrentGym>().gym().gymCurrency.value_or(QString()),
                gym.value("gymCurrency"_L1).toString(), 10000);
        });
        QJsonObject inCurrency = gym;
        inCurrency.insert(u"gymCurrency"_s, currency);
        // The gym is switched to the row's currency, and the next wait ends once the application
        // has picked it up.
        QVERIFY(m_app.services().writeDocument(u"gyms/"_s + demoGym, inCurrency));
        QTRY_COMPARE_WITH_TIMEOUT(
            injector().get<CurrentGym>().gym().gymCurrency.value_or(QString()), currency, 10000);
        // Earlier runs may already have Free trial payments this month, so the records before are
        // kept for comparison.
        const auto [totalBefore, recordsBefore] = cashReport(u"Free trial"_s);

        open(member);
        m_controller->onSelectSubscriptionEvent(planIndex(u"Free trial"_s));
        QCOMPARE(state().selectedSubscription()->title, u"Free trial"_s);
        // The plan is stored without a price.
        QVERIFY(!state().selectedSubscription()->price);
        // Tomorrow is the last day of the chosen range.
        const QDate lastDay = today().addDays(1);
        m_controller->onSelectedDatesChangedEvent(today(), lastDay);
        QSignalSpy recorded(m_controller.get(), &MemberUpdatePaymentController::paymentRecorded);
        QSignalSpy failed(m_controller.get(), &MemberUpdatePaymentController::paymentFailed);
        m_controller->onUpdatePressedEvent();
        QTRY_VERIFY_WITH_TIMEOUT(!recorded.isEmpty() || !failed.isEmpty(), 10000);
        QCOMPARE(failed.size(), 0);

        const QJsonObject entry = demoEntry(member);
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"Free trial"_s));
        QCOMPARE(localDateOf(entry.value("next_payment"_L1)), lastDay);
        // The recorded payment carries the demo's own Free trial code.
        QCOMPARE(entry["payment"_L1].toArray().last()["subscriptionCode"_L1],
                 QJsonValue(u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a22"_s));
        const auto [totalAfter, recordsAfter] = cashReport(u"Free trial"_s);
        QCOMPARE(recordsAfter.size(), recordsBefore.size() + 1);
        // The report lists a month's payments in no particular order: the new one is the one
        // that was not there before.
        QList<QJsonObject> added = recordsAfter;
        // removeOne drops one equal record per earlier record, leaving just the new payment
        // whatever the report's order.
        for (const QJsonObject &record : recordsBefore)
            added.removeOne(record);
        QCOMPARE(added.size(), 1);
        // A plan without a price is recorded as "0 " followed by the gym's currency.
        QCOMPARE(added.first().value("subscriptionPrice"_L1).toString(), u"0 "_s + currency);
        // Compared in cents, the cash total is unchanged.
        QCOMPARE(std::llround(totalAfter * 100), std::llround(totalBefore * 100));
        // A recorded free payment still closes the member's page.
        QCOMPARE(m_page->closes, 1);
    }

    // The services refuse a payment: the desk is told their reason in their words, the page
    // stays and nothing is stored.
    void refusalToldInTheServicesWords_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("isMemberGone");
        QTest::addColumn<QString>("reason");
        // The services reject a price that is not an amount and answer with this wording, which
        // must reach the desk unchanged.
        QTest::newRow("a price that is no amount")
            << u"member-16"_s << u"about 100 RON"_s << false
            << u"\"subscriptionPrice\" must be an amount of at least 0 followed by the currency, "
               "as 150 RON or 99,50 RON."_s;
        // The member's document is deleted after the page has read it, so the services answer that
        // the user is missing.
        QTest::newRow("a member gone meanwhile")
            << u"member-17"_s << u"100 RON"_s << true << u"No such user"_s;
    }
    void refusalToldInTheServicesWords() {
        QFETCH(QString, member);
        QFETCH(QString, price);
        QFETCH(bool, isMemberGone);
        QFETCH(QString, reason);
        // The data tag makes each row's plan title unique.
        const QString title = u"Refused "_s + QString::fromLatin1(QTest::currentDataTag());
        addPlan({{u"title"_s, title}, {u"price"_s, price}});
        if (QTest::currentTestFailed())
            return;

        open(member);
        // The stored entry before, for the row where the member still exists.
        const QJsonObject before = demoEntry(member);
        if (isMemberGone)
            QVERIFY(m_app.services().deleteDocument(u"users/"_s + member));
        m_controller->onSelectSubscriptionEvent(planIndex(title));
        m_controller->onSelectedDatesChangedEvent(today(), today().addDays(30));
        QSignalSpy failed(m_controller.get(), &MemberUpdatePaymentController::paymentFailed);
        // Collects each toast message shown from here on.
        const ShownToasts toasts;
        m_controller->onUpdatePressedEvent();
        QVERIFY(failed.wait(10000));
        // After the toasts raised before it, one at a time.
        QTRY_VERIFY_WITH_TIMEOUT(toasts.messages.contains(reason), 20000);
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Error"_s);
        QVERIFY(!state().isUpdatingPayment());
        QCOMPARE(state().pageIndex(), 1);
        QCOMPARE(m_page->closes, 0);
        // Nothing was recorded in the report under this plan.
        QCOMPARE(cashReport(title).second.size(), 0);
        if (!isMemberGone)
            QCOMPARE(demoEntry(member), before);
    }
};

QTEST_MAIN(TestMemberUpdatePaymentController)
#include "tst_member_update_payment_controller.moc"
