#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>

/// The application's start-up: the ordered steps before the root view runs, and the ordered
/// steps after its first frame.
///
/// Before: the UI binding (the root window exists), the configuration, the hosted services'
/// default application, the local store, the registration of every service and controller, and
/// only then the root view. After the first frame: the ready steps of the controllers the
/// registration made (paced by the controller registry on the same window, so they come first),
/// then the steps scheduled here, in the order they were scheduled.
class AppStartup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// True once every step has succeeded: the root view then runs.
    Q_PROPERTY(bool isStarted READ isStarted NOTIFY isStartedChanged)
    /// What stopped the start-up, for the log and the person in front of the window.
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    /// The folders that stopped the start-up because they cannot be written (empty when fine):
    /// the member cache's, named only beside the local services' (the application runs without
    /// the cache), and the local services' data folder.
    Q_PROPERTY(QString failedCacheFolder READ failedCacheFolder NOTIFY failureChanged)
    Q_PROPERTY(QString failedServicesFolder READ failedServicesFolder NOTIFY failureChanged)

public:
    [[nodiscard]] static AppStartup &instance();
    static AppStartup *create(QQmlEngine *, QJSEngine *);

    /// Runs the steps; the root window must be attached (see `attachWindow`) for the first one to
    /// finish, and `settingsReady` finished (the host's word that the settings are final) for
    /// the configuration to be read.
    QCoro::Task<> run(QQmlEngine *engine, QFuture<void> settingsReady = {});

    /// The root window, whose frames pace the steps after the first frame.
    Q_INVOKABLE void attachWindow(QQuickWindow *window);

    /// Runs `step` after the next frame of the root window, after the steps scheduled earlier.
    void afterNextFrame(const QString &name, std::function<void()> step);

    [[nodiscard]] bool isStarted() const { return m_isStarted; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] QString failedCacheFolder() const { return m_failedCacheFolder; }
    [[nodiscard]] QString failedServicesFolder() const { return m_failedServicesFolder; }
    /// The start-up steps that have finished, in order.
    [[nodiscard]] QStringList completedSteps() const { return m_completedSteps; }
    /// Called with the name of every step after a frame as it runs; for tests.
    void setPostFrameObserver(std::function<void(const QString &)> observer);
    /// Back to the state before `run`; for the end of the run and for tests.
    void reset();

Q_SIGNALS:
    void isStartedChanged();
    void failureChanged();
    void windowAttached();

private:
    AppStartup() = default;
    void complete(const QString &step);
    void fail(const QString &message);
    /// Shows the failure in the language the person chose, though the registration that would
    /// have set it up never ran.
    void prepareFailureLanguage();
    void runPostFrameSteps();
    /// Has the engine's loader thread read and compile the views the root view shows first.
    void preloadFirstViews();
    void releasePreloads();
    /// Has the loader thread compile the pages the splash hands over to (sign-in, dashboard) with
    /// what they import, while the splash plays, so that the one shown then is only made.
    void preloadHandOverPages();

    QPointer<QQuickWindow> m_window;
    QPointer<QQmlEngine> m_engine;
    /// Kept until the root view runs, so that what they loaded is still cached then. Owned by
    /// the engine, which may go first.
    QList<QPointer<QQmlComponent>> m_preloads;
    /// Kept for the run, so that what they loaded stays cached until the splash ends.
    QList<QPointer<QQmlComponent>> m_handOverPages;
    bool m_isStarted = false;
    QString m_failure;
    QString m_failedCacheFolder;
    QString m_failedServicesFolder;
    QStringList m_completedSteps;
    QList<QPair<QString, std::function<void()>>> m_postFrameSteps;
    QMetaObject::Connection m_frameConnection;
    std::function<void(const QString &)> m_postFrameObserver;
};
