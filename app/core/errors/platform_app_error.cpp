/*
 * Maps a plug-in's error to an `AppError` by comparing its code with fixed strings. Any code not
 * listed, an empty code among them, becomes `Network`.
 */
#include "core/errors/platform_app_error.h"

using namespace Qt::StringLiterals;

AppError appErrorFrom(const tavrix::platform::PlatformError &error) {
    using Kind = AppError::Kind;
    Kind kind = Kind::Network;
    if (error.code == u"not-found"_s)
        kind = Kind::NotFound;
    else if (error.code == u"permission-denied"_s)
        kind = Kind::Denied;
    else if (error.code == u"unauthenticated"_s || error.code == u"no-current-user"_s)
        kind = Kind::NotSignedIn;
    else if (error.code == u"deadline-exceeded"_s)
        kind = Kind::TimeOut;
    else if (error.code == u"cancelled"_s)
        kind = Kind::Cancelled;
    else if (error.code == u"invalid-argument"_s || error.code == u"data-loss"_s)
        kind = Kind::BadData;
    else if (error.code == u"aborted"_s || error.code == u"failed-precondition"_s ||
             error.code == u"already-exists"_s || error.code == u"resource-exhausted"_s)
        kind = Kind::Storage;
    // The message always starts with the code and ": ", so an empty code gives ": " and then the
    // message.
    return AppError{kind, error.code + u": "_s + error.message, error.httpStatus, error.code};
}
