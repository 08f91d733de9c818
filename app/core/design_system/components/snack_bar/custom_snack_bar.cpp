/*
 * Holds the queue of short toasts and the one persistent warning that the root view draws.
 * Requests queue up until `init` marks the service ready. `showNext` then takes one toast at a
 * time, and a single-shot timer moves it through two phases: shown for fade plus show time, then
 * hidden for the fade time, after which the next toast is taken. The persistent warning is kept
 * apart from the queue. One raised before `init` waits in `m_waitingPersistent`, and each shown
 * warning carries a generation number so that only its own lifetime timer removes it.
 */
#include "core/design_system/components/snack_bar/custom_snack_bar.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QColor errorColor = QColor::fromRgba(0xFFD12026);
const QColor successColor = QColor::fromRgba(0xFF03C04A);
const QColor warningColor = QColor::fromRgba(0xFFFDD017);
const QColor infoColor = QColor::fromRgba(0xFF7A869A);
const QColor persistentTextColor = QColor::fromRgba(0xFF273433);

} // namespace

CustomSnackBar::CustomSnackBar(QObject *parent)
    : QObject(parent) {
    // Each `start` arms one timeout, and the lambda tells the two phases apart by
    // `m_isToastVisible`.
    m_toastTimer.setSingleShot(true);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] {
        // With the default times, a toast is visible for 350 + 2500 = 2850 ms and then fades for
        // 350 ms, so each toast occupies 3200 ms before the next one starts.
        if (m_isToastVisible) {
            // Shown long enough: fade out, then the next one.
            m_isToastVisible = false;
            Q_EMIT isToastVisibleChanged();
            m_toastTimer.start(m_fade);
            return;
        }
        // Second timeout: the faded toast is gone, and the queue moves on.
        m_hasToast = false;
        Q_EMIT toastChanged();
        showNext();
    });
}

CustomSnackBar &CustomSnackBar::instance() {
    static CustomSnackBar service(nullptr);
    return service;
}

CustomSnackBar *CustomSnackBar::create(QQmlEngine *, QJSEngine *) {
    // C++ ownership keeps the QML engine from deleting the static instance it is given.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

ToastContent CustomSnackBar::contentOf(const QString &title, const QString &message,
                                       SnackbarType type) {
    const TavrixIcons &icons = TavrixIcons::instance();
    // `Info`, and any value outside the enum, ends at the info look below. The last member `{}`
    // leaves `textColor` invalid, which means the theme's text colour.
    switch (type) {
    case SnackbarType::Error:
        return {title, message, errorColor, icons.snackBarError(), {}};
    case SnackbarType::Success:
        return {title, message, successColor, icons.snackbarSuccess(), {}};
    case SnackbarType::Warning:
        return {title, message, warningColor, icons.snackBarWarning(), {}};
    case SnackbarType::Info:
        break;
    }
    return {title, message, infoColor, icons.snackBarInfo(), {}};
}

void CustomSnackBar::init() {
    // Repeated calls do nothing, so the waiting warning and the queue are released once only.
    if (m_isReady)
        return;
    m_isReady = true;
    Q_EMIT isReadyChanged();
    // `std::exchange` takes the waiting warning and clears the optional, so it is shown once only.
    if (m_waitingPersistent)
        showPersistent(*std::exchange(m_waitingPersistent, std::nullopt));
    showNext();
}

void CustomSnackBar::generateCustomSnackBar(const QString &title, const QString &message,
                                            SnackbarType snackBarType) {
    // Always queued. It is shown at once only when the service is ready and idle; otherwise the
    // timer's last phase calls `showNext`.
    m_queue.append(contentOf(title, message, snackBarType));
    if (m_isReady && !m_hasToast)
        showNext();
}

void CustomSnackBar::showNext() {
    // Also guards the timer path: nothing starts while another toast is still held or before
    // `init`.
    if (!m_isReady || m_hasToast || m_queue.isEmpty())
        return;
    m_toast = m_queue.takeFirst();
    m_hasToast = true;
    m_isToastVisible = true;
    Q_EMIT toastChanged();
    Q_EMIT isToastVisibleChanged();
    m_toastTimer.start(m_fade + m_show);
}

void CustomSnackBar::generatePersistentSnackBar(const QString &title, const QString &message) {
    // A persistent warning always has the warning colour and icon, with its own dark text colour.
    const ToastContent content{title, message, warningColor,
                               TavrixIcons::instance().snackBarWarning(), persistentTextColor};
    // Before `init`, only the latest warning is kept; a second one replaces the first.
    if (!m_isReady) {
        m_waitingPersistent = content;
        return;
    }
    showPersistent(content);
}

void CustomSnackBar::showPersistent(const ToastContent &content) {
    // Example of generations: the first show leaves the number at 1 and its timer watches 1. A
    // second show bumps it to 2 in the removal, then to 3 here, so the first timer finds 3 ≠ 1 and
    // leaves the new warning alone.
    removePersistentToast();
    m_persistent = content;
    m_hasPersistent = true;
    const quint64 generation = ++m_persistentGeneration;
    Q_EMIT persistentToastChanged();
    QPointer<CustomSnackBar> self(this);
    QTimer::singleShot(m_persistentLifetime, this, [self, generation] {
        if (self && self->m_persistentGeneration == generation)
            self->removePersistentToast();
    });
}

void CustomSnackBar::removePersistentToast() {
    // Also drops a warning still waiting for `init`, so a removal before start-up cancels it.
    m_waitingPersistent.reset();
    if (!m_hasPersistent)
        return;
    m_hasPersistent = false;
    // The bump makes any pending lifetime timer inert.
    ++m_persistentGeneration;
    Q_EMIT persistentToastChanged();
}

// New times apply from the next timer start; a timer already running keeps its interval.
void CustomSnackBar::setTimes(std::chrono::milliseconds show, std::chrono::milliseconds fade,
                              std::chrono::milliseconds persistentLifetime) {
    m_show = show;
    m_fade = fade;
    m_persistentLifetime = persistentLifetime;
}

// Bumping the generation makes pending warning timers inert. Emitting every signal makes views
// re-read the cleared state.
void CustomSnackBar::reset() {
    m_toastTimer.stop();
    m_queue.clear();
    m_waitingPersistent.reset();
    m_isReady = false;
    m_hasToast = false;
    m_isToastVisible = false;
    m_hasPersistent = false;
    ++m_persistentGeneration;
    m_show = kShowTime;
    m_fade = kFadeTime;
    m_persistentLifetime = kPersistentLifetime;
    Q_EMIT isReadyChanged();
    Q_EMIT toastChanged();
    Q_EMIT isToastVisibleChanged();
    Q_EMIT persistentToastChanged();
}
