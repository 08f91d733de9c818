/*
 * Keeps the stack of route names that the root view mirrors, turning each change into a signal the
 * view carries out. Every opening and pre-build passes through guarded, which may swap a guarded
 * route for its redirect. The set of routes being built ahead keeps isBuildingAhead true until the
 * view reports each build ended.
 */
#include "core/router/tavrix_navigator.h"

#include <QLoggingCategory>

#include "core/router/authentication_guard_controller.h"
#include "core/router/tavrix_routes.h"

Q_LOGGING_CATEGORY(lcNavigator, "tavrix.router.navigator")

namespace {

bool guardControllerSaysLoggedIn() {
    auto *guard = AuthenticationGuardController::instance();
    return guard != nullptr && guard->isLoggedIn();
}

} // namespace

TavrixNavigator::TavrixNavigator(std::function<bool()> isLoggedIn, QObject *parent)
    : QObject(parent)
    , m_isLoggedIn(isLoggedIn ? std::move(isLoggedIn) : guardControllerSaysLoggedIn) {
}

TavrixNavigator &TavrixNavigator::instance() {
    static TavrixNavigator navigator({});
    return navigator;
}

TavrixNavigator *TavrixNavigator::create(QQmlEngine *, QJSEngine *) {
    // CppOwnership keeps the QML engine from deleting the function-local static navigator.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

std::optional<TavrixRoute> TavrixNavigator::guarded(const QString &name) const {
    auto route = TavrixRoutes::find(name);
    if (!route) {
        qCWarning(lcNavigator) << "No route named" << name;
        return std::nullopt;
    }
    if (route->isGuarded) {
        // The redirect replaces the route; if the redirect name is unknown, find gives nothing and
        // the opening fails as for an unknown name.
        if (const auto redirect = AuthGuard::redirect(name, m_isLoggedIn()))
            route = TavrixRoutes::find(*redirect);
    }
    return route;
}

QString TavrixNavigator::toNamed(const QString &name) {
    const auto route = guarded(name);
    if (!route || currentRoute() == route->name)
        return {};
    m_stack.append(route->name);
    Q_EMIT stackChanged();
    Q_EMIT pushRequested(route->name, route->page);
    return route->name;
}

void TavrixNavigator::back() {
    if (m_stack.size() <= 1)
        return;
    m_stack.removeLast();
    Q_EMIT stackChanged();
    Q_EMIT popRequested(1);
}

QString TavrixNavigator::offNamed(const QString &name) {
    if (!TavrixRoutes::find(name)) {
        qCWarning(lcNavigator) << "No route named" << name;
        return {};
    }
    // back never removes the first route, so with one route on the stack this just opens name;
    // when name is already on top, currentRoute is returned instead of the empty text.
    back();
    const QString pushed = toNamed(name);
    return pushed.isEmpty() ? currentRoute() : pushed;
}

QString TavrixNavigator::offAllNamed(const QString &name) {
    // For a stack of three routes, removed is 2: the stack keeps only its first entry and the view
    // pops two pages.
    const int removed = static_cast<int>(m_stack.size()) - 1;
    if (removed > 0) {
        m_stack.resize(1);
        Q_EMIT stackChanged();
        Q_EMIT popRequested(removed);
    }
    return toNamed(name);
}

QString TavrixNavigator::prepare(const QString &name) {
    const auto route = guarded(name);
    if (!route || currentRoute() == route->name)
        return {};
    // Set before the request: a view without an incubation controller builds the page at once,
    // within it.
    const bool wasBuilding = isBuildingAhead();
    m_buildingAhead.insert(route->name);
    if (!wasBuilding)
        Q_EMIT isBuildingAheadChanged();
    Q_EMIT prepareRequested(route->name, route->page);
    return route->name;
}

void TavrixNavigator::endBuildingAhead(const QString &name) {
    if (m_buildingAhead.remove(name) && m_buildingAhead.isEmpty())
        Q_EMIT isBuildingAheadChanged();
}

void TavrixNavigator::reset() {
    m_stack.clear();
    Q_EMIT stackChanged();
    if (!m_buildingAhead.isEmpty()) {
        m_buildingAhead.clear();
        Q_EMIT isBuildingAheadChanged();
    }
}
