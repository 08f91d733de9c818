/*
 * Looks routes up by name in table order, first match winning, and sends a signed-out request for
 * the dashboard to the sign-in route.
 */
#include "core/router/tavrix_routes.h"

std::optional<TavrixRoute> TavrixRoutes::find(const QString &name) {
    for (const auto &route : routes()) {
        if (route.name == name)
            return route;
    }
    return std::nullopt;
}

std::optional<QString> AuthGuard::redirect(const QString &requested, bool isLoggedIn) {
    if (isLoggedIn)
        return std::nullopt;
    if (requested == TavrixRoutes::dashboard)
        return TavrixRoutes::authentication;
    return std::nullopt;
}
