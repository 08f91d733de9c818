#pragma once

#include <QString>

#include "tavrix/platform/expected.h"

namespace tavrix::platform {

/// An error reported by a plug-in. `code` is the client code the hosted services' SDKs use
/// ("not-found", "permission-denied", "unavailable", "deadline-exceeded", "wrong-password",
/// "network-request-failed", ...), so the application can show it as it stands.
struct PlatformError {
    QString code;
    QString message;
    int httpStatus = 0;

    bool operator==(const PlatformError &) const = default;
};

template <typename T>
using Outcome = Expected<T, PlatformError>;

} // namespace tavrix::platform
