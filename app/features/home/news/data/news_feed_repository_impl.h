/*
 * Implements NewsFeedRepository over a borrowed NewsFeedDatasource. Each method forwards its owned
 * arguments and reduces the returned envelope to a plain Result<> through envelopeOutcome,
 * labelled with the operation's name. Under the repository's contract, a refusal keeps the
 * backend's reason as serviceMessage.
 */
#pragma once

#include "features/home/news/data/news_feed_datasource.h"
#include "features/home/news/domain/news_feed_repository.h"

class NewsFeedRepositoryImpl : public NewsFeedRepository {
public:
    explicit NewsFeedRepositoryImpl(NewsFeedDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<>> createNewPost(QString adminName, QString content, QString gymName,
                                        QString imageUrl) override {
        using namespace Qt::StringLiterals;
        // The stored post reaches the feed with the gym document; its reply is not needed.
        co_return envelopeOutcome(
            co_await m_datasource.createNewPost(std::move(adminName), std::move(content),
                                                std::move(gymName), std::move(imageUrl)),
            u"createNewPost"_s);
    }
    QCoro::Task<Result<>> editPostFromGym(QString gymName, QString newContent,
                                          QString postId) override {
        using namespace Qt::StringLiterals;
        // Any data in the edit reply is dropped; only success or the error remains.
        co_return envelopeOutcome(co_await m_datasource.editPostFromGym(
                                      std::move(gymName), std::move(newContent), std::move(postId)),
                                  u"editPostFromGym"_s);
    }
    QCoro::Task<Result<>> removePostFromGym(QString gymName, QString postId) override {
        using namespace Qt::StringLiterals;
        // A deletion reduces its reply exactly as an edit does.
        co_return envelopeOutcome(
            co_await m_datasource.removePostFromGym(std::move(gymName), std::move(postId)),
            u"removePostFromGym"_s);
    }

private:
    // The datasource must outlive this repository.
    NewsFeedDatasource &m_datasource;
};
