#pragma once

#include <memory>
#include <utility>

#include <QList>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickWindow>
#include <QUrl>

/// A QML engine with the application's `Tavrix` module, and a window to show one component in.
/// Every warning the engine reports is kept, so a test can require that there were none.
class QmlTestEngine {
public:
    QmlTestEngine();
    ~QmlTestEngine();

    [[nodiscard]] QQmlEngine &engine() { return m_engine; }
    /// Creates the component at `url` (a QQuickItem is shown in a window of the given size, a
    /// Window is shown as it is); null when it could not be created.
    QObject *show(const QUrl &url, const QVariantMap &properties = {}, int width = 1280,
                  int height = 720);
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] const QList<QQmlError> &warnings() const { return m_warnings; }
    [[nodiscard]] QString warningText() const;
    /// The warnings kept so far; they are forgotten.
    [[nodiscard]] QList<QQmlError> takeWarnings() { return std::exchange(m_warnings, {}); }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<QObject> m_root;
    QList<QQmlError> m_warnings;
};
