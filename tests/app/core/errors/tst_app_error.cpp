/*
 * Tests AppError. fromPlatform turns a plug-in's PlatformError into one of a fixed set of kinds by
 * its code, keeping the code, the HTTP status and a message prefixed with the code. isConflict
 * picks out the store's refusals, and the named makers build errors of their own kind. Data rows
 * carry whole AppError values, which needs the type registered as a meta-type, and QCOMPARE needs
 * its equality operator.
 */
#include <QTest>

#include "core/errors/app_error.h"

using namespace Qt::StringLiterals;
using tavrix::platform::PlatformError;

// Lets the Kind enum be used as a QTest column.
Q_DECLARE_METATYPE(AppError::Kind)

class TestAppError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every code a plug-in reports, and the kind the application makes of it.
    void kindOfEachPlatformCode_data() {
        using Kind = AppError::Kind;
        QTest::addColumn<QString>("code");
        QTest::addColumn<Kind>("kind");

        // Names each row after its code; the empty code gets a placeholder name instead.
        const auto row = [](const QString &code, Kind kind) {
            QTest::newRow(code.isEmpty() ? "(no code)" : qPrintable(code)) << code << kind;
        };
        // The document database's canonical codes.
        row(u"cancelled"_s, Kind::Cancelled);
        // "unknown" is expected to become a network failure, not bad data.
        row(u"unknown"_s, Kind::Network);
        row(u"invalid-argument"_s, Kind::BadData);
        row(u"deadline-exceeded"_s, Kind::TimeOut);
        row(u"not-found"_s, Kind::NotFound);
        // Several codes share a kind: already-exists, resource-exhausted, failed-precondition and
        // aborted all end as Storage.
        row(u"already-exists"_s, Kind::Storage);
        row(u"permission-denied"_s, Kind::Denied);
        row(u"resource-exhausted"_s, Kind::Storage);
        row(u"failed-precondition"_s, Kind::Storage);
        row(u"aborted"_s, Kind::Storage);
        row(u"out-of-range"_s, Kind::Network);
        row(u"unimplemented"_s, Kind::Network);
        row(u"internal"_s, Kind::Network);
        row(u"unavailable"_s, Kind::Network);
        row(u"data-loss"_s, Kind::BadData);
        // An unauthenticated database call joins the authentication session codes under
        // NotSignedIn.
        row(u"unauthenticated"_s, Kind::NotSignedIn);
        // The authentication's codes.
        row(u"no-current-user"_s, Kind::NotSignedIn);
        row(u"user-token-expired"_s, Kind::NotSignedIn);
        row(u"invalid-user-token"_s, Kind::NotSignedIn);
        row(u"user-disabled"_s, Kind::NotSignedIn);
        row(u"requires-recent-login"_s, Kind::NotSignedIn);
        row(u"network-request-failed"_s, Kind::Network);
        row(u"too-many-requests"_s, Kind::Network);
        row(u"internal-error"_s, Kind::Network);
        row(u"invalid-api-key"_s, Kind::Network);
        row(u"multi-factor-auth-required"_s, Kind::Network);
        // Sign-in mistakes such as an unknown user or a wrong password stay Network, not
        // NotSignedIn; these rows pin that split.
        row(u"user-not-found"_s, Kind::Network);
        row(u"wrong-password"_s, Kind::Network);
        row(u"invalid-credential"_s, Kind::Network);
        row(u"invalid-email"_s, Kind::Network);
        row(u"missing-email"_s, Kind::Network);
        row(u"missing-password"_s, Kind::Network);
        row(u"weak-password"_s, Kind::Network);
        row(u"email-already-in-use"_s, Kind::Network);
        row(u"operation-not-allowed"_s, Kind::Network);
        // The hosted core's.
        row(u"no-app"_s, Kind::Network);
        row(u"duplicate-app"_s, Kind::Network);
        // Codes no plug-in gives today.
        row(u"PERMISSION_DENIED"_s, Kind::Network);
        row(u"some-future-code"_s, Kind::Network);
        // Unknown codes, and a null code, fall back to Network.
        row(QString(), Kind::Network);
    }

    void kindOfEachPlatformCode() {
        QFETCH(QString, code);
        QFETCH(AppError::Kind, kind);

        // The status value has no meaning here; it only has to come back unchanged.
        const AppError error = AppError::fromPlatform(PlatformError{code, u"what failed"_s, 418});
        QCOMPARE(error.kind, kind);
        QCOMPARE(error.code, code);
        QCOMPARE(error.httpStatus, 418);
        // The message is "code: message", for example "not-found: what failed", or just the
        // message when there is no code.
        QCOMPARE(error.message, code.isEmpty() ? u"what failed"_s : code + u": what failed"_s);
    }

    // A refusal of the store because another writer came first is a conflict, worth another
    // try; no other error is, not even one of the same kind.
    void conflictsAreTheStoresRefusalsOfAnotherWriter_data() {
        QTest::addColumn<AppError>("error");
        QTest::addColumn<bool>("isConflict");

        // Every row uses HTTP 409, and the outcomes still differ, so the status does not decide;
        // the code and the kind do.
        const auto fromCode = [](const QString &code) {
            return AppError::fromPlatform(PlatformError{code, u"what failed"_s, 409});
        };
        QTest::newRow("aborted") << fromCode(u"aborted"_s) << true;
        QTest::newRow("failed-precondition") << fromCode(u"failed-precondition"_s) << true;
        QTest::newRow("already-exists") << fromCode(u"already-exists"_s) << true;
        // resource-exhausted is Storage too but is no conflict, so isConflict looks at the code,
        // not only at the kind.
        QTest::newRow("resource-exhausted") << fromCode(u"resource-exhausted"_s) << false;
        QTest::newRow("permission-denied") << fromCode(u"permission-denied"_s) << false;
        QTest::newRow("unavailable") << fromCode(u"unavailable"_s) << false;
        QTest::newRow("no code") << fromCode(QString()) << false;
        QTest::newRow("a storage error of our own") << AppError::storage(u"disk full"_s) << false;
        // A conflict code on a kind other than Storage is no conflict, so the kind and the code
        // must both match.
        QTest::newRow("a service's code on another kind")
            << AppError{AppError::Kind::Network, u"refused"_s, 409, u"aborted"_s} << false;
    }

    void conflictsAreTheStoresRefusalsOfAnotherWriter() {
        QFETCH(AppError, error);
        QFETCH(bool, isConflict);
        QCOMPARE(error.isConflict(), isConflict);
    }

    // The errors data sources meet when a collaborator is missing have one kind each wherever
    // they arise, the kind the plug-in gives for a database it has shut down.
    void missingCollaboratorsAreCancelled_data() {
        QTest::addColumn<AppError>("error");
        QTest::addColumn<QString>("message");

        QTest::newRow("no document database")
            << AppError::noDocumentDatabase() << u"no document database"_s;
        QTest::newRow("no backend client") << AppError::noBackendClient() << u"no backend client"_s;
        QTest::newRow("client closed") << AppError::clientClosed() << u"The client was closed"_s;
    }

    void missingCollaboratorsAreCancelled() {
        QFETCH(AppError, error);
        QFETCH(QString, message);

        // The expected kind is taken from what fromPlatform gives for "cancelled" rather than
        // named, so these makers are held to that mapping.
        const AppError shutDown =
            AppError::fromPlatform(PlatformError{u"cancelled"_s, u"shut down"_s, 0});
        QCOMPARE(error.kind, shutDown.kind);
        QCOMPARE(error.message, message);
        QCOMPARE(error.httpStatus, 0);
        // Errors made inside the app carry no platform code and a status of 0.
        QVERIFY(error.code.isEmpty());
    }

    // Each maker gives its own kind and keeps what it is told.
    void makersKeepTheirKind() {
        using Kind = AppError::Kind;
        // Each maker is compared with an aggregate written field by field: kind, message, status
        // and code. A status that is left out is 0, and a code that is left out is empty.
        QCOMPARE(AppError::network(u"a"_s, 502), (AppError{Kind::Network, u"a"_s, 502, {}}));
        QCOMPARE(AppError::timeOut(u"b"_s), (AppError{Kind::TimeOut, u"b"_s, 0, {}}));
        QCOMPARE(AppError::notSignedIn(u"c"_s, u"user-token-expired"_s),
                 (AppError{Kind::NotSignedIn, u"c"_s, 0, u"user-token-expired"_s}));
        QCOMPARE(AppError::notFound(u"d"_s, 404), (AppError{Kind::NotFound, u"d"_s, 404, {}}));
        QCOMPARE(AppError::denied(u"e"_s, 403), (AppError{Kind::Denied, u"e"_s, 403, {}}));
        QCOMPARE(AppError::badData(u"f"_s), (AppError{Kind::BadData, u"f"_s, 0, {}}));
        QCOMPARE(AppError::storage(u"g"_s), (AppError{Kind::Storage, u"g"_s, 0, {}}));
        QCOMPARE(AppError::cancelled(u"h"_s), (AppError{Kind::Cancelled, u"h"_s, 0, {}}));
    }
};

QTEST_GUILESS_MAIN(TestAppError)
#include "tst_app_error.moc"
