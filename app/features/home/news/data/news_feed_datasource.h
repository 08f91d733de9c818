#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/logger/logger_mixin.h"
#include "core/network_requests/envelope_call.h"
#include "features/home/news/domain/entities/news_post_entity.h"

class TavrixHttpClient;

/// Sends the news feed's changes to the backend. Never fails: a failed request, an error status
/// or a reply that does not read is logged and comes back as an envelope with `success` false.
class NewsFeedDatasource : public LoggerMixin {
public:
    static constexpr QStringView postPath = u"/gym/v1/tavrix/post";
    static constexpr QStringView editPostPath = u"/gym/v1/tavrix/edit-post";

    /// `client` may be null: every request then fails.
    explicit NewsFeedDatasource(TavrixHttpClient *client);

    QCoro::Task<ApiGenericResponseV1<NewsPostEntity>>
    createNewPost(QString adminName, QString content, QString gymName, QString imageUrl);
    QCoro::Task<ApiGenericResponseV1<UnreadData>>
    editPostFromGym(QString gymName, QString newContent, QString postId);
    QCoro::Task<ApiGenericResponseV1<UnreadData>> removePostFromGym(QString gymName,
                                                                    QString postId);

private:
    QPointer<TavrixHttpClient> m_client;
};
