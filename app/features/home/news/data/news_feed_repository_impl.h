#pragma once

#include "features/home/news/data/news_feed_datasource.h"
#include "features/home/news/domain/news_feed_repository.h"

class NewsFeedRepositoryImpl : public NewsFeedRepository {
public:
    explicit NewsFeedRepositoryImpl(NewsFeedDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<ApiGenericResponseV1<NewsPostEntity>>
    createNewPost(QString adminName, QString content, QString gymName, QString imageUrl) override {
        return m_datasource.createNewPost(std::move(adminName), std::move(content),
                                          std::move(gymName), std::move(imageUrl));
    }
    QCoro::Task<ApiGenericResponseV1<UnreadData>>
    editPostFromGym(QString gymName, QString newContent, QString postId) override {
        return m_datasource.editPostFromGym(std::move(gymName), std::move(newContent),
                                            std::move(postId));
    }
    QCoro::Task<ApiGenericResponseV1<UnreadData>> removePostFromGym(QString gymName,
                                                                    QString postId) override {
        return m_datasource.removePostFromGym(std::move(gymName), std::move(postId));
    }

private:
    NewsFeedDatasource &m_datasource;
};
