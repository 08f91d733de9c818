/*
 * Carries out two member actions. deleteMemberRequest sends a DELETE with a JSON body to the
 * backend and always returns an envelope, using a default one when no client is there.
 * updateMemberContactDetails updates two fields of the member's document through the document
 * database and reports the outcome both in the log and as a toast. The two share only the logger
 * and the members given at construction.
 */
#include "features/members/data/member_actions_datasource.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/design_system/components/snack_bar/toasts.h"
#include "core/environment_manager/environment_manager.h"
#include "core/network_requests/envelope_call.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/members/domain/entities/remove_member_request_model.h"
#include "tavrix/platform/document_database.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcMemberActionsDatasource, "tavrix.members.MemberActionsDatasource")

MemberActionsDatasource::MemberActionsDatasource(DocumentDatabase *database,
                                                 TavrixHttpClient *client, const Toasts &toasts)
    : LoggerMixin(lcMemberActionsDatasource())
    , m_database(database)
    , m_client(client)
    , m_toasts(toasts) {
}

QCoro::Task<ApiGenericResponseV1<RemoveMemberResponseModel>>
MemberActionsDatasource::deleteMemberRequest(QString gymName, QList<QJsonObject> locations,
                                             QString userId) {
    using Envelope = ApiGenericResponseV1<RemoveMemberResponseModel>;
    // gymName is captured by copy and the lambda returns a default envelope, which stands for the
    // failure.
    const auto failed = [this, gymName](const QString &why) {
        showLogsError(u"Error while delete member from gym "_s + gymName + u"\nError: "_s + why);
        return Envelope{};
    };
    // The QPointer is checked once at the start; a client never given or already destroyed ends
    // the call here without a request.
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return failed(u"no backend client"_s);
    RemoveMemberRequestModel body;
    body.userId = userId;
    body.gymName = gymName;
    body.locations = std::move(locations);
    HttpRequest request;
    request.method = "DELETE";
    request.url = QUrl(removeMemberPath.toString());
    request.body = QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact);
    const Result<HttpResponse> reply = co_await client->send(std::move(request));
    // envelopeOrFailure gets the reply read as an envelope, plus the success log text and the
    // prefix for failure logs.
    co_return envelopeOrFailure(readEnvelope<Envelope>(reply), *this,
                                u"Successfully removed "_s + userId + u" from gym "_s + gymName,
                                u"Error while delete member from gym "_s + gymName +
                                    u"\nError: "_s);
}

QCoro::Task<Result<void>> MemberActionsDatasource::updateMemberContactDetails(QString children,
                                                                              QString partnerEmail,
                                                                              QString userId) {
    // Every failure path both logs and shows the same generic error toast.
    const auto failed = [this](AppError error) -> Result<void> {
        showLogsError(u"Error while updating member contact details: "_s + error.message);
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
        return error;
    };
    // The document path is built from the id; an id that names no document of "users" stops here,
    // before the database is checked.
    const std::optional<QString> path = EnvironmentManager::userDocument(userId);
    if (!path)
        co_return failed(AppError::badData(u"\"%1\" names no member"_s.arg(userId)));
    if (m_database == nullptr)
        co_return failed(AppError::noDocumentDatabase());
    // An update, not a set: a member deleted meanwhile must not come back as a new document.
    // The fields are set one by one: GCC 12 cannot keep an initializer list across a co_await.
    DocumentData fields;
    fields.insert(u"partnerEmail"_s, partnerEmail);
    fields.insert(u"childName"_s, children);
    // Only the two fields are written; the rest of the member's document is left as it is.
    const Outcome<void> written = co_await m_database->update(*path, std::move(fields));
    if (!written)
        co_return failed(AppError::fromPlatform(written.error()));
    showLogsInfo(u"Updated member contact details for user "_s + userId);
    m_toasts.show(SnackbarType::Success, ToastText::SuccessText, ToastText::UpdateText);
    // The success toast is shown only after the write has been confirmed.
    co_return Result<void>{};
}
