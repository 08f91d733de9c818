#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QUrl>

/// One named route: the page it shows and whether `AuthGuard` applies to it.
struct TavrixRoute {
    QString name;
    QUrl page;
    bool isGuarded = false;
};

/// The route table the root view starts with, at "/".
class TavrixRoutes {
public:
    static inline const QString initial = QStringLiteral("/");
    static inline const QString authentication = QStringLiteral("/authentication");
    static inline const QString dashboard = QStringLiteral("/dashboard");
    static inline const QString somethingWentWrong = QStringLiteral("/something-went-wrong");
    static inline const QString profile = QStringLiteral("/profile");

    /// The five routes in their order. Defined with the application's pages by the
    /// composition root (composition/app_routes.cpp), so that core names no feature's page.
    [[nodiscard]] static const QList<TavrixRoute> &routes();
    [[nodiscard]] static std::optional<TavrixRoute> find(const QString &name);
};

/// The sign-in guard of the dashboard, the error page and the profile.
class AuthGuard {
public:
    /// The route to open instead of `requested`, or nothing when `requested` opens. Only
    /// "/dashboard" is ever redirected, and only while nobody is signed in.
    [[nodiscard]] static std::optional<QString> redirect(const QString &requested, bool isLoggedIn);
};
