#pragma once

#include "service_exchange.h"
#include "storage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrix::local_services {

/// What the local services put in place of the outside parties of the invoices: the invoices'
/// PDF files (which the backend keeps in file storage) and ANAF's authorisation page.
namespace invoices_stand_in {

/// The backend's address to which ANAF sends the administrator back, below the services' base.
inline constexpr auto anafOAuthPath = "/backend/gym/v1/tavrix/anaf-oauth";
/// The stand-in of ANAF's authorisation page, below the services' base.
inline constexpr auto anafAuthorizePath = "/anaf-oauth2/v1/authorize";
/// How long an authorisation request, and a code issued for it, may be answered.
inline constexpr qint64 requestLifetimeSeconds = 15 * 60;

/// Codes that may wait for one authorisation request at once: a page opened again replaces the
/// oldest.
inline constexpr int maxCodesPerRequest = 4;

/// An authorisation request of anaf-requests as ANAF's answer to it finds it.
struct AuthorisationRequest {
    enum class Status {
        Unknown,  ///< no such request
        Answered, ///< older than `requestLifetimeSeconds`, or answered already
        NoGym,    ///< it names no gym that exists
        Pending,  ///< it waits for its answer
    };
    Status status = Status::Unknown;
    /// The stored request (all but Unknown).
    std::optional<StoredDocument> document;
    /// The gym it names (Pending).
    QString gym;
};

/// The authorisation request whose id is `state`. Only an approved administrator of a gym
/// records one, for that gym (the access rules), so a pending request stands for a gym whose
/// administrator, signed in, asked for the connection.
[[nodiscard]] AuthorisationRequest authorisationRequest(const Storage &storage,
                                                        const QString &state);

/// A short HTML page for the browser: the title as heading above the message.
[[nodiscard]] HttpReply htmlPage(int status, const QString &title, const QString &message);

/// A one-page PDF (PDF 1.4, Helvetica) with one line of text per entry. Characters outside
/// Latin-1 are shown as "?".
[[nodiscard]] QByteArray makePdf(const QStringList &lines);

/// GET /files/invoices/{gym}/{month key}/{invoice}.pdf?alt=media&token=...: the invoice's PDF,
/// made from its document gyms/{gym}/invoices/{month key}/invoices/{invoice}. Like a storage
/// download address it needs no sign-in, but only the address the document's "documentUrl"
/// holds, with its unguessable per-file token, opens it: 404 for any other request.
[[nodiscard]] HttpReply invoicePdf(const HttpRequest &request, const Storage &storage);

/// GET /anaf-oauth2/v1/authorize: stands in for ANAF's authorisation page. It checks the client
/// id, the response type "code" and the state, and sends the browser (302) with a new code and
/// the state to the redirect address, which must be these services' own anaf-oauth address
/// (`ownOrigin` + `anafOAuthPath`) — never anywhere else. The page needs no sign-in, so it
/// issues a code only for a pending authorisation request (`authorisationRequest`), keeps at
/// most `maxCodesPerRequest` of them for it, and drops the codes that can no longer be taken:
/// no one can fill the disk with codes. Refusals are 400 with a short page.
[[nodiscard]] HttpReply authorize(const HttpRequest &request, Storage &storage,
                                  const QString &clientId, const QString &ownOrigin);

/// Takes the code issued for `state`: true once, for a code that this stand-in issued for that
/// state within `requestLifetimeSeconds`.
[[nodiscard]] bool takeCode(Storage &storage, const QString &code, const QString &state);

/// The invoices keep absolute addresses of their files. The seed gives them relative to the
/// services ("/files/..."), and the services may listen on another port at the next start:
/// both become addresses of `origin` ("http://127.0.0.1:PORT"), and a PDF address without a
/// download token gets a new one (kept across starts). Other addresses stay.
bool rebaseFileAddresses(Storage &storage, const QString &origin, QString &error);

} // namespace invoices_stand_in
} // namespace tavrix::local_services
