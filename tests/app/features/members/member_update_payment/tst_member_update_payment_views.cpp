// The payment page through the real QML at 1280 × 720 against the local services: the plan
// list, a plan chosen by a click, the period picked in the range calendar, the discount tile,
// "Update" with the payment stored, the warnings, and a refusal of the server.

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/design_system/theme/themes.h"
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
#include "payment_page_driver.h"
#include "payment_test_member_page.h"
#include "qml_test_engine.h"
#include "shown_toasts.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "tiny_http_server.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

} // namespace

class TestMemberUpdatePaymentViews : public QObject {
    Q_OBJECT

private:
    // Made first and ended last: the session and the member cache go to the application's data
    // folder.
    TemporaryHome m_home;
    SignedInControllers m_app;
    std::unique_ptr<QmlTestEngine> m_qml;
    MemberPage *m_page = nullptr;
    QPointer<MemberUpdatePaymentController> m_controller;
    QString m_screenshots;

    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    QQuickWindow *window() const { return m_qml->window(); }
    QDate today() const { return QDate::currentDate(); }

    void open(const QString &memberId, MemberUpdatePaymentRepository *repository = nullptr) {
        auto page = std::make_unique<MemberPage>();
        page->memberId = memberId;
        QCoro::waitFor(page->read());
        m_page = page.get();
        auto controller = std::make_unique<MemberUpdatePaymentController>(
            MemberUpdatePaymentController::Parts{
                .repository =
                    repository ? *repository : injector().get<MemberUpdatePaymentRepository>(),
                .member = std::move(page),
                .cache = injector().get<MembersCacheStorageDatasource>(),
                .clock = injector().get<Clock>(),
                .toasts = injector().get<Toasts>(),
                .currentGym = injector().get<CurrentGym>(),
            },
            injector().create<MemberUpdatePaymentState>());
        m_controller = &controllerRegistry().put(std::move(controller));
        m_qml = std::make_unique<QmlTestEngine>();
        QVERIFY(m_qml->show(QUrl(u"qrc:/Tavrix/PaymentManagePageView.qml"_s)));
        // The members page under the detail panel.
        window()->setColor(QColor::fromRgba(Palette::page));
        QVERIFY(
            QTest::qWaitFor([this] { return shownItem(window(), u"paymentPlanCard"_s); }, 10000));
    }

    void screenshot(const QString &name) {
        QVERIFY(waitForIdlePages(window()));
        const QImage image = window()->grabWindow();
        QVERIFY(!image.isNull());
        if (!m_screenshots.isEmpty())
            QVERIFY(image.save(QDir(m_screenshots).filePath(name + u".png"_s)));
    }

    bool waitForPage(const QString &objectName) {
        return payment_page::waitForPage(window(), objectName);
    }
    bool choosePlan(const QString &title) { return payment_page::choosePlan(window(), title); }
    bool clickDay(QDate day) { return payment_page::clickDay(window(), day); }
    bool pressUpdate() { return payment_page::pressUpdate(window()); }

    QJsonObject demoEntry(const QString &uid) {
        QJsonObject found;
        const auto user = m_app.services().plainDocument(u"users/"_s + uid).value_or(QJsonObject());
        for (const QJsonValue &entry : user.value("gym_subscriptions"_L1).toArray()) {
            if (entry.toObject().value("name"_L1).toString() == demoGym)
                found = entry.toObject();
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        m_screenshots = qEnvironmentVariable("TAVRIX_SCREENSHOTS");
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        QVERIFY(startSignedIn(m_app));
    }

    void cleanup() {
        m_qml.reset();
        controllerRegistry().remove<MemberUpdatePaymentController>();
        QTRY_VERIFY(!controllerRegistry().isCreated<MemberUpdatePaymentController>());
    }

    void cleanupTestCase() { m_app.stop(); }

    // The plan list, the period page with its discount tile, a range picked and "Update": the
    // payment is stored with the discount spent, and the member's page is asked to close.
    void paymentThroughThePage() {
        open(u"member-02"_s);
        const int plans = static_cast<int>(m_controller->state()->subscriptions()->size());
        const auto shownCards = [this] {
            const QList<QQuickItem *> items = allItems(window());
            return std::count_if(items.cbegin(), items.cend(), [this](QQuickItem *item) {
                return item->objectName() == u"paymentPlanCard"_s && isShown(window(), item);
            });
        };
        QTRY_COMPARE(shownCards(), plans);
        QCOMPARE(missingTexts(window(),
                              {u"Morning"_s, u"Price"_s, u"100 RON"_s, u"Limited access"_s,
                               u"12:00"_s, u"Full time"_s, u"Number of sessions"_s, u"4 weeks"_s}),
                 QStringList());
        screenshot(u"payment_plan_list"_s);

        QVERIFY(choosePlan(u"Morning"_s));
        QVERIFY(shownItem(window(), u"UpdatePaymentCalendar"_s));
        QVERIFY(shownItem(window(), u"paymentBackButton"_s));
        QVERIFY(shownText(window(), u"Apply discount of 12.5 RON"_s));
        screenshot(u"payment_period_discount"_s);
        QVERIFY(click(window(), shownItem(window(), u"applyDiscountTile"_s)));
        QTRY_VERIFY(m_controller->state()->applyDiscount());

        // The calendar opens on today as the start: a tap on the last day makes the range.
        const QDate lastDay = today().addDays(20);
        QVERIFY(clickDay(lastDay));
        QTRY_COMPARE(m_controller->state()->selectedDates(), (QList<QDate>{today(), lastDay}));
        screenshot(u"payment_period_page"_s);

        QSignalSpy recorded(m_controller.data(), &MemberUpdatePaymentController::paymentRecorded);
        QVERIFY(pressUpdate());
        QVERIFY(recorded.wait(10000));
        const QJsonObject entry = demoEntry(u"member-02"_s);
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"Morning"_s));
        QCOMPARE(QDateTime::fromString(entry["next_payment"_L1]["$timestamp"_L1].toString(),
                                       Qt::ISODateWithMs)
                     .toLocalTime()
                     .date(),
                 lastDay);
        QCOMPARE(entry["discountTotal"_L1]["$double"_L1], QJsonValue(0));
        QCOMPARE(m_page->closes, 1);
    }

    // The back button returns to the plans; "Extend current payment" shows for the plan of the
    // running payment only, and moves the calendar to the next payment day.
    void backAndExtend() {
        open(u"member-01"_s);
        QVERIFY(choosePlan(u"Standard"_s));
        QQuickItem *extend = shownItem(window(), u"extendPaymentCheckBox"_s);
        QVERIFY(extend);
        const QDate next = m_page->current.nextPayment->toLocal().date();
        const QPointF box = extend->mapToScene(QPointF(12, extend->height() / 2));
        sendMouse(window(), QEvent::MouseButtonPress, box, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, box, Qt::NoButton);
        QTRY_VERIFY(m_controller->state()->isExtendPayment());
        QCOMPARE(m_controller->state()->selectedDates(), QList<QDate>{next});
        QTRY_VERIFY(shownItem(window(), u"calendarDay "_s + next.toString(u"yyyy-MM-dd"_s)));

        QVERIFY(click(window(), shownItem(window(), u"paymentBackButton"_s)));
        QVERIFY(waitForPage(u"SelectSubscriptionPage"_s));
        QVERIFY(choosePlan(u"Morning"_s));
        QVERIFY(!shownItem(window(), u"extendPaymentCheckBox"_s));
        QVERIFY(!m_controller->state()->isExtendPayment());
    }

    // The calendar opens with today chosen; a tap on today is where a person starts the range,
    // and the next tap ends it: "Update" then records the payment without a warning.
    void aTapOnTheChosenDayStartsTheRange() {
        open(u"member-09"_s);
        QVERIFY(choosePlan(u"Standard"_s));
        QCOMPARE(m_controller->state()->selectedDates(), QList<QDate>{today()});
        QVERIFY(clickDay(today()));
        QTRY_COMPARE(m_controller->state()->selectedDates(), QList<QDate>{today()});
        const QDate lastDay = today().addDays(10);
        QVERIFY(clickDay(lastDay));
        QTRY_COMPARE(m_controller->state()->selectedDates(), (QList<QDate>{today(), lastDay}));

        // A tap on the last day of the range starts another there.
        QVERIFY(clickDay(lastDay));
        QTRY_COMPARE(m_controller->state()->selectedDates(), QList<QDate>{lastDay});
        QVERIFY(clickDay(today()));
        QVERIFY(clickDay(lastDay));
        QTRY_COMPARE(m_controller->state()->selectedDates(), (QList<QDate>{today(), lastDay}));

        QSignalSpy recorded(m_controller.data(), &MemberUpdatePaymentController::paymentRecorded);
        QVERIFY(pressUpdate());
        QVERIFY(recorded.wait(10000));
        QVERIFY(!shownText(window(), u"Please make sure you select the period."_s));
        QCOMPARE(QDateTime::fromString(
                     demoEntry(u"member-09"_s)["next_payment"_L1]["$timestamp"_L1].toString(),
                     Qt::ISODateWithMs)
                     .toLocalTime()
                     .date(),
                 lastDay);
    }

    // One day chosen, a period that ended yesterday, a plan for a parent without a child's name:
    // a warning each time, and nothing is sent.
    void warnings() {
        open(u"member-06"_s);
        const QJsonObject before = demoEntry(u"member-06"_s);
        QVERIFY(choosePlan(u"Standard"_s));
        // A range from today, then a tap that starts another: one day.
        QVERIFY(clickDay(today().addDays(3)));
        QVERIFY(clickDay(today().addDays(3)));
        QTRY_COMPARE(m_controller->state()->selectedDates(), QList<QDate>{today().addDays(3)});
        QVERIFY(pressUpdate());
        QTRY_VERIFY(shownText(window(), u"Please make sure you select the period."_s));
        QVERIFY(click(window(), shownText(window(), u"Ok"_s)));
        QTRY_VERIFY(!shownText(window(), u"Please make sure you select the period."_s));

        if (today().dayOfYear() > 3) {
            QVERIFY(clickDay(today().addDays(-3)));
            QVERIFY(clickDay(today().addDays(-1)));
            QTRY_COMPARE(m_controller->state()->selectedDates().size(), 2);
            QVERIFY(pressUpdate());
            QTRY_VERIFY(shownText(window(), u"Please make sure you select the period."_s));
            QVERIFY(click(window(), shownText(window(), u"Ok"_s)));
        }

        QVERIFY(click(window(), shownItem(window(), u"paymentBackButton"_s)));
        QVERIFY(waitForPage(u"SelectSubscriptionPage"_s));
        QVERIFY(choosePlan(u"Parent & child"_s));
        QVERIFY(clickDay(today()));
        QVERIFY(clickDay(today().addDays(5)));
        QVERIFY(pressUpdate());
        QTRY_VERIFY(shownText(window(),
                              u"It seems that this subscription requires a partner email or a "
                              "child name, please return to the user details and update the "
                              "respective section."_s));
        QCOMPARE(demoEntry(u"member-06"_s), before);
    }

    // The server answers 500: the period page stays, with the error toast, and the member's
    // page is not closed.
    void serverRefuses() {
        TinyHttpServer server;
        server.setReply(500, R"({"success":false,"message":"Internal error"})");
        TavrixHttpClient client(server.url(), {});
        MemberUpdatePaymentDatasource datasource(&client, injector().get<NotificationCenter>(),
                                                 injector().get<TransformDateController>());
        MemberUpdatePaymentRepositoryImpl repository(datasource);
        open(u"member-06"_s, &repository);
        QVERIFY(choosePlan(u"Standard"_s));
        QVERIFY(clickDay(today().addDays(7)));
        QSignalSpy failed(m_controller.data(), &MemberUpdatePaymentController::paymentFailed);
        QVERIFY(pressUpdate());
        QVERIFY(failed.wait(10000));
        QTRY_VERIFY(CustomSnackBar::instance().hasToast());
        QCOMPARE(CustomSnackBar::instance().toast().message, u"Something went wrong"_s);
        QVERIFY(shownItem(window(), u"UpdatePaymentPage"_s));
        QCOMPARE(shownProperty(window(), u"updatePaymentButton"_s, "loading"), QVariant(false));
        QCOMPARE(m_page->closes, 0);
    }

    // The demo's "Free trial" has no price: its card shows none, and a click on it, a day in the
    // calendar and "Update" record the payment at 0 in the gym's lei, without an error.
    void freeTrialThroughThePage() {
        open(u"member-18"_s);
        QVERIFY(choosePlan(u"Free trial"_s));
        const QDate lastDay = today().addDays(1);
        QVERIFY(clickDay(lastDay));
        QTRY_COMPARE(m_controller->state()->selectedDates(), (QList<QDate>{today(), lastDay}));
        QSignalSpy recorded(m_controller.data(), &MemberUpdatePaymentController::paymentRecorded);
        QSignalSpy failed(m_controller.data(), &MemberUpdatePaymentController::paymentFailed);
        QVERIFY(pressUpdate());
        QTRY_VERIFY_WITH_TIMEOUT(!recorded.isEmpty() || !failed.isEmpty(), 10000);
        QCOMPARE(failed.size(), 0);
        const QJsonObject entry = demoEntry(u"member-18"_s);
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"Free trial"_s));
        QCOMPARE(m_app.services()
                     .lastBackendBody(u"/user/v1/tavrix/update-payment"_s)
                     .value("subscriptionPrice"_L1),
                 QJsonValue(u"0 RON"_s));
        QCOMPARE(m_page->closes, 1);
    }

    // The services refuse the payment (the member's account is gone meanwhile): the toast gives
    // their reason, and the period page stays with "Update" ready again.
    void refusalInTheServicesWords() {
        open(u"member-19"_s);
        QVERIFY(choosePlan(u"Standard"_s));
        QVERIFY(clickDay(today().addDays(7)));
        QVERIFY(m_app.services().deleteDocument(u"users/member-19"_s));
        QSignalSpy failed(m_controller.data(), &MemberUpdatePaymentController::paymentFailed);
        const ShownToasts toasts;
        QVERIFY(pressUpdate());
        QVERIFY(failed.wait(10000));
        // After the toasts raised before it, one at a time.
        QTRY_VERIFY_WITH_TIMEOUT(toasts.messages.contains(u"No such user"_s), 20000);
        QCOMPARE(CustomSnackBar::instance().toast().title, u"Error"_s);
        QVERIFY(shownItem(window(), u"UpdatePaymentPage"_s));
        QCOMPARE(shownProperty(window(), u"updatePaymentButton"_s, "loading"), QVariant(false));
        QCOMPARE(m_page->closes, 0);
    }
};

QTEST_MAIN(TestMemberUpdatePaymentViews)
#include "tst_member_update_payment_views.moc"
