/*
 * Drives a view test's application through its life. `prepare` makes a temporary home and a
 * running application and starts recording warnings, and `start` or `startSignedIn` then shows the
 * root view. `endTestFunction` puts back the language and size and checks for warnings between
 * test functions, and `stop` hands the application and home to `stopShown`. Each failing step
 * stores its reason through `fail`, which returns false so it can end a boolean chain.
 */
#include "shown_application.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

ShownApplication::ShownApplication() = default;

ShownApplication::~ShownApplication() {
    stop();
}

bool ShownApplication::start(int width, int height) {
    if (!prepare())
        return false;
    // Kept before the view shows, so `endTestFunction` restores the size this start asked for.
    m_width = width;
    m_height = height;
    m_root = startShown(*m_app, width, height);
    // `fail` always returns false, so `a || fail(...)` is true when `a` holds, and otherwise
    // records why and is false.
    return m_root != nullptr ||
           fail(u"the root view did not show: "_s + m_app->qml().warningText());
}

bool ShownApplication::startSignedIn(const std::function<bool(LocalServicesFixture &)> &seed) {
    if (!prepare())
        return false;
    // Runs after `prepare` has checked the services and before `::startSignedIn` starts the
    // application; this start leaves `m_width` and `m_height` as they were.
    if (seed && !seed(m_app->services()))
        return fail(u"the documents of the test could not be written"_s);
    m_root = ::startSignedIn(*m_app);
    if (m_root == nullptr)
        return fail(u"the demo administrator's sign-in did not reach the dashboard: "_s +
                    m_app->qml().warningText());
    return waitForDashboardOf(window(), LocalServicesFixture::demoGym()) ||
           fail(u"the dashboard was not built for the demo gym"_s);
}

bool ShownApplication::endTestFunction() {
    if (!switchLanguage(u"en"_s))
        return fail(u"the language did not switch back to English"_s);
    if (!resizeWindow(window(), m_width, m_height))
        return fail(u"the window did not come back to %1 x %2"_s.arg(m_width).arg(m_height));
    // Taken after the language switch and the resize, so warnings raised by those steps also fail
    // this test function.
    const QString warnings = takeWarnings(*m_app);
    return warnings.isEmpty() || fail(warnings);
}

void ShownApplication::stop() {
    // Nothing was prepared, so there is nothing to stop.
    if (m_app == nullptr)
        return;
    m_root = nullptr;
    stopShown(m_app, m_home);
}

LocalServicesFixture &ShownApplication::services() {
    return m_app->services();
}

QQuickWindow *ShownApplication::window() const {
    return m_app->qml().window();
}

bool ShownApplication::prepare() {
    // The home is made before the application so that standard paths read while it starts point
    // inside it.
    m_home = std::make_unique<TemporaryHome>();
    m_app = std::make_unique<RunningApplication>();
    if (!m_app->services().isValid())
        return fail(m_app->services().errorString());
    qt_warnings::start();
    return true;
}

bool ShownApplication::fail(const QString &why) {
    m_failure = why;
    return false;
}
