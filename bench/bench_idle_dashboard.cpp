// Processor time of the idle signed-in dashboard, against the idle sign-in page in the same run:
// the whole application against its in-process local services, in a 1280 × 720 window drawn by
// Qt Quick's software renderer (a front-desk computer without graphics acceleration, a remote
// desktop, a virtual machine). Each screen is left alone for the same time; the figure is the
// share of one core it used, and the dashboard's excess over the sign-in page.
//
//     QT_QPA_PLATFORM=offscreen bench_idle_dashboard [seconds]
//
// Goal: the dashboard uses no more than 2 % of one core above the sign-in page.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

#include "application_under_bench.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/authentication/presentation/authentication_controller.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "local_services_fixture.h"
#include "process_figures.h"
#include "qml_test_engine.h"

using namespace Qt::StringLiterals;

namespace {

struct Share {
    double process = 0;
    double guiThread = 0;
};

// The share of one core the process, and its GUI thread, use while the event loop runs
// undisturbed for `seconds`.
Share idleShare(int seconds) {
    // Let what the screen started settle first (pictures, first snapshots).
    QTest::qWait(2000);
    const double before = processorSeconds();
    const double guiBefore = processorSeconds(RUSAGE_THREAD);
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    return {(processorSeconds() - before) / elapsed,
            (processorSeconds(RUSAGE_THREAD) - guiBefore) / elapsed};
}

bool shows(QQuickItem *item, const QString &objectName) {
    if (item->objectName() == objectName && item->isVisible())
        return true;
    for (auto *child : item->childItems()) {
        if (shows(child, objectName))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_idle_dashboard [seconds]\n");
        return 2;
    }

    ApplicationUnderBench bench;
    if (!bench.hasServices())
        return 1;
    RunningApplication &application = bench.application;
    if (application.start(1280, 720) == nullptr) {
        std::fprintf(stderr, "no root view: %s\n", qPrintable(application.qml().warningText()));
        return 1;
    }
    QQuickWindow *window = application.qml().window();
    if (!QTest::qWaitFor([&] { return shows(window->contentItem(), u"authenticationView"_s); },
                         20000)) {
        std::fprintf(stderr, "the sign-in page did not show\n");
        return 1;
    }
    const Share signIn = idleShare(seconds);

    controllerRegistry().find<AuthenticationController>().onSignInEvent(
        LocalServicesFixture::demoEmail(), LocalServicesFixture::demoPassword());
    if (!QTest::qWaitFor([&] { return shows(window->contentItem(), u"dashboardMenu"_s); }, 20000)) {
        std::fprintf(stderr, "the dashboard did not show\n");
        return 1;
    }
    const Share dashboard = idleShare(seconds);

    std::printf("idle over %d s, software rendering, 1280x720 (share of one core; GUI thread in "
                "brackets, the rest is mostly the in-process local services)\n",
                seconds);
    std::printf("  sign-in page (baseline): %6.2f %% (%5.2f %%)\n", signIn.process * 100,
                signIn.guiThread * 100);
    std::printf("  signed-in dashboard:     %6.2f %% (%5.2f %%)\n", dashboard.process * 100,
                dashboard.guiThread * 100);
    std::printf("  excess: %.2f %% (GUI thread %.2f %%), ratio %.2f; goal: at most 2 %% above the "
                "baseline\n",
                (dashboard.process - signIn.process) * 100,
                (dashboard.guiThread - signIn.guiThread) * 100,
                signIn.process > 0 ? dashboard.process / signIn.process : 0.0);
    application.stop();
    return 0;
}
