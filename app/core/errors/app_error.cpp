#include "core/errors/app_error.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The document database's codes are the canonical gRPC ones its SDKs report; the
// authentication's are its client codes. The sign-in form's own codes ("wrong-password",
// "invalid-email", ...) are not listed: the sign-in page shows them by their code, and any
// other caller meets them only as a failed request.
/// What the application makes of a plug-in's code.
struct CodeMeaning {
    AppError::Kind kind = AppError::Kind::Network;
    /// Another writer changed what the operation read, or got there first: worth trying again.
    bool isConflict = false;
};

const QHash<QString, CodeMeaning> &meaningsByCode() {
    using Kind = AppError::Kind;
    static const QHash<QString, CodeMeaning> meanings{
        {u"not-found"_s, {Kind::NotFound}},
        {u"permission-denied"_s, {Kind::Denied}},
        {u"unauthenticated"_s, {Kind::NotSignedIn}},
        {u"no-current-user"_s, {Kind::NotSignedIn}},
        {u"user-token-expired"_s, {Kind::NotSignedIn}},
        {u"invalid-user-token"_s, {Kind::NotSignedIn}},
        {u"user-disabled"_s, {Kind::NotSignedIn}},
        {u"requires-recent-login"_s, {Kind::NotSignedIn}},
        {u"deadline-exceeded"_s, {Kind::TimeOut}},
        {u"cancelled"_s, {Kind::Cancelled}},
        {u"invalid-argument"_s, {Kind::BadData}},
        {u"data-loss"_s, {Kind::BadData}},
        // A write the store would not take as it stood: a conflict, a broken precondition, a
        // document already there, a quota spent. All but the quota are another writer's doing.
        {u"aborted"_s, {Kind::Storage, true}},
        {u"failed-precondition"_s, {Kind::Storage, true}},
        {u"already-exists"_s, {Kind::Storage, true}},
        {u"resource-exhausted"_s, {Kind::Storage}},
    };
    return meanings;
}

} // namespace

AppError AppError::noDocumentDatabase() {
    return cancelled(u"no document database"_s);
}

AppError AppError::noBackendClient() {
    return cancelled(u"no backend client"_s);
}

AppError AppError::clientClosed() {
    return cancelled(u"The client was closed"_s);
}

AppError AppError::fromPlatform(const tavrix::platform::PlatformError &error) {
    const Kind kind = meaningsByCode().value(error.code).kind;
    QString message = error.code.isEmpty() ? error.message : error.code + u": "_s + error.message;
    return AppError{kind, std::move(message), error.httpStatus, error.code};
}

bool AppError::isConflict() const {
    return kind == Kind::Storage && meaningsByCode().value(code).isConflict;
}
