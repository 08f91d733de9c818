#include "view_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void collectItems(QQuickItem *item, QList<QQuickItem *> &items) {
    items.append(item);
    for (auto *child : item->childItems())
        collectItems(child, items);
}

bool isInside(QQuickItem *item, QQuickItem *ancestor) {
    for (QQuickItem *parent = item; parent != nullptr; parent = parent->parentItem()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

} // namespace

QList<QQuickItem *> allItems(QQuickWindow *window) {
    QList<QQuickItem *> items;
    collectItems(window->contentItem(), items);
    return items;
}

bool isShown(QQuickWindow *window, QQuickItem *item) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || item->opacity() <= 0)
        return false;
    const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return inScene.intersects(QRectF(0, 0, window->width(), window->height()));
}

QQuickItem *shownItem(QQuickWindow *window, const QString &objectName) {
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName && isShown(window, item))
            return item;
    }
    return nullptr;
}

QVariant shownProperty(QQuickWindow *window, const QString &objectName, const char *property) {
    auto *item = shownItem(window, objectName);
    return item ? item->property(property) : QVariant();
}

QQuickItem *anyItem(QQuickWindow *window, const QString &objectName) {
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName)
            return item;
    }
    return nullptr;
}

QQuickItem *shownItemIn(QQuickWindow *window, QQuickItem *ancestor, const QString &objectName) {
    if (ancestor == nullptr)
        return nullptr;
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName && isShown(window, item) && isInside(item, ancestor))
            return item;
    }
    return nullptr;
}

QStringList shownTexts(QQuickWindow *window) {
    QStringList texts;
    for (auto *item : allItems(window)) {
        if (!isShown(window, item))
            continue;
        const QVariant text = item->property("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

QStringList shownTextsIn(QQuickWindow *window, QQuickItem *ancestor) {
    QList<QQuickItem *> items;
    if (ancestor == nullptr)
        return {};
    for (auto *item : allItems(window)) {
        const QVariant text = item->property("text");
        if (isInside(item, ancestor) && isShown(window, item) &&
            text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            items.append(item);
    }
    std::stable_sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QStringList texts;
    for (auto *item : items)
        texts.append(item->property("text").toString());
    return texts;
}

QQuickItem *shownText(QQuickWindow *window, const QString &text) {
    for (auto *item : allItems(window)) {
        if (isShown(window, item) && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

QStringList missingTexts(QQuickWindow *window, const QStringList &expected) {
    const QStringList shown = shownTexts(window);
    QStringList missing;
    for (const auto &text : expected) {
        if (!shown.contains(text))
            missing.append(text);
    }
    return missing;
}

QStringList presentTexts(QQuickWindow *window, const QStringList &unexpected) {
    const QStringList shown = shownTexts(window);
    QStringList present;
    for (const auto &text : unexpected) {
        if (shown.contains(text))
            present.append(text);
    }
    return present;
}

void sendMouse(QQuickWindow *window, QEvent::Type type, QPointF position,
               Qt::MouseButtons buttons) {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    QMouseEvent event(type, position, position, window->mapToGlobal(position),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    event.setTimestamp(static_cast<quint64>(clock.elapsed()) + 1000000);
    QCoreApplication::sendEvent(window, &event);
}

bool waitForIdlePages(QQuickWindow *window) {
    return QTest::qWaitFor(
        [window] {
            (void)window->grabWindow();
            for (auto *item : allItems(window)) {
                if (item->inherits("QQuickStackView") && item->property("busy").toBool())
                    return false;
            }
            return true;
        },
        5000);
}

bool click(QQuickWindow *window, QQuickItem *item) {
    if (!item || !waitForIdlePages(window))
        return false;
    for (QQuickItem *button = item; button; button = button->parentItem()) {
        if (button->inherits("QQuickAbstractButton"))
            return button->isEnabled() && QMetaObject::invokeMethod(button, "clicked");
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    return true;
}

bool typeInto(QQuickWindow *window, QQuickItem *field, const QString &text) {
    if (!field || !click(window, field))
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
    return field->property("text").toString() == text;
}

bool signInAs(QQuickWindow *window, const QString &email, const QString &password) {
    if (!QTest::qWaitFor([window] { return shownItem(window, u"authenticationView"_s); }, 10000))
        return false;
    return typeInto(window, shownItem(window, u"emailField"_s), email) &&
           typeInto(window, shownItem(window, u"passwordField"_s), password) &&
           click(window, shownItem(window, u"signInButton"_s));
}

bool openProfile(QQuickWindow *window) {
    return click(window, shownItem(window, u"gymAvatar"_s)) &&
           QTest::qWaitFor([window] { return shownItem(window, u"profilePage"_s); }, 10000);
}

bool signOut(QQuickWindow *window) {
    if (!shownItem(window, u"profilePage"_s) && !openProfile(window))
        return false;
    if (!click(window, shownItem(window, u"logOutButton"_s)))
        return false;
    if (!QTest::qWaitFor([window] { return shownText(window, u"Confirm"_s); }, 5000))
        return false;
    return click(window, shownText(window, u"Confirm"_s)) &&
           QTest::qWaitFor([window] { return shownItem(window, u"authenticationView"_s); }, 10000);
}

namespace {

QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
        !category.startsWith(u"tavrix."_s))
        s_warnings.append(u"[%1] %2"_s.arg(category, message));
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

} // namespace

void qt_warnings::start() {
    s_warnings.clear();
    s_previousHandler = qInstallMessageHandler(recordWarnings);
}

void qt_warnings::stop() {
    qInstallMessageHandler(s_previousHandler);
    s_previousHandler = nullptr;
}

const QStringList &qt_warnings::recorded() {
    return s_warnings;
}
