#include "features/members/presentation/member_list_model.h"

#include <algorithm>
#include <numeric>

#include "core/list_models/row_difference.h"

namespace {

QDateTime shownDate(const std::optional<DateTime> &date, const std::function<QDateTime()> &now) {
    return date ? date->toQDateTime() : now();
}

} // namespace

MemberListModel::MemberListModel(std::function<QDateTime()> now, QObject *parent)
    : QAbstractListModel(parent)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {
}

int MemberListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant MemberListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MemberModel &member = memberAt(m_shown.at(index.row()));
    switch (role) {
    case IdRole:
        return member.id.value_or(QString());
    case NameRole:
        return member.name.value_or(QString());
    case EmailRole:
        return member.email.value_or(QString());
    case NextPaymentRole:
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

void MemberListModel::setMembers(QList<MemberModel> members) {
    std::optional<MemberSearchIndex> index;
    if (!m_query.isEmpty())
        index.emplace(members);
    replace(std::move(members), std::move(index));
}

void MemberListModel::setMembers(QList<MemberModel> members, MemberSearchIndex index) {
    replace(std::move(members), std::move(index));
}

void MemberListModel::replace(QList<MemberModel> members, std::optional<MemberSearchIndex> index) {
    const int before = count();
    QList<qsizetype> shown;
    if (index) {
        shown = index->matches(m_query);
    } else {
        // No search in effect: every row.
        shown.resize(members.size());
        std::iota(shown.begin(), shown.end(), qsizetype(0));
    }
    const RowDifference difference =
        RowDifference::byKey(idsOf(m_members, m_shown), idsOf(members, shown), maxChangeRuns);
    if (difference.isReset()) {
        beginResetModel();
        m_members = std::move(members);
        m_index = std::move(index);
        m_shown = std::move(shown);
        endResetModel();
    } else {
        // The rows that stay and changed, told once the new list is in place.
        QList<int> changed;
        const QList<qsizetype> &keptFrom = difference.keptFrom();
        for (qsizetype row = 0; row < shown.size(); ++row) {
            const qsizetype kept = keptFrom.at(row);
            if (kept >= 0 && m_members.at(m_shown.at(kept)) != members.at(shown.at(row)))
                changed.append(static_cast<int>(row));
        }
        // While the rows move, a kept row still shows its old member, an inserted one its new.
        m_incoming = &members;
        applyRuns(difference, shown, true);
        m_incoming = nullptr;
        m_members = std::move(members);
        m_index = std::move(index);
        m_shown = std::move(shown);
        for (const int row : std::as_const(changed))
            Q_EMIT dataChanged(this->index(row), this->index(row));
    }
    if (count() != before)
        Q_EMIT countChanged();
}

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
        const auto first = static_cast<int>(run.position);
        const auto last = static_cast<int>(run.position + run.count - 1);
        if (run.isInsertion) {
            beginInsertRows({}, first, last);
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

QStringList MemberListModel::idsOf(const QList<MemberModel> &members,
                                   const QList<qsizetype> &shown) {
    QStringList ids;
    ids.reserve(shown.size());
    for (const qsizetype row : shown)
        ids.append(members.at(row).id.value_or(QString()));
    return ids;
}
