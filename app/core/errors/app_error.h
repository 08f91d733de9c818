#pragma once

#include <QString>

#include "tavrix/platform/platform_error.h"

/// Why an expected operation failed. Presentation chooses the words the user sees from the kind,
/// never from `message`, which is for the log.
///
/// Errors are made by the named makers below, never field by field, so that one situation ("no
/// document database", "nobody is signed in") has one kind wherever it arises.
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
    /// The service's own words for a refusal, where its reply gives them (the backend's
    /// envelope `message`). Shown only where a screen says so: a refusal the person can act on.
    QString serviceMessage = {};

    bool operator==(const AppError &) const = default;

    static AppError network(QString message, int httpStatus = 0) {
        return {Kind::Network, std::move(message), httpStatus, {}};
    }
    static AppError timeOut(QString message) { return {Kind::TimeOut, std::move(message), 0, {}}; }
    /// Nobody is signed in, or the sign-in can no longer be proven (no ID token).
    static AppError notSignedIn(QString message, QString code = {}) {
        return {Kind::NotSignedIn, std::move(message), 0, std::move(code)};
    }
    static AppError notFound(QString message, int httpStatus = 0) {
        return {Kind::NotFound, std::move(message), httpStatus, {}};
    }
    static AppError denied(QString message, int httpStatus = 0) {
        return {Kind::Denied, std::move(message), httpStatus, {}};
    }
    static AppError badData(QString message) { return {Kind::BadData, std::move(message), 0, {}}; }
    static AppError storage(QString message) { return {Kind::Storage, std::move(message), 0, {}}; }
    static AppError cancelled(QString message) {
        return {Kind::Cancelled, std::move(message), 0, {}};
    }

    /// A data source's document database is absent: the plug-in was never loaded or has been
    /// shut down with the application. Cancelled, as the plug-in itself reports a database it
    /// has shut down.
    static AppError noDocumentDatabase();
    /// A data source's backend client is gone: it is destroyed with the application.
    static AppError noBackendClient();
    /// The backend client was closed while a request was on its way.
    static AppError clientClosed();

    /// The one way a plug-in's error (a document read, a sign-in, an ID token) becomes the
    /// application's: the kind by the plug-in's code, which is kept with the HTTP status and
    /// leads the message for the log ("permission-denied: ..."). A code that means nobody is
    /// signed in ("unauthenticated", "no-current-user", an expired or refused session) is
    /// `NotSignedIn`; a code the table does not know is `Network`.
    [[nodiscard]] static AppError fromPlatform(const tavrix::platform::PlatformError &error);

    /// A plug-in's refusal because another writer changed what the operation read, or got there
    /// first (a transaction's conflict, a broken precondition, a document already there): the
    /// operation may succeed when tried again. False for every other error.
    [[nodiscard]] bool isConflict() const;
};
