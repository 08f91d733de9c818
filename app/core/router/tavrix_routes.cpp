#include "tavrix_routes.h"

using namespace Qt::StringLiterals;

const QList<TavrixRoute> &TavrixRoutes::routes() {
    static const QList<TavrixRoute> table{
        {initial, QUrl(u"qrc:/Tavrix/LoadApplicationPage.qml"_s), false},
        {authentication, QUrl(u"qrc:/Tavrix/AuthenticationView.qml"_s), false},
        {dashboard, QUrl(u"qrc:/Tavrix/DashboardNavigatorLayer.qml"_s), true},
        {somethingWentWrong, QUrl(u"qrc:/Tavrix/SomethingWentWrongPage.qml"_s), true},
        {profile, QUrl(u"qrc:/Tavrix/ProfilePage.qml"_s), true},
    };
    return table;
}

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
