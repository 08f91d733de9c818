#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"

/// Publishing, editing and deleting the posts of a gym's news feed. The feed itself is the gym
/// document's `news`, which changes once the backend has written it, so no operation hands back
/// a post. A refused or failed request is an error; a refusal keeps the backend's reason as the
/// error's `serviceMessage`.
class NewsFeedRepository {
public:
    virtual ~NewsFeedRepository() = default;

    virtual QCoro::Task<Result<>> createNewPost(QString adminName, QString content, QString gymName,
                                                QString imageUrl) = 0;
    virtual QCoro::Task<Result<>> editPostFromGym(QString gymName, QString newContent,
                                                  QString postId) = 0;
    virtual QCoro::Task<Result<>> removePostFromGym(QString gymName, QString postId) = 0;
};
