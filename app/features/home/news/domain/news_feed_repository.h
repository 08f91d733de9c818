#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/network_requests/envelope_call.h"
#include "features/home/news/domain/entities/news_post_entity.h"

/// Publishing, editing and deleting the posts of a gym's news feed. The feed itself is the gym
/// document's `news`, which changes once the backend has written it. No operation fails: a
/// failure comes back as an envelope with `success` false and no data.
class NewsFeedRepository {
public:
    virtual ~NewsFeedRepository() = default;

    /// The reply's data is the post as stored: its id and date.
    virtual QCoro::Task<ApiGenericResponseV1<NewsPostEntity>>
    createNewPost(QString adminName, QString content, QString gymName, QString imageUrl) = 0;
    virtual QCoro::Task<ApiGenericResponseV1<UnreadData>>
    editPostFromGym(QString gymName, QString newContent, QString postId) = 0;
    virtual QCoro::Task<ApiGenericResponseV1<UnreadData>> removePostFromGym(QString gymName,
                                                                            QString postId) = 0;
};
