#pragma once

#include <functional>
#include <type_traits>

#include <QObject>
#include <QQmlEngine>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include "core/router/tavrix_routes.h"

/// The root navigator's stack of named routes. Controllers open routes by name; the root view
/// follows the requests with its page stack. A route is pushed on top of the stack, through the
/// guard of its entry, unless it is already the route on top.
class TavrixNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(bool isBuildingAhead READ isBuildingAhead NOTIFY isBuildingAheadChanged)

public:
    /// `isLoggedIn` answers the guard; empty, it asks `AuthenticationGuardController`. No
    /// default argument on purpose: Qt 6.4 builds a default-constructible QML singleton with
    /// `new` instead of calling `create`, and the views would follow a navigator of their own
    /// that no controller pushes onto.
    explicit TavrixNavigator(std::function<bool()> isLoggedIn, QObject *parent = nullptr);

    /// The application's navigator.
    [[nodiscard]] static TavrixNavigator &instance();
    static TavrixNavigator *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] QStringList stack() const { return m_stack; }
    [[nodiscard]] QString currentRoute() const {
        return m_stack.isEmpty() ? QString() : m_stack.last();
    }
    /// True from a `prepare` until the view says that the page's build has ended.
    [[nodiscard]] bool isBuildingAhead() const { return !m_buildingAhead.isEmpty(); }

    /// Opens `name` (after the guard): pushes it unless it is already on top. Returns the route
    /// pushed, or the empty text when nothing was pushed (unknown name, or already on top).
    Q_INVOKABLE QString toNamed(const QString &name);
    /// Removes the route on top, never the first one.
    Q_INVOKABLE void back();
    /// Removes the route on top (never the first one) and opens `name` in its place; when that
    /// is the route now on top, it is shown again rather than pushed twice.
    Q_INVOKABLE QString offNamed(const QString &name);
    /// Removes every route above "/" and then opens `name`.
    Q_INVOKABLE QString offAllNamed(const QString &name);
    /// Has the view build the page of `name` (after the guard) ahead of its opening, without
    /// holding up the UI thread; the next opening of that route shows that page. Returns the
    /// route prepared, or the empty text (unknown name, or already on top).
    Q_INVOKABLE QString prepare(const QString &name);
    /// The view has ended the build of the page prepared for `name`: the page is made, could not
    /// be made, or one made earlier stands.
    Q_INVOKABLE void endBuildingAhead(const QString &name);
    /// Forgets the stack; for the end of the run and for tests.
    void reset();

Q_SIGNALS:
    void stackChanged();
    /// The view pushes `page` for the route `name`.
    void pushRequested(const QString &name, const QUrl &page);
    /// The view removes `count` pages from the top.
    void popRequested(int count);
    /// The view builds `page` for the route `name` ahead of its push.
    void prepareRequested(const QString &name, const QUrl &page);
    void isBuildingAheadChanged();

private:
    /// The route `name` opens after its guard, or nothing for an unknown name.
    [[nodiscard]] std::optional<TavrixRoute> guarded(const QString &name) const;

    std::function<bool()> m_isLoggedIn;
    QStringList m_stack;
    // The routes whose pages the view is building ahead.
    QSet<QString> m_buildingAhead;
};

static_assert(!std::is_default_constructible_v<TavrixNavigator>,
              "QML must reach the shared navigator through create()");
