/*
 * Sends news feed changes to the backend. Each method fills a request model, awaits
 * callForEnvelope on the client, and passes the reply to envelopeOrFailure, together with a
 * success log line and the texts of the failure log. Creation and deletion share postPath and
 * differ only by HTTP method; edits use editPostPath with PATCH. Only creation decodes the reply's
 * data, into a NewsPostEntity; edits and deletions keep it as UnreadData.
 */
#include "features/home/news/data/news_feed_datasource.h"

#include "core/network_requests/tavrix_http_client.h"
#include "features/home/news/domain/entities/create_post_request_model.h"
#include "features/home/news/domain/entities/delete_post_request_model.h"
#include "features/home/news/domain/entities/edit_post_request_model.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcNewsFeedDatasource, "tavrix.home.NewsFeedDatasource")

NewsFeedDatasource::NewsFeedDatasource(TavrixHttpClient *client)
    : LoggerMixin(lcNewsFeedDatasource())
    , m_client(client) {
}

QCoro::Task<ApiGenericResponseV1<NewsPostEntity>>
NewsFeedDatasource::createNewPost(QString adminName, QString content, QString gymName,
                                  QString imageUrl) {
    CreatePostRequestModel request;
    request.gymName = gymName;
    request.newPost.content = content;
    request.newPost.adminName = adminName;
    request.newPost.imageUrl = imageUrl;
    // The decoder gives callForEnvelope a way to read the envelope's data field as a
    // NewsPostEntity.
    auto reply = co_await callForEnvelope<NewsPostEntity>(
        m_client, "POST", postPath.toString(), request.toJson(),
        [](const QJsonValue &data) { return JsonCodec<NewsPostEntity>::read(data); });
    // envelopeOrFailure logs through this object: the success line on success, otherwise the error
    // message between the two last texts.
    co_return envelopeOrFailure(std::move(reply), *this,
                                u"Created new post successfully -- "_s + gymName,
                                u"Failed to write new post \nWith error: "_s, u"!"_s);
}

QCoro::Task<ApiGenericResponseV1<UnreadData>>
NewsFeedDatasource::editPostFromGym(QString gymName, QString newContent, QString postId) {
    EditPostRequestModel request;
    request.gymName = gymName;
    request.postId = postId;
    request.newContent = newContent;
    // This overload has no decoder, so the reply's data is typed UnreadData.
    auto reply =
        co_await callForEnvelope(m_client, "PATCH", editPostPath.toString(), request.toJson());
    co_return envelopeOrFailure(std::move(reply), *this,
                                u"Edited post successfully! -- "_s + gymName,
                                u"Failed to rewrite post \nWith error: "_s, u"!"_s);
}

QCoro::Task<ApiGenericResponseV1<UnreadData>>
NewsFeedDatasource::removePostFromGym(QString gymName, QString postId) {
    DeletePostRequestModel request;
    request.gymName = gymName;
    request.postId = postId;
    // This is the same path as creation; only the DELETE method tells the backend to remove the
    // post.
    auto reply =
        co_await callForEnvelope(m_client, "DELETE", postPath.toString(), request.toJson());
    co_return envelopeOrFailure(std::move(reply), *this,
                                u"Removed post successfully! -- "_s + gymName,
                                u"Failed to delete post \nWith error: "_s, u"!"_s);
}
