#pragma once

#include <QString>

#include "tavrix/platform/platform_error.h"

/// Why an expected operation failed. Presentation chooses the words the user sees from the kind,
/// never from `message`, which is for the log.
struct AppError {
    enum class Kind {
        Network,
        TimeOut,
        NotSignedIn,
        NotFound,
        Denied,
        BadData,
        Storage,
        Cancelled,
    };

    Kind kind = Kind::Network;
    QString message;
    /// The HTTP status of the reply that failed, 0 when there was none.
    int httpStatus = 0;
    /// The service's own error code where it has one ("wrong-password", "not-found", ...).
    QString code;

    bool operator==(const AppError &) const = default;

    static AppError badData(QString message) { return {Kind::BadData, std::move(message), 0, {}}; }
    static AppError storage(QString message) { return {Kind::Storage, std::move(message), 0, {}}; }
    static AppError notFound(QString message) {
        return {Kind::NotFound, std::move(message), 0, {}};
    }
    /// A plug-in's error (a document read, a sign-in) as the application reports it, its code and
    /// HTTP status kept.
    static AppError fromPlatform(const tavrix::platform::PlatformError &error) {
        Kind kind = Kind::Network;
        if (error.code == u"not-found")
            kind = Kind::NotFound;
        else if (error.code == u"permission-denied" || error.code == u"unauthenticated")
            kind = Kind::Denied;
        else if (error.code == u"deadline-exceeded")
            kind = Kind::TimeOut;
        else if (error.code == u"cancelled")
            kind = Kind::Cancelled;
        return {kind, error.message, error.httpStatus, error.code};
    }
};
