#pragma once

#include <functional>
#include <optional>

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include "core/common_models/member_model.h"
#include "core/list_models/row_difference.h"
#include "features/members/domain/member_search_index.h"

/// A list of members as a view shows it: all of them, or those whose name matches the search.
///
/// The model keeps the whole list and the search index of its names. A new list (each load of
/// the register, each edit of a member) is shown through the search in effect and changes the
/// rows by member id; a new search changes them by difference. Either way the rows that stay keep
/// their delegates and the view its place: changed members change in place, others are removed
/// or inserted, unless the difference is so scattered that a reset costs the view less.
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
    static constexpr int maxChangeRuns = RowDifference::defaultMaxRuns;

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
    void replace(QList<MemberModel> members, std::optional<MemberSearchIndex> index);
    void show(QList<qsizetype> rows);
    /// Removes and inserts the rows of `difference`; inserted rows are `rows` of the incoming
    /// list when `areIncoming`, of m_members otherwise.
    void applyRuns(const RowDifference &difference, const QList<qsizetype> &rows, bool areIncoming);
    /// The member of an entry of m_shown: a row of m_members, or -1 - a row of m_incoming.
    [[nodiscard]] const MemberModel &memberAt(qsizetype entry) const;
    [[nodiscard]] static QStringList idsOf(const QList<MemberModel> &members,
                                           const QList<qsizetype> &shown);

    std::function<QDateTime()> m_now;
    QList<MemberModel> m_members;
    // Made once a search needs it when the list came without one: the statistics' lists are
    // never searched.
    std::optional<MemberSearchIndex> m_index;
    QString m_query;
    // Rows of m_members, ascending (while a new list comes in, see memberAt).
    QList<qsizetype> m_shown;
    // The list coming in, during setMembers only.
    const QList<MemberModel> *m_incoming = nullptr;
};
