#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Controller;
class QJSEngine;
class QQmlEngine;

/// The controller registry as views see it. A view looks a controller up by class name at the
/// moment of use, since a re-creatable controller may be replaced by a new one after a removal;
/// `controllerRemoved` tells it to look again.
class Controllers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Controllers(QObject *parent = nullptr);

    static Controllers *create(QQmlEngine *, QJSEngine *);

    /// The controller of the class `className`, built now when it is lazily registered; null
    /// when no such class is registered.
    Q_INVOKABLE Controller *find(const QString &className) const;

Q_SIGNALS:
    void controllerCreated(const QString &className);
    void controllerRemoved(const QString &className);
};
