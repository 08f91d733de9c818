/*
 * Loads one QML component into a kept engine and shows it: a Window root is shown as it is, while
 * an Item root is placed in a window this object owns and sized to it. Engine warnings and
 * component errors go into one list, which warningText joins line by line.
 */
#include "qml_test_engine.h"

#include <QQmlComponent>
#include <QQuickItem>

using namespace Qt::StringLiterals;

QmlTestEngine::QmlTestEngine() {
    m_engine.addImportPath(u"qrc:/"_s);
    QObject::connect(&m_engine, &QQmlEngine::warnings, &m_engine,
                     [this](const QList<QQmlError> &warnings) { m_warnings.append(warnings); });
}

QmlTestEngine::~QmlTestEngine() {
    // Releases the root first, while the window it may sit in still exists.
    m_root.reset();
    m_ownWindow.reset();
}

QObject *QmlTestEngine::show(const QUrl &url, const QVariantMap &properties, int width,
                             int height) {
    QQmlComponent component(&m_engine, url);
    if (component.isError()) {
        m_warnings.append(component.errors());
        return nullptr;
    }
    // Resetting the pointer destroys the root an earlier call made before keeping the new one.
    m_root.reset(component.createWithInitialProperties(properties));
    if (!m_root) {
        m_warnings.append(component.errors());
        return nullptr;
    }
    if (auto *window = qobject_cast<QQuickWindow *>(m_root.get())) {
        m_window = window;
        window->show();
    } else if (auto *item = qobject_cast<QQuickItem *>(m_root.get())) {
        m_ownWindow = std::make_unique<QQuickWindow>();
        m_window = m_ownWindow.get();
        m_window->resize(width, height);
        // Parenting to the content item puts the item in the owned window's scene.
        item->setParentItem(m_window->contentItem());
        item->setSize(QSizeF(width, height));
        // The item follows the window's size, as the host's view sizes its root item.
        QObject::connect(m_window, &QWindow::widthChanged, item,
                         [item](int newWidth) { item->setWidth(newWidth); });
        QObject::connect(m_window, &QWindow::heightChanged, item,
                         [item](int newHeight) { item->setHeight(newHeight); });
        m_window->show();
    }
    return m_root.get();
}

QString QmlTestEngine::warningText() const {
    QStringList lines;
    for (const auto &warning : m_warnings)
        lines.append(warning.toString());
    return lines.join(u'\n');
}
