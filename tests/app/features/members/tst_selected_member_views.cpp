// The selected member's panels through the real root view at 1280 × 720 against the local
// services: the preview and the details, the contact update, the payments, the check-in and the
// sessions (with the home page's panel), the access history by month and the removal — with
// real clicks and typing, and without a single QML warning.

#include <QImage>
#include <QQuickItem>
#include <QTest>

#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/members/presentation/selected_member_controller.h"
#include "local_services_fixture.h"
#include "qml_test_engine.h"
#include "running_application.h"
#include "task_result.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString checkInPath = u"/user/v1/tavrix/check-in"_s;

} // namespace

class TestSelectedMemberViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;

    QQuickWindow *window() const { return m_app->qml().window(); }
    LocalServicesFixture &services() { return m_app->services(); }
    SelectedMemberState &selectedState() {
        return *controllerRegistry().find<SelectedMemberController>().state();
    }

    bool openPage(int index) {
        const QString entry = u"menuEntry"_s + QString::number(index);
        return QTest::qWaitFor(
                   [this, &entry] {
                       return shownProperty(window(), u"menuGymName"_s, "text").toString() ==
                                  demoGym &&
                              shownItem(window(), entry);
                   },
                   20000) &&
               waitForIdlePages(window()) && click(window(), shownItem(window(), entry));
    }

    /// The shown text `name` of a row of the member list.
    QQuickItem *shownRow(const QString &name) {
        QQuickItem *rows = shownItem(window(), u"memberRows"_s);
        for (QQuickItem *item : allItems(window())) {
            if (rows && rows->isAncestorOf(item) && isShown(window(), item) &&
                item->property("text").toString() == name)
                return item;
        }
        return nullptr;
    }

    /// Finds the member by name in the list's search and picks the row; the preview shows them.
    bool pickMember(const QString &name) {
        QQuickItem *search = shownItem(window(), u"memberSearch"_s);
        if (!search || !typeInto(window(), search, name))
            return false;
        // The rows follow the search; the member's row is the only one left.
        if (!QTest::qWaitFor(
                [this, &name] {
                    return shownRow(name) &&
                           shownProperty(window(), u"memberRows"_s, "count").toInt() == 1;
                },
                10000))
            return false;
        if (!click(window(), shownRow(name)))
            return false;
        return QTest::qWaitFor(
            [this, &name] {
                auto *header = shownItem(window(), u"memberProfileHeader"_s);
                return header && header->property("name").toString() == name &&
                       !selectedState().isLoading();
            },
            10000);
    }

    bool clickItem(const QString &objectName) {
        if (!QTest::qWaitFor([this, &objectName] { return shownItem(window(), objectName); },
                             10000))
            return false;
        return click(window(), shownItem(window(), objectName));
    }

    bool clickText(const QString &text) {
        if (!QTest::qWaitFor([this, &text] { return shownText(window(), text); }, 10000))
            return false;
        return click(window(), shownText(window(), text));
    }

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

private Q_SLOTS:
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(services().isValid(), qPrintable(services().errorString()));
        qt_warnings::start();
        QVERIFY2(startShown(*m_app), qPrintable(m_app->qml().warningText()));
        QVERIFY(QTest::qWaitFor([this] { return shownItem(window(), u"authenticationView"_s); },
                                20000));
        QVERIFY(signInAs(window(), LocalServicesFixture::demoEmail(),
                         LocalServicesFixture::demoPassword()));
        QVERIFY(openPage(1));
        QVERIFY(QTest::qWaitFor(
            [this] {
                return shownItem(window(), u"memberRows"_s) &&
                       !shownItem(window(), u"membersShimmer"_s);
            },
            10000));
    }

    void cleanup() {
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
        QVERIFY2(qt_warnings::recorded().isEmpty(),
                 qPrintable(qt_warnings::recorded().join(u'\n')));
    }

    void cleanupTestCase() {
        m_app->stop();
        qt_warnings::stop();
        m_app.reset();
        m_home.reset();
    }

    // Picking a member shows the preview with the buttons and the details page.
    void previewAndDetails() {
        QVERIFY(pickMember(u"Ilinca Georgiu"_s));
        QVERIFY(shownItem(window(), u"previewMember"_s));
        QVERIFY(shownItem(window(), u"aboutMember"_s));
        QCOMPARE(missingTexts(window(),
                              {u"ilinca.georgiu@example.com"_s, u"User details"_s, u"Payments"_s,
                               u"Gym access"_s, u"Access history"_s, u"Remove Member"_s,
                               u"Paid until"_s, u"Brașov"_s, u"Architect"_s, u"+40740000101"_s}),
                 QStringList());
        QCOMPARE(presentTexts(window(), {u"Payment is overdue for this member."_s}), QStringList());
        QVERIFY(!shownItem(window(), u"updateContactButton"_s));
        QVERIFY(screenshot(window(), u"selected-member-details"_s));
    }

    // A new partner e-mail shows "Update"; pressing it stores the address.
    void savePartnerEmail() {
        QVERIFY(wheelToItemNamed(window(), u"partnerEmailField"_s));
        QQuickItem *partner = shownItem(window(), u"partnerEmailField"_s);
        QVERIFY(partner);
        QVERIFY(typeInto(window(), partner, u"new.partner@example.com"_s));
        QVERIFY(wheelToItemNamed(window(), u"updateContactButton"_s));
        QVERIFY(clickItem(u"updateContactButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            services().plainDocument(u"users/selected-01"_s)->value("partnerEmail"_L1).toString(),
            u"new.partner@example.com"_s, 10000);
        QTRY_VERIFY(!shownItem(window(), u"updateContactButton"_s));
    }

    // Two payments first, all four after "Show more".
    void payments() {
        QVERIFY(clickItem(u"paymentsButton"_s));
        QTRY_VERIFY(shownItem(window(), u"previewPayments"_s));
        QTRY_COMPARE(shownCount(u"paymentCards"_s), 2);
        QVERIFY(shownText(window(), u"Subscription - 10 sessions"_s));
        QVERIFY(shownText(window(), u"Show more"_s));
        QVERIFY(screenshot(window(), u"selected-member-payments"_s));
        QVERIFY(clickItem(u"showMorePaymentsButton"_s));
        QTRY_COMPARE(shownCount(u"paymentCards"_s), 4);
        QVERIFY(shownText(window(), u"Show less"_s));
    }

    // Check-in: "User checked in", 5 to 4, stored, and the home page's panel lists the visit.
    void checkIn() {
        QVERIFY(clickItem(u"gymAccessButton"_s));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
        QVERIFY(shownText(window(), u"Current user sessions 5"_s));
        const int calls = services().backendCallCount(checkInPath);
        QVERIFY(clickItem(u"checkInButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"User checked in"_s), 10000);
        QVERIFY(shownText(window(), u"Current user sessions 4"_s));
        QCOMPARE(storedEntry(u"selected-01"_s).value("numberOfSessions"_L1).toInteger(), 4);
        // Pressed again: checked in already, nothing is sent.
        QVERIFY(clickItem(u"checkInButton"_s));
        QCOMPARE(services().backendCallCount(checkInPath), calls + 1);

        QVERIFY(openPage(0));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), u"Ilinca Georgiu"_s), 20000);
        QVERIFY(openPage(1));
        QTRY_VERIFY(shownItem(window(), u"memberGymAccessPage"_s));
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
        QVERIFY(clickItem(u"changeSessionsBar"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            storedEntry(u"selected-01"_s).value("numberOfSessions"_L1).toInteger(), 7, 10000);
        QTRY_VERIFY(shownText(window(), u"Current user sessions 7"_s));
        QCOMPARE(shownProperty(window(), u"adjustmentStepper"_s, "value").toInt(), 0);
    }

    // The newest month with visits first; another month from the chooser.
    void accessHistory() {
        QVERIFY(pickMember(u"Tudor Ilie"_s));
        QVERIFY(clickItem(u"accessHistoryButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"monthsHeader"_s), 10000);
        QCOMPARE(shownProperty(window(), u"monthsHeader"_s, "title").toString(), u"January 2026"_s);
        QTRY_COMPARE(shownCount(u"monthCheckIns"_s), 2);
        QVERIFY(screenshot(window(), u"selected-member-access-history"_s));
        QVERIFY(clickItem(u"monthsHeader"_s));
        QVERIFY(clickItem(u"month_12_2025"_s));
        QTRY_COMPARE(shownProperty(window(), u"monthsHeader"_s, "title").toString(),
                     u"December 2025"_s);
        QTRY_COMPARE(shownCount(u"monthCheckIns"_s), 1);
        QVERIFY(shownText(window(), u"Sauna"_s));
    }

    // "Remove Member" asks first; "Continue" removes the member from the list, the cache and
    // the gym's register.
    void removeMember() {
        QVERIFY(wheelToItemNamed(window(), u"removeMemberButton"_s));
        QVERIFY(clickItem(u"removeMemberButton"_s));
        QTRY_VERIFY(shownText(window(), u"Are you sure you want to delete this member?"_s));
        QVERIFY(screenshot(window(), u"selected-member-remove-dialog"_s));
        QVERIFY(clickText(u"Continue"_s));
        QTRY_VERIFY(!shownItem(window(), u"previewMember"_s));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(u"memberRows"_s), 0, 10000);
        QVERIFY(storedEntry(u"selected-02"_s).isEmpty());
        bool isCached = false;
        for (const MemberCacheModel &member :
             taskResult(MembersCacheStorageDatasource::getInstance().getCachedMembers(demoGym)))
            isCached = isCached || member.id == u"selected-02"_s;
        QVERIFY(!isCached);
    }
};

QTEST_MAIN(TestSelectedMemberViews)
#include "tst_selected_member_views.moc"
