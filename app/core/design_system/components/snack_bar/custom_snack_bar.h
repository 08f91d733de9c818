#pragma once

#include <chrono>
#include <type_traits>

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include "core/design_system/components/snack_bar/snackbar_type.h"
#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"

/// What one toast shows.
struct ToastContent {
    Q_GADGET
    QML_VALUE_TYPE(toastContent)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QColor accentColor MEMBER accentColor CONSTANT)
    Q_PROPERTY(TavrixIconPicture icon MEMBER icon CONSTANT)
    /// Invalid: the theme's text colour.
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)

public:
    QString title;
    QString message;
    QColor accentColor;
    TavrixIconPicture icon;
    QColor textColor;

    bool operator==(const ToastContent &) const = default;
};

/// The toast service: short toasts in the top right corner, one at a time in the order raised,
/// and the one persistent warning. The root view draws what it holds; `init` runs after the root
/// view's first frame, and whatever is asked for before that waits and is shown then.
class CustomSnackBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged)
    Q_PROPERTY(ToastContent toast READ toast NOTIFY toastChanged)
    /// False while the current toast fades out.
    Q_PROPERTY(bool isToastVisible READ isToastVisible NOTIFY isToastVisibleChanged)
    Q_PROPERTY(bool hasPersistentToast READ hasPersistentToast NOTIFY persistentToastChanged)
    Q_PROPERTY(ToastContent persistentToast READ persistentToast NOTIFY persistentToastChanged)
    Q_PROPERTY(int fadeMilliseconds READ fadeMilliseconds CONSTANT)

public:
    static constexpr std::chrono::milliseconds kShowTime{2500};
    static constexpr std::chrono::milliseconds kFadeTime{350};
    static constexpr std::chrono::seconds kPersistentLifetime{300};

    /// No default argument on purpose: Qt 6.4 builds a default-constructible QML singleton with
    /// `new` instead of calling `create`, and the overlay would show a service nobody calls.
    explicit CustomSnackBar(QObject *parent);

    [[nodiscard]] static CustomSnackBar &instance();
    static CustomSnackBar *create(QQmlEngine *, QJSEngine *);

    /// The toast view of a kind: its accent colour and icon.
    [[nodiscard]] static ToastContent contentOf(const QString &title, const QString &message,
                                                SnackbarType type);

    /// Marks the service ready: waiting toasts start showing.
    Q_INVOKABLE void init();
    Q_INVOKABLE void generateCustomSnackBar(const QString &title, const QString &message,
                                            SnackbarType snackBarType = SnackbarType::Info);
    Q_INVOKABLE void generatePersistentSnackBar(const QString &title, const QString &message);
    Q_INVOKABLE void removePersistentToast();

    [[nodiscard]] bool isReady() const { return m_isReady; }
    [[nodiscard]] bool hasToast() const { return m_hasToast; }
    [[nodiscard]] ToastContent toast() const { return m_toast; }
    [[nodiscard]] bool isToastVisible() const { return m_isToastVisible; }
    [[nodiscard]] bool hasPersistentToast() const { return m_hasPersistent; }
    [[nodiscard]] ToastContent persistentToast() const { return m_persistent; }
    [[nodiscard]] int fadeMilliseconds() const { return int(m_fade.count()); }
    [[nodiscard]] int queuedCount() const { return int(m_queue.size()); }

    /// Shorter times for tests.
    void setTimes(std::chrono::milliseconds show, std::chrono::milliseconds fade,
                  std::chrono::milliseconds persistentLifetime);
    /// Back to the state before `init`, for tests.
    void reset();

Q_SIGNALS:
    void isReadyChanged();
    void toastChanged();
    void isToastVisibleChanged();
    void persistentToastChanged();

private:
    void showNext();
    void showPersistent(const ToastContent &content);

    bool m_isReady = false;
    QList<ToastContent> m_queue;
    bool m_hasToast = false;
    ToastContent m_toast;
    bool m_isToastVisible = false;
    QTimer m_toastTimer;
    bool m_hasPersistent = false;
    ToastContent m_persistent;
    std::optional<ToastContent> m_waitingPersistent;
    // Each warning owns its timer: a timer only removes the warning it was started for.
    quint64 m_persistentGeneration = 0;
    std::chrono::milliseconds m_show = kShowTime;
    std::chrono::milliseconds m_fade = kFadeTime;
    std::chrono::milliseconds m_persistentLifetime = kPersistentLifetime;
};

static_assert(!std::is_default_constructible_v<CustomSnackBar>,
              "QML must reach the shared toast service through create()");
