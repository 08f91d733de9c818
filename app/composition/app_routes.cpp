#include "core/router/tavrix_routes.h"

using namespace Qt::StringLiterals;

// The pages are the features'; the router in core knows only the names.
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
