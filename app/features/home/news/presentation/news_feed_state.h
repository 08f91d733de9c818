/*
 * Holds the feed's list model and the loading flag that the controller sets while a request runs.
 * count forwards the model's own count signal, so the view can bind to it. The model is a child of
 * this object and goes with it.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>

#include "features/home/news/presentation/news_post_list_model.h"

/// The news feed: its posts and whether a change is being sent.
class NewsFeedState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(NewsPostListModel *posts READ posts CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    NewsFeedState(NewsPostListModel::DateText dateText, NewsPostListModel::Now now,
                  QObject *parent = nullptr)
        : QObject(parent)
        , m_posts(new NewsPostListModel(std::move(dateText), std::move(now), this)) {
        // Forwards the model's signal unchanged; count reads the model on each call.
        connect(m_posts, &NewsPostListModel::countChanged, this, &NewsFeedState::countChanged);
    }

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] NewsPostListModel *posts() const { return m_posts; }
    [[nodiscard]] const QList<NewsPostEntity> &postList() const { return m_posts->rows(); }
    [[nodiscard]] int count() const { return m_posts->count(); }

    void setIsLoading(bool value) {
        // Setting the same value emits nothing, so bindings are not evaluated again.
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }
    void setPosts(QList<NewsPostEntity> posts) { m_posts->setRows(std::move(posts)); }

Q_SIGNALS:
    void isLoadingChanged();
    void countChanged();

private:
    bool m_isLoading = false;
    NewsPostListModel *m_posts;
};
