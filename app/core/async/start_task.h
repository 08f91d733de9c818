#pragma once

#include <exception>
#include <utility>

#include <QLoggingCategory>
#include <QString>

#include <qcoro/qcorotask.h>

/// Lets `task`, which nobody awaits, run to its end from an event operation. An exception that
/// escapes it is caught and logged in `category` with `operation`'s name and goes no further:
/// an event operation returns at once, and Qt's event loop and QML never see an exception.
/// The task must already hold everything it uses by value or through a QPointer.
void startTask(QCoro::Task<> task, const QLoggingCategory &category, QString operation);

/// Calls `call` from a boundary with the event loop or QML and gives its result, or `fallback`
/// when it throws (the exception is logged in `category` with `operation`'s name).
template <typename Call, typename Value>
Value callGuarded(const QLoggingCategory &category, const char *operation, Value fallback,
                  Call &&call) {
    try {
        return std::forward<Call>(call)();
    } catch (const std::exception &error) {
        qCCritical(category).noquote() << operation << "failed:" << error.what();
    } catch (...) {
        qCCritical(category).noquote() << operation << "failed";
    }
    return fallback;
}
