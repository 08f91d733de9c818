#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "features/home/news/domain/entities/news_post_entity.h"

/// The most characters a post holds (code points: an emoji is one), as the backend counts them.
inline constexpr int maxPostCharacters = 10000;

/// The news feed as read from the gym document's `news`.
struct NewsFeedRead {
    /// Newest first; a post without a date counts as dated `now`, and posts of one date keep
    /// the document's order.
    QList<NewsPostEntity> posts;
    /// Why each element that could not be read was left out, in the document's order.
    QStringList skipped;
};

/// Reads every element of `news` (absent: no posts) as a post. An element that does not read is
/// left out and the others still show.
[[nodiscard]] NewsFeedRead readNewsFeed(const std::optional<QList<QJsonObject>> &news,
                                        const QDateTime &now);

/// Why the backend refused to store a post, where the application has its own words for it.
enum class PostRefusal {
    /// A reason of the backend's own (or none given).
    Other,
    /// The post, or its author's name or picture address, is longer than the backend keeps.
    TooLong,
    /// The gym's document has no room left for the post.
    NoRoomInGym,
};

/// The reason behind the backend's words (its reply's `message`) for a refused post or edit.
[[nodiscard]] PostRefusal postRefusalOf(const QString &serviceMessage);
