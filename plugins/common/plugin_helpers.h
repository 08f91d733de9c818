#pragma once

#include <QObject>

#include "tavrix/platform/platform_error.h"

namespace tavrix::plugins {

/// Deletes a QObject from its event loop, for a std::unique_ptr that may let go of it inside
/// one of its own signals.
struct DeleteLater {
    void operator()(QObject *object) const {
        if (object)
            object->deleteLater();
    }
};

/// The error of a call made before the default application was initialised.
inline platform::PlatformError noAppError() {
    return {QStringLiteral("no-app"), QStringLiteral("The default application is not initialised"),
            0};
}

} // namespace tavrix::plugins
