#include "features/home/news/domain/news_feed_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

NewsFeedRead readNewsFeed(const std::optional<QList<QJsonObject>> &news, const QDateTime &now) {
    NewsFeedRead read;
    if (!news)
        return read;
    read.posts.reserve(news->size());
    for (qsizetype index = 0; index < news->size(); ++index) {
        Result<NewsPostEntity> post = NewsPostEntity::fromJson(news->at(index));
        if (post)
            read.posts.append(std::move(post).value());
        else
            read.skipped.append(u"news[%1]: %2"_s.arg(index).arg(post.error().message));
    }
    const qint64 nowMicros = DateTime::fromQDateTime(now).microsecondsSinceEpoch;
    const auto dateOf = [nowMicros](const NewsPostEntity &post) {
        return post.date ? post.date->microsecondsSinceEpoch : nowMicros;
    };
    std::stable_sort(
        read.posts.begin(), read.posts.end(),
        [&](const NewsPostEntity &a, const NewsPostEntity &b) { return dateOf(a) > dateOf(b); });
    return read;
}

PostRefusal postRefusalOf(const QString &serviceMessage) {
    // The backend tells its refusals apart only by their words (both are a 400): "A post holds
    // at most 10000 characters[, its author ...]." and "The gym has no room for this: ...".
    if (serviceMessage.startsWith(u"A post holds at most "_s))
        return PostRefusal::TooLong;
    if (serviceMessage.startsWith(u"The gym has no room for this"_s))
        return PostRefusal::NoRoomInGym;
    return PostRefusal::Other;
}
