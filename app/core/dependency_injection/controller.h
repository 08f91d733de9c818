#pragma once

#include <QObject>

/// Base of every controller kept in the controller registry. The registry runs the three steps:
/// `onInit` as the controller enters it, `onReady` after the next frame of the view (or the next
/// turn of the event loop when no view is attached), and `onClose` when it is removed. A step
/// must not throw; the registry catches and logs what one throws anyway.
class Controller : public QObject {
    Q_OBJECT

public:
    explicit Controller(QObject *parent = nullptr)
        : QObject(parent) {}

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
};
