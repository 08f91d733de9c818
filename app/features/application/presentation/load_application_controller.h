#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QQmlEngine>
#include <QSet>

#include "core/dependency_injection/controller.h"
#include "features/application/domain/load_application_repository.h"
#include "features/application/presentation/load_application_state.h"

class AppLocalPreferences;
class InterfaceLanguage;

/// The loading page's controller, permanent: it loads the signed-in administrator, the remote
/// configuration, the running version and the interface language, decides the update offer,
/// and navigates exactly once, when both the loading and the splash animation have finished; the
/// page it navigates to is built while the splash still plays, once the data says which it is.
/// Its state holds what the dashboard (the update offer) and the profile (the running version)
/// read later. "Try again" of the error page runs the whole sequence once more.
class LoadApplicationController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Controllers.loadApplication")
    Q_PROPERTY(LoadApplicationState *state READ state CONSTANT)
    /// True once the splash's end is awaited (the ready step has run): a splash that has already
    /// played to its end reports it then.
    Q_PROPERTY(bool isSplashEndAwaited READ isSplashEndAwaited NOTIFY isSplashEndAwaitedChanged)

public:
    using Navigate = std::function<void(const QString &route)>;

    /// The parts the controller works with; the references outlive it.
    struct Parts {
        /// The language the person chose, if any.
        const AppLocalPreferences &preferences;
        /// Set to the chosen or the system's language once the data is read.
        InterfaceLanguage &interfaceLanguage;
        /// Opens a route by name.
        Navigate navigate;
        /// Puts a route in place of the one on top.
        Navigate replaceTop;
        /// Has the page of a route built ahead of its opening.
        Navigate prepare;
        /// The running program's version text ("1.9.1+13").
        QString versionText;
        /// Runs a named step after the root view's next frame; the next turn of the event loop
        /// by default.
        std::function<void(const QString &name, std::function<void()> step)> afterNextFrame;
    };

    LoadApplicationController(Parts parts, LoadApplicationRepository &repository,
                              std::unique_ptr<LoadApplicationState> state,
                              QObject *parent = nullptr);
    ~LoadApplicationController() override;

    void onReady() override;
    void onClose() override;

    [[nodiscard]] LoadApplicationState *state() const { return m_state.get(); }
    [[nodiscard]] bool isSplashEndAwaited() const { return m_isSplashEndAwaited; }
    [[nodiscard]] bool isDataLoaded() const { return m_isDataLoaded; }
    [[nodiscard]] bool isSplashFinished() const { return m_isSplashFinished; }
    [[nodiscard]] bool hasNavigated() const { return m_hasNavigated; }

    /// The splash view reports that its animation has ended (or could not be shown).
    Q_INVOKABLE void onSplashAnimationEndEvent();
    /// "Try again" of the error page: "/" takes the error page's place and the loading sequence
    /// runs again, ending in one navigation as at start-up. Ignored while a loading sequence is
    /// still running (it navigates when done).
    Q_INVOKABLE void onTryAgainEvent();
    /// The loading page was made: after the next frame it registers the text set of the current
    /// language when none is registered.
    Q_INVOKABLE void onPageCreatedEvent();

    QCoro::Task<> loadApp();

    /// The stored language when supported, else the device's (deprecated codes mapped), else
    /// English; a language code without a country.
    [[nodiscard]] static QLocale resolveLocale(const QLocale &deviceLocale,
                                               const QString &storedCode);

Q_SIGNALS:
    void isSplashEndAwaitedChanged();

private:
    void navigateWhenReady();
    /// The route the splash hands over to for `admin`.
    [[nodiscard]] static QString applicationRoute(const std::optional<AdminModel> &admin);

    Parts m_parts;
    LoadApplicationRepository &m_repository;
    std::unique_ptr<LoadApplicationState> m_state;
    bool m_isSplashEndAwaited = false;
    bool m_isDataLoaded = false;
    bool m_isSplashFinished = false;
    bool m_hasNavigated = false;
    bool m_hasStarted = false;
};
