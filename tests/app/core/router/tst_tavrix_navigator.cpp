/*
 * Exercises the navigator and its route table as plain objects, with no view attached. Each test
 * that drives a navigator builds it around a lambda answering whether someone is signed in, opens
 * "/" first, and then calls toNamed, offNamed, offAllNamed, prepare, back or reset. It checks the
 * returned route name, the stack of names the navigator keeps, and the pushRequested, popRequested
 * and isBuildingAheadChanged signals that a view would act on. The guard lambda is consulted on
 * each navigation, so flipping a captured flag between calls changes where the next request lands.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/router/tavrix_navigator.h"
#include "core/router/tavrix_routes.h"

using namespace Qt::StringLiterals;

class TestTavrixNavigator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Walks the static table in declaration order, collecting every name and, separately, the
    // names whose isGuarded flag is set; the expected lists must keep that order because QCOMPARE
    // on QStringList compares element by element.
    void tableHoldsFiveRoutesInOrder() {
        QStringList names;
        QStringList guarded;
        for (const auto &route : TavrixRoutes::routes()) {
            names.append(route.name);
            if (route.isGuarded)
                guarded.append(route.name);
        }
        QCOMPARE(names, (QStringList{u"/"_s, u"/authentication"_s, u"/dashboard"_s,
                                     u"/something-went-wrong"_s, u"/profile"_s}));
        // The error page and the profile are guarded too, yet the rows below show a signed-out
        // user still reaching them, so being guarded alone does not force the sign-in redirect.
        QCOMPARE(guarded,
                 (QStringList{u"/dashboard"_s, u"/something-went-wrong"_s, u"/profile"_s}));
    }

    // Each row gives the sign-in state, the route asked for and the route expected to open; only
    // the signed-out dashboard request is redirected, to "/authentication".
    void guardDecidesWhatOpens_data() {
        QTest::addColumn<bool>("isLoggedIn");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("opened");

        QTest::newRow("signed out, dashboard") << false << u"/dashboard"_s << u"/authentication"_s;
        QTest::newRow("signed out, profile") << false << u"/profile"_s << u"/profile"_s;
        QTest::newRow("signed out, error page")
            << false << u"/something-went-wrong"_s << u"/something-went-wrong"_s;
        QTest::newRow("signed out, sign-in")
            << false << u"/authentication"_s << u"/authentication"_s;
        QTest::newRow("signed in, dashboard") << true << u"/dashboard"_s << u"/dashboard"_s;
        QTest::newRow("signed in, profile") << true << u"/profile"_s << u"/profile"_s;
    }

    void guardDecidesWhatOpens() {
        QFETCH(bool, isLoggedIn);
        QFETCH(QString, requested);
        QFETCH(QString, opened);

        // The lambda captures the row's flag by value, so the guard gives the same answer for the
        // navigator's whole life.
        TavrixNavigator navigator([isLoggedIn] { return isLoggedIn; });
        // The spy is attached before the first toNamed, so the push of "/" is counted too; that is
        // why two pushes are expected below.
        QSignalSpy pushes(&navigator, &TavrixNavigator::pushRequested);
        navigator.toNamed(u"/"_s);
        // toNamed returns the name actually opened, which after a redirect differs from the one
        // requested; the stack and the last push carry that same name.
        QCOMPARE(navigator.toNamed(requested), opened);
        QCOMPARE(navigator.stack(), (QStringList{u"/"_s, opened}));
        QCOMPARE(pushes.size(), 2);
        // Each pushRequested carries the route name as its first argument and the page URL from
        // the route table as its second.
        QCOMPARE(pushes.last().at(0).toString(), opened);
        QCOMPARE(pushes.last().at(1).toUrl(), TavrixRoutes::find(opened)->page);
    }

    void routeOnTopIsNotPushedAgain() {
        bool isLoggedIn = false;
        // The guard reads the flag by reference, so the test can change the sign-in state between
        // calls on one navigator.
        TavrixNavigator navigator([&isLoggedIn] { return isLoggedIn; });
        QSignalSpy pushes(&navigator, &TavrixNavigator::pushRequested);
        navigator.toNamed(u"/"_s);
        navigator.toNamed(u"/authentication"_s);
        // Redirected to the route already on top: nothing happens.
        QCOMPARE(navigator.toNamed(u"/dashboard"_s), QString());
        // Asking directly for the route already on top is refused the same way with an empty name;
        // the push count staying at 2 shows neither call emitted anything.
        QCOMPARE(navigator.toNamed(u"/authentication"_s), QString());
        QCOMPARE(pushes.size(), 2);

        // Signed in later: the dashboard goes on top of the sign-in page.
        isLoggedIn = true;
        QCOMPARE(navigator.toNamed(u"/dashboard"_s), u"/dashboard"_s);
        QCOMPARE(navigator.stack(), (QStringList{u"/"_s, u"/authentication"_s, u"/dashboard"_s}));

        // Signed out: everything above "/" goes, and the guard applies again.
        isLoggedIn = false;
        QSignalSpy pops(&navigator, &TavrixNavigator::popRequested);
        // offAllNamed reports everything above the bottom entry as one popRequested whose argument
        // is the count, here 2 for "/authentication" and "/dashboard", then applies the guard to
        // the request, leaving "/" plus the redirected sign-in page.
        QCOMPARE(navigator.offAllNamed(u"/dashboard"_s), u"/authentication"_s);
        QCOMPARE(pops.size(), 1);
        QCOMPARE(pops.first().at(0).toInt(), 2);
        QCOMPARE(navigator.stack(), (QStringList{u"/"_s, u"/authentication"_s}));
    }

    void offNamedPutsTheRouteInPlaceOfTheTop() {
        TavrixNavigator navigator([] { return false; });
        QSignalSpy pushes(&navigator, &TavrixNavigator::pushRequested);
        QSignalSpy pops(&navigator, &TavrixNavigator::popRequested);
        navigator.toNamed(u"/"_s);
        navigator.toNamed(u"/authentication"_s);
        navigator.toNamed(u"/something-went-wrong"_s);

        // With three entries, offNamed pops only the top error page, reported as one pop of 1, and
        // pushes "/" even though "/" is already lower down; the four pushes are the three toNamed
        // calls plus this one.
        QCOMPARE(navigator.offNamed(u"/"_s), u"/"_s);
        QCOMPARE(navigator.stack(), (QStringList{u"/"_s, u"/authentication"_s, u"/"_s}));
        QCOMPARE(pops.size(), 1);
        QCOMPARE(pops.first().at(0).toInt(), 1);
        QCOMPARE(pushes.size(), 4);
        QCOMPARE(pushes.last().at(0).toString(), u"/"_s);

        // Right above "/": the error page goes and "/" is shown again, not pushed twice.
        navigator.reset();
        pushes.clear();
        pops.clear();
        navigator.toNamed(u"/"_s);
        navigator.toNamed(u"/something-went-wrong"_s);
        QCOMPARE(navigator.offNamed(u"/"_s), u"/"_s);
        QCOMPARE(navigator.stack(), QStringList{u"/"_s});
        // One pop but still only the two earlier pushes: offNamed returns "/" without pushing it,
        // because after the pop "/" is already on top.
        QCOMPARE(pops.size(), 1);
        QCOMPARE(pushes.size(), 2);

        // An unknown name removes nothing.
        QTest::ignoreMessage(QtWarningMsg, "No route named \"/nowhere\"");
        // The unknown name yields an empty result and leaves the one-entry stack untouched;
        // ignoreMessage just before makes QTest expect exactly this warning.
        QCOMPARE(navigator.offNamed(u"/nowhere"_s), QString());
        QCOMPARE(navigator.stack(), QStringList{u"/"_s});
    }

    // A page is being built ahead from its `prepare` (already within the request, where a view
    // without an incubation controller builds it) until the view ends that build, route by route.
    void pagesAreBuiltAheadUntilTheViewEndsTheirBuild() {
        TavrixNavigator navigator([] { return false; });
        QSignalSpy changes(&navigator, &TavrixNavigator::isBuildingAheadChanged);
        QList<bool> duringRequests;
        // Records isBuildingAhead at the moment of each prepareRequested, showing the flag is
        // already true while the view is asked to build.
        connect(&navigator, &TavrixNavigator::prepareRequested, this,
                [&] { duringRequests.append(navigator.isBuildingAhead()); });
        navigator.toNamed(u"/"_s);
        QVERIFY(!navigator.isBuildingAhead());

        // Signed out, the dashboard's guard has the sign-in page built instead.
        QCOMPARE(navigator.prepare(u"/dashboard"_s), u"/authentication"_s);
        QCOMPARE(navigator.prepare(u"/something-went-wrong"_s), u"/something-went-wrong"_s);
        QCOMPARE(duringRequests, (QList<bool>{true, true}));
        QVERIFY(navigator.isBuildingAhead());
        // Two builds are under way but only one change signal was sent, because the flag went from
        // false to true once.
        QCOMPARE(changes.size(), 1);

        // Ends of builds that are not under way change nothing.
        navigator.endBuildingAhead(u"/dashboard"_s);
        navigator.endBuildingAhead(u"/profile"_s);
        navigator.endBuildingAhead(u"/authentication"_s);
        QVERIFY(navigator.isBuildingAhead());
        navigator.endBuildingAhead(u"/authentication"_s);
        QCOMPARE(changes.size(), 1);
        navigator.endBuildingAhead(u"/something-went-wrong"_s);
        QVERIFY(!navigator.isBuildingAhead());
        QCOMPARE(changes.size(), 2);

        // The route on top is not built, nor is an unknown one.
        QTest::ignoreMessage(QtWarningMsg, "No route named \"/nowhere\"");
        QCOMPARE(navigator.prepare(u"/nowhere"_s), QString());
        // Preparing the route on top, "/", returns an empty name and starts no build.
        QCOMPARE(navigator.prepare(u"/"_s), QString());
        QVERIFY(!navigator.isBuildingAhead());
        QCOMPARE(changes.size(), 2);

        // Forgotten with the stack.
        navigator.prepare(u"/profile"_s);
        QVERIFY(navigator.isBuildingAhead());
        navigator.reset();
        QVERIFY(!navigator.isBuildingAhead());
        // Four changes in all: the two earlier ones, true when the profile build began, and false
        // when reset dropped it along with the stack.
        QCOMPARE(changes.size(), 4);
    }

    void unknownRouteAndBackAtBottomChangeNothing() {
        TavrixNavigator navigator([] { return true; });
        navigator.toNamed(u"/"_s);
        QTest::ignoreMessage(QtWarningMsg, "No route named \"/nowhere\"");
        QCOMPARE(navigator.toNamed(u"/nowhere"_s), QString());
        // back at the bottom entry pops nothing, so a stack holding only "/" stays as it is.
        navigator.back();
        QCOMPARE(navigator.stack(), QStringList{u"/"_s});
    }
};

QTEST_GUILESS_MAIN(TestTavrixNavigator)
#include "tst_tavrix_navigator.moc"
