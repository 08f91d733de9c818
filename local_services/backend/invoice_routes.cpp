// The gym's invoices and its e-invoice connection with ANAF: sending an invoice to SPV, and the
// address to which ANAF's authorisation page sends the administrator back.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "firestore/firestore_value.h"
#include "firestore/firestore_write.h"
#include "invoices_stand_in.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

using backend::JsonType;

/// One segment of a document path: no separators, no dot segments, not empty.
bool isDocumentId(const QString &id) {
    return !id.isEmpty() && !id.contains(u'/') && id != "."_L1 && id != ".."_L1;
}

QString textField(const QJsonObject &fields, const QString &name) {
    return fields.value(name).toObject().value("stringValue"_L1).toString();
}

/// POST /gym/v1/tavrix/send-invoice-to-spv {invoiceId, gymName,
/// gymCompanyUniqueRegistrationCode, xmlDocumentUrl, monthKey}: uploads the invoice's e-invoice
/// to SPV on the gym's certificate (here: gives it an upload index) and answers the updated
/// invoice. 403 for a gym the caller does not administer, 404 for an unknown invoice, 412
/// while the gym has no certificate, 409 for an invoice sent already.
HttpReply sendInvoiceToSpv(BackendCall &call) {
    static const QList<QLatin1StringView> keys{"invoiceId"_L1, "gymName"_L1,
                                               "gymCompanyUniqueRegistrationCode"_L1,
                                               "xmlDocumentUrl"_L1, "monthKey"_L1};
    const auto body = call.bodyObject({{keys[0], JsonType::Text},
                                       {keys[1], JsonType::Text},
                                       {keys[2], JsonType::Text},
                                       {keys[3], JsonType::Text},
                                       {keys[4], JsonType::Text}});
    if (!body)
        return body.refusal();
    for (const auto key : keys) {
        if (body->value(key).toString().isEmpty())
            return backend::refuse(400, u"The body is missing \"%1\"."_s.arg(key));
    }
    const QString gym = body->value("gymName"_L1).toString();
    if (const auto refused = call.refuseUnlessManages(gym))
        return *refused;

    const QString invoiceId = body->value("invoiceId"_L1).toString();
    const QString monthKey = body->value("monthKey"_L1).toString();
    if (!isDocumentId(gym) || !isDocumentId(invoiceId) || !isDocumentId(monthKey))
        return backend::refuse(404, u"Unknown invoice"_s);
    const QString path = u"gyms/%1/invoices/%2/invoices/%3"_s.arg(gym, monthKey, invoiceId);
    const auto invoice = call.document(path);
    if (!invoice)
        return backend::refuse(404, u"Unknown invoice"_s);

    const auto gymDocument = call.document(u"gyms/"_s + gym);
    const QString registrationCode =
        gymDocument ? textField(gymDocument->fields, u"gymCompanyUniqueRegistrationCode"_s)
                    : QString();
    if (registrationCode != body->value("gymCompanyUniqueRegistrationCode"_L1).toString())
        return backend::refuse(400, u"The registration code is not the gym's"_s);
    const QString xml = textField(invoice->fields, u"xmlDocumentUrl"_s);
    if (xml.isEmpty())
        return backend::refuse(400, u"The invoice has no e-invoice XML"_s);
    if (xml != body->value("xmlDocumentUrl"_L1).toString())
        return backend::refuse(400, u"The XML address is not the invoice's"_s);
    if (!call.document(u"gyms/%1/anaf/authorization"_s.arg(gym)))
        return backend::refuse(412, u"The gym's ANAF certificate is not connected"_s);
    if (!textField(invoice->fields, u"spvUploadIndex"_s).isEmpty())
        return backend::refuse(409, u"The invoice was sent to SPV already"_s);

    const QString index = QString::number(
        QRandomGenerator::global()->bounded(Q_INT64_C(4000000000), Q_INT64_C(4999999999)));
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    DocumentWrite write;
    write.path = path;
    write.fields = invoice->fields;
    write.fields.insert(u"spvUploadIndex"_s, firestore_value::stringValue(index));
    write.fields.insert(u"spvUpdatedAt"_s, firestore_value::timestampValue(now));
    write.fields.insert(
        u"spvResponse"_s,
        firestore_value::stringValue(u"ExecutionStatus=0; index_incarcare=%1"_s.arg(index)));
    // Only if nobody changed the invoice meanwhile: a second send of it fails.
    write.updateTime = invoice->updateTime;
    if (const auto refused = call.write({write}))
        return refused->status == 400 || refused->status == 409
                   ? backend::refuse(409, u"The invoice changed meanwhile"_s)
                   : *refused;
    const auto sent = call.document(path);
    if (!sent)
        return backend::refuse(500, u"Internal error"_s);
    return backend::succeed(backend::replyFields(sent->fields), u"Invoice sent to SPV"_s);
}

/// GET /gym/v1/tavrix/anaf-oauth?code=&state= (no token: the browser comes back from ANAF): the
/// state names a recent request of anaf-requests that has not been answered yet, and the code
/// is one ANAF issued for it. The gym named by the request becomes connected
/// (gyms/{gym}/anaf/authorization {connectedAt, requestId}). Answers a short page.
HttpReply anafOAuth(BackendCall &call) {
    const QString title = u"ANAF authorisation"_s;
    const QString code = call.request.queryValue(u"code"_s);
    const QString state = call.request.queryValue(u"state"_s);
    const auto refuse = [&title](const QString &message) {
        return invoices_stand_in::htmlPage(400, title, message);
    };
    if (code.isEmpty() || !isDocumentId(state))
        return refuse(u"The answer has no code or state."_s);
    using Status = invoices_stand_in::AuthorisationRequest::Status;
    const auto found = invoices_stand_in::authorisationRequest(call.storage, state);
    switch (found.status) {
    case Status::Unknown:
        return refuse(u"Unknown authorisation request."_s);
    case Status::Answered:
        return refuse(u"The authorisation request is no longer valid. Start it again."_s);
    case Status::NoGym:
        return refuse(u"The authorisation request names no gym."_s);
    case Status::Pending:
        break;
    }
    const StoredDocument &request = *found.document;
    const QString &gym = found.gym;
    if (!invoices_stand_in::takeCode(call.storage, code, state))
        return refuse(u"The code is not valid for this request."_s);

    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    DocumentWrite connected;
    connected.path = u"gyms/%1/anaf/authorization"_s.arg(gym);
    connected.fields = {{u"connectedAt"_s, firestore_value::timestampValue(now)},
                        {u"requestId"_s, firestore_value::stringValue(state)}};
    DocumentWrite completed;
    completed.path = request.path;
    completed.fields = request.fields;
    completed.fields.insert(u"completedAt"_s, firestore_value::timestampValue(now));
    completed.updateTime = request.updateTime;
    if (call.write({connected, completed}))
        return refuse(u"The authorisation request is no longer valid. Start it again."_s);
    return invoices_stand_in::htmlPage(
        200, title,
        u"The gym is connected to the e-invoice system. You can close this window and return "
        "to Tavrix Admin."_s);
}

} // namespace

void registerInvoiceRoutes(BackendService &backend) {
    backend.addRoute("POST", u"/gym/v1/tavrix/send-invoice-to-spv"_s, sendInvoiceToSpv);
    backend.addRoute("GET", u"/gym/v1/tavrix/anaf-oauth"_s, anafOAuth,
                     BackendService::Access::Public);
}

} // namespace tavrix::local_services
