#pragma once

#include <QString>

#include <functional>
#include <memory>

class LocalServicesFixture;
class QQuickItem;
class QQuickWindow;
class RunningApplication;
class TemporaryHome;

/// A view test's running application: a temporary home, the whole application over local
/// services started for the test with its root view shown offscreen, and the warnings of Qt and
/// of the QML engine recorded from the start to `stop`. A member of the test class:
///
///     ShownApplication m_shown;
///     void initTestCase() { QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure())); }
///     void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }
///     void cleanupTestCase() { m_shown.stop(); }
class ShownApplication {
public:
    ShownApplication();
    ~ShownApplication();
    ShownApplication(const ShownApplication &) = delete;
    ShownApplication &operator=(const ShownApplication &) = delete;

    /// Makes the home, starts the services and the application, and shows its root view at
    /// `width` x `height`, exposed and active. False, with `failure()` saying why, when the
    /// services or the view do not start.
    [[nodiscard]] bool start(int width = 1280, int height = 720);
    /// Starts it at 1280 x 720 and signs in as the demo gym's administrator on the sign-in
    /// screen; true once the dashboard's menu is built for the demo gym and the pages are at rest.
    /// `seed`, when given, runs once the services are up and before the application starts (the
    /// documents a test needs); false from it fails the start.
    [[nodiscard]] bool startSignedIn(const std::function<bool(LocalServicesFixture &)> &seed = {});
    /// Ends a test function: the window back at 1280 x 720 and the language back in English, and
    /// no warning since the last call (each test function answers for its own). False, with
    /// `failure()` saying what, otherwise.
    [[nodiscard]] bool endTestFunction();
    /// Ends the application (its window and services), the recording of the warnings, then the
    /// home it ran in.
    void stop();

    /// Why the last start or end of a test function failed.
    [[nodiscard]] const QString &failure() const { return m_failure; }
    [[nodiscard]] RunningApplication &app() { return *m_app; }
    [[nodiscard]] LocalServicesFixture &services();
    [[nodiscard]] TemporaryHome &home() { return *m_home; }
    [[nodiscard]] QQuickWindow *window() const;
    /// The root item once started; null before.
    [[nodiscard]] QQuickItem *root() const { return m_root; }

private:
    // The home, the application and the recording of the warnings; false when the services do
    // not start.
    bool prepare();
    bool fail(const QString &why);

    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;
    QQuickItem *m_root = nullptr;
    // The size the view was started at, which each test function's end restores.
    int m_width = 1280;
    int m_height = 720;
    QString m_failure;
};
