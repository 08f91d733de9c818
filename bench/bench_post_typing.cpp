// UI-thread time of one keystroke in the news post's field holding a long post: the whole
// application against its in-process local services, in a 1280 × 720 window drawn by Qt Quick's
// software renderer (a front-desk computer without graphics acceleration). The post form is
// opened as a person opens it, a post of `characters` characters (words, line breaks and a few web
// addresses, as a long announcement has them) is pasted, and keys are typed: at the end below the
// limit, in the middle, and at the limit, where the field keeps only what fits. Each keystroke is
// timed from the key to the frame that shows it.
//
//     QT_QPA_PLATFORM=offscreen bench_post_typing [characters] [keys]
//
// Goal: a keystroke at 10,000 characters costs the GUI thread no more than one frame's time
// (16 ms) on average, so that typing keeps up with the keyboard.

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

#include "application_under_bench.h"
#include "local_services_fixture.h"
#include "process_figures.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double goalMs = 16.0;

/// A long post of exactly `characters` characters: paragraphs of a line or two, or, without
/// `hasParagraphs`, all of it one paragraph, as a text pasted from elsewhere can be.
QString longPost(int characters, bool hasParagraphs) {
    const QString paragraph =
        u"Dear members, from Monday the gym opens at six. The spinning classes move to the "
        "second floor, see www.tavrix.example/schedule for the times, and write to "
        "desk@tavrix.example with any question."_s +
        (hasParagraphs ? u'\n' : u' ');
    QString post;
    while (post.size() < characters)
        post += paragraph;
    post.truncate(characters);
    return post;
}

struct Timing {
    double meanMs = 0;
    double maxMs = 0;
    /// The key's own handling (the edit, the field's bindings and checks), before any frame.
    double handlingMeanMs = 0;
    /// Processor time of the GUI thread, which handles the key and draws the frame.
    double guiMeanMs = 0;
};

/// Types `count` keys into the focused field, each followed by the frame that shows it (or,
/// where nothing changed in sight, 100 ms); the key is x, and where `alternate` is set every
/// second one a Backspace, so that the text keeps its length.
Timing typeKeys(QQuickWindow *window, int count, bool alternate) {
    std::vector<double> times;
    double handling = 0;
    const double guiBefore = processorSeconds(RUSAGE_THREAD);
    for (int i = 0; i < count; ++i) {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        QElapsedTimer timer;
        timer.start();
        if (alternate && i % 2 == 1)
            QTest::keyClick(window, Qt::Key_Backspace);
        else
            QTest::keyClick(window, Qt::Key_X);
        handling += double(timer.nsecsElapsed()) / 1e6;
        (void)swapped.wait(100);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Timing timing;
    timing.meanMs = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    timing.maxMs = *std::max_element(times.begin(), times.end());
    timing.guiMeanMs = (processorSeconds(RUSAGE_THREAD) - guiBefore) * 1e3 / double(count);
    timing.handlingMeanMs = handling / double(count);
    return timing;
}

} // namespace

int main(int argc, char *argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const int characters = argc > 1 ? QByteArray(argv[1]).toInt() : 10'000;
    const int keys = argc > 2 ? QByteArray(argv[2]).toInt() : 20;
    if (characters < 100 || characters > 10'000 || keys <= 0) {
        std::fprintf(stderr, "usage: bench_post_typing [characters 100..10000] [keys]\n");
        return 2;
    }

    ApplicationUnderBench bench;
    if (!bench.hasServices())
        return 1;
    RunningApplication &application = bench.application;
    if (startSignedIn(application) == nullptr) {
        std::fprintf(stderr, "not signed in: %s\n", qPrintable(application.qml().warningText()));
        return 1;
    }
    QQuickWindow *window = application.qml().window();
    if (!QTest::qWaitFor([&] { return shownItem(window, u"addPostButton"_s) != nullptr; }, 20000) ||
        !click(window, shownItem(window, u"addPostButton"_s)) ||
        !QTest::qWaitFor([&] { return shownItem(window, u"postField"_s) != nullptr; }, 10000)) {
        std::fprintf(stderr, "the post form did not open\n");
        return 1;
    }
    QQuickItem *field = shownItem(window, u"postField"_s);
    if (!click(window, field)) {
        std::fprintf(stderr, "the post field took no click\n");
        return 1;
    }
    std::printf("post of %d characters, %d keys each, software rendering, 1280x720; key to frame "
                "(wall) and processor time of the GUI thread per key\n",
                characters, keys);
    double worst = 0;
    for (const bool hasParagraphs : {true, false}) {
        const QString post = longPost(characters - 1, hasParagraphs);
        QGuiApplication::clipboard()->setText(post);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
        if (!QTest::qWaitFor([&] { return field->property("text").toString() == post; }, 20000)) {
            std::fprintf(stderr, "the pasted post did not arrive\n");
            return 1;
        }
        QTest::qWait(500);

        // Below the limit: each x is followed by a Backspace, so the text stays below it.
        QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
        const Timing atEnd = typeKeys(window, keys, true);
        // Further up in the post.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window, Qt::Key_Up);
        const Timing inMiddle = typeKeys(window, keys, true);
        // At the limit: the first x fills it, every further one is cut away again.
        QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
        const Timing atLimit = typeKeys(window, keys, false);
        std::printf("  %s\n", hasParagraphs ? "paragraphs of a line or two" : "one paragraph");
        for (const auto &[name, timing] :
             {std::pair{"at the end:   ", atEnd}, std::pair{"further up:   ", inMiddle},
              std::pair{"at the limit: ", atLimit}}) {
            std::printf("    %s key handled in %6.2f ms; to its frame mean %7.2f ms, max %7.2f ms; "
                        "GUI thread %6.2f ms\n",
                        name, timing.handlingMeanMs, timing.meanMs, timing.maxMs, timing.guiMeanMs);
            worst = std::max(worst, timing.guiMeanMs);
        }
    }
    std::printf("  worst GUI thread time per key %.2f ms against the goal of %.0f ms: %s\n", worst,
                goalMs, worst <= goalMs ? "met" : "missed");
    application.stop();
    return 0;
}
