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

    /// What the model shows, for a worker that works out the change to a new list: taken on the
    /// model's thread, cheaply (the lists are shared, not copied).
    struct Shown {
        QList<MemberModel> members;
        QList<qsizetype> rows;
        QString query;
        quint64 version = 0;
    };

    /// A new list and how the rows go from those shown to it, worked out on any thread
    /// (`changeFrom`) and applied on the model's thread (`apply`).
    struct Change {
        QList<MemberModel> members;
        std::optional<MemberSearchIndex> index;
        QList<qsizetype> rows;
        /// Absent for a change that resets the rows.
        std::optional<RowDifference> difference;
        /// The kept rows whose member changed, as rows of the new list.
        QList<int> changedRows;
        /// The `Shown::version` it was worked out from.
        quint64 fromVersion = 0;
    };

    /// What a change or a search let go of: the caller chooses where it is freed.
    struct Replaced {
        QList<MemberModel> members;
        std::optional<MemberSearchIndex> index;
        QList<qsizetype> rows;
    };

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
    /// Shows `rows` of `members`, in that order: a list picked from the register, sharing its
    /// members. Such a list is not searched.
    void setRows(QList<MemberModel> members, QList<qsizetype> rows);
    /// Shows the members whose lower-cased name contains the lower-cased `query`, in the list's
    /// order; all of them for an empty query.
    void setQuery(const QString &query);

    [[nodiscard]] Shown shown() const;
    /// The change from `from` to `members`, shown through `from`'s search with `index`.
    [[nodiscard]] static Change changeFrom(const Shown &from, QList<MemberModel> members,
                                           MemberSearchIndex index);
    /// The change from `from` to `rows` of `members` (see `setRows`).
    [[nodiscard]] static Change changeFrom(const Shown &from, QList<MemberModel> members,
                                           QList<qsizetype> rows);
    /// Applies `change`; one worked out from rows the model no longer shows (a search or
    /// another list came in between) is worked out again here. Gives back what it replaced.
    [[nodiscard]] Replaced apply(Change change);

    [[nodiscard]] const QList<MemberModel> &members() const { return m_members; }
    /// The members shown, in order.
    [[nodiscard]] QList<MemberModel> shownMembers() const;
    [[nodiscard]] QString query() const { return m_query; }

Q_SIGNALS:
    void countChanged();

private:
    /// Shows `shown`, rows of `members`.
    void replace(QList<MemberModel> members, std::optional<MemberSearchIndex> index,
                 QList<qsizetype> shown);
    [[nodiscard]] static Change changeFrom(const QList<MemberModel> &members,
                                           const QList<qsizetype> &rows, Change change);
    [[nodiscard]] Replaced applyWorkedOut(Change change);
    [[nodiscard]] QList<qsizetype> matching(const std::optional<MemberSearchIndex> &index,
                                            qsizetype size) const;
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
    // Rows of m_members: ascending for a searched list, in the given order for a list set by
    // rows (while a new list comes in, see memberAt).
    QList<qsizetype> m_shown;
    // The list coming in, during setMembers only.
    const QList<MemberModel> *m_incoming = nullptr;
    // Counts the changes of the rows shown, so that a change worked out elsewhere knows whether
    // it still applies.
    quint64 m_version = 0;
};
