#include "win32_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>

#include "native_host.h"
#include "system_theme.h"
#include "top_level_window.h"

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcWindow, "tavrix.host.Win32Window")

constexpr double baseDpi = 96.0;

/// What every window of the program shares: registered by the first creation, released when the
/// last window object is gone.
struct WindowClassRegistration {
    bool isRegistered = false;
    QIcon icon;
    /// Windows made before the icon was read; they get it once it is.
    QList<QPointer<QWindow>> awaitingIcon;
    /// Which registration a read belongs to: a read finishing after its registration was
    /// released is dropped.
    int generation = 0;
};

WindowClassRegistration &windowClass() {
    static WindowClassRegistration registration;
    return registration;
}

int s_activeInstanceCount = 0;

const QString appIconPath = u":/tavrix_desktop/app_icon.png"_s;

void takeIcon(int generation, const QImage &image) {
    auto &registration = windowClass();
    if (generation != registration.generation || !registration.isRegistered)
        return;
    if (image.isNull()) {
        qCWarning(lcWindow) << "The window icon could not be read from" << appIconPath;
        return;
    }
    registration.icon = QIcon(QPixmap::fromImage(image));
    for (const QPointer<QWindow> &window : std::exchange(registration.awaitingIcon, {})) {
        if (window)
            window->setIcon(registration.icon);
    }
}

void registerWindowClass() {
    auto &registration = windowClass();
    if (registration.isRegistered)
        return;
    registration.isRegistered = true;
    // Read on a pooled thread: the first image read makes Qt index every image-format plug-in,
    // which the window would otherwise wait for before it can show anything. As PNG outright,
    // so that no plug-in is loaded to be asked whether it reads the file.
    const int generation = ++registration.generation;
    QThreadPool::globalInstance()->start([generation] {
        QImageReader reader(appIconPath, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [generation, image] { takeIcon(generation, image); },
            Qt::QueuedConnection);
    });
}

void unregisterWindowClass() {
    auto &registration = windowClass();
    registration.icon = QIcon();
    registration.awaitingIcon.clear();
    registration.isRegistered = false;
}

QScreen *screenNearest(const QPoint &point) {
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 dx = qMax(qMax(area.left() - point.x(), point.x() - area.right()), 0);
        const qint64 dy = qMax(qMax(area.top() - point.y(), point.y() - area.bottom()), 0);
        const qint64 distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

void postQuit() {
    // Like a quit message: it ends the event loop once the loop gets to it, also when the
    // window goes away before the loop has started.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace

TopLevelWindow::TopLevelWindow(Win32Window *owner)
    : m_owner(owner)
    , m_background(QGuiApplication::palette().color(QPalette::Window)) {
}

void TopLevelWindow::setBackground(const QColor &background) {
    if (background == m_background)
        return;
    m_background = background;
    update();
}

void TopLevelWindow::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
}

bool TopLevelWindow::event(QEvent *event) {
    // The event may delete the window: a DeferredDelete, or one that a nested event loop lets
    // a pending one run in. Nothing of the window is touched once it is gone.
    const QPointer<TopLevelWindow> self(this);
    ++m_dispatchDepth;
    const bool result = Win32Window::StaticWindowProc(this, event);
    if (self)
        --m_dispatchDepth;
    return result;
}

bool TopLevelWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result) {
    // The desktop window manager's colour change and a change of the system's font list have no
    // Qt event of their own: they go through the window's events as their nearest Qt kin.
    const std::string_view type(eventType.constData(), eventType.size());
    switch (NativeWindowChangeOf(type, message)) {
    case NativeWindowChange::Colorization: {
        QEvent themeChange(QEvent::ThemeChange);
        event(&themeChange);
        break;
    }
    case NativeWindowChange::SystemFonts: {
        QEvent fontChange(QEvent::ApplicationFontChange);
        event(&fontChange);
        break;
    }
    case NativeWindowChange::None:
        break;
    }
    return QRasterWindow::nativeEvent(eventType, message, result);
}

Win32Window::Win32Window() {
    ++s_activeInstanceCount;
}

Win32Window::~Win32Window() {
    --s_activeInstanceCount;
    DestroyTopLevelWindow();
}

bool Win32Window::CreateTopLevelWindow(const QString &title, const QPoint &origin,
                                       const QSize &size) {
    DestroyTopLevelWindow();
    registerWindowClass();

    QScreen *screen = screenNearest(origin);
    const unsigned dpi = MonitorDpiNearest(origin);
    const QRect physical = ScaledGeometry(origin, size, dpi);
    // Qt places windows in device-independent pixels and scales them itself.
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;

    m_window = std::make_unique<TopLevelWindow>(this);
    m_window->setTitle(title);
    if (!windowClass().icon.isNull())
        m_window->setIcon(windowClass().icon);
    else
        windowClass().awaitingIcon.append(m_window.get());
    if (screen != nullptr)
        m_window->setScreen(screen);
    // The origin is the frame's, as a native window's creation takes it: made now, so that the
    // frame's margins are known.
    m_window->create();
    const QMargins frame = m_window->frameMargins();
    m_window->setPosition(qRound(physical.x() / ratio) + frame.left(),
                          qRound(physical.y() / ratio) + frame.top());
    m_window->resize(qRound(physical.width() / ratio), qRound(physical.height() / ratio));
    watchSystemTheme(m_window.get());
    ApplySystemTheme(m_window.get());
    if (!OnWindowCreated()) {
        qCCritical(lcWindow) << "The window's content could not be created";
        return false;
    }
    return true;
}

void Win32Window::DestroyTopLevelWindow() {
    // Off the screen first: what OnWindowDestroyed() tears down may take seconds, and a window
    // left standing meanwhile looks hung.
    if (m_window)
        m_window->hide();
    OnWindowDestroyed();
    if (m_window) {
        std::unique_ptr<TopLevelWindow> window = std::move(m_window);
        m_childView = nullptr;
        window->Unbind();
        if (window->isDispatching()) {
            // Still inside one of its own events: it goes once that event is done.
            window.release()->deleteLater();
        } else {
            window.reset();
        }
        if (m_quitWhenClosed)
            postQuit();
    }
    if (s_activeInstanceCount == 0)
        unregisterWindowClass();
}

void Win32Window::AttachChildView(QWindow *child) {
    if (!m_window || child == nullptr)
        return;
    m_childView = child;
    child->setParent(m_window.get());
    child->setGeometry(GetClientArea());
    child->setVisible(true);
    // The keyboard goes on to the child whenever the window is activated (HandleWindowMessage).
    if (m_window->isActive())
        child->requestActivate();
}

QRect Win32Window::GetClientArea() const {
    return m_window ? QRect(QPoint(0, 0), m_window->size()) : QRect();
}

bool Win32Window::ShowNormal() {
    if (!m_window)
        return false;
    const bool wasVisible = m_window->isVisible();
    m_window->showNormal();
    return wasVisible;
}

QWindow *Win32Window::GetHandle() const {
    return m_window.get();
}

unsigned Win32Window::MonitorDpiNearest(const QPoint &point) {
    const QScreen *screen = screenNearest(point);
    if (screen == nullptr)
        return static_cast<unsigned>(baseDpi);
    // Qt reports the DPI of its device-independent pixels; the screen's own DPI is that times the
    // pixel ratio Qt scales by.
    return static_cast<unsigned>(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

QRect Win32Window::ScaledGeometry(const QPoint &origin, const QSize &size, unsigned dpi) {
    const double scale = dpi / baseDpi;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(origin.x()), scaled(origin.y()), scaled(size.width()), scaled(size.height())};
}

int Win32Window::ActiveInstanceCount() {
    return s_activeInstanceCount;
}

bool Win32Window::IsWindowClassRegistered() {
    return windowClass().isRegistered;
}

bool Win32Window::StaticWindowProc(TopLevelWindow *window, QEvent *event) {
    if (Win32Window *owner = window->owner())
        return owner->HandleWindowMessage(event);
    return window->defaultEvent(event);
}

bool Win32Window::DefaultWindowProc(QEvent *event) {
    return m_window ? m_window->defaultEvent(event) : false;
}

bool Win32Window::HandleWindowMessage(QEvent *event) {
    switch (event->type()) {
    case QEvent::Close:
        // Closing the window destroys it, and with it whatever it hosts.
        event->accept();
        DestroyTopLevelWindow();
        return true;
    case QEvent::Resize:
        if (m_childView)
            m_childView->setGeometry(GetClientArea());
        break;
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        // The window itself takes no keys: they go to the view inside it.
        if (m_childView && m_childView->isVisible())
            m_childView->requestActivate();
        break;
    case QEvent::ThemeChange:
        if (m_window)
            ApplySystemTheme(m_window.get());
        break;
    default:
        break;
    }
    return DefaultWindowProc(event);
}

void Win32Window::ApplySystemTheme(QWindow *window) {
    if (window == nullptr)
        return;
    // Where the system answers at once, its native frame follows; elsewhere the desktop's
    // settings portal answers later.
    if (const std::optional<bool> dark = ReadSystemPrefersDark())
        SetNativeFrameDark(reinterpret_cast<void *>(window->winId()), *dark);
    else
        applyDesktopColorScheme(window);
}
