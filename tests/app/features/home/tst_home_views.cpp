#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "cached_members.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "features/home/presentation/home_controller.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;
const QString todayEntries = u"gyms/%1/check_in/{day}/gym_access_entries/%2"_s;

QString dayKey(QDate day) {
    return day.toString(u"dd_MM_yyyy"_s);
}

QString entryPath(const QString &gym, QDate day, const QString &id) {
    return QString(todayEntries).replace(u"{day}"_s, dayKey(day)).arg(gym, id);
}

/// A check-in written by another client (the members' app at the gym's door): in now, not out.
QJsonObject freshCheckIn(const QString &name) {
    const QDateTime now = QDateTime::currentDateTime();
    return {{u"name"_s, name},
            {u"email"_s, QString(name.toLower().replace(u' ', u'.') + u"@example.com"_s)},
            {u"time_in"_s, now.time().toString(u"HH:mm"_s)},
            {u"time_out"_s, QJsonValue::Null},
            {u"dateUpdated"_s,
             QJsonObject{{u"$timestamp"_s, now.toUTC().toString(Qt::ISODateWithMs)}}}};
}

/// Whether `shown` holds at least `least` names and they are the first ones of `all`.
bool startsTheList(const QStringList &shown, const QStringList &all, qsizetype least) {
    return shown.size() >= least && all.mid(0, shown.size()) == shown;
}

/// Whether a stored entry counts as present now: in less than 75 minutes ago (or later today),
/// not out. Entries whose time cannot be read do not count.
bool isPresentNow(const QJsonObject &entry) {
    static const QRegularExpression time(u"^(\\d\\d):(\\d\\d)$"_s);
    const auto match = time.match(entry.value("time_in"_L1).toString());
    if (!match.hasMatch() || !entry.value("time_out"_L1).isNull())
        return false;
    const QDateTime in(QDate::currentDate(),
                       QTime(match.captured(1).toInt(), match.captured(2).toInt()));
    return in.secsTo(QDateTime::currentDateTime()) / 60 < 75;
}

} // namespace

/// The home page through the real root view at 1280x720 against the local services with the
/// demo seed: the members present, the date, today's check-ins live, the panes of the middle
/// column, the access history of a past day searched by name, the invitation of members, the
/// loading placeholders, and other administrators: one of another gym, one of a gym without
/// check-ins and one without an entry for their current gym.
class TestHomeViews : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    LocalServicesFixture &services() { return m_shown.services(); }
    HomeController &home() { return controllerRegistry().find<HomeController>(); }

    QString shownText(const QString &objectName) {
        return shownProperty(window(), objectName, "text").toString();
    }

    /// The member names in today's panel (or another list), top down, of those shown.
    QStringList namesIn(const QString &listName, const QStringList &known) {
        QStringList names;
        for (const QString &text : shownTextsIn(window(), shownItem(window(), listName))) {
            if (known.contains(text))
                names.append(text);
        }
        return names;
    }

    /// The seeded entries of today at the demo gym, as stored.
    QList<QJsonObject> todaysDemoEntries() {
        QList<QJsonObject> entries;
        for (int number = 1; number <= 8; ++number) {
            const auto entry = services().plainDocument(
                entryPath(demoGym, QDate::currentDate(), u"entry-0%1"_s.arg(number)));
            if (entry)
                entries.append(*entry);
        }
        return entries;
    }

    bool homeIsLoaded() {
        return shownItem(window(), u"homeLeftPanel"_s) != nullptr &&
               shownItem(window(), u"logisticsPage"_s) != nullptr;
    }

    bool signInAndWaitForHome(const QString &email, const QString &password) {
        return signInAs(window(), email, password) &&
               QTest::qWaitFor([this] { return homeIsLoaded(); }, 15000);
    }

    /// Picks `day` in the open calendar of the access history and confirms it.
    bool pickDay(QDate day) {
        const QDate today = QDate::currentDate();
        const int monthsBack = (today.year() - day.year()) * 12 + today.month() - day.month();
        for (int step = 0; step < monthsBack; ++step) {
            QQuickItem *back = nullptr;
            for (auto *item : allItems(window())) {
                if (item->property("iconFile").toString() == u"kit_chevron_left.svg"_s &&
                    isShown(window(), item))
                    back = item;
            }
            if (!click(window(), back))
                return false;
        }
        QQuickItem *cell = nullptr;
        for (auto *item : allItems(window())) {
            if (item->property("inMonth").toBool() && item->property("day").toInt() == day.day() &&
                isShown(window(), item))
                cell = item;
        }
        return click(window(), cell) && click(window(), ::shownText(window(), u"Ok"_s));
    }

    QList<QQuickItem *> shownToasts() {
        QList<QQuickItem *> toasts;
        for (auto *item : allItems(window())) {
            if (item->objectName() == u"toast"_s && isShown(window(), item))
                toasts.append(item);
        }
        return toasts;
    }

private Q_SLOTS:
    void initTestCase() {
        // Toasts go sooner, so that the test waits less for one to leave.
        CustomSnackBar::instance().setTimes(std::chrono::milliseconds(1200),
                                            CustomSnackBar::kFadeTime,
                                            CustomSnackBar::kPersistentLifetime);
        QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(homeIsLoaded(), 15000);
    }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    void showsTheMembersPresentTheDateAndTodaysCheckIns() {
        const QList<QJsonObject> entries = todaysDemoEntries();
        QCOMPARE(entries.size(), 8);
        const auto present = std::count_if(entries.cbegin(), entries.cend(), isPresentNow);
        QTRY_COMPARE(shownText(u"activeMembersCount"_s), QString::number(present));
        QVERIFY(::shownText(window(), u"active members in last hour"_s));

        const QDate today = QDate::currentDate();
        const QString date = shownText(u"todayText"_s);
        QVERIFY2(date.contains(QString::number(today.year())) &&
                     date.contains(QString::number(today.day())) &&
                     date.contains(QLocale(QLocale::English).monthName(today.month())),
                 qPrintable(date));

        // Every entry of the day, also the nameless one; newest first.
        QCOMPARE(shownText(u"todayCheckInCount"_s), u"8"_s);
        QVERIFY(::shownText(window(), u"Active users today"_s));
        const QStringList known{u"Laura Georgescu"_s, u"Maria Ionescu"_s, u"Kovács Anna"_s};
        QTRY_COMPARE(namesIn(u"todayCheckInList"_s, known), known);
        // The middle column starts with the news.
        QVERIFY(shownItem(window(), u"newsPane"_s));
        QVERIFY(screenshot(window(), u"home-loaded"_s));
    }

    void aCheckInOfAnotherClientAppearsLive() {
        const int before = shownText(u"activeMembersCount"_s).toInt();
        // A tick each half second instead of ten, so that the test waits less.
        home().setTickInterval(std::chrono::milliseconds(500));
        QVERIFY(services().writeDocument(entryPath(demoGym, QDate::currentDate(), u"door-01"_s),
                                         freshCheckIn(u"Ioana Marin"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(u"activeMembersCount"_s), QString::number(before + 1),
                                  10000);
        QTRY_COMPARE(shownText(u"todayCheckInCount"_s), u"9"_s);
        const QStringList known{u"Ioana Marin"_s, u"Laura Georgescu"_s};
        QTRY_COMPARE(namesIn(u"todayCheckInList"_s, known), known);
        QVERIFY(screenshot(window(), u"home-today-with-entries"_s));
    }

    void theMenuButtonsChooseTheMiddlePane() {
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton1"_s)));
        QTRY_VERIFY(shownItem(window(), u"plansPane"_s));
        QVERIFY(!shownItem(window(), u"newsPane"_s));
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton2"_s)));
        QTRY_VERIFY(shownItem(window(), u"accessHistoryPage"_s));
        QVERIFY(::shownText(
            window(), u"This section can be used to search in gym access history. Please make "
                      u"sure you select the date below"_s));
        // No day yet: neither the list nor the notice of an empty day.
        QVERIFY(!shownItem(window(), u"accessHistoryMembersList"_s));
        QVERIFY(!shownItem(window(), u"noMatchingData"_s));
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton0"_s)));
        QTRY_VERIFY(shownItem(window(), u"newsPane"_s));
    }

    void aPastDayIsChosenAndSearchedByName() {
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton2"_s)));
        QTRY_VERIFY(shownItem(window(), u"accessHistoryDateField"_s));
        QVERIFY(click(window(), shownItem(window(), u"accessHistoryDateField"_s)));
        QTRY_VERIFY(::shownText(window(), u"Ok"_s));
        QVERIFY(screenshot(window(), u"access-history-date-picker"_s));
        // No day is chosen at the opening, and "Ok" waits for one.
        const auto markedDays = [this] {
            int marked = 0;
            for (QQuickItem *item : allItems(window())) {
                if (item->property("inMonth").toBool() && item->property("marked").toBool() &&
                    isShown(window(), item))
                    ++marked;
            }
            return marked;
        };
        QCOMPARE(markedDays(), 0);
        QQuickItem *confirm = shownItem(window(), u"datePickerConfirm"_s);
        QVERIFY(confirm);
        QVERIFY(!confirm->isEnabled());
        const QPointF onConfirm =
            confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2));
        sendMouse(window(), QEvent::MouseButtonPress, onConfirm, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, onConfirm, Qt::NoButton);
        QVERIFY(::shownText(window(), u"Ok"_s));
        QVERIFY(shownText(u"accessHistoryDateField"_s).isEmpty());

        const QDate yesterday = QDate::currentDate().addDays(-1);
        QVERIFY(pickDay(yesterday));
        QTRY_VERIFY(shownItem(window(), u"accessHistoryList"_s));
        QVERIFY(!shownText(u"accessHistoryDateField"_s).isEmpty());
        // Ordered by the time of entry; names as they were written.
        const QStringList dayNames{u"MARIA IONESCU"_s, u"alexandru pop"_s, u"Kovács  Anna"_s,
                                   u"Ana Maria Popa"_s, u"Laura Georgescu"_s};
        // As many as the pane shows, from the top.
        QTRY_VERIFY2(startsTheList(namesIn(u"accessHistoryList"_s, dayNames), dayNames, 4),
                     qPrintable(namesIn(u"accessHistoryList"_s, dayNames).join(u", "_s)));

        QVERIFY(typeInto(window(), shownItem(window(), u"accessHistorySearchField"_s), u"maria"_s));
        QTRY_COMPARE(namesIn(u"accessHistoryList"_s, dayNames),
                     (QStringList{u"MARIA IONESCU"_s, u"Ana Maria Popa"_s}));
        QVERIFY(screenshot(window(), u"access-history-searched"_s));

        // Another day is read with the same search.
        QVERIFY(click(window(), shownItem(window(), u"accessHistoryDateField"_s)));
        QTRY_VERIFY(::shownText(window(), u"Ok"_s));
        QVERIFY(pickDay(QDate::currentDate().addDays(-3)));
        const QStringList otherNames{u"john MILLER"_s, u"Szabó Péter"_s, u"maria ionescu"_s};
        QTRY_COMPARE(namesIn(u"accessHistoryList"_s, otherNames), QStringList{u"maria ionescu"_s});
        QCOMPARE(shownText(u"accessHistorySearchField"_s), u"maria"_s);

        // A day nobody came: the notice, and no search field.
        QVERIFY(click(window(), shownItem(window(), u"accessHistoryDateField"_s)));
        QTRY_VERIFY(::shownText(window(), u"Ok"_s));
        QVERIFY(pickDay(QDate::currentDate().addDays(-2)));
        QTRY_VERIFY(shownItem(window(), u"noMatchingData"_s));
        QVERIFY(!shownItem(window(), u"accessHistorySearchField"_s));
    }

    void invitingMembers() {
        QQuickItem *field = shownItem(window(), u"addMemberEmailField"_s);
        QVERIFY(field);

        // Not an address: the form's check stops it before the backend.
        QVERIFY(typeInto(window(), field, u"radu.vasile"_s));
        QVERIFY(click(window(), shownItem(window(), u"addMemberButton"_s)));
        QTRY_VERIFY(::shownText(window(), u"This field requires a valid email address."_s));
        QCOMPARE(field->property("text").toString(), u"radu.vasile"_s);
        QVERIFY(!home().state()->isAddingMember());

        // A registered user: a member from now on, in the gym's member cache at once. The
        // blanks around the address pass the check and are no part of what is sent and kept.
        QVERIFY(typeInto(window(), field, u" radu.vasile@example.com  "_s));
        QVERIFY(click(window(), shownItem(window(), u"addMemberButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(::shownText(window(), u"User was subscribed to gym"_s), 10000);
        QVERIFY(::shownText(window(), u"Great"_s));
        QTRY_COMPARE(field->property("text").toString(), QString());

        const auto user = services().plainDocument(u"users/invitee-01"_s);
        QVERIFY(user);
        const QJsonArray memberships = user->value("gym_subscriptions"_L1).toArray();
        QCOMPARE(memberships.size(), 1);
        const QJsonObject membership = memberships.first().toObject();
        QCOMPARE(membership.value("name"_L1).toString(), demoGym);
        QCOMPARE(membership.value("subscriptionTypeName"_L1).toString(), u"Standard"_s);
        const QDateTime due = QDateTime::fromString(
            membership.value("next_payment"_L1).toObject().value("$timestamp"_L1).toString(),
            Qt::ISODateWithMs);
        QVERIFY2(due.isValid() && due < QDateTime::currentDateTime(),
                 qPrintable(due.toString(Qt::ISODate)));

        const QList<MemberCacheModel> cached =
            cachedMembers(injector().get<MembersCacheStorageDatasource>(), demoGym);
        const auto invitee = std::find_if(cached.cbegin(), cached.cend(), [](const auto &member) {
            return member.id == u"invitee-01"_s;
        });
        QVERIFY(invitee != cached.cend());
        QCOMPARE(invitee->subscriptionTypeName, std::optional(u"Standard"_s));
        QCOMPARE(invitee->email, std::optional(u"radu.vasile@example.com"_s));
        QVERIFY(invitee->nextPayment);
        const qint64 dueHoursAgo =
            invitee->nextPayment->toQDateTime().secsTo(QDateTime::currentDateTime()) / 3600;
        QCOMPARE(dueHoursAgo, 24);

        // The same user again: told so, and the address stays for a correction.
        QVERIFY(typeInto(window(), field, u"Radu.Vasile@example.com"_s));
        QVERIFY(click(window(), shownItem(window(), u"addMemberButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(
            ::shownText(window(), u"This user is already a member of this gym"_s), 10000);
        QVERIFY(::shownText(window(), u"Warning"_s));
        QTRY_VERIFY(!home().state()->isAddingMember());
        QCOMPARE(field->property("text").toString(), u"Radu.Vasile@example.com"_s);
        QCOMPARE(services()
                     .plainDocument(u"users/invitee-01"_s)
                     ->value("gym_subscriptions"_L1)
                     .toArray()
                     .size(),
                 1);

        // Nobody registered with that address: the field is emptied, nothing is told.
        QTRY_VERIFY_WITH_TIMEOUT(!CustomSnackBar::instance().hasToast(), 15000);
        QSignalSpy toasts(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged);
        QVERIFY(typeInto(window(), field, u"nobody.here@example.com"_s));
        QVERIFY(click(window(), shownItem(window(), u"addMemberButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QString(), 10000);
        QTRY_VERIFY(!home().state()->isAddingMember());
        QCOMPARE(toasts.size(), 0);
        QVERIFY(shownToasts().isEmpty());
    }

    void untilTheStreamsStartEveryColumnShowsItsPlaceholder() {
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton2"_s)));
        QTRY_VERIFY(shownItem(window(), u"accessHistoryPage"_s));
        // A new controller, as after a restart of the registry: its streams start after the
        // next frame. Nothing runs between the view's rebinding and that frame.
        QVERIFY(controllerRegistry().remove<HomeController>());
        (void)home();
        QCoreApplication::sendPostedEvents();
        QVERIFY(home().state()->isLoading());
        QVERIFY(screenshot(window(), u"home-loading"_s, false));
        QVERIFY(shownItem(window(), u"homeLeftPanelShimmer"_s));
        QVERIFY(shownItem(window(), u"newsPageShimmer"_s));
        QVERIFY(shownItem(window(), u"logisticsPageShimmer"_s));
        QVERIFY(!shownItem(window(), u"homeLeftPanel"_s));
        QVERIFY(!shownItem(window(), u"accessHistoryPage"_s));

        QTRY_VERIFY_WITH_TIMEOUT(homeIsLoaded(), 10000);
        QVERIFY(!shownItem(window(), u"homeLeftPanelShimmer"_s));
        QVERIFY(!shownItem(window(), u"logisticsPageShimmer"_s));
        QVERIFY(shownItem(window(), u"newsPane"_s));
    }

    void anotherAdministratorSeesTheirGymLive() {
        QVERIFY(signOut(window()));
        const auto owner = services().createAdmin(u"nord.owner@example.com"_s, {studioNord});
        QVERIFY(!owner.uid.isEmpty());
        QVERIFY(signInAndWaitForHome(owner.email, owner.password));

        // Nothing of the first administrator's gym; Studio Nord's day instead.
        const QStringList known{u"Ioana Marin"_s, u"Laura Georgescu"_s, u"Bianca Toma"_s,
                                u"Vlad Ene"_s, u"Mihai Rus"_s};
        QTRY_COMPARE(namesIn(u"todayCheckInList"_s, known),
                     (QStringList{u"Bianca Toma"_s, u"Vlad Ene"_s}));
        QTRY_COMPARE(shownText(u"activeMembersCount"_s), u"1"_s);
        QCOMPARE(shownText(u"todayCheckInCount"_s), u"2"_s);
        QVERIFY(shownItem(window(), u"newsPane"_s));

        home().setTickInterval(std::chrono::milliseconds(500));
        QVERIFY(services().writeDocument(entryPath(studioNord, QDate::currentDate(), u"door-02"_s),
                                         freshCheckIn(u"Mihai Rus"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(u"activeMembersCount"_s), u"2"_s, 10000);
        QTRY_COMPARE(namesIn(u"todayCheckInList"_s, known),
                     (QStringList{u"Mihai Rus"_s, u"Bianca Toma"_s, u"Vlad Ene"_s}));
    }

    void aGymWithoutCheckInsTodayShowsTheNotice() {
        QVERIFY(signOut(window()));
        const QString quietGym = u"Quiet Gym"_s;
        QVERIFY(services().writeDocument(
            u"gyms/"_s + quietGym, {{u"name"_s, quietGym}, {u"gymEnrolmentCode"_s, u"QG1"_s}}));
        const auto owner = services().createAdmin(u"quiet.owner@example.com"_s, {quietGym});
        QVERIFY(signInAndWaitForHome(owner.email, owner.password));
        QTRY_VERIFY(shownItem(window(), u"noCheckInsToday"_s));
        QVERIFY(::shownText(window(), u"There's no user checked in today."_s));
        QCOMPARE(shownText(u"activeMembersCount"_s), u"0"_s);
        QVERIFY(!shownItem(window(), u"todayCheckInList"_s));
        QVERIFY(screenshot(window(), u"home-today-empty"_s));
    }

    void noEntryForTheCurrentGymDisablesTodaysPanel() {
        QVERIFY(signOut(window()));
        // The administrator's entries name another gym than the current one: what they may see
        // there is unknown, so the panel stays closed.
        const auto owner = services().createAdmin(u"partial.owner@example.com"_s, {studioNord});
        auto admin = services().plainDocument(u"admins/"_s + owner.uid);
        QVERIFY(admin);
        QJsonObject entry = admin->value("gym_subscriptions"_L1).toArray().first().toObject();
        entry.insert(u"name"_s, u"Some Other Gym"_s);
        admin->insert(u"gym_subscriptions"_s, QJsonArray{entry});
        QVERIFY(services().writeDocument(u"admins/"_s + owner.uid, *admin));

        QVERIFY(signInAndWaitForHome(owner.email, owner.password));
        QTRY_VERIFY(shownItem(window(), u"checkInViewDisabled"_s));
        QVERIFY(
            ::shownText(window(), u"This feature is disabled for you by the main administrator"_s));
        QVERIFY(!shownItem(window(), u"todayCheckInList"_s));
        QVERIFY(!shownItem(window(), u"noCheckInsToday"_s));
        QVERIFY(screenshot(window(), u"home-today-disabled"_s));
    }
};

QTEST_MAIN(TestHomeViews)
#include "tst_home_views.moc"
