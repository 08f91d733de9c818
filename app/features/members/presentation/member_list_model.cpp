/*
 * The model keeps the whole member list and m_shown, which holds the indices of the shown members
 * in display order. Each new list goes through changeFrom, which compares shown ids with new ids.
 * The result is either a reset, or runs of removals and insertions plus the kept rows whose member
 * changed. applyWorkedOut replays those through Qt's row signals. A search goes through show
 * instead, which diffs two ascending row lists. Every change bumps m_version, so a Change worked
 * out on another thread from an older Shown is worked out again in apply. While runs are replayed,
 * negative entries in m_shown point into m_incoming.
 */
#include "features/members/presentation/member_list_model.h"

#include <algorithm>
#include <numeric>

#include "core/list_models/row_difference.h"

namespace {

// A missing date shows the time given by `now`, so the view always gets a QDateTime and never an
// empty variant.
QDateTime shownDate(const std::optional<DateTime> &date, const std::function<QDateTime()> &now) {
    return date ? date->toQDateTime() : now();
}

} // namespace

// An empty `now` falls back to the system clock, so m_now is always callable in data.
MemberListModel::MemberListModel(std::function<QDateTime()> now, QObject *parent)
    : QAbstractListModel(parent)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {
}

// A flat list: any valid parent has no children.
int MemberListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant MemberListModel::data(const QModelIndex &index, int role) const {
    // Rejects indexes out of range or from another model, so the m_shown.at below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The entry may be negative while runs are replayed; memberAt resolves it.
    const MemberModel &member = memberAt(m_shown.at(index.row()));
    switch (role) {
    case IdRole:
        return member.id.value_or(QString());
    case NameRole:
        return member.name.value_or(QString());
    case EmailRole:
        return member.email.value_or(QString());
    case NextPaymentRole:
        // A member with no subscription, or one with no next payment, shows now().
        return shownDate(member.subscription ? member.subscription->next_payment : std::nullopt,
                         m_now);
    case DateOfBirthRole:
        return shownDate(member.date_of_birth, m_now);
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const {
    return {{IdRole, "memberId"},
            {NameRole, "name"},
            {EmailRole, "email"},
            {NextPaymentRole, "nextPayment"},
            {DateOfBirthRole, "dateOfBirth"}};
}

// The index is built only when a query is in effect. With an empty query every row shows, and
// setQuery builds the index later if a search starts.
void MemberListModel::setMembers(QList<MemberModel> members) {
    std::optional<MemberSearchIndex> index;
    if (!m_query.isEmpty())
        index.emplace(members);
    QList<qsizetype> shown = matching(index, members.size());
    replace(std::move(members), std::move(index), std::move(shown));
}

// A given index is kept even under an empty query, so a later search needs no rebuild.
void MemberListModel::setMembers(QList<MemberModel> members, MemberSearchIndex index) {
    std::optional<MemberSearchIndex> built(std::move(index));
    QList<qsizetype> shown = matching(built, members.size());
    replace(std::move(members), std::move(built), std::move(shown));
}

void MemberListModel::setRows(QList<MemberModel> members, QList<qsizetype> rows) {
    replace(std::move(members), std::nullopt, std::move(rows));
}

// Shows the index's matches for the current query. Without an index (only an empty query in
// setMembers) every row shows, e.g. size 3 gives {0,1,2}.
QList<qsizetype> MemberListModel::matching(const std::optional<MemberSearchIndex> &index,
                                           qsizetype size) const {
    if (index)
        return index->matches(m_query);
    // No search in effect: every row.
    QList<qsizetype> rows(size);
    std::iota(rows.begin(), rows.end(), qsizetype(0));
    return rows;
}

void MemberListModel::replace(QList<MemberModel> members, std::optional<MemberSearchIndex> index,
                              QList<qsizetype> shown) {
    Change change;
    change.members = std::move(members);
    change.index = std::move(index);
    change.rows = std::move(shown);
    // Dropped here: this path replaces small lists, or lists on their own.
    (void)applyWorkedOut(changeFrom(m_members, m_shown, std::move(change)));
}

MemberListModel::Shown MemberListModel::shown() const {
    return {m_members, m_shown, m_query, m_version};
}

// Rows come from `from.query`, the search in effect when the snapshot was taken, not from the
// model's current query.
MemberListModel::Change MemberListModel::changeFrom(const Shown &from, QList<MemberModel> members,
                                                    MemberSearchIndex index) {
    Change change;
    change.rows = index.matches(from.query);
    change.members = std::move(members);
    change.index = std::move(index);
    change.fromVersion = from.version;
    return changeFrom(from.members, from.rows, std::move(change));
}

MemberListModel::Change MemberListModel::changeFrom(const Shown &from, QList<MemberModel> members,
                                                    QList<qsizetype> rows) {
    Change change;
    change.members = std::move(members);
    change.rows = std::move(rows);
    change.fromVersion = from.version;
    return changeFrom(from.members, from.rows, std::move(change));
}

// Compares ids of the old shown rows with ids of the new ones. For a reset, the change goes back
// with no difference. Otherwise each new row with keptFrom >= 0 kept a member: old ids [a,b,c] and
// new [a,c,d] give keptFrom [0,2,-1]. Rows a and c are compared with their old records, and d is
// inserted.
MemberListModel::Change MemberListModel::changeFrom(const QList<MemberModel> &members,
                                                    const QList<qsizetype> &rows, Change change) {
    RowDifference difference = RowDifference::byKey(
        idsOf(members, rows), idsOf(change.members, change.rows), maxChangeRuns);
    if (difference.isReset())
        return change;
    const QList<qsizetype> &keptFrom = difference.keptFrom();
    for (qsizetype row = 0; row < change.rows.size(); ++row) {
        const qsizetype kept = keptFrom.at(row);
        if (kept < 0)
            continue;
        const MemberModel &was = members.at(rows.at(kept));
        const MemberModel &is = change.members.at(change.rows.at(row));
        // The same record of a shared register is unchanged without comparing it.
        if (&was != &is && was != is)
            change.changedRows.append(static_cast<int>(row));
    }
    change.difference = std::move(difference);
    return change;
}

MemberListModel::Replaced MemberListModel::apply(Change change) {
    // With an index, the rows are matched again against the current query; without one, the given
    // rows stand. Either way the diff is redone against what is shown now.
    if (change.fromVersion != m_version) {
        // Worked out from rows no longer shown: the search or the list changed meanwhile.
        if (change.index)
            change.rows = change.index->matches(m_query);
        return applyWorkedOut(changeFrom(m_members, m_shown, std::move(change)));
    }
    return applyWorkedOut(std::move(change));
}

MemberListModel::Replaced MemberListModel::applyWorkedOut(Change change) {
    const int before = count();
    Replaced replaced;
    // Bumped first, so every Shown taken before this change is stale.
    ++m_version;
    if (!change.difference) {
        // No difference means a reset: views rebuild every delegate.
        beginResetModel();
        replaced = {std::exchange(m_members, std::move(change.members)),
                    std::exchange(m_index, std::move(change.index)),
                    std::exchange(m_shown, std::move(change.rows))};
        endResetModel();
    } else {
        // While the rows move, a kept row still shows its old member, an inserted one its new.
        m_incoming = &change.members;
        // Inserted entries point into change.members as -row-1. Kept entries still index the old
        // m_members, which is why m_members is swapped only after the runs.
        applyRuns(*change.difference, change.rows, true);
        m_incoming = nullptr;
        // Replacing m_shown by change.rows drops the negative entries. The runs already brought
        // m_shown to the new length, so no row signal is due.
        replaced = {std::exchange(m_members, std::move(change.members)),
                    std::exchange(m_index, std::move(change.index)),
                    std::exchange(m_shown, std::move(change.rows))};
        // The rows that stay and changed, told once the new list is in place.
        for (const int row : std::as_const(change.changedRows))
            Q_EMIT dataChanged(this->index(row), this->index(row));
    }
    // Compared with the count before, so countChanged fires only when the length changes, not on a
    // same-size replacement.
    if (count() != before)
        Q_EMIT countChanged();
    return replaced;
}

// An unchanged query leaves the version and the rows alone. The first search of a list that came
// without an index builds one over the whole list.
void MemberListModel::setQuery(const QString &query) {
    if (query == m_query)
        return;
    m_query = query;
    if (!m_index)
        m_index.emplace(m_members);
    show(m_index->matches(m_query));
}

QList<MemberModel> MemberListModel::shownMembers() const {
    QList<MemberModel> shown;
    shown.reserve(m_shown.size());
    for (qsizetype row : m_shown)
        shown.append(m_members.at(row));
    return shown;
}

void MemberListModel::show(QList<qsizetype> rows) {
    const int before = count();
    ++m_version;
    // Searched rows are ascending, so ofAscending applies. Inserted entries index m_members
    // directly.
    const RowDifference difference = RowDifference::ofAscending(m_shown, rows, maxChangeRuns);
    if (difference.isReset()) {
        beginResetModel();
        m_shown = std::move(rows);
        endResetModel();
    } else {
        applyRuns(difference, rows, false);
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void MemberListModel::applyRuns(const RowDifference &difference, const QList<qsizetype> &rows,
                                bool areIncoming) {
    for (const RowRun &run : difference.runs()) {
        // Each run acts on m_shown as the previous runs left it. A run at position 2 with count 3
        // covers rows 2 to 4; run.first is its start in `rows`.
        const auto first = static_cast<int>(run.position);
        const auto last = static_cast<int>(run.position + run.count - 1);
        if (run.isInsertion) {
            beginInsertRows({}, first, last);
            // Zeros are placeholders, overwritten by the transform before endInsertRows.
            m_shown.insert(run.position, run.count, 0);
            std::transform(rows.cbegin() + run.first, rows.cbegin() + run.first + run.count,
                           m_shown.begin() + run.position,
                           [areIncoming](qsizetype row) { return areIncoming ? -row - 1 : row; });
            endInsertRows();
        } else {
            beginRemoveRows({}, first, last);
            m_shown.remove(run.position, run.count);
            endRemoveRows();
        }
    }
}

const MemberModel &MemberListModel::memberAt(qsizetype entry) const {
    return entry >= 0 ? m_members.at(entry) : m_incoming->at(-entry - 1);
}

// A member without an id gives an empty string, and these strings are the keys the diff compares.
QStringList MemberListModel::idsOf(const QList<MemberModel> &members,
                                   const QList<qsizetype> &shown) {
    QStringList ids;
    ids.reserve(shown.size());
    for (const qsizetype row : shown)
        ids.append(members.at(row).id.value_or(QString()));
    return ids;
}
