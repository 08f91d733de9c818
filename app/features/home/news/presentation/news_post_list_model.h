#pragma once

#include <functional>

#include <QDateTime>
#include <QQmlEngine>

#include "core/list_models/record_list_model.h"
#include "features/home/news/domain/entities/news_post_entity.h"

/// The posts of the news feed, newest first, as the feed's cards read them. The text of a post is
/// given as escaped markup whose only anchors are its links (see NewsTextLinks).
class NewsPostListModel : public RecordListModel<NewsPostEntity> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the news feed's state")

public:
    enum Role {
        ContentRole = Qt::UserRole + 1,
        AdminNameRole,
        ImageUrlRole,
        PostIdRole,
        /// The date for people, in the interface language, with the year.
        DateTextRole,
        /// The text as markup: escaped, line breaks kept, links as anchors numbered in order.
        ContentMarkupRole,
        /// The addresses the anchors of `contentMarkup` open, by their number.
        LinksRole,
    };
    Q_ENUM(Role)

    /// `dateText` writes a post's date; `now` stands for a post without one.
    using DateText = std::function<QString(const QDateTime &)>;
    using Now = std::function<QDateTime()>;

    NewsPostListModel(DateText dateText, Now now, QObject *parent = nullptr);

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The dates are written again (after a change of language).
    void refreshDates();

protected:
    [[nodiscard]] QVariant roleData(const NewsPostEntity &post, int role) const override;
    [[nodiscard]] QString keyOf(const NewsPostEntity &post) const override;

private:
    DateText m_dateText;
    Now m_now;
};
