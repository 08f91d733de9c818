// The selected member's panels through the real root view at 1280 × 720 against the local
// services: the preview and the details, the contact update, the payments, the check-in and the
// sessions (with the home page's panel), the access history by month and the removal — with
// real clicks and typing, and without a single QML warning.

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

#include "cached_members.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/members/presentation/selected_member_controller.h"
#include "local_services_fixture.h"
#include "members_page_driver.h"
#include "qml_test_engine.h"
#include "shown_application.h"
#include "task_result.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString checkInPath = u"/user/v1/tavrix/check-in"_s;

} // namespace

class TestSelectedMemberViews : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    LocalServicesFixture &services() { return m_shown.services(); }

    int shownCount(const QString &objectName) {
        return shownProperty(window(), objectName, "count").toInt();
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

    // Another desk's change of one field of the member's entry of the demo gym.
    bool setStoredEntry(const QString &id, const QString &field, const QJsonValue &value) {
        std::optional<QJsonObject> user = services().plainDocument(u"users/"_s + id);
        if (!user)
            return false;
        QJsonArray entries = user->value("gym_subscriptions"_L1).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            if (entry.value("name"_L1).toString() == demoGym)
                entry.insert(field, value);
            entries.replace(i, entry);
        }
        user->insert(u"gym_subscriptions"_s, entries);
        return services().writeDocument(u"users/"_s + id, *user);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure()));
        QVERIFY(members_page::openList(window(), demoGym));
    }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // Picking a member shows the preview with the buttons and the details page.
    void previewAndDetails() {
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QVERIFY(shownItem(window(), u"previewMember"_s));
        QVERIFY(shownItem(window(), u"aboutMember"_s));
        QCOMPARE(missingTexts(window(),
                              {u"ilinca.georgiu@example.com"_s, u"User details"_s, u"Payments"_s,
                               u"Gym access"_s, u"Access history"_s, u"Remove Member"_s,
                               u"Paid until"_s, u"Brașov"_s, u"Architect"_s, u"+40740000101"_s}),
                 QStringList());
        QCOMPARE(presentTexts(window(), {u"Payment is overdue for this member."_s}), QStringList());
        QVERIFY(!shownItem(window(), u"updateContactButton"_s));
        // At 1280 the list, the preview and the details fit side by side: nothing scrolls
        // sideways, and all of the list's panel is in sight.
        QQuickItem *panels = shownItem(window(), u"membersPanelsView"_s);
        QVERIFY(panels);
        QCOMPARE(window()->width(), 1280);
        QVERIFY2(panels->property("contentWidth").toReal() <= panels->width(),
                 qPrintable(u"%1 of content in %2"_s.arg(panels->property("contentWidth").toReal())
                                .arg(panels->width())));
        QCOMPARE(panels->property("contentX").toReal(), 0.0);
        QQuickItem *list = shownItem(window(), u"membersListPanel"_s);
        QVERIFY(list);
        const QRectF whole = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QCOMPARE(visibleRect(window(), list), whole);
        QVERIFY(whole.left() >= panels->mapToScene(QPointF(0, 0)).x());
        QVERIFY(screenshot(window(), u"selected-member-details"_s));
    }

    // A new partner e-mail shows "Update"; pressing it stores the address.
    void savePartnerEmail() {
        QVERIFY(wheelToItemNamed(window(), u"partnerEmailField"_s));
        QQuickItem *partner = shownItem(window(), u"partnerEmailField"_s);
        QVERIFY(partner);
        QVERIFY(typeInto(window(), partner, u"new.partner@example.com"_s));
        QVERIFY(wheelToItemNamed(window(), u"updateContactButton"_s));
        QVERIFY(members_page::clickItem(window(), u"updateContactButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            services().plainDocument(u"users/selected-01"_s)->value("partnerEmail"_L1).toString(),
            u"new.partner@example.com"_s, 10000);
        QTRY_VERIFY(!shownItem(window(), u"updateContactButton"_s));
    }

    // Two payments first, all four after "Show more".
    void payments() {
        QVERIFY(members_page::clickItem(window(), u"paymentsButton"_s));
        QTRY_VERIFY(shownItem(window(), u"previewPayments"_s));
        QTRY_COMPARE(shownCount(u"paymentCards"_s), 2);
        QVERIFY(shownText(window(), u"Subscription - 10 sessions"_s));
        QVERIFY(shownText(window(), u"Show more"_s));
        QVERIFY(screenshot(window(), u"selected-member-payments"_s));
        QVERIFY(members_page::clickItem(window(), u"showMorePaymentsButton"_s));
        QTRY_COMPARE(shownCount(u"paymentCards"_s), 4);
        QVERIFY(shownText(window(), u"Show less"_s));
    }

    // Check-in: "User checked in", 5 to 4, stored, and the home page's panel lists the visit.
    void checkIn() {
        QVERIFY(members_page::clickItem(window(), u"gymAccessButton"_s));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
        QVERIFY(shownText(window(), u"Current user sessions 5"_s));
        const int calls = services().backendCallCount(checkInPath);
        QVERIFY(members_page::clickItem(window(), u"checkInButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"User checked in"_s), 10000);
        QVERIFY(shownText(window(), u"Current user sessions 4"_s));
        QCOMPARE(storedEntry(u"selected-01"_s).value("numberOfSessions"_L1).toInteger(), 4);
        // Pressed again: checked in already, nothing is sent.
        QVERIFY(members_page::clickItem(window(), u"checkInButton"_s));
        QCOMPARE(services().backendCallCount(checkInPath), calls + 1);

        QVERIFY(members_page::openPage(window(), 0, demoGym));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Ilinca Georgiu"_s), 20000);
        // Back on the members page nobody is selected, as on its first showing.
        QVERIFY(members_page::openPage(window(), 1, demoGym));
        QTRY_VERIFY(shownItem(window(), u"memberRows"_s) &&
                    !shownItem(window(), u"membersShimmer"_s));
        QVERIFY(!shownItem(window(), u"previewMember"_s));
        QVERIFY(members_page::pickMember(window(), u"Ilinca Georgiu"_s));
        QVERIFY(members_page::clickItem(window(), u"gymAccessButton"_s));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
        QVERIFY(shownText(window(), u"User checked in"_s));
    }

    // Three sessions added to 4 store 7.
    void addSessions() {
        QVERIFY(wheelToItemNamed(window(), u"adjustmentStepper"_s));
        QQuickItem *stepper = shownItem(window(), u"adjustmentStepper"_s);
        QVERIFY(stepper);
        QQuickItem *plus = shownItemIn(window(), stepper, u"stepperPlus"_s);
        QVERIFY(plus);
        for (int i = 0; i < 3; ++i)
            QVERIFY(click(window(), plus));
        QTRY_COMPARE(shownProperty(window(), u"adjustmentStepper"_s, "value").toInt(), 3);
        QVERIFY(screenshot(window(), u"selected-member-gym-access"_s));
        QVERIFY(wheelToItemNamed(window(), u"changeSessionsBar"_s));
        QVERIFY(members_page::clickItem(window(), u"changeSessionsBar"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            storedEntry(u"selected-01"_s).value("numberOfSessions"_L1).toInteger(), 7, 10000);
        QTRY_VERIFY(shownText(window(), u"Current user sessions 7"_s));
        QCOMPARE(shownProperty(window(), u"adjustmentStepper"_s, "value").toInt(), 0);
    }

    // Another desk changes the member's sessions after the page was opened: the adjustment
    // counts from the sessions stored then, not from those loaded.
    void anotherDesksSessionsAreNotOverwritten() {
        QVERIFY(setStoredEntry(u"selected-01"_s, u"numberOfSessions"_s, 10));
        QVERIFY(shownText(window(), u"Current user sessions 7"_s));
        QQuickItem *plus =
            shownItemIn(window(), shownItem(window(), u"adjustmentStepper"_s), u"stepperPlus"_s);
        QVERIFY(plus);
        QVERIFY(click(window(), plus));
        QVERIFY(click(window(), plus));
        QTRY_COMPARE(shownProperty(window(), u"adjustmentStepper"_s, "value").toInt(), 2);
        QVERIFY(members_page::clickItem(window(), u"changeSessionsBar"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Current user sessions 12"_s), 10000);
        QCOMPARE(storedEntry(u"selected-01"_s).value("numberOfSessions"_L1).toInteger(), 12);

        // The member's row picked again reads the member again.
        QVERIFY(setStoredEntry(u"selected-01"_s, u"numberOfSessions"_s, 3));
        QVERIFY(click(window(), members_page::shownRow(window(), u"Ilinca Georgiu"_s)));
        QTRY_VERIFY(shownItem(window(), u"aboutMember"_s));
        QTRY_COMPARE(controllerRegistry().find<SelectedMemberController>().state()->sessions(), 3);
        QVERIFY(members_page::clickItem(window(), u"gymAccessButton"_s));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
        QTRY_VERIFY(shownText(window(), u"Current user sessions 3"_s));
    }

    // The gate checks the member in after their page was opened: "Check in user" sends no
    // second check-in and shows them checked in.
    void aCheckInAtTheGateIsNotRepeated() {
        QVERIFY(members_page::pickMember(window(), u"Tudor Ilie"_s));
        QVERIFY(members_page::clickItem(window(), u"gymAccessButton"_s));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
        QVERIFY(shownText(window(), u"Check in user"_s));
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        QVERIFY(setStoredEntry(u"selected-02"_s, u"last_check_in"_s,
                               QJsonObject{{u"$timestamp"_s, now}}));
        const int calls = services().backendCallCount(checkInPath);
        QVERIFY(members_page::clickItem(window(), u"checkInButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"User checked in"_s), 10000);
        QCOMPARE(services().backendCallCount(checkInPath), calls);
    }

    // The newest month with visits first; another month from the chooser.
    void accessHistory() {
        QVERIFY(members_page::pickMember(window(), u"Tudor Ilie"_s));
        QVERIFY(members_page::clickItem(window(), u"accessHistoryButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"monthsHeader"_s), 10000);
        QCOMPARE(shownProperty(window(), u"monthsHeader"_s, "title").toString(), u"January 2026"_s);
        QTRY_COMPARE(shownCount(u"monthCheckIns"_s), 2);
        QVERIFY(screenshot(window(), u"selected-member-access-history"_s));
        QVERIFY(members_page::clickItem(window(), u"monthsHeader"_s));
        QVERIFY(members_page::clickItem(window(), u"month_12_2025"_s));
        QTRY_COMPARE(shownProperty(window(), u"monthsHeader"_s, "title").toString(),
                     u"December 2025"_s);
        QTRY_COMPARE(shownCount(u"monthCheckIns"_s), 1);
        QVERIFY(shownText(window(), u"Sauna"_s));
    }

    // "Remove Member" asks first; "Continue" removes the member from the list, the cache and
    // the gym's register.
    void removeMember() {
        QVERIFY(wheelToItemNamed(window(), u"removeMemberButton"_s));
        QVERIFY(members_page::clickItem(window(), u"removeMemberButton"_s));
        QTRY_VERIFY(shownText(window(), u"Are you sure you want to delete this member?"_s));
        QVERIFY(screenshot(window(), u"selected-member-remove-dialog"_s));
        QVERIFY(members_page::clickText(window(), u"Continue"_s));
        QTRY_VERIFY(!shownItem(window(), u"previewMember"_s));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(u"memberRows"_s), 0, 10000);
        QVERIFY(storedEntry(u"selected-02"_s).isEmpty());
        bool isCached = false;
        for (const MemberCacheModel &member :
             cachedMembers(injector().get<MembersCacheStorageDatasource>(), demoGym))
            isCached = isCached || member.id == u"selected-02"_s;
        QVERIFY(!isCached);
    }
};

QTEST_MAIN(TestSelectedMemberViews)
#include "tst_selected_member_views.moc"
