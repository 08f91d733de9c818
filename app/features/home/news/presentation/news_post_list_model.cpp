/*
 * Serves the feed's posts to the view role by role, and computes each text role again on every
 * read. The date goes through the injected formatter, with the injected clock standing in for a
 * post without a date. keyOf gives the base list model a key for each post.
 */
#include "features/home/news/presentation/news_post_list_model.h"

#include "features/home/news/domain/news_text_links.h"

using namespace Qt::StringLiterals;

NewsPostListModel::NewsPostListModel(DateText dateText, Now now, QObject *parent)
    : RecordListModel<NewsPostEntity>(parent)
    , m_dateText(std::move(dateText))
    , m_now(std::move(now)) {
}

QHash<int, QByteArray> NewsPostListModel::roleNames() const {
    return {{ContentRole, "content"},   {AdminNameRole, "adminName"},
            {ImageUrlRole, "imageUrl"}, {PostIdRole, "postId"},
            {DateTextRole, "dateText"}, {ContentMarkupRole, "contentMarkup"},
            {LinksRole, "links"}};
}

void NewsPostListModel::refreshDates() {
    // An empty model emits nothing, since its last row would be index -1.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {DateTextRole});
}

QVariant NewsPostListModel::roleData(const NewsPostEntity &post, int role) const {
    switch (role) {
    case ContentRole:
        return post.content;
    case AdminNameRole:
        return post.adminName;
    case ImageUrlRole:
        return post.imageUrl;
    case PostIdRole:
        return post.postId.value_or(QString());
    case DateTextRole:
        // A post without a date asks the clock on each read, so its shown date follows the current
        // time.
        return m_dateText(post.date ? post.date->toQDateTime() : m_now());
    case ContentMarkupRole:
        // Markup and links split the same content in the same way, so anchor n names element n of
        // the links role.
        return NewsTextLinks::markup(NewsTextLinks::split(post.content));
    case LinksRole:
        return NewsTextLinks::addresses(NewsTextLinks::split(post.content));
    default:
        return {};
    }
}

QString NewsPostListModel::keyOf(const NewsPostEntity &post) const {
    // Posts written before ids existed have none: their text and date tell them apart.
    if (post.postId)
        return u"id:"_s + *post.postId;
    // With no id and no date the key is "post:-:" followed by the text, so two such posts with
    // equal text get the same key.
    return u"post:"_s + (post.date ? QString::number(post.date->microsecondsSinceEpoch) : u"-"_s) +
           u":"_s + post.content;
}
