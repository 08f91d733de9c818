// Recording a member's payment through the whole application at 1280 × 720 against the local
// services, with real clicks: the members page, a member, "Paid until" (through "Change anyway"
// for a plan still running), a plan, the period in the range calendar, the discount and
// "Update"; then what follows in the database, the register, the member cache, the member's
// page and the phone's notification, and the faults that keep the payment from being sent.

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "cached_members.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "features/members/member_update_payment/presentation/member_update_payment_controller.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/selected_member_controller.h"
#include "local_services_fixture.h"
#include "member_update_payment/payment_page_driver.h"
#include "members_page_driver.h"
#include "qml_test_engine.h"
#include "shown_application.h"
#include "task_result.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString updatePaymentPath = u"/user/v1/tavrix/update-payment"_s;

} // namespace

class TestMemberPaymentEndToEnd : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    LocalServicesFixture &services() { return m_shown.services(); }
    QDate today() const { return QDate::currentDate(); }
    SelectedMemberState &selectedState() {
        return *controllerRegistry().find<SelectedMemberController>().state();
    }
    MemberUpdatePaymentState &paymentState() {
        return *controllerRegistry().find<MemberUpdatePaymentController>().state();
    }

    /// "Paid until" of the picked member, through the notice of a plan still running, to the
    /// plan list.
    bool openPayment() {
        if (!wheelToItemNamed(window(), u"paidUntilButton"_s) ||
            !members_page::clickItem(window(), u"paidUntilButton"_s))
            return false;
        if (selectedState().isPaymentStillActive() &&
            !members_page::clickText(window(), u"Change anyway"_s))
            return false;
        return QTest::qWaitFor([this] { return shownItem(window(), u"paymentPlanCard"_s); },
                               10000) &&
               payment_page::waitForPage(window(), u"SelectSubscriptionPage"_s);
    }

    bool dismissWarning(const QString &text) {
        return QTest::qWaitFor([this, &text] { return shownText(window(), text); }, 5000) &&
               members_page::clickText(window(), u"Ok"_s) &&
               QTest::qWaitFor([this, &text] { return !shownText(window(), text); }, 5000);
    }

    QJsonObject storedEntry(const QString &id) {
        QJsonObject found;
        for (const QJsonValue &entry : services()
                                           .plainDocument(u"users/"_s + id)
                                           .value_or(QJsonObject())
                                           .value("gym_subscriptions"_L1)
                                           .toArray()) {
            if (entry.toObject().value("name"_L1).toString() == demoGym)
                found = entry.toObject();
        }
        return found;
    }

    static QDate localDay(const QJsonValue &timestamp) {
        return QDateTime::fromString(timestamp["$timestamp"_L1].toString(), Qt::ISODateWithMs)
            .toLocalTime()
            .date();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure()));
        QVERIFY(members_page::openList(window(), demoGym));
    }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // A member whose plan still runs pays for another plan with the discount spent: the
    // payment is stored, the member's row, cached record and page follow, the phone is told in
    // the member's language.
    void paymentRecorded() {
        const QString id = u"member-02"_s;
        const QJsonObject before = storedEntry(id);
        const int payments = before.value("payment"_L1).toArray().size();
        const int pushed = services().pushOutbox().size();

        QVERIFY(members_page::pickMember(window(), u"Alexandru Pop"_s));
        QVERIFY(selectedState().isPaymentStillActive());
        QVERIFY(openPayment());
        // The plan of the member's last payment is framed.
        QVERIFY(paymentState().selectedSubscription());
        QCOMPARE(paymentState().selectedSubscription()->title, std::optional(u"Morning"_s));
        QVERIFY(screenshot(window(), u"payment_plan_list"_s));
        QCOMPARE(missingTexts(window(), {u"Standard"_s, u"Morning"_s, u"Price"_s, u"150 RON"_s,
                                         u"Limited access"_s, u"12:00"_s, u"Full time"_s}),
                 QStringList());
        // The plans further down come into sight with the wheel.
        QVERIFY(payment_page::planTitle(window(), u"Parent & child"_s));
        QVERIFY(payment_page::planTitle(window(), u"Autumn offer"_s));
        QCOMPARE(missingTexts(window(), {u"Autumn offer"_s, u"Number of sessions"_s, u"24"_s}),
                 QStringList());

        QVERIFY(payment_page::choosePlan(window(), u"Autumn offer"_s));
        // Another plan than the running one: nothing to extend.
        QVERIFY(!shownItem(window(), u"extendPaymentCheckBox"_s));
        QVERIFY(shownText(window(), u"Apply discount of 12.5 RON"_s));
        QVERIFY(members_page::clickItem(window(), u"applyDiscountTile"_s));
        QTRY_VERIFY(paymentState().applyDiscount());
        QVERIFY(screenshot(window(), u"payment_discount_tile"_s));

        // The calendar opens on today as the start; the tap on the last day makes the range.
        const QDate lastDay = today().addDays(40);
        QVERIFY(payment_page::clickDay(window(), lastDay));
        QTRY_COMPARE(paymentState().selectedDates(), (QList<QDate>{today(), lastDay}));
        QVERIFY(screenshot(window(), u"payment_period_range"_s));

        QVERIFY(payment_page::pressUpdate(window()));
        // The member's page closes once the payment is recorded and the member read again.
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"PaymentManagePageView"_s), 10000);
        QCOMPARE(selectedState().pageIndex(), -1);

        const QJsonObject entry = storedEntry(id);
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"Autumn offer"_s));
        QCOMPARE(localDay(entry.value("next_payment"_L1)), lastDay);
        QCOMPARE(entry.value("numberOfSessions"_L1).toInteger(), 24);
        const QJsonArray history = entry.value("payment"_L1).toArray();
        QCOMPARE(history.size(), payments + 1);
        const QJsonObject payment = history.last().toObject();
        QCOMPARE(payment.value("type"_L1), QJsonValue(u"Cash"_s));
        QCOMPARE(payment.value("place"_L1), QJsonValue(demoGym));
        QCOMPARE(payment.value("subscriptionCode"_L1),
                 QJsonValue(u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a42"_s));
        QCOMPARE(payment.value("discountApplied"_L1), QJsonValue(12.5));
        QCOMPARE(entry["discountTotal"_L1]["$double"_L1].toDouble(), 0.0);

        // The member's page shows the new period when opened again.
        QTRY_COMPARE(selectedState().paidUntil().date(), lastDay);
        QCOMPARE(shownProperty(window(), u"paidUntilButton"_s, "subtitle").toString(),
                 TransformDateController::shared().prettyDate(lastDay, false));

        // The row went to the end of the register with the plan and the day.
        const QList<MemberModel> rows =
            controllerRegistry().find<AllMembersController>().state()->members();
        QCOMPARE(rows.last().id, std::optional(id));
        QVERIFY(rows.last().subscription && rows.last().subscription->next_payment);
        QCOMPARE(rows.last().subscription->subscriptionTypeName, std::optional(u"Autumn offer"_s));
        QCOMPARE(rows.last().subscription->next_payment->toLocal().date(), lastDay);

        // The cached record too.
        const QList<MemberCacheModel> cached =
            cachedMembers(injector().get<MembersCacheStorageDatasource>(), demoGym);
        const auto record = std::find_if(cached.cbegin(), cached.cend(),
                                         [&id](const MemberCacheModel &m) { return m.id == id; });
        QVERIFY(record != cached.cend());
        QCOMPARE(record->subscriptionTypeName, std::optional(u"Autumn offer"_s));
        QVERIFY(record->nextPayment);
        QCOMPARE(record->nextPayment->toLocal().date(), lastDay);

        // The phone is told in Romanian, the member's language.
        QTRY_COMPARE_WITH_TIMEOUT(services().pushOutbox().size(), pushed + 1, 10000);
        const QJsonObject notice = services().pushOutbox().last();
        QCOMPARE(notice.value("token"_L1), QJsonValue(u"device-token-alex"_s));
        QCOMPARE(notice.value("title"_L1), QJsonValue(demoGym));
        QCOMPARE(notice.value("body"_L1).toString(),
                 u"Administratorul sălii va actualizat plata până la data de "_s +
                     TransformDateController::shared().prettyDate(lastDay));

        // The payment is in this month's subscription sales report.
        QUrl report = services().backendUrl(u"/gym/v1/tavrix/get-subscriptions-sales"_s);
        report.setQuery(u"gymName="_s + QString::fromLatin1(QUrl::toPercentEncoding(demoGym)) +
                            u"&mKey="_s + QString::number(today().month()) + u'_' +
                            QString::number(today().year()),
                        QUrl::StrictMode);
        const auto sales =
            services().request("GET", report, QByteArray(),
                               services().idTokenFor(LocalServicesFixture::demoAdminUid()));
        QCOMPARE(sales.status, 200);
        const QJsonArray cash = sales.object()["data"_L1]["cash"_L1].toArray();
        const auto sale = std::find_if(cash.cbegin(), cash.cend(), [](const QJsonValue &each) {
            return each["userEmail"_L1] == QJsonValue(u"alex.pop@example.com"_s);
        });
        QVERIFY(sale != cash.cend());
        QCOMPARE((*sale)["userName"_L1], QJsonValue(u"Alexandru Pop"_s));
        QCOMPARE((*sale)["subscriptionTitle"_L1], QJsonValue(u"Autumn offer"_s));
        // The plan's 90.0 RON less the 12.5 RON of discount spent.
        QCOMPARE((*sale)["subscriptionPrice"_L1], QJsonValue(u"77.5 RON"_s));
        QCOMPARE((*sale)["subscriptionSessions"_L1], QJsonValue(u"24"_s));
        QCOMPARE((*sale)["transactionType"_L1], QJsonValue(u"Cash"_s));

        // The sales page shows what the member paid.
        QVERIFY(members_page::openPage(window(), 2, demoGym));
        QTRY_VERIFY_WITH_TIMEOUT(anyItem(window(), u"paymentCard:Alexandru Pop"_s), 15000);
        QQuickItem *card = wheelToItemNamed(window(), u"paymentCard:Alexandru Pop"_s, 15000);
        QVERIFY(card);
        QVERIFY(shownTextsIn(window(), card).contains(u"77.5 RON"_s));
        QVERIFY(members_page::openPage(window(), 1, demoGym));
        QTRY_VERIFY(shownItem(window(), u"memberRows"_s) &&
                    !shownItem(window(), u"membersShimmer"_s));
    }

    // A payment whose reply comes after another member was picked is the paid member's: the
    // member picked now keeps their page, and the paid member's record follows.
    void aLatePaymentLeavesTheMemberPickedSince() {
        const QString paid = u"member-08"_s;
        const int payments = storedEntry(paid).value("payment"_L1).toArray().size();
        const QString name = services()
                                 .plainDocument(u"users/"_s + paid)
                                 .value_or(QJsonObject())
                                 .value("name"_L1)
                                 .toString();
        QVERIFY(!name.isEmpty());
        QVERIFY(members_page::pickMember(window(), name));
        QVERIFY(openPayment());
        QVERIFY(payment_page::choosePlan(window(), u"Standard"_s));
        QVERIFY(payment_page::clickDay(window(), today().addDays(20)));
        QTRY_COMPARE(paymentState().selectedDates().size(), 2);

        QSignalSpy recorded(&controllerRegistry().find<MemberUpdatePaymentController>(),
                            &MemberUpdatePaymentController::paymentRecorded);
        services().services().holdBackendReplies(updatePaymentPath);
        QVERIFY(payment_page::pressUpdate(window()));
        QTRY_VERIFY(paymentState().isUpdatingPayment());

        QVERIFY(members_page::pickMember(window(), u"Dan Moldovan"_s));
        const QString picked = selectedState().selectedId();
        QVERIFY(picked != paid);
        QVERIFY(members_page::clickItem(window(), u"paymentsButton"_s));
        QTRY_COMPARE(selectedState().pageIndex(), 1);

        int released = 0;
        QTRY_VERIFY_WITH_TIMEOUT((released += services().services().releaseHeldReplies()) > 0,
                                 10000);
        services().services().clearReplyRules();
        QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, 10000);
        QCOMPARE(storedEntry(paid).value("payment"_L1).toArray().size(), payments + 1);
        // The member picked since keeps their page.
        QCOMPARE(selectedState().selectedId(), picked);
        QCOMPARE(selectedState().pageIndex(), 1);
        QCOMPARE(selectedState().userName(), u"Dan Moldovan"_s);
        QVERIFY(shownItem(window(), u"memberProfileHeader"_s));
    }

    // One day chosen, a last day before today and a plan for a parent without a child's name
    // each warn and send nothing; a member gone from the database meanwhile is refused by the
    // server: the page stays, with the error toast giving the server's reason.
    void faultsSendNothing() {
        const QString id = u"member-06"_s;
        const QJsonObject before = storedEntry(id);
        const int sent = services().backendCallCount(updatePaymentPath);

        QVERIFY(members_page::pickMember(window(), u"Mihai Stan"_s));
        QVERIFY(!selectedState().isPaymentStillActive());
        QVERIFY(openPayment());
        QVERIFY(payment_page::choosePlan(window(), u"Standard"_s));

        // Today alone.
        QVERIFY(payment_page::pressUpdate(window()));
        QVERIFY(dismissWarning(u"Please make sure you select the period."_s));

        // A period that ended yesterday (the calendar offers the days of this year onwards).
        if (today().dayOfYear() > 3) {
            QVERIFY(payment_page::clickDay(window(), today().addDays(-3)));
            QVERIFY(payment_page::clickDay(window(), today().addDays(-1)));
            QTRY_COMPARE(paymentState().selectedDates(),
                         (QList<QDate>{today().addDays(-3), today().addDays(-1)}));
            QVERIFY(payment_page::pressUpdate(window()));
            QVERIFY(dismissWarning(u"Please make sure you select the period."_s));
        }

        QVERIFY(members_page::clickItem(window(), u"paymentBackButton"_s));
        QVERIFY(payment_page::waitForPage(window(), u"SelectSubscriptionPage"_s));
        QVERIFY(payment_page::choosePlan(window(), u"Parent & child"_s));
        QVERIFY(payment_page::clickDay(window(), today()));
        QVERIFY(payment_page::clickDay(window(), today().addDays(10)));
        QVERIFY(payment_page::pressUpdate(window()));
        QVERIFY(dismissWarning(u"It seems that this subscription requires a partner email or a "
                               "child name, please return to the user details and update the "
                               "respective section."_s));
        QCOMPARE(services().backendCallCount(updatePaymentPath), sent);
        QCOMPARE(storedEntry(id), before);

        // Another desk removed the member's account meanwhile: the server refuses the payment.
        QVERIFY(services().deleteDocument(u"users/"_s + id));
        QVERIFY(members_page::clickItem(window(), u"paymentBackButton"_s));
        QVERIFY(payment_page::waitForPage(window(), u"SelectSubscriptionPage"_s));
        QVERIFY(payment_page::choosePlan(window(), u"Standard"_s));
        QVERIFY(payment_page::clickDay(window(), today()));
        QVERIFY(payment_page::clickDay(window(), today().addDays(30)));
        QVERIFY(payment_page::pressUpdate(window()));
        QTRY_COMPARE_WITH_TIMEOUT(services().backendCallCount(updatePaymentPath), sent + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"No such user"_s), 10000);
        QVERIFY(!shownText(window(), u"Something went wrong"_s));
        QVERIFY(screenshot(window(), u"payment-refused-with-reason"_s, false));
        QTRY_VERIFY(!paymentState().isUpdatingPayment());
        QVERIFY(shownItem(window(), u"UpdatePaymentPage"_s));
        QCOMPARE(shownProperty(window(), u"updatePaymentButton"_s, "loading"), QVariant(false));
        QCOMPARE(selectedState().pageIndex(), 2);
    }
};

QTEST_MAIN(TestMemberPaymentEndToEnd)
#include "tst_member_payment_end_to_end.moc"
