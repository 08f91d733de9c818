// Time from process start to the first frame of the loading page, against a minimal Qt Quick
// program that shows one rectangle, both started the same way in the same run, offscreen; and
// the hand-over from the splash's end to the first frame of the page after it (sign-in).
//
//     bench_first_frame [--runs N] [--program PATH] [--prepare-with PATH]
//
// Each round starts a fresh process of each kind and waits for its first-frame line on the
// standard error, which both print once a frame has been swapped; the median of the rounds is
// printed with the ratio. The application runs on a home folder of its own, whose local services'
// database is seeded by an untimed first start, as after installation; a separate series starts it
// on an empty home each time.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView minimalMarker = "minimal: first frame";
// Logged by the loading controller once a frame with the loading page has been swapped.
constexpr QByteArrayView applicationMarker = "First frame of the loading page";
// Logged by the host once the local services' seed is in.
constexpr QByteArrayView servicesReadyMarker = "Local services ready";
constexpr double targetRatio = 1.5;
// Logged by the loading controller once the page after the splash has been drawn.
const QRegularExpression handOverLine(u"First frame after the splash: ([0-9.]+) ms"_s);

int runMinimal(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window {\n"
                    "    width: 1280; height: 720; visible: true\n"
                    "    Rectangle { anchors.fill: parent; color: \"#121212\" }\n"
                    "}\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (window == nullptr)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::fprintf(stderr, "%s\n", minimalMarker.data());
            std::fflush(stderr);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}

/// Milliseconds from the start of `program` to the last of `markers` on its standard error, or
/// nothing. With `handOver`, it then waits for the line of the first frame after the splash and
/// gives its figure there (nothing when it did not come). The program is then asked to end and
/// waited for.
std::optional<double> timeToMarkers(const QString &program, const QStringList &arguments,
                                    const QProcessEnvironment &environment,
                                    const QList<QByteArrayView> &markers,
                                    std::optional<double> *handOver = nullptr) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QByteArray seen;
    std::optional<double> elapsed;
    QElapsedTimer timer;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        seen += process.readAllStandardError();
        const bool all = std::ranges::all_of(
            markers, [&](QByteArrayView marker) { return seen.contains(marker); });
        if (!elapsed && all)
            elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (elapsed && handOver != nullptr) {
            const QRegularExpressionMatch match = handOverLine.match(QString::fromUtf8(seen));
            if (!match.hasMatch())
                return;
            *handOver = match.captured(1).toDouble();
        }
        if (elapsed)
            loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    timer.start();
    process.start(program, arguments);
    loop.exec();
    if (!elapsed) {
        QTextStream(stderr) << "no first frame from " << program << ":\n"
                            << QString::fromLocal8Bit(seen.right(4000)) << "\n";
    }
    // Ended as a desktop session ends it, so its stores are written out in order.
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return elapsed;
}

std::optional<double> timeToMarker(const QString &program, const QStringList &arguments,
                                   const QProcessEnvironment &environment, QByteArrayView marker) {
    return timeToMarkers(program, arguments, environment, {marker});
}

/// The size in bytes of the files under `folder`.
qint64 folderSize(const QString &folder) {
    qint64 size = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        size += files.nextFileInfo().size();
    return size;
}

QProcessEnvironment environmentWithHome(const QString &home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, home + u"/.cache"_s);
    environment.insert(u"QT_LOGGING_RULES"_s,
                       u"*.debug=false;*.info=false;"
                       "tavrix.application.load_application_controller.info=true;"
                       "tavrix.host.EmbeddedLocalServices.info=true"_s);
    return environment;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString list(const QList<double> &values, int decimals = 0) {
    QStringList texts;
    for (double value : values)
        texts.append(QString::number(value, 'f', decimals));
    return texts.join(u", "_s);
}

} // namespace

int main(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--minimal") == 0)
            return runMinimal(argc, argv);
    }

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Rounds (default 7)."_s, u"N"_s, u"7"_s);
    const QCommandLineOption programOption(
        u"program"_s, u"The host program (default: tavrix_desktop of this build)."_s, u"PATH"_s);
    const QCommandLineOption prepareOption(
        u"prepare-with"_s,
        u"The host program that makes the kept data (default: the one measured), so that an "
        "older build is measured on the same data."_s,
        u"PATH"_s);
    parser.addOptions({runsOption, programOption, prepareOption});
    parser.process(app);

    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString program =
        parser.isSet(programOption)
            ? parser.value(programOption)
            : QDir(QCoreApplication::applicationDirPath()).filePath(u"../tavrix_desktop"_s);
    const QString preparer = parser.isSet(prepareOption) ? parser.value(prepareOption) : program;
    const QString self = QCoreApplication::applicationFilePath();

    QTemporaryDir keptHome;
    const QProcessEnvironment kept = environmentWithHome(keptHome.path());
    // Untimed: the first start seeds the local services' database, as after installation, and
    // ends only once the seed is in.
    if (!timeToMarkers(preparer, {}, kept, {applicationMarker, servicesReadyMarker}))
        return 1;
    // Where the host keeps them: the application-data folder of "Tavrix Admin" by "Tavrix".
    const QString keptData =
        keptHome.filePath(u".local/share/Tavrix/Tavrix Admin/local_services"_s);
    const qint64 keptBytes = folderSize(keptData);
    if (keptBytes == 0) {
        QTextStream(stderr) << "the first start left no data in " << keptData << "\n";
        return 1;
    }

    QList<double> minimal;
    QList<double> application;
    QList<double> applicationFresh;
    QList<double> handOvers;
    for (int round = 0; round < runs; ++round) {
        QTemporaryDir freshHome;
        std::optional<double> handOver;
        const auto m = timeToMarker(self, {u"--minimal"_s}, kept, minimalMarker);
        const auto a = timeToMarkers(program, {}, kept, {applicationMarker}, &handOver);
        const auto f =
            timeToMarker(program, {}, environmentWithHome(freshHome.path()), applicationMarker);
        if (!m || !a || !f || !handOver)
            return 1;
        minimal.append(*m);
        application.append(*a);
        applicationFresh.append(*f);
        handOvers.append(*handOver);
    }

    const double minimalMedian = median(minimal);
    const double applicationMedian = median(application);
    const double freshMedian = median(applicationFresh);
    QTextStream out(stdout);
    out << "process start to first frame, offscreen, " << runs << " rounds (ms); kept data "
        << QString::number(double(keptBytes) / 1024, 'f', 0) << " KiB\n";
    out << "  minimal Qt Quick rectangle:   median " << QString::number(minimalMedian, 'f', 1)
        << "  [" << list(minimal) << "]\n";
    out << "  loading page (kept data):     median " << QString::number(applicationMedian, 'f', 1)
        << "  [" << list(application) << "]\n";
    out << "  loading page (empty home):    median " << QString::number(freshMedian, 'f', 1)
        << "  [" << list(applicationFresh) << "]\n";
    out << "  ratio kept data / minimal:    "
        << QString::number(applicationMedian / minimalMedian, 'f', 2)
        << " (target <= " << QString::number(targetRatio, 'f', 2) << ")\n";
    out << "  ratio empty home / minimal:   "
        << QString::number(freshMedian / minimalMedian, 'f', 2) << "\n";
    out << "splash's end to the first frame of the sign-in page (kept data), median "
        << QString::number(median(handOvers), 'f', 1) << " ms  [" << list(handOvers, 1)
        << "] (goal: immediate, within one frame of 16.7 ms)\n";
    return 0;
}
