#pragma once

#include <functional>

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/member_model.h"
#include "features/members/domain/member_search_index.h"

/// A list of members as a view shows it: all of them, or those whose name matches the search.
///
/// The model keeps the whole list and the search index of its names. A new list is shown at
/// once in full (a reset) and the search in effect is applied to it again; a new search changes
/// the rows by difference (removals and insertions), so the rows that stay keep their delegates,
/// unless the difference is so scattered that a reset costs the view less.
class MemberListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the members state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        EmailRole,
        NextPaymentRole,
        DateOfBirthRole,
    };
    Q_ENUM(Role)

    /// More separate runs of removed or inserted rows than this and the rows are reset instead.
    static constexpr int maxChangeRuns = 32;

    /// `now` gives the date shown for a member without a next payment or a date of birth; the
    /// machine's clock when none is given.
    explicit MemberListModel(std::function<QDateTime()> now = {}, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return static_cast<int>(m_shown.size()); }

    /// Replaces the whole list; shows the members that the current query matches.
    void setMembers(QList<MemberModel> members);
    /// The same with the index of `members` already built (off the UI thread, for a long list).
    void setMembers(QList<MemberModel> members, MemberSearchIndex index);
    /// Shows the members whose lower-cased name contains the lower-cased `query`, in the list's
    /// order; all of them for an empty query.
    void setQuery(const QString &query);

    [[nodiscard]] const QList<MemberModel> &members() const { return m_members; }
    /// The members shown, in order.
    [[nodiscard]] QList<MemberModel> shownMembers() const;
    [[nodiscard]] QString query() const { return m_query; }

Q_SIGNALS:
    void countChanged();

private:
    void show(QList<qsizetype> rows);

    std::function<QDateTime()> m_now;
    QList<MemberModel> m_members;
    MemberSearchIndex m_index;
    QString m_query;
    // Rows of m_members, ascending.
    QList<qsizetype> m_shown;
};
